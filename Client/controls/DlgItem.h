#pragma once

#include "CRect.h"

class QWidget;

// Dialog items are child widgets that carry their control id; the controls that take the place
// of a placeholder item find it and step into its place here.
namespace controls {

void SetDlgCtrlID(QWidget* widget, int id);
// The widget's control id, 0 when it has none.
int GetDlgCtrlID(const QWidget* widget);
// The direct child of parent with that id, or null.
QWidget* GetDlgItem(const QWidget* parent, int id);
// The item's rectangle in its parent's client coordinates.
CRect ItemRect(const QWidget* item);

// Puts replacement where the item with that id is: same parent, rectangle, id, visibility,
// stacking and tab order; then deletes the item. False (and nothing changed) without an item.
bool ReplaceDlgItem(QWidget* parent, int id, QWidget* replacement);

} // namespace controls
