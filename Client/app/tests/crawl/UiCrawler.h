#pragma once
// Goes through the running program as a curious user does: every command of the menu bar and
// the tool bars, every entry of every right-click menu of every window, every button of every
// dialog and window these open, answering message boxes and cancelling file and printer
// dialogs, and closes what it opened. Whatever an action opens is found by what the user sees
// change (a menu, a modal dialog, a window); a dialog that a button closed is opened again the
// same way for its next button. Window classes and menus are gone through once each. GUI
// thread; a robot script (UiTask.h).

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
        int commands = 0;    // menu bar entries chosen
        int toolButtons = 0; // tool bar buttons pressed
        int entries = 0;     // right-click menu entries chosen
        int buttons = 0;     // buttons of dialogs and windows pressed
        int boxes = 0;       // message boxes answered
        int disabled = 0;    // entries and buttons seen disabled
        int skipped = 0;     // entries and buttons that end the session
    };

    // The entries and buttons never pressed, by their text: they end the session or the
    // program, and the crawl needs both.
    static const std::set<QString>& SessionEnders();

    explicit UiCrawler(QMainWindow* frame);

    // The whole crawl: the windows open now, the tool bars, then the menu bar.
    UiTask<> Run();

    const Counts& GetCounts() const { return m_counts; }
    // What went wrong on the way (the program stopped answering, a dialog would not close).
    const std::vector<std::string>& Problems() const { return m_problems; }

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
    UiTask<> ExploreWindow(Level& level, int depth);
    UiTask<> ContextMenus(Level& window, int depth);
    // Answers a message box, each of its answers in turn on its next showings.
    UiTask<> AnswerBox(QWidget* box);
    // Cancels one of Qt's dialogs; the printer dialog is accepted once.
    UiTask<> AnswerStdDialog(QWidget* dialog);
    // Closes a dialog or window the crawl opened, as the user does.
    UiTask<> Close(QWidget* thing);
    // Ends whatever is left open above base and its parents (menus, late boxes and dialogs)
    // and checks that the program answers.
    UiTask<> Calm(Level& base, const std::string& after);

    UiTask<> CrawlWindowsOpen();
    UiTask<> CrawlToolBars();
    UiTask<> CrawlMenuBar();

    void Log(const std::string& path) const;
    void Problem(const std::string& what);
    static std::string Text(const QString& text);

    QPointer<QMainWindow> m_frame;
    std::chrono::steady_clock::time_point m_start;
    Level m_root;
    Counts m_counts;
    std::vector<std::string> m_problems;
    std::set<std::string> m_crawledClasses;
    std::set<std::string> m_seenMenus;
    std::map<std::string, int> m_boxAnswers;
    bool m_printerAccepted = false;
};

} // namespace robot
