/*
 * Stores a control id on a widget as a dynamic property and finds child widgets by it, so that a
 * placeholder in a dialog can be swapped for another widget.
 */
#include "DlgItem.h"

#include "QtGdi.h"

#include <QVariant>
#include <QWidget>

namespace controls {

namespace {
constexpr const char* kCtrlIdProperty = "ctrlId";
}

void SetDlgCtrlID(QWidget* widget, int id)
{
    widget->setProperty(kCtrlIdProperty, id);
}

// A widget without the property reads as 0, so a search for id 0 finds the first child that has no
// id.
int GetDlgCtrlID(const QWidget* widget)
{
    return widget != nullptr ? widget->property(kCtrlIdProperty).toInt() : 0;
}

QWidget* GetDlgItem(const QWidget* parent, int id)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (GetDlgCtrlID(child) == id)
        {
            return child;
        }
    }
    return nullptr;
}

CRect ItemRect(const QWidget* item)
{
    return platform::FromQRect(item->geometry());
}

bool ReplaceDlgItem(QWidget* parent, int id, QWidget* replacement)
{
    QWidget* item = GetDlgItem(parent, id);
    if (item == nullptr || replacement == nullptr || item == replacement)
    {
        return false;
    }
    // Read before the replacement joins the parent and the item is deleted, as both change the
    // focus chain.
    QWidget* previous = item->previousInFocusChain();
    bool visible = item->isVisibleTo(parent);
    replacement->setParent(parent);
    replacement->setGeometry(item->geometry());
    SetDlgCtrlID(replacement, id);
    replacement->stackUnder(item);
    if (previous != nullptr && previous != item && previous != replacement)
    {
        QWidget::setTabOrder(previous, replacement);
    }
    delete item;
    // setParent hides the widget, so its visibility has to be set again.
    replacement->setVisible(visible);
    return true;
}

} // namespace controls
