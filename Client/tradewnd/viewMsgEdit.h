#pragma once
// The compose window's form: recipient (upper case, with "ALL" and the branches for managers
// and administrators), subject, text, Send and Cancel. Send checks the mail, queues it on the
// order-server connection and closes the window; a refusal keeps everything as typed. GUI
// thread.

#include <QWidget>

#include <memory>
#include <string>

class CResizeLayout;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct st_Mail;

class viewMsgEdit : public QWidget
{
public:
    static constexpr int IDD = 217;
    static constexpr int IDC_TEXT = 1257;
    static constexpr int IDC_SUBJECT = 1258;
    static constexpr int IDC_SEND = 1259;
    static constexpr int IDC_SEND_TO = 1261;
    static constexpr int IDC_CANCEL = 1169;

    explicit viewMsgEdit(QWidget* parent = nullptr);
    ~viewMsgEdit() override;

    void OnInitialUpdate();
    // Recipient, "Re:" subject and the quoted text of a reply to mail; the caret at the start.
    void SetReply(const st_Mail& mail);
    // 1 when the mail was queued (the window then closes), 0 when refused.
    int OnSend();
    void OnCancel();

    QComboBox* GetSendTo() const { return m_sendTo; }
    QLineEdit* GetSubject() const { return m_subject; }
    QPlainTextEdit* GetText() const { return m_text; }
    // The text as it would travel: Latin-1, CR LF line ends.
    std::string GetMailText() const;

    // The size of the form as designed; the frame opens at it by default.
    QSize sizeHint() const override { return QSize(480, 320); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillRecipients();
    void CloseFrame();

    QComboBox* m_sendTo;
    QLineEdit* m_subject;
    QPlainTextEdit* m_text;
    QPushButton* m_send;
    QPushButton* m_cancel;
    std::unique_ptr<CResizeLayout> m_layout;
};
