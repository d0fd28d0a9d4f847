/*
 * Tests how a grid's cell text leaves and enters it: copied as tab-separated text, pasted from
 * such text, emptied by a key press, and dragged to another grid. Fill gives each cell a text
 * naming its column and row, so the expected strings show where a field came from, and its fixed
 * sizes turn mouse points into cells. Owner records and answers the notifications, while
 * DraggingGrid replaces the drag loop with events sent directly to the target. The widgets and the
 * clipboard need a live QApplication.
 */
#include "CGridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls;

namespace {

// Serves as both the grid's parent widget and its listener, keeping notifications in arrival order
// so that tests can count them by code.
struct Owner : QWidget, GridOwner
{
    std::vector<st_GridNotify> heard;
    // The end of an edit in this row is answered with -1, any other notification with 0. The
    // default matches no real row, so nothing is refused until a test sets it.
    int refuseEndEditAtRow = -1;
    long OnGridNotify(const st_GridNotify& notify) override
    {
        heard.push_back(notify);
        return notify.code == kGridNotifyEndEdit && notify.iRow == refuseEndEditAtRow ? -1 : 0;
    }
    int Count(int code) const
    {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                              [code](const auto& n) { return n.code == code; }));
    }
};

// A grid whose drag goes straight to a target grid through Qt's drag events, as the window
// system would deliver them.
class DraggingGrid : public CGridCtrl
{
public:
    using CGridCtrl::CGridCtrl;
    CGridCtrl* target = nullptr;
    QPoint dropAt;
    Qt::KeyboardModifiers keys;

protected:
    // Takes ownership of mime and frees it on every return path. That works because sendEvent is
    // synchronous: the target has finished reading before this returns. The returned effect tells
    // the source grid whether to empty its cells.
    int RunDrag(QMimeData* mime) override
    {
        std::unique_ptr<QMimeData> owned(mime);
        QWidget* view = target->viewport();
        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(dropAt, offered, mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view, &enter);
        QDragMoveEvent move(dropAt, offered, mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view, &move);
        // A target that refuses the move never gets the drop, so the source sees no effect and
        // keeps its text.
        if (!move.isAccepted())
        {
            return kDropEffectNone;
        }
        QDropEvent drop(QPointF(dropAt), offered, mime, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(view, &drop);
        if (!drop.isAccepted())
        {
            return kDropEffectNone;
        }
        return drop.dropAction() == Qt::MoveAction ? kDropEffectMove : kDropEffectCopy;
    }
};

// Row 0 and column 0 are filled too, so headings have text: cell (2, 1) holds "b2". With columns
// 50 wide and rows 20 high, the point (60, 30) lies in cell (1, 1). Letters run out after 26
// columns.
void Fill(CGridCtrl& grid)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
    {
        grid.SetRowHeight(r, 20);
        for (int c = 0; c < grid.GetColumnCount(); ++c)
        {
            grid.SetItemText(
                r, c, (std::string(1, static_cast<char>('a' + c)) + std::to_string(r)).c_str());
        }
    }
    for (int c = 0; c < grid.GetColumnCount(); ++c)
    {
        grid.SetColumnWidth(c, 50);
    }
}

// A null result becomes a readable mismatch instead of a crash.
std::string Text(const QMimeData* mime)
{
    return mime != nullptr ? mime->text().toStdString() : "(none)";
}

} // namespace

TEST(GridTransfer, CopiedTextHasTabsBetweenCellsAndLineFeedsBetweenRows)
{
    CGridCtrl grid(5, 4, 1, 1);
    Fill(grid);
    grid.SetSelectedRange(1, 1, 2, 2);
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(grid.CopyTextFromGrid());
    EXPECT_EQ(Text(mime.get()), "b1\tc1\nb2\tc2");
    // Cells inside the covering range that are not selected copy as empty fields.
    grid.SetItemState(1, 2, grid.GetItemState(1, 2) & ~kCellSelected);
    mime.reset(grid.CopyTextFromGrid());
    EXPECT_EQ(Text(mime.get()), "b1\t\nb2\tc2");
    // A hidden column gives no field, but the tab after the column before it stays.
    grid.SetColumnWidth(2, 0);
    mime.reset(grid.CopyTextFromGrid());
    EXPECT_EQ(Text(mime.get()), "b1\t\nb2\t");
}

TEST(GridTransfer, WholeGridCopyTakesHeadingsButOnlyWithASelection)
{
    CGridCtrl grid(3, 2, 1, 1);
    Fill(grid);
    CGridCtrl::SetCopyWholeGrid(true);
    std::unique_ptr<QMimeData> none(grid.CopyTextFromGrid());
    grid.SetSelectedRange(1, 1, 1, 1);
    std::unique_ptr<QMimeData> all(grid.CopyTextFromGrid());
    // The switch is static and would carry over into later tests, so it is put back before the
    // results are checked.
    CGridCtrl::SetCopyWholeGrid(false);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Text(all.get()), "a0\tb0\na1\tb1\na2\tb2");
}

TEST(GridTransfer, CopyAndPasteGoThroughTheClipboard)
{
    CGridCtrl grid(6, 5, 1, 1);
    Fill(grid);
    grid.SetSelectedRange(1, 1, 2, 2);
    grid.OnEditCopy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "b1\tc1\nb2\tc2");
    // One selected cell is enough to place the paste. The 2 by 2 block grows down and right from
    // (4, 3) and ends exactly at the grid's last cell, (5, 4).
    grid.SetSelectedRange(4, 3, 4, 3);
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(4, 3), "b1");
    EXPECT_EQ(grid.GetItemText(4, 4), "c1");
    EXPECT_EQ(grid.GetItemText(5, 3), "b2");
    EXPECT_EQ(grid.GetItemText(5, 4), "c2");
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellSpan(4, 3, 5, 4));
    EXPECT_TRUE(grid.IsCommandEnabled(kCmdEditCopy));
}

TEST(GridTransfer, PasteSplitsOnTabsAndCommasTrimsAndStepsOverHiddenColumns)
{
    CGridCtrl grid(6, 6, 1, 1);
    Fill(grid);
    grid.SetColumnWidth(2, 0);
    grid.SetItemState(2, 3, grid.GetItemState(2, 3) | kCellReadOnly);
    QMimeData mime;
    // Both "\r\n" and "\n" end a row. In the first row "2" lands in column 3 because column 2 is
    // hidden; in the second, "4" meets the read-only cell (2, 3) and is dropped.
    mime.setText(" 1 ,2\r\n3\t4,\n,x");
    ASSERT_TRUE(grid.PasteTextToGrid(CGridCellPos(1, 1), &mime, false));
    EXPECT_EQ(grid.GetItemText(1, 1), "1");
    EXPECT_EQ(grid.GetItemText(1, 2), "c1"); // hidden column stepped over
    EXPECT_EQ(grid.GetItemText(1, 3), "2");
    EXPECT_EQ(grid.GetItemText(2, 1), "3");
    EXPECT_EQ(grid.GetItemText(2, 3), "d2"); // read-only cell left alone
    EXPECT_EQ(grid.GetItemText(2, 4), "e2"); // a separator at the line end adds nothing
    EXPECT_EQ(grid.GetItemText(3, 1), "");   // an empty field empties its cell
    EXPECT_EQ(grid.GetItemText(3, 3), "x");
    grid.SetItemState(4, 1, grid.GetItemState(4, 1) | kCellReadOnly);
    // A read-only start cell refuses the paste, unlike a read-only cell further in, which is
    // merely skipped.
    EXPECT_FALSE(grid.PasteTextToGrid(CGridCellPos(4, 1), &mime, false));
    EXPECT_EQ(grid.GetItemText(4, 1), "b4");
}

TEST(GridTransfer, DeleteAsksTheOwnerForEachCellAndARefusalKeepsThatText)
{
    Owner owner;
    auto* grid = new CGridCtrl(5, 4, 1, 1);
    grid->Create(CRect(0, 0, 300, 200), &owner, 5);
    Fill(*grid);
    owner.refuseEndEditAtRow = 2;
    grid->SetSelectedRange(1, 1, 3, 1);
    grid->SetFocusCell(1, 1);
    grid->OnKeyDown(46, Qt::NoModifier);
    // Each of the three selected cells gets its own begin and end pair, and the refusal at row 2
    // does not stop row 3 from being emptied.
    EXPECT_EQ(owner.Count(kGridNotifyBeginEdit), 3);
    EXPECT_EQ(owner.Count(kGridNotifyEndEdit), 3);
    EXPECT_EQ(grid->GetItemText(1, 1), "");
    EXPECT_EQ(grid->GetItemText(2, 1), "b2");
    EXPECT_EQ(grid->GetItemText(3, 1), "");
}

TEST(GridTransfer, DragFromOneGridDropsOnAnotherAndMovesOrCopies)
{
    QWidget window;
    window.resize(700, 300);
    auto* source = new DraggingGrid(5, 4, 1, 1);
    auto* target = new CGridCtrl(5, 4, 1, 1);
    source->Create(CRect(0, 0, 300, 200), &window, 1);
    target->Create(CRect(350, 0, 300, 200), &window, 2);
    Fill(*source);
    Fill(*target);
    source->EnableDragAndDrop(true);
    target->EnableDragAndDrop(true);
    target->EnableDragAndDrop(true); // twice registers once
    EXPECT_TRUE(target->viewport()->acceptDrops());
    source->target = target;
    source->dropAt = QPoint(2 * 50 + 10, 3 * 20 + 10); // target cell (3, 2)

    // The keys must be set before the mouse calls, since RunDrag reads them while those calls run.
    // The selection comes before the press so that the press lands on an already selected cell.
    // The move to (70, 35) stays inside cell (1, 1).
    auto dragSelection = [&](Qt::KeyboardModifiers keys) {
        source->keys = keys;
        source->SetSelectedRange(1, 1, 1, 2);
        source->SetFocusCell(1, 2);
        source->OnLButtonDown(CPoint(60, 30), Qt::NoModifier); // on the selected cell (1, 1)
        source->OnMouseMove(CPoint(70, 35), Qt::LeftButton);
        source->OnLButtonUp(CPoint(70, 35));
    };
    dragSelection(Qt::ControlModifier);
    EXPECT_EQ(target->GetItemText(3, 2), "b1");
    EXPECT_EQ(target->GetItemText(3, 3), "c1");
    EXPECT_EQ(source->GetItemText(1, 1), "b1"); // a copy leaves the source
    EXPECT_FALSE(target->GetItemState(3, 2) & kCellDropHighlighted);

    // Overwrites the first drop's result, so that "b1" below can only come from the second drag.
    target->SetItemText(3, 2, "x");
    dragSelection(Qt::NoModifier);
    EXPECT_EQ(target->GetItemText(3, 2), "b1");
    EXPECT_EQ(source->GetItemText(1, 1), ""); // a move empties the source cells
    EXPECT_EQ(source->GetItemText(1, 2), "");
    EXPECT_EQ(source->GetMouseMode(), kMouseNothing);
}

TEST(GridTransfer, DragOverAReadOnlyCellOrWithoutDragAndDropIsRefused)
{
    CGridCtrl grid(4, 4, 1, 1);
    Fill(grid);
    QMimeData mime;
    mime.setText("t");
    EXPECT_EQ(grid.OnDragEnter(&mime, Qt::NoModifier, CPoint(60, 30)), kDropEffectNone);
    grid.EnableDragAndDrop(true);
    EXPECT_EQ(grid.OnDragEnter(&mime, Qt::NoModifier, CPoint(60, 30)), kDropEffectMove);
    EXPECT_TRUE(grid.GetItemState(1, 1) & kCellDropHighlighted);
    grid.SetItemState(2, 1, grid.GetItemState(2, 1) | kCellReadOnly);
    // The point (60, 50) is in the read-only cell (2, 1), which refuses even a copy; (110, 50) is
    // one column to the right, in (2, 2).
    EXPECT_EQ(grid.OnDragOver(&mime, Qt::ControlModifier, CPoint(60, 50)), kDropEffectNone);
    EXPECT_EQ(grid.OnDragOver(&mime, Qt::ControlModifier, CPoint(110, 50)), kDropEffectCopy);
    // The highlight follows the pointer: marking the new cell clears the earlier one.
    EXPECT_FALSE(grid.GetItemState(1, 1) & kCellDropHighlighted);
    EXPECT_TRUE(grid.GetItemState(2, 2) & kCellDropHighlighted);
}
