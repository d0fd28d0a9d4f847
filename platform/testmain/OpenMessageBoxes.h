#pragma once
// The message boxes open now, for window tests that count or close the real boxes of the
// prompt service.

#include <QApplication>
#include <QMessageBox>

#include <vector>

inline std::vector<QMessageBox*> OpenMessageBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
            boxes.push_back(box);
    }
    return boxes;
}
