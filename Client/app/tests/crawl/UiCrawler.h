#pragma once
// Goes through the running program as a curious user does: every command of the menu bar and
// the tool bars, every entry of every right-click menu of every window, every button of every
// dialog and window these open; in every grid of a window or dialog, a double-click on its
// first and on a middle row and the keys that act on rows; a second window of each class,
// turned to another symbol; answering message boxes, saving what file dialogs offer to save
// into a scratch folder and opening from there what was saved, cancelling printer dialogs but
// once; once, the broker's servers stopped while a dialog is open and started again. It
// closes what it opened. Whatever an action opens is found by what the user sees change (a
// menu, a modal dialog, a window); a dialog that a button closed is opened again the same way
// for its next button. Window classes, menus and the grids of a dialog class are gone through
// once each. GUI thread; a robot script (UiTask.h).

#include "UiTask.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;
class QMainWindow;
class QMenu;
class QMdiSubWindow;
class QWidget;

namespace robot {

class UiCrawler
{
public:
    struct Counts
    {
        int desktopWindows = 0; // windows of the desktop gone through
        int windows = 0;        // windows gone through: the desktop's and those opened
        int secondWindows = 0;  // second windows of a class turned to another symbol
        int commands = 0;       // menu bar entries chosen
        int toolButtons = 0;    // tool bar buttons pressed
        int entries = 0;        // right-click menu entries chosen
        int dialogs = 0;        // dialogs opened (the program's, not Qt's own pickers)
        int buttons = 0;        // buttons of dialogs and windows pressed
        int doubleClicks = 0;   // grid rows double-clicked
        int keys = 0;           // keys pressed in grids
        int files = 0;          // file dialogs answered with a file of the scratch folder
        int boxes = 0;          // message boxes answered
        int disabled = 0;       // entries and buttons seen disabled
        int skipped = 0;        // entries and buttons that end the session
    };

    // What the crawl takes from its test.
    struct Setup
    {
        // Where file dialogs save, and open from; empty: every file dialog is cancelled.
        std::string scratchFolder;
        // Typed into the second window of a class.
        QString otherSymbol = "XAB";
        // The broker's servers stopped and started again, and whether the program is logged
        // on to them; without them the servers stay up.
        std::function<void()> stopServers;
        std::function<void()> startServers;
        std::function<bool()> loggedOn;
    };

    // The entries and buttons never pressed, by their text: they end the session or the
    // program, and the crawl needs both.
    static const std::set<QString>& SessionEnders();

    UiCrawler(QMainWindow* frame, Setup setup);

    // The whole crawl: the windows open now, the tool bars, then the menu bar.
    UiTask<> Run();

    const Counts& GetCounts() const { return m_counts; }
    // What went wrong on the way (the program stopped answering, a dialog would not close, an
    // event reached a destroyed object).
    const std::vector<std::string>& Problems() const { return m_problems; }
    // The files saved into the scratch folder, in order.
    const std::vector<std::string>& SavedFiles() const { return m_saved; }

private:
    // One step on the way to a thing the user opened: from its parent open, the action that
    // opens it. The root's parent is null, and its thing is always there.
    // What the user sees: the open menu, the modal dialog, the windows.
    struct Scene
    {
        QPointer<QWidget> popup;
        QPointer<QWidget> modal;
        // MDI windows and visible top-level widgets; a window deleted since is not the one
        // made at its address later.
        std::map<QWidget*, QPointer<QWidget>> windows;
    };
    struct Level
    {
        Level* parent = nullptr;
        std::function<UiTask<>(QWidget* parentThing)> act;
        // For a thing that is there without an action (a window of the desktop): finds it.
        std::function<QWidget*()> find;
        std::string path;       // for the log
        std::string scope;      // the window class whose menus these are
        int* counter = nullptr; // what its menu entries count as
        QPointer<QWidget> open; // the thing while it is open
        Scene before;           // what the user saw before the action
    };
    enum class Kind
    {
        None,
        Menu,
        Box,
        StdDialog, // one of Qt's own: file, printer, colour, font, input
        Dialog,
        Window
    };
    struct Appeared
    {
        Kind kind = Kind::None;
        QPointer<QWidget> widget;
    };

    Scene Now() const;
    Appeared Diff(const Scene& before) const;
    static Kind KindOf(QWidget* w);
    static bool IsOpen(const QWidget* w);

    // Opens the level's thing (its parents first) unless it is open: what appeared.
    UiTask<Appeared> Open(Level& level);
    // Opens a level and goes through what it opened.
    UiTask<> Explore(Level& level, int depth);
    UiTask<> Handle(Level& level, Appeared appeared, int depth);
    UiTask<> ExploreMenu(Level& level, QMenu* menu, int depth);
    UiTask<> ExploreButtons(Level& level, int depth);
    UiTask<> ExploreDialog(Level& level, int depth);
    // Goes through a window of a class not yet seen; false when its class was seen.
    UiTask<bool> ExploreWindow(Level& level, int depth);
    // Opens a second window the way level's was opened, while that one stays open.
    UiTask<> SecondWindow(Level& level, int depth);
    // Turns a second window of its class to the other symbol, as the user types it.
    UiTask<> TurnToOtherSymbol(QWidget* window);
    // Right-clicks the points of a window (only its grids: gridsOnly).
    UiTask<> ContextMenus(Level& window, int depth, bool gridsOnly);
    // Double-clicks and keys in every grid of a window or dialog.
    UiTask<> GridActions(Level& level, int depth);
    // Stops the servers while the dialog of level is open, starts them again and waits until
    // the program is logged on again.
    UiTask<> ServerOutage(Level& level);
    // Answers a message box, each of its answers in turn on its next showings.
    UiTask<> AnswerBox(QWidget* box);
    // Answers one of Qt's dialogs: a file dialog with a file of the scratch folder where there
    // is one to give, the printer dialog accepted once, the others cancelled.
    UiTask<> AnswerStdDialog(QWidget* dialog);
    // The file a file dialog is answered with: a new one of the scratch folder for a save,
    // the last one saved there that its filters show for an open; empty: cancel it.
    std::string FileFor(QWidget* dialog) const;
    // Closes a dialog or window the crawl opened, as the user does.
    UiTask<> Close(QWidget* thing);
    // Ends whatever is left open above base and its parents (menus, late boxes and dialogs)
    // and checks that the program answers.
    UiTask<> Calm(Level& base, const std::string& after);

    // Takes what the application saw go wrong since (WatchedApplication.h) as problems.
    void TakeFaults(const std::string& after);

    UiTask<> CrawlWindowsOpen();
    UiTask<> CrawlToolBars();
    UiTask<> CrawlMenuBar();

    void Log(const std::string& path) const;
    void Problem(const std::string& what);
    static std::string Text(const QString& text);

    QPointer<QMainWindow> m_frame;
    Setup m_setup;
    std::chrono::steady_clock::time_point m_start;
    Level m_root;
    Counts m_counts;
    std::vector<std::string> m_problems;
    std::set<std::string> m_crawledClasses;
    std::set<std::string> m_secondClasses;
    std::set<std::string> m_dialogClasses;
    std::set<std::string> m_seenMenus;
    std::map<std::string, int> m_boxAnswers;
    std::vector<std::string> m_saved;
    bool m_printerAccepted = false;
    bool m_outageDone = false;
};

} // namespace robot
