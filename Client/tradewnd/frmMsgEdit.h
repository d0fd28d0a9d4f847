#pragma once
// A compose window: an MDI child of the main frame with viewMsgEdit as its pane. Any number
// may be open; they share the placement under "MAILEDIT"/"WNDPOS", written when a frame is
// destroyed. The object lives as long as its frame, which owns it. GUI thread.

#include <QObject>
#include <QRect>

class QMdiSubWindow;
class QWidget;
class viewMsgEdit;

class frmMsgEdit : public QObject
{
public:
    static constexpr int kResource = 218;
    static constexpr const char* kClassName = "frmMsgEdit";
    static constexpr const char* kCfgId = "MAILEDIT";

    // Opens a compose window in the main frame's MDI area; null without a main frame.
    static frmMsgEdit* Open(int iconId);
    // Open, as the class registry calls it: the frame.
    static QWidget* Create(int iconId);

    viewMsgEdit* GetView() const { return m_view; }
    QMdiSubWindow* GetFrame() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmMsgEdit(QMdiSubWindow* frame);
    ~frmMsgEdit() override;
    // The stored placement, when there is a usable one.
    void PreCreateWindow();
    void CreateClient();

    QMdiSubWindow* m_frame;
    viewMsgEdit* m_view = nullptr;
    QRect m_rect; // the frame's placement, kept for when it is destroyed
};
