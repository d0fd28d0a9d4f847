#pragma once
// The base of the trading and market windows. A window lives docked, as the pane of a
// CWndMdiFrm, or popped out as a top-level window of its own; moving between the two keeps
// the object and its state. The base gives window and link numbers for symbol linking,
// symbol type-ahead, reference-counted quote subscriptions, symbol drag and drop, script
// statements, the frame settings, the idle-update queue and the layout block of desktop
// files. GUI thread. Owns its subscriptions; a window made by CreateWnd is deleted when it
// closes.

#include "CLockedStrMap.h"
#include "CRect.h"
#include "LeReader.h"
#include "WndClass.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CWndMdiFrm;
class QMimeData;

// Drop effects of OnDragEnter and OnDragOver.
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_LINK = 4;

// The symbol drag record of the "PELSYMDRAG" format: little-endian kind (1) and source window
// number, then the symbol, NUL-terminated.
struct st_SymDrag
{
    static constexpr size_t kSize = 20;
    int32_t kind = 1;
    int32_t wndNumber = 0;
    char symbol[12] = {};
};

class CWndFrm : public QWidget
{
public:
    static constexpr const char* kSymDragFormat = "application/x-PELSYMDRAG";
    // The child that fills the window carries this number as its object name; the window
    // carries it too while docked in its frame.
    static constexpr int kPaneId = 0xE900;
    static constexpr int kFlagPoppedOut = 0x1;
    static constexpr int kFlagTopMost = 0x2;
    static constexpr int kFlagNoTitleBar = 0x4;
    // Layout block sizes: with the variant (layout version 3 on) and without.
    static constexpr int kLayoutSize = 36;
    static constexpr int kLayoutSizeV2 = 32;
    static constexpr int kLayoutVersion = 14;
    // Window rectangles read from a desktop stay within this many pixels of the origin on
    // every side: far beyond any virtual screen, and near enough that no width overflows.
    static constexpr int kMaxScreenCoord = 100000;
    // The client size of a new window whose class asks for no size of its own.
    static constexpr int kDefaultWidth = 480;
    static constexpr int kDefaultHeight = 320;
    // Window numbers read from a desktop are at most this: far more windows than one run
    // opens, and far enough from the int limit that the counter can never overflow.
    static constexpr int kMaxWndNumber = 1000000;
    // Commands the base handles or raises.
    static constexpr int ID_FRAME_CONFIG = 32800;
    static constexpr int ID_WND_CONFIG = 32891;
    static constexpr int ID_LINK_CHART = 32915;
    static constexpr int ID_LINK_MONTAGE = 32916;
    static constexpr int ID_LINK_NEWS = 32917;
    static constexpr int ID_LINK_TIMESALE = 32918;
    // Grip of a window without title bar, in window coordinates.
    static constexpr CRect kGrip{5, 0, 55, 5};

    CWndFrm();
    ~CWndFrm() override;
    CWndFrm(const CWndFrm&) = delete;
    CWndFrm& operator=(const CWndFrm&) = delete;

    // The window's class; null for windows that desktop files do not store.
    virtual const WndClass* GetRuntimeClass() const { return nullptr; }
    // Enter or leave the registry of open windows; each class calls them itself.
    int RegisterWnd();
    int UnregisterWnd();
    // Every registered window of cls (all windows for null).
    static std::vector<CWndFrm*> GetRegistered(const WndClass* cls = nullptr);
    static std::vector<CWndFrm*> GetRegistered(const char* className);
    static CWndFrm* FindWndByVariant(const WndClass* cls, int variant);

    // Hosts the window in a new MDI child of the main frame, popped out with popup. 1 on
    // success; 0 when there is no main frame, and the object is then deleted: callers must
    // not touch it again. Unless a desktop is being read, the new window takes its default
    // size (sizeHint) inside the visible part of the MDI area, or, popped out, centred on the
    // main window.
    int CreateWnd(int iconId, bool popup);

    // 0 takes the next number; a given number is kept and the counter moves past it.
    int SetWndNumber(int n);
    int GetWndNumber() const { return m_wndNumber; }
    int GetLinkNumber() const { return m_linkNumber; }
    void SetLinkNumber(int n) { m_linkNumber = n; }
    int GetVariant() const { return m_variant; }
    void SetVariant(int variant) { m_variant = variant; }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    int GetIconId() const { return m_iconId; }
    bool IsPoppedOut() const { return (m_flags & kFlagPoppedOut) != 0; }
    const CRect& GetDockRect() const { return m_dockRect; }

    int SetTitle(const char* text, bool keep);
    const char* GetBaseCaption() const { return m_baseCaption; }
    int ActivateWnd();
    // The CWndMdiFrm that hosts the window, or the window itself when popped out.
    QWidget* GetHostFrame();
    CWndMdiFrm* GetMdiFrame() const;
    void ApplyFrameStyle();
    // Sizes the host (or the popped-out window) so that its client area has r's size.
    int SetClientSize(const CRect& r);
    // The client size of a new window: the size that shows the window's content. Window
    // classes override it; the base asks for what the window's layout needs, or without a
    // layout for kDefaultWidth by kDefaultHeight.
    QSize sizeHint() const override;
    int PopOut();
    int Dock();

    void EnableTypeAhead(int on);
    const char* GetTypeAhead() const { return m_typeAhead; }
    // A character typed while type-ahead is on (upper-cased letters, Enter, Esc, Backspace).
    void OnTypeAheadChar(int ch);

    int SubscribeSymbol(const char* symbol, int type);
    int UnsubscribeSymbol(const char* symbol, int type);
    void UnsubscribeAll();
    int GetSubscribeCount(const char* symbol, int type) const;

    int SendSymbolToLinked(const char* symbol);
    int SendSymbolToMaster(const char* symbol);
    CWndFrm* FindLinkedMontage();
    // Where the montage slots are looked up (the montage window installs it): the montage of
    // the first filled slot, or null.
    static void SetFirstMontageLookup(std::function<CWndFrm*()> lookup);
    // The montage of the first filled slot; null when none is open or nothing is installed.
    static CWndFrm* GetFirstMontage();
    // Set before raising a symbol-link command; the command clears it.
    void SetContext(const char* symbol, int value);

    int QueueIdleUpdate(int pass);
    static int ProcessIdleUpdates(int pass);

    // Desktop state shared by every window: the version of the desktop being read and
    // whether one is being read.
    static void SetLayoutVersion(int version) { s_layoutVersion = version; }
    static int GetLayoutVersion() { return s_layoutVersion; }
    static void SetDesktopLoading(bool loading) { s_desktopLoading = loading; }
    static bool IsDesktopLoading() { return s_desktopLoading; }
    // The montage repaint counter: a book panel raises it each time it leaves a repaint to
    // its montage's idle update; the application's idle handler clears it.
    static void CountMontageRepaint() { ++s_montageRepaints; }
    static int GetMontageRepaints() { return s_montageRepaints; }
    static void ClearRepaintCounters() { s_montageRepaints = 0; }
    // True when every side of a rectangle read from a desktop is within kMaxScreenCoord and
    // neither its right nor its bottom lies before its left or top.
    static bool IsScreenRect(const CRect& r)
    {
        for (int side : {r.left, r.top, r.right, r.bottom})
        {
            if (side < -kMaxScreenCoord || side > kMaxScreenCoord)
                return false;
        }
        return r.right >= r.left && r.bottom >= r.top;
    }

    // A drag of symbol from window number wndNumber, as the montage starts it.
    static QMimeData* MakeSymDrag(int wndNumber, const char* symbol);

    virtual int OnDrop(const QMimeData* mime);
    virtual int OnDragEnter(const QMimeData* mime);
    virtual int OnDragOver(const QMimeData* mime) { return OnDragEnter(mime); }
    // A script statement (message 0x8123): 1 when the word is known, else 0.
    virtual int OnScriptCmd(const char* statement);
    virtual int OnIdleUpdate(int pass);
    // The window's own part of a desktop entry, after the layout block.
    virtual int SaveExtra(std::string& out);
    virtual int LoadExtra(platform::LeReader& in);
    // The layout block; the bytes used or written, 0 when the block is short, its rectangle
    // is not a screen rectangle, or the buffer is too small (LoadLayout then may have deleted
    // the window, as CreateWnd does).
    virtual int LoadLayout(const void* block, int length);
    virtual int SaveLayout(void* buffer, int max);
    virtual int SetSymbol(const char* symbol);
    // A command sent to the window; true when handled.
    virtual bool OnCommand(int id);
    // Keys reach the window that holds the focus here first; true takes them.
    virtual bool PreTranslateMessage(QKeyEvent* event);
    // Installs the application filter that hands key presses to PreTranslateMessage (the
    // first window does it); filters installed later see keys before it.
    static void InstallKeyRouter();
    // The montage takes the context value of the montage link command here.
    virtual void ReceiveContextValue(int value) { (void)value; }

    // Paints the border and grip of a window without title bar.
    static void DrawFrameBorder(class CDC& dc, const CRect& window, bool active);
    // Runs the "Frame Window Configure" dialog.
    void OnConfig();

    // Called first by the close handlers of the window's hosts. While a modal dialog or box
    // runs, its nested event loop may sit on the stack of a handler of this window: the close
    // is put off until the dialog is gone, and a dialog of this window is cancelled. True when
    // the close was put off.
    static bool DeferCloseWhileModal(QWidget* host, QCloseEvent* event);

protected:
    // Releases what the window holds; runs once as it closes, before it is deleted.
    virtual void OnDestroy();
    // Starts moving the host frame with the mouse from the global point, as a drag of its
    // caption does; the release of the button ends it.
    void StartMove(const QPoint& globalPos);
    friend class CWndMdiFrm;

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    st_StrMapNode<uint32_t>* FindSubscription(const char* symbol, int type) const;
    CWndFrm* LinkedOfClass(const char* className, int iconId);
    void FitPane();
    void SetWindowPlacement(int x, int y, int w, int h);
    // A new window's place: its default size in the visible part of the MDI area.
    void PlaceNewDocked(CWndMdiFrm* host);
    // A new popped-out window's place: centred on the main window, on its screen.
    void PlaceNewPoppedOut();

    CRect m_dockRect;
    int m_wndNumber = 0;
    int m_linkNumber = 0;
    int m_variant = 0;
    int m_typeAheadOn = 0;
    char m_typeAhead[50] = {};
    char m_baseCaption[100] = {};
    int m_flags = 0;
    int m_iconId = 0;
    char m_contextSymbol[52] = {};
    int m_contextValue = 0;
    int m_idleQueued = 0;
    int m_autoDelete = 0;
    bool m_destroyed = false;
    QPoint m_dragFrom{-1, -1};
    mutable CLockedStrMap<uint32_t> m_subscriptions;

    static int s_layoutVersion;
    static bool s_desktopLoading;
    static int s_montageRepaints;
};
