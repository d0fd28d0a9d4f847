/*
 * Rebuilds a combo box from the branch texts and the selected index that one call to
 * GetBranchComboItems yields together.
 */
#include "BranchCombo.h"

#include "st_Branch.h"

#include <QComboBox>

#include <string>
#include <vector>

int FillBranchCombo(QComboBox* combo, std::int32_t branchId)
{
    std::vector<std::string> items;
    int selected = GetBranchComboItems(branchId, items);
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(QString::fromLatin1(item.c_str()));
    combo->setCurrentIndex(selected);
    return 1;
}
