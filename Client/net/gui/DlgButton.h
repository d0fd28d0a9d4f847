#pragma once
// A push button of a dialog, named by its control id so that tests and scripts find it, that
// runs slot when clicked. Only the dialog's default button reacts to Enter.

#include <QPushButton>
#include <QString>

template <class Slot>
QPushButton* MakeDlgButton(const char* text, int id, QWidget* parent, Slot slot)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, slot);
    return button;
}
