#pragma once
// The interactive prompt service: real Qt message boxes, file and folder dialogs and modal
// dialogs. Lives on the GUI thread; installed once at start-up.

#include "Prompts.h"

#include <QPointer>

class QDialog;
class QMessageBox;
class QWidget;

namespace platform {

class QtPrompts : public Prompts
{
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    bool ChooseFile(const FileRequest& request, std::string& path) override;
    bool ChooseFolder(const FolderRequest& request, std::string& path) override;
    int RunModal(const ModalRequest& request) override;
    void ReviseMessageBox(std::string_view text) override;

private:
    QPointer<QMessageBox> m_informative; // the open box with a single OK button
};

// Runs a modal dialog through the installed prompt service: exec() in interactive mode, the
// scripted answer (and action on the dialog) in tests. QDialog::Accepted gives IDOK; a dialog
// destroyed while it runs gives IDCANCEL. Callers open dialogs through OwnedDialog.
int ExecModal(QDialog& dialog);

} // namespace platform
