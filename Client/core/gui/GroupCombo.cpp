// The predefined-order groups in a combo box.
#include "CPerDefOrderManager.h"

#include <QComboBox>

int CPerDefOrderManager::FillGroupCombo(QComboBox* combo, int groupId)
{
    combo->clear();
    int selected = -1;
    for (auto* node = m_groups.GetFirst(); node; node = m_groups.GetNext(node))
    {
        // The item is not added yet, so the count is the index it will get.
        if (node->value->id == groupId)
            selected = combo->count();
        combo->addItem(QString::fromLatin1(node->value->name), node->value->id);
    }
    combo->setCurrentIndex(selected);
    // Typed text goes too when no group matched; a box without an edit line ignores this.
    if (selected < 0)
        combo->setEditText(QString());
    return 1;
}
