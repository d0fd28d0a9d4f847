#pragma once
// The program's main window: the MDI area that hosts the docked windows, the menu bar, two
// dockable tool bars whose layout lives in "DEFTLB.tlb", the status bar with the trader, role,
// server time and connection panes, and the one-second timer that drives heartbeats and
// reconnection. One per process, on the GUI thread; owns its bars, menus and timer.

#include "CRect.h"
#include "CToolBarEx.h"
#include "FrameTimer.h"
#include "MainMenu.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMdiBackground;
class CStatusIndicator;
class CWndMdiFrm;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QScreen;
class QTimer;

// A tool bar of the main frame: its script buttons run on the focused window.
class CMainToolBar : public CToolBarEx
{
public:
    using CToolBarEx::CToolBarEx;

protected:
    int OnButtonText(const std::string& text) override;
};

class CMainFrame : public QMainWindow
{
public:
    static constexpr int ID_TOOLBAR1 = 59400;
    static constexpr int ID_TOOLBAR2 = 59399;
    static constexpr int ID_STATUSBAR = 59393;
    static constexpr int ID_PANE_INDICATOR = 32807;
    static constexpr int ID_PANE_TIME = 32808;
    static constexpr int ID_PANE_TRADER = 32809;
    static constexpr int ID_PANE_ROLE = 32810;
    static constexpr int ID_USER_MENU = 33004;
    static constexpr int kUserMenus = 10;
    static constexpr int kTimerId = 100;
    static constexpr int kTimerMs = 1000;
    // Rights bit that trims the Admin menu, and the items it removes.
    static constexpr int kRightTrimAdmin = 0x10000;
    static constexpr int kTrimmedAdmin[8] = {32872, 32861, 32867, 32862,
                                             32869, 32773, 32774, 32876};
    static constexpr const char* kToolBarFile = "DEFTLB.tlb";

    CMainFrame();
    ~CMainFrame() override;

    // The one main frame, or null before it is made.
    static CMainFrame* GetMainFrame();

    // Builds bars, menus, panes and the timer; false when a bar cannot be made.
    bool OnCreate();

    QMdiArea* GetMdiClient() const { return m_mdi; }
    // A new, empty MDI child frame for a window of resource iconId.
    CWndMdiFrm* CreateNewChild(int iconId);

    void UpdateAdminMenu();
    void LoadUserMenus();
    void UpdateCaption();
    // Texts of the market viewer and position items from their configured names.
    void UpdateMenuTexts();
    // Menus and tool bars from the commands' state.
    void UpdateCommandUI();
    // Tool bars only: what the event loop's idle pass refreshes. A menu takes the state as it
    // opens.
    void UpdateToolBars();
    // Position of a top-level menu among those shown, or -1 when it is not shown.
    int GetMenuPosition(MainMenu::Popup popup) const;
    const MainMenu& GetMenu() const { return m_menu; }

    // The window rectangle for desktop files: 16 bytes, 0 when max is smaller.
    int SaveFrameState(void* buffer, int max) const;
    // Moves the window to rect; a rectangle that covers its whole screen maximises the window
    // there, as it was when the rectangle was saved.
    int LoadFrameState(const CRect& rect);
    // Maximised on the screen on (null: the one the window is on), with or without a window
    // manager.
    void ShowMaximized(QScreen* on = nullptr);

    // Window > Cascade, Tile and Arrange Icons over the visible part of the MDI area; none of
    // them changes the main window's size.
    void CascadeWindows();
    void TileWindows();
    void ArrangeIcons();
    // The visible part of the MDI area, in the coordinates of its windows.
    CRect GetVisibleMdiArea() const;

    // Writes "DEFTLB.tlb" (atomically); false when it cannot be written.
    bool SaveToolBars() const;
    // Reads "DEFTLB.tlb"; a missing or foreign file leaves the bars as they are.
    bool LoadToolBars();
    CMainToolBar* GetToolBar(int n) const { return n == 1 ? m_toolBar1 : m_toolBar2; }

    QString GetPaneText(int id) const;
    CStatusIndicator* GetIndicator() const { return m_indicator; }
    CMdiBackground* GetBackground() const { return m_background.get(); }
    void UpdateStatusPanes();

    // One timer tick at nowMs; the timer calls it with the steady clock.
    void OnTimer(uint64_t nowMs);
    void SetTickSource(std::function<uint64_t()> ticks) { m_ticks = std::move(ticks); }
    bool IsTimerRunning() const;
    FrameTimer& GetFrameTimer() { return m_frameTimer; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RegisterCommands();
    void OnMailChanged(bool mail);
    void RunUserMenu(int n);
    // The shown windows of the MDI area that are minimised (or not): bottom of the stack first
    // when stacked, else in the order they were opened.
    std::vector<QMdiSubWindow*> ArrangedWindows(bool minimised, bool stacked) const;

    QMdiArea* m_mdi;
    MainMenu m_menu;
    CMainToolBar* m_toolBar1 = nullptr;
    CMainToolBar* m_toolBar2 = nullptr;
    CStatusIndicator* m_indicator = nullptr;
    QLabel* m_trader = nullptr;
    QLabel* m_role = nullptr;
    QLabel* m_time = nullptr;
    std::unique_ptr<CMdiBackground> m_background;
    QTimer* m_timer = nullptr;
    FrameTimer m_frameTimer;
    std::function<uint64_t()> m_ticks;
    std::string m_userTitles[kUserMenus];
};
