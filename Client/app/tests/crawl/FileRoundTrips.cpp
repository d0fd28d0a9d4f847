/*
 * Works the main window's menus and dialogs as a user would to save a desktop, a basket template
 * and a hotkey file, load each back and compare the two states as text; a report is exported and
 * only checked for files with content. Run awaits the four trips one after another, and each
 * awaits its clicks, file dialogs and message boxes in turn. A trip that cannot go on ends by
 * itself and the next still runs. Results gather in a count of completed trips and a list of
 * problems, to be read once Run has ended.
 */
#include "FileRoundTrips.h"

#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketToolbarPanel.h"
#include "CGridCtrl.h"
#include "CReportDlg.h"
#include "CWndFrm.h"
#include "DlgItem.h"
#include "TempFolder.h"
#include "UiRobot.h"
#include "frmHotkeyCfg.h"
#include "frmPerDefOrder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace robot {

namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

// The rows of a grid below its heading, a line each, but for the column headed skip (a live
// price that moves).
Rows GridRows(CGridCtrl* grid, const std::string& skip = {})
{
    // Each cell ends in "|", and a skipped column keeps its place as an empty cell: "IBX|12.5|"
    // becomes "IBX||". Columns thus still line up when two grids are compared. A null grid gives
    // no rows.
    Rows rows;
    if (grid == nullptr)
        return rows;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
    {
        std::string line;
        for (int col = 0; col < grid->GetColumnCount(); ++col)
        {
            // The heading is looked up in row 0, so a grid without a heading row skips nothing.
            const bool skipped =
                !skip.empty() && grid->GetFixedRowCount() > 0 && grid->GetItemText(0, col) == skip;
            line += (skipped ? std::string() : grid->GetItemText(row, col)) + "|";
        }
        rows.push_back(line);
    }
    return rows;
}

// The windows of a class open now.
std::set<CWndFrm*> Windows(const char* className)
{
    // Taken before the command that opens a window, as the snapshot NewWindow compares with.
    const std::vector<CWndFrm*> open = CWndFrm::GetRegistered(className);
    return {open.begin(), open.end()};
}

// The window of the class that is open now and was not in before; null after the time-out.
UiTask<CWndFrm*> NewWindow(const char* className, std::set<CWndFrm*> before)
{
    // The set comes in by value, because the coroutine goes on after the caller's expression has
    // been suspended and needs its own copy.
    CWndFrm* found = nullptr;
    const auto opened = [&] {
        for (CWndFrm* wnd : CWndFrm::GetRegistered(className))
        {
            // With several new windows, the last one in the register is taken.
            if (before.count(wnd) == 0)
                found = wnd;
        }
        return found != nullptr;
    };
    // The outcome of the wait needs no check: on a time-out found is still null.
    co_await Until(opened, 10s);
    co_return found;
}

// A control inside root by its id: its control id, or its object name.
QWidget* Control(QWidget* root, int id)
{
    // Takes a null root, so Press can report a vanished window as a missing control. The first
    // descendant that matches wins; root itself is not looked at.
    if (root == nullptr)
        return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
    {
        if (controls::GetDlgCtrlID(w) == id || w->objectName() == QString::number(id))
            return w;
    }
    return nullptr;
}

} // namespace

// The configuration folder is joined to file names as it stands, so it must end in a separator;
// the scratch folder gets its "/" where it is used.
FileRoundTrips::FileRoundTrips(QMainWindow* frame, std::string configFolder,
                               std::string scratchFolder)
    : m_frame(frame), m_config(std::move(configFolder)), m_scratch(std::move(scratchFolder))
{
}

void FileRoundTrips::Problem(const std::string& what)
{
    std::printf("file round trip: %s\n", what.c_str());
    // Flushed at once, so the line is out even if the process is ended abruptly later.
    std::fflush(stdout);
    m_problems.push_back(what);
}

void FileRoundTrips::Compare(const std::string& what, const std::string& saved,
                             const std::string& loaded)
{
    // Two empty texts would be equal and count as a completed trip, so an empty save is a problem
    // of its own.
    if (saved.empty())
    {
        Problem(what + ": nothing was saved");
        return;
    }
    if (saved == loaded)
    {
        ++m_completed;
        std::printf("file round trip: %s came back as saved\n", what.c_str());
        return;
    }
    // Given both ends, mismatch stops at the end of the shorter text: "abc" against "abcd" differs
    // at offset 3.
    const auto at = std::mismatch(saved.begin(), saved.end(), loaded.begin(), loaded.end());
    // The line each file has where they part.
    auto lineAt = [](const std::string& text, size_t offset) {
        // The search for the line's start begins one before the offset, so a newline at the offset
        // ends the line instead of starting it. In "ab\ncd" at offset 4 the newline at 2 is found,
        // the line starts at 3 and "cd" is returned. With no newline after it, the length is huge
        // and substr stops at the end of the text.
        const size_t from = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        const size_t start = from == std::string::npos || offset == 0 ? 0 : from + 1;
        return text.substr(start, text.find('\n', offset) - start);
    };
    const auto offset = static_cast<size_t>(at.first - saved.begin());
    Problem(what + " did not come back as saved: " + std::to_string(saved.size()) + " against " +
            std::to_string(loaded.size()) + " bytes, first difference at byte " +
            std::to_string(offset) + ": \"" + lineAt(saved, offset) + "\" against \"" +
            lineAt(loaded, offset) + "\"");
}

// Picks an entry from a menu of the menu bar by its text. A missing or disabled entry returns
// false without noting a problem, so the trip then shows only as one fewer completed.
UiTask<bool> FileRoundTrips::Command(QString menu, QString entry)
{
    if (m_frame.isNull())
        co_return false;
    QMenuBar* bar = m_frame->menuBar();
    QAction* title = nullptr;
    for (QAction* action : bar->actions())
    {
        if (action->isVisible() && EntryText(action) == menu)
            title = action;
    }
    if (title == nullptr)
        co_return false;
    // A menu title is no widget of its own, so the click goes to the bar at the middle of the
    // title's rectangle.
    co_await Click(bar, bar->actionGeometry(title).center());
    const auto open = [] { return OpenMenu() != nullptr; };
    if (!co_await Until(open, 10s))
        co_return false;
    QMenu* popup = OpenMenu();
    QAction* action = FindEntry(popup, entry);
    if (action == nullptr || !action->isEnabled() || !action->isVisible())
    {
        // Closes the menu again; left open, it would be in the way of the next command.
        co_await Key(popup, Qt::Key_Escape);
        co_return false;
    }
    std::printf("file round trip: %s > %s\n", menu.toLatin1().constData(),
                entry.toLatin1().constData());
    co_return co_await Choose(popup, action);
}

UiTask<bool> FileRoundTrips::AnswerFile(std::string path, std::string what)
{
    QWidget* modal = co_await ModalAbove(nullptr, 10s);
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // "fileNameEdit" is the name Qt gives the field in its own file dialog; a native dialog has no
    // such child and is reported as missing.
    QLineEdit* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr)
    {
        Problem("no file dialog came for " + what);
        co_return false;
    }
    // The dialog may be destroyed once accepted, so its closing is followed through a guarded
    // pointer.
    const QPointer<QWidget> shown = dialog;
    // The full path goes into the name field, so no folder has to be browsed to.
    name->setText(QString::fromStdString(path));
    QAbstractButton* accept = nullptr;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    {
        for (QAbstractButton* button : box->buttons())
        {
            // Found by its role, not its label, so the same code serves saving, opening and
            // choosing a folder.
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isEnabled())
                accept = button;
        }
    }
    // A dialog still open after the click counts as not having taken the path.
    if (accept == nullptr || !co_await Click(accept) || !co_await Closed(shown, 10s))
    {
        Problem("the file dialog for " + what + " did not take " + path);
        co_return false;
    }
    co_return true;
}

// Answers message boxes that come one after another by pressing the first button of each, and
// returns when none is up. Any other modal dialog is left alone. The limit of eight keeps a box
// that keeps coming back from holding the trip forever.
UiTask<> FileRoundTrips::AnswerBoxes()
{
    for (int n = 0; n < 8; ++n)
    {
        // Gives a box that the last step is about to raise time to appear before looking for it.
        co_await Idle(3);
        auto* box = qobject_cast<QMessageBox*>(ActiveModal());
        if (box == nullptr)
            co_return;
        const std::vector<QAbstractButton*> buttons = Buttons(box);
        std::printf("file round trip: box \"%s\"\n", box->text().toLatin1().constData());
        const QPointer<QWidget> shown = box;
        if (!buttons.empty())
            co_await Click(buttons.front());
        if (!co_await Closed(shown, 15s))
        {
            Problem("a message box stayed open: " + box->text().toStdString());
            co_return;
        }
    }
}

// Notes a problem when the control is missing, hidden or disabled, so callers can simply stop on
// false.
UiTask<bool> FileRoundTrips::Press(QWidget* root, int id, std::string what)
{
    QWidget* w = Control(root, id);
    if (w == nullptr || !w->isVisible() || !w->isEnabled())
    {
        Problem("no " + what + " to press");
        co_return false;
    }
    co_return co_await Click(w);
}

// Saves the desktop, opens that file and saves again, so the two files show whether opening lost
// or changed anything.
UiTask<> FileRoundTrips::Desktop()
{
    const std::string saved = m_scratch + "/trip.dsk";
    const std::string again = m_scratch + "/trip-again.dsk";
    const std::string third = m_scratch + "/trip-third.dsk";
    if (!co_await Command("File", "Save Desktop") ||
        !co_await AnswerFile(saved, "File > Save Desktop"))
        co_return;
    co_await Idle(3);
    // Saves what the desktop file opened brought back.
    auto reopen = [this](std::string from, std::string to) -> UiTask<bool> {
        if (!co_await Command("File", "Open Desktop") ||
            !co_await AnswerFile(from, "File > Open Desktop"))
            co_return false;
        co_await AnswerBoxes();
        if (!co_await Command("File", "Save Desktop") ||
            !co_await AnswerFile(to, "File > Save Desktop"))
            co_return false;
        co_await Idle(3);
        co_return true;
    };
    // A coroutine lambda keeps its captures in the lambda object, so reopen must outlive every
    // awaited call; as a local of this coroutine it does.
    if (!co_await reopen(saved, again))
        co_return;
    std::string first = platform::ReadWholeFile(saved);
    std::string second = platform::ReadWholeFile(again);
    if (first != second)
    {
        // A figure column widens when a wider figure comes; the market moves on while the
        // desktop is saved and opened, so one such change is taken and the trip made again.
        std::printf("file round trip: the desktop changed once, taken again\n");
        if (!co_await reopen(again, third))
            co_return;
        // The second file becomes the reference: if A came back as B, B is opened, saved as C, and
        // B is compared with C. A loss that repeats on each trip still shows.
        first = std::move(second);
        second = platform::ReadWholeFile(third);
    }
    Compare("the desktop", first, second);
}

UiTask<> FileRoundTrips::Basket()
{
    const std::set<CWndFrm*> before = Windows(frmPerDefOrder::kClass.name);
    if (!co_await Command("Tools", "Basket"))
        co_return;
    // The window can be closed during any later await, which would leave a plain pointer dangling.
    const QPointer<CWndFrm> opened = co_await NewWindow(frmPerDefOrder::kClass.name, before);
    if (opened.isNull())
    {
        Problem("Tools > Basket opened no basket window");
        co_return;
    }
    // Sound because NewWindow looked only among windows registered under this class's name.
    auto* basket = static_cast<frmPerDefOrder*>(opened.data());
    CGridCtrl* grid = basket->GetGridPanel()->GetGrid();
    // An empty basket window first loads the demo's baskets.
    if (GridRows(grid).empty())
    {
        const std::string demo = m_config + "basket.csv";
        const bool loaded = co_await LoadBasket(basket, demo);
        if (!loaded)
            co_return;
    }
    const Rows saved = GridRows(grid, "Price_RT");
    const std::string file = m_scratch + "/trip-basket.csv";
    const bool pressed = co_await Press(basket->GetGridPanel(), CBasketGridPanel::IDC_TEMPLATE,
                                        "Save As a Template");
    if (!pressed)
        co_return;
    const bool answered = co_await AnswerFile(file, "Save As a Template");
    if (!answered)
        co_return;
    co_await Idle(3);
    // The grid belongs to the window, so it must not be read once the window is gone.
    if (opened.isNull())
        co_return;
    const bool loaded = co_await LoadBasket(basket, file);
    if (!loaded)
        co_return;
    // The template names the orders it was saved from, so the loader asks and the first
    // answer replaces them: the basket then holds the template's rows alone, in any order.
    Rows all = GridRows(grid, "Price_RT");
    // Both lists are sorted, since the loader may bring the rows back in another order; a missing,
    // extra or changed row still shows.
    Rows wanted = saved;
    std::sort(wanted.begin(), wanted.end());
    std::sort(all.begin(), all.end());
    // One row a line, so that Compare can quote the row where the texts part.
    std::string savedText;
    for (const std::string& row : wanted)
        savedText += row + "\n";
    std::string loadedText;
    for (const std::string& row : all)
        loadedText += row + "\n";
    Compare("the basket template", savedText, loadedText);
    if (!opened.isNull())
        opened->GetHostFrame()->close();
    co_await Idle(3);
}

// Loads a file through the loader panel of an open basket window. True means the load was pressed,
// its boxes were answered and the window is still there, so the caller may go on using the basket.
UiTask<bool> FileRoundTrips::LoadBasket(frmPerDefOrder* basket, std::string path)
{
    const QPointer<QWidget> window = basket;
    // The icon is pressed only while the panel is hidden.
    if (basket->GetLoaderPanel()->IsPanelHidden() &&
        !co_await Press(basket->GetToolbar(), CBasketToolbarPanel::IDC_LOAD, "Load icon"))
        co_return false;
    // The window is tested again after awaits and before basket is used, because basket is a plain
    // pointer.
    if (window.isNull() ||
        !co_await Press(basket->GetLoaderPanel(), CBasketLoaderPanel::IDC_BROWSE,
                        "Browse... of the basket loader") ||
        !co_await AnswerFile(path, "the basket loader's Browse...") || window.isNull() ||
        !co_await Press(basket->GetLoaderPanel(), CBasketLoaderPanel::IDC_LOAD,
                        "Load of the basket loader"))
        co_return false;
    co_await AnswerBoxes();
    co_return !window.isNull();
}

// Null when the command could not be chosen, no new window came, or the window holds no such
// dialog.
UiTask<CHotKeyCfgDlg*> FileRoundTrips::OpenHotkeys()
{
    const std::set<CWndFrm*> before = Windows(frmHotkeyCfg::kClass.name);
    if (!co_await Command("Setup", "Hot Key"))
        co_return nullptr;
    CWndFrm* wnd = co_await NewWindow(frmHotkeyCfg::kClass.name, before);
    co_return wnd != nullptr ? wnd->findChild<CHotKeyCfgDlg*>() : nullptr;
}

UiTask<> FileRoundTrips::Hotkeys()
{
    const std::string name = "crawl-trip.htk";
    QPointer<CHotKeyCfgDlg> dialog = co_await OpenHotkeys();
    if (dialog.isNull())
        co_return;
    // Read before OK, which closes the dialog and its list with it.
    const Rows saved = GridRows(dialog->GetList());
    // Saved under a new name: the name typed into "HotKey File", then OK.
    auto* file = qobject_cast<QLineEdit*>(Control(dialog, CHotKeyCfgDlg::kFileId));
    if (file == nullptr || !co_await Click(file))
    {
        Problem("no HotKey File field");
        co_return;
    }
    // Selects the old name, so that typing replaces it instead of adding to it.
    co_await Key(file, Qt::Key_A, Qt::ControlModifier);
    co_await Type(file, QString::fromStdString(name));
    if (!co_await Press(dialog, CHotKeyCfgDlg::kOkId, "OK of the hotkeys") ||
        !co_await Closed(dialog.data(), 10s))
        co_return;
    co_await AnswerBoxes();
    dialog = co_await OpenHotkeys();
    if (dialog.isNull())
    {
        Problem("Setup > Hot Key did not open again");
        co_return;
    }
    // A key taken out of the list, which the file browsed to puts back.
    CGridCtrl* list = dialog->GetList();
    // Without this change the list could match merely because it was never touched, and the
    // comparison would not show that the file was read. An empty list has no key to take out.
    if (list->GetRowCount() > list->GetFixedRowCount())
    {
        CRect cell;
        // Clicks the middle of the first key's first cell to select it: edges 10 and 50 give 30.
        if (list->GetCellRect(list->GetFixedRowCount(), 0, &cell))
            co_await Click(list->viewport(),
                           QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        co_await Press(dialog, CHotKeyCfgDlg::kDeleteKeyId, "Delete Key");
    }
    // The file typed as a bare name is looked for in the configuration folder.
    if (dialog.isNull() || !co_await Press(dialog, CHotKeyCfgDlg::kBrowseId, "Browse..") ||
        !co_await AnswerFile(m_config + name, "the hotkeys' Browse.."))
        co_return;
    co_await AnswerBoxes();
    if (dialog.isNull())
        co_return;
    std::string savedText, loadedText;
    for (const std::string& row : saved)
        savedText += row + "\n";
    // Compared in list order, unlike the basket: a changed order is a difference here.
    for (const std::string& row : GridRows(dialog->GetList()))
        loadedText += row + "\n";
    Compare("the hotkeys", savedText, loadedText);
    // Leaves by Cancel, so the dialog is not saved a second time.
    co_await Press(dialog, CHotKeyCfgDlg::kCancelId, "Cancel of the hotkeys");
    co_await Idle(3);
}

UiTask<> FileRoundTrips::Report()
{
    if (!co_await Command("Trade", "Report"))
        co_return;
    QWidget* modal = co_await ModalAbove(nullptr, 10s);
    // The cast gives null both when no dialog came and when another kind did.
    const QPointer<CReportDlg> report = dynamic_cast<CReportDlg*>(modal);
    if (report.isNull())
    {
        Problem("Trade > Report opened no report dialog");
        co_return;
    }
    // A folder of its own, so the files found in it later are the report's.
    const std::string folder = m_scratch + "/report";
    std::filesystem::create_directories(folder);
    if (!co_await Press(report, CReportDlg::IDC_BROWSE, "Browse of the report") ||
        !co_await AnswerFile(folder, "the report's folder"))
        co_return;
    // The orders, trades and tickets this user may export, as CSV files.
    for (const int id : {CReportDlg::IDC_ORDERS, CReportDlg::IDC_TRADES, CReportDlg::IDC_TICKETS,
                         CReportDlg::IDC_CSV})
    {
        // Looked up afresh for each box; if the report has gone, the result is null and the box is
        // skipped.
        auto* box = qobject_cast<QCheckBox*>(Control(report, id));
        // On its tick box: a check box takes clicks on its box and its text only.
        if (box != nullptr && box->isEnabled() && !box->isChecked())
            co_await Click(box, QPoint(6, box->height() / 2));
    }
    if (report.isNull() || !co_await Press(report, CReportDlg::IDC_EXPORT, "Export of the report"))
        co_return;
    // First the order server's answers, then the export's own thread.
    const auto done = [report] {
        // A report that has closed also ends the wait, and the guarded pointer is tested before it
        // is used.
        return report.isNull() || (!report->IsLoading() && !report->IsExporting());
    };
    // A time-out is not reported here; the files found below decide the result.
    co_await Until(done, 60s);
    co_await AnswerBoxes();
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        // Empty files do not count as exported.
        if (entry.is_regular_file() && entry.file_size() > 0)
            files += entry.path().filename().string() + " ";
    }
    if (files.empty())
        Problem("the report exported no file into " + folder);
    else
    {
        // Counted here because nothing is loaded back, so Compare is not used for the report.
        ++m_completed;
        std::printf("file round trip: the report exported %s\n", files.c_str());
    }
    if (!report.isNull())
        co_await Press(report, CReportDlg::IDC_QUIT, "Quit of the report");
    co_await AnswerBoxes();
}

UiTask<> FileRoundTrips::Run()
{
    // The trips share one menu bar and one modal dialog at a time, so each must end before the
    // next begins.
    co_await Desktop();
    co_await Basket();
    co_await Hotkeys();
    co_await Report();
    Unwind();
}

} // namespace robot
