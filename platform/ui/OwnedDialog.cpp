/*
 * Picks the window a dialog opens over and parents to it a dialog that has no parent yet.
 */
#include "OwnedDialog.h"

#include <QApplication>

namespace platform {

QWidget* DialogOwner(QWidget* owner)
{
    return owner != nullptr ? owner : QApplication::activeWindow();
}

void AdoptDialog(QDialog& dialog, QWidget* owner)
{
    // setParent without flags would clear the window flag and embed the dialog in its owner, so
    // they are passed again.
    if (owner != nullptr && dialog.parentWidget() == nullptr)
        dialog.setParent(owner, dialog.windowFlags());
}

} // namespace platform
