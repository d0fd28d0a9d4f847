#pragma once
// The mail window: an MDI child of the main frame with the mail tree (viewMessage) as its
// pane. At most one is open; it remembers its placement under "MAIL"/"WNDPOS", written when
// the frame is destroyed. The object lives as long as its frame, which owns it. GUI thread.

#include <QObject>
#include <QRect>

class QMdiSubWindow;
class QWidget;
class viewMessage;
struct st_Mail;

class frmMessage : public QObject
{
public:
    static constexpr int kResource = 216;
    static constexpr const char* kClassName = "frmMessage";
    static constexpr const char* kCfgId = "MAIL";

    // Opens a mail window in the main frame's MDI area; its frame, or null without a main
    // frame. The shell keeps it to itself as the one mail window.
    static QWidget* Create(int iconId);
    // The open mail window, or null.
    static frmMessage* GetOpen();

    // The mail list changed (a mail arrived or the mails were loaded).
    void RefreshMailList(const st_Mail* mail);
    viewMessage* GetView() const { return m_view; }
    QMdiSubWindow* GetFrame() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmMessage(QMdiSubWindow* frame);
    ~frmMessage() override;
    // The stored placement, when there is a usable one.
    void PreCreateWindow();
    void CreateClient();

    QMdiSubWindow* m_frame;
    QRect m_rect; // the frame's placement, kept for when it is destroyed
    viewMessage* m_view = nullptr;
};
