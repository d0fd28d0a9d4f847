#pragma once
// The MDI child frame that hosts one docked CWndFrm as its pane. Its system menu starts with
// "PopUp", which turns the pane into a top-level window and closes the frame; focus and
// right clicks on the frame go to the pane. GUI thread; deleted when it closes, with its pane
// unless the pane was popped out first.

#include <QMdiSubWindow>

#include <string>

class CWndFrm;

class CWndMdiFrm : public QMdiSubWindow
{
public:
    static constexpr int ID_POPUP = 32906;
    // The least pane a restored placement may show.
    static constexpr QSize kLeastPane{150, 50};

    // Made without a title: the frame's maker gives it once the frame is in its MDI area.
    // Made on the area's viewport, the parent adding it to the area gives it, the frame and
    // its own controls take their font, palette and style once rather than again when moved
    // there.
    explicit CWndMdiFrm(int iconId, QWidget* viewport = nullptr);
    ~CWndMdiFrm() override;

    // The title of the frame and of its CWndFrm pane. While titles are held it is kept aside
    // and both take it when they are let go: a titled QMdiSubWindow shortens its title to fit
    // again on every step of being shown, moved and resized, and a desktop being read takes
    // each frame through many. A held title is still what Title() gives.
    void SetTitle(const QString& title);
    QString Title() const;
    // Held from the first call with true to the matching one with false.
    static void HoldTitles(bool hold);

    int GetIconId() const { return m_iconId; }
    // Hosts pane. While the frame's title is held the pane's waits with it (the frame would
    // take it as its own), and the pane takes the held one when it is let go.
    void SetPane(CWndFrm* pane);
    // The hosted pane, or null when there is none or it is not a CWndFrm.
    CWndFrm* GetPane() const;
    void OnPopUp();
    // Shows the frame, or keeps it hidden while a desktop is being read.
    void ActivateFrame(bool show = true);

    // A new window's place: a frame showing a pane of client size (as far as the area
    // allows) inside the visible part of the MDI area, at the first free cascade step.
    void PlaceInVisibleArea(QSize client);
    // A placement restored from the configuration stays when it lies inside the visible part
    // of the area and shows the pane at its minimum size at least (the size the user chose is
    // kept; a bare title bar is not); else the frame is placed as a new one is.
    void KeepInVisibleArea();

    // The caption that frames of a resource id take (the resources of the windows' own
    // subsystems register them).
    static void SetResourceTitle(int iconId, const std::string& title);
    static std::string GetResourceTitle(int iconId);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The frame's size around a pane of client size.
    QSize FrameSizeFor(QSize client) const;

    int m_iconId;
    QString m_heldTitle;
    bool m_titleHeld = false;
};
