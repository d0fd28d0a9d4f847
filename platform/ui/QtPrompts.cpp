/*
 * Carries out prompts as real Qt dialogs over the active window, converting titles and paths
 * between Latin-1 and QString. A message box or file dialog blocks in a nested event loop during
 * which its parent may delete it, so a QPointer is checked after the loop before the dialog is
 * read again. ExecModal wraps one of the program's own dialogs in a request and hands it to the
 * installed service; RunModal here then runs it by calling the request's closure.
 */
#include "QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace platform {

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::StandardButton ToQt(int answer)
{
    switch (answer)
    {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtPrompts::MessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    // Not on the stack: the window it is shown over may close while it runs, taking its child
    // box with it.
    QPointer<QMessageBox> box =
        new QMessageBox(IconOf(type), Latin1(caption), Latin1(text), QMessageBox::NoButton,
                        QApplication::activeWindow());
    for (size_t i = 0; i < ButtonCount(type); ++i)
        box->addButton(ToQt(ButtonAnswer(type, i)));
    box->setDefaultButton(ToQt(DefaultAnswer(type)));
    // The last button stands for Escape, and also for a box that vanished while open: No in a Yes,
    // No set, and OK when it is alone.
    int cancel = ButtonAnswer(type, ButtonCount(type) - 1);
    box->setEscapeButton(ToQt(cancel));
    // The box queue opens one informative box at a time; questions may open above it.
    const bool informative = (type & MB_TYPEMASK) == MB_OK;
    // The member is set before exec because ReviseMessageBox has to find the box while that loop
    // runs. It is put back afterwards, so a later revision does not reach a finished box.
    QPointer<QMessageBox> outer = m_informative;
    if (informative)
        m_informative = box;
    box->exec();
    if (informative)
        m_informative = outer;
    if (box.isNull())
        return cancel;
    int answer = cancel;
    QAbstractButton* clicked = box->clickedButton();
    // The clicked button is matched back to its answer; with no match the cancel answer stands.
    for (size_t i = 0; i < ButtonCount(type); ++i)
    {
        if (clicked && clicked == box->button(ToQt(ButtonAnswer(type, i))))
            answer = ButtonAnswer(type, i);
    }
    // Without this the parent would keep the finished box as a child until it goes itself.
    delete box.data();
    return answer;
}

bool QtPrompts::ChooseFile(const FileRequest& request, std::string& path)
{
    // Not on the stack, for the same reason as the message box.
    QPointer<QFileDialog> dialog = new QFileDialog(
        QApplication::activeWindow(), Latin1(request.title), Latin1(request.initialFolder),
        QString::fromStdString(ToQtFilter(request.filter)));
    dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A save dialog keeps QFileDialog's default mode, which accepts a name that does not exist
    // yet.
    if (request.open)
        dialog->setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the option is the inverse of the flag.
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExt.empty())
        dialog->setDefaultSuffix(Latin1(request.defaultExt));
    if (!request.initialFile.empty())
        dialog->selectFile(Latin1(request.initialFile));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog.isNull())
        return false;
    // The selection is copied out first, because the dialog is deleted on the next line.
    const QStringList chosen = dialog->selectedFiles();
    delete dialog.data();
    if (!accepted || chosen.isEmpty())
        return false;
    path = chosen.first().toLatin1().toStdString();
    return true;
}

bool QtPrompts::ChooseFolder(const FolderRequest& request, std::string& path)
{
    QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), Latin1(request.title), Latin1(request.initialFolder));
    // An empty result means the user cancelled, and path is then left as it was.
    if (folder.isEmpty())
        return false;
    path = folder.toLatin1().toStdString();
    return true;
}

void QtPrompts::ReviseMessageBox(std::string_view text)
{
    // The QPointer clears itself when the box is deleted, so a revision that comes too late does
    // nothing.
    if (m_informative != nullptr)
        m_informative->setText(Latin1(text));
}

int QtPrompts::RunModal(const ModalRequest& request)
{
    return request.exec ? request.exec() : IDCANCEL;
}

int ExecModal(QDialog& dialog)
{
    // The dialog may go with its owner while it runs; nothing reads it afterwards.
    QPointer<QDialog> guard = &dialog;
    ModalRequest request;
    request.title = dialog.windowTitle().toLatin1().toStdString();
    request.dialog = &dialog;
    // The closure holds the QPointer, not the reference, since the service decides when to call
    // it. Accepted (1) becomes IDOK (1) and Rejected (0) becomes IDCANCEL (2), while an end code
    // such as 7 passes through unchanged.
    request.exec = [guard] {
        if (guard.isNull())
            return IDCANCEL;
        int result = guard->exec();
        return result == QDialog::Accepted ? IDOK : result == QDialog::Rejected ? IDCANCEL : result;
    };
    // A service other than QtPrompts may not call exec at all, yet its scripted action can still
    // delete the dialog, so the guard is checked here too.
    const int answer = GetPrompts().RunModal(request);
    return guard.isNull() ? IDCANCEL : answer;
}

} // namespace platform
