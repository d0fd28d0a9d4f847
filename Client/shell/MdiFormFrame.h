#pragma once
// The MDI child of an administration or mail window that is not a CWndFrm: one form view in
// a frame made by the main frame, placed where the frame of its class was last closed (section
// named after the class, key "WindowPos") and saving its placement when it closes. The object
// lives as a child of its frame and goes with it. GUI thread.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class CWndMdiFrm;
class QWidget;

class MdiFormFrame : public QObject
{
public:
    explicit MdiFormFrame(const char* className);

    // Makes the frame with the resource iconId and view as its one pane, restores the saved
    // placement and shows it. False, with view deleted, when there is no main frame.
    bool Create(int iconId, QWidget* view);

    const std::string& ClassName() const { return m_className; }
    // The frame, or null once it is gone.
    CWndMdiFrm* Frame() const;
    QWidget* View() const { return m_view; }
    // Adds "Export" to the frame's system menu; run is called when it is chosen.
    void AddExportToSystemMenu(std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string m_className;
    // Kept as a plain object: the filter still sees events while the frame is destroyed.
    QPointer<QObject> m_frame;
    QPointer<QWidget> m_view;
};
