#pragma once
// The "Notices:" dialog: every notice the notice server sent, with the choice not to be
// prompted again on this UTC day. Shown once per run after the order logon. GUI thread.

#include <QDialog>

#include <string>

class QCheckBox;
class QPlainTextEdit;

class CNoticesDlg : public QDialog
{
public:
    static constexpr int kTextId = 1006;
    static constexpr int kCloseId = 1847;
    static constexpr int kNoPromptId = 1848;

    explicit CNoticesDlg(QWidget* parent = nullptr);

    // Title, ":" and CR LF, the text, then CR LF CR LF for every notice, in table order.
    static std::string BuildNoticeText();
    // "Close": with "No longer prompt for today" ticked, notices stay off for the rest of the
    // run and today's UTC date goes to "MSGNOPROMPT".
    void OnClose();

private:
    QPlainTextEdit* m_text;
    QCheckBox* m_noPrompt;
};

// Whether the notice server sent any notice.
bool HasNotices();
// Runs the dialog modally through the prompt service; its result.
int RunNoticesDlg();
