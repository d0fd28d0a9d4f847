#pragma once
// The ECN list dialog: the venue names of the system object as one comma-separated text to
// edit. One modal run; GUI thread.

#include <QDialog>

#include <string>

class QPlainTextEdit;

class CEcnListDlg : public QDialog
{
public:
    static constexpr int kEditId = 1176;
    static constexpr int kCommitId = 1178;
    static constexpr int kCancelId = 2;

    explicit CEcnListDlg(QWidget* parent = nullptr);

    // Replaces the list with the names of text: split at ",", trimmed, cut to 10
    // characters, empty ones left out; then saves it.
    static void CommitText(const std::string& text);
    void OnCommit();

private:
    QPlainTextEdit* m_edit;
};

int RunEcnListDlg();
