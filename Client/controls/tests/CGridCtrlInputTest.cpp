#include "CGridCellEdit.h"
#include "CGridCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls;

namespace {

constexpr int kW = 50;
constexpr int kH = 20;

struct Owner : QWidget, GridOwner
{
    std::vector<int> codes;
    long beginEditAnswer = 0;
    long endEditAnswer = 0;
    long OnGridNotify(const st_GridNotify& notify) override
    {
        codes.push_back(notify.code);
        if (notify.code == kGridNotifyBeginEdit)
        {
            return beginEditAnswer;
        }
        return notify.code == kGridNotifyEndEdit ? endEditAnswer : 0;
    }
    int Count(int code) const
    {
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
};

// A shown, active window with a 20 x 6 grid (one heading row, one heading column) of cells
// 50 x 20 pixels, each holding its "row,col" text.
class GridInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        grid = new CGridCtrl(20, 6, 1, 1);
        grid->Create(CRect(0, 0, 400, 200), &window, 100);
        for (int r = 0; r < grid->GetRowCount(); ++r)
        {
            grid->SetRowHeight(r, kH);
            for (int c = 0; c < grid->GetColumnCount(); ++c)
            {
                grid->SetItemText(r, c, (std::to_string(r) + "," + std::to_string(c)).c_str());
            }
        }
        for (int c = 0; c < grid->GetColumnCount(); ++c)
        {
            grid->SetColumnWidth(c, kW);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    QWidget* View() { return grid->viewport(); }
    static QPoint Centre(int row, int col) { return {col * kW + kW / 2, row * kH + kH / 2}; }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent event(type, at, View()->mapToGlobal(at), button, buttons, keys);
        QCoreApplication::sendEvent(View(), &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    }
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, keys);
    }
    CGridCellEdit* Editor()
    {
        QCoreApplication::processEvents();
        auto editors = View()->findChildren<CGridCellEdit*>();
        for (CGridCellEdit* e : editors)
        {
            if (e->isVisible())
            {
                return e;
            }
        }
        return nullptr;
    }
    // The selected cells as "r,c" texts in row order.
    std::string Selected()
    {
        std::string out;
        for (int r = 0; r < grid->GetRowCount(); ++r)
        {
            for (int c = 0; c < grid->GetColumnCount(); ++c)
            {
                if (grid->IsCellSelected(r, c))
                {
                    out += (out.empty() ? "" : " ") + std::to_string(r) + "," + std::to_string(c);
                }
            }
        }
        return out;
    }

    Owner window;
    CGridCtrl* grid = nullptr;
};

} // namespace

TEST_F(GridInput, ClicksSelectAndShiftAndControlExtendTheSelection)
{
    Click(Centre(2, 2));
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 2));
    EXPECT_EQ(Selected(), "2,2");
    Click(Centre(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "2,2 2,3 3,2 3,3");
    Click(Centre(5, 1), Qt::ControlModifier);
    EXPECT_EQ(Selected(), "2,2 2,3 3,2 3,3 5,1");
    // Control on a selected cell takes only that cell out and makes it the focus.
    Click(Centre(2, 3), Qt::ControlModifier);
    EXPECT_EQ(Selected(), "2,2 3,2 3,3 5,1");
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 3));
    EXPECT_GE(window.Count(kGridNotifyClick), 3);
}

TEST_F(GridInput, HeadingClicksSelectWholeColumnsAndRows)
{
    Click(QPoint(2 * kW + 10, kH / 2));
    EXPECT_EQ(grid->GetSelectedCount(), grid->GetRowCount() - 1);
    EXPECT_TRUE(grid->IsCellSelected(19, 2));
    Click(QPoint(10, 4 * kH + 10));
    EXPECT_EQ(Selected(), "4,1 4,2 4,3 4,4 4,5");
}

TEST_F(GridInput, ArrowsSkipHiddenLinesAndStayOutOfTheHeadings)
{
    grid->SetColumnWidth(3, 0);
    grid->SetRowHeight(3, 0);
    Click(Centre(2, 2));
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 4));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(4, 4));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 4));
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 1));
}

TEST_F(GridInput, ShiftArrowExtendsFromTheAnchorAndPlainArrowMovesIt)
{
    Click(Centre(2, 2));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "2,2 2,3 3,2 3,3");
    Key(Qt::Key_Right);
    EXPECT_EQ(Selected(), "3,4");
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "3,4 4,4");
}

TEST_F(GridInput, TabWrapsToTheNextRowButNotPastTheLastCell)
{
    Click(Centre(2, 5));
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(3, 1));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 5));
    grid->SetFocusCell(19, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(19, 5));
    grid->SetFocusCell(1, 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 1));
}

TEST_F(GridInput, PageKeysMoveByTheRowsScrolledAndStopAtTheEnds)
{
    Click(Centre(2, 2));
    int top = grid->GetTopLeftNonFixedCell().row;
    Key(Qt::Key_PageDown);
    int moved = grid->GetTopLeftNonFixedCell(true).row - top;
    ASSERT_GT(moved, 0);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2 + moved, 2));
    for (int i = 0; i < 5; ++i)
    {
        Key(Qt::Key_PageDown);
    }
    EXPECT_EQ(grid->GetFocusCell().row, 19);
    for (int i = 0; i < 5; ++i)
    {
        Key(Qt::Key_PageUp);
    }
    EXPECT_EQ(grid->GetFocusCell().row, 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(19, 5));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 1));
}

TEST_F(GridInput, ColumnBorderDragSetsTheWidthAndDoubleClickAutoSizes)
{
    QPoint border(2 * kW + kW - 1, kH / 2); // right edge of column 2 in the heading row
    Drag(border, QPoint(2 * kW + 80, kH / 2));
    EXPECT_EQ(grid->GetColumnWidth(2), 80);
    // Releasing where the press was leaves the width alone.
    QPoint moved(2 * kW + 79, kH / 2);
    Drag(moved, moved);
    EXPECT_EQ(grid->GetColumnWidth(2), 80);
    // Left of the column's origin: hidden, or 1 wide when hiding is off.
    Drag(moved, QPoint(2 * kW - 20, kH / 2));
    EXPECT_EQ(grid->GetColumnWidth(2), 0);
    grid->SetColumnWidth(2, kW);
    grid->EnableColumnHide(false);
    Drag(border, QPoint(2 * kW - 20, kH / 2));
    EXPECT_EQ(grid->GetColumnWidth(2), 1);

    grid->SetColumnWidth(2, kW);
    grid->SetItemText(5, 2, "a text much wider than fifty pixels");
    QPoint left(3 * kW + 1, kH / 2); // just right of the border: the column left of it sizes
    Click(left);
    Send(QEvent::MouseButtonDblClick, left, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(grid->GetColumnWidth(2), 150);
    EXPECT_EQ(grid->GetColumnWidth(3), kW);
}

// The account window showed "9.00" for a buying power of 614,085.00, and widening the window
// did not widen the column.
TEST_F(GridInput, FiguresWidenTheirColumnUntilTheUserSizesIt)
{
    const char* figure = "614,085.00";
    grid->SetItemText(3, 2, figure);
    const int fitted = grid->GetColumnWidth(2);
    EXPECT_GT(fitted, kW);
    EXPECT_EQ(fitted, grid->GetCellTextExtent(3, 2, figure).cx);
    // A width given by code (saved settings) gives way to the figures in the column.
    grid->SetColumnWidth(2, kW);
    EXPECT_EQ(grid->GetColumnWidth(2), fitted);
    // Words do not widen a column, whether a letter opens them or follows a figure's
    // characters, and a hidden column stays hidden.
    for (const char* word : {"a text much wider than fifty pixels", "Bid-0.0125 of the close",
                             "12,345 shares or more", "(1,234.50) a loss"})
    {
        grid->SetItemText(3, 3, word);
        EXPECT_EQ(grid->GetColumnWidth(3), kW) << word;
    }
    grid->SetColumnWidth(4, 0);
    grid->SetItemText(3, 4, figure);
    EXPECT_EQ(grid->GetColumnWidth(4), 0);
    // A larger font needs more room.
    LOGFONT large = CFont::MessageLogFont();
    large.lfHeight = -20;
    grid->OnSetFont(large);
    EXPECT_GT(grid->GetColumnWidth(2), fitted);
    const int larger = grid->GetColumnWidth(2);

    // Narrowed by hand, the column keeps the width the user gave it, for new figures too.
    CPoint origin;
    ASSERT_TRUE(grid->GetCellOrigin(0, 2, &origin));
    Drag(QPoint(origin.x + larger - 1, kH / 2), QPoint(origin.x + 30, kH / 2));
    EXPECT_EQ(grid->GetColumnWidth(2), 30);
    grid->SetItemText(4, 2, "1,234,567.00");
    grid->SetColumnWidth(2, 35);
    EXPECT_EQ(grid->GetColumnWidth(2), 35);
    // A double click on its border sizes it to its content again, and it follows figures.
    QPoint border(origin.x + 35 + 1, kH / 2);
    Click(border);
    Send(QEvent::MouseButtonDblClick, border, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, border, Qt::LeftButton, Qt::NoButton);
    const int autoSized = grid->GetColumnWidth(2);
    EXPECT_GE(autoSized, grid->GetCellTextExtent(4, 2, "1,234,567.00").cx);
    grid->SetItemText(5, 2, "1,234,567,890.00");
    EXPECT_GT(grid->GetColumnWidth(2), autoSized);
}

// Figures are measured from their characters' advances rather than laid out: each must
// still widen its column to exactly the width it lays out to.
TEST_F(GridInput, AFigureWidensItsColumnToExactlyItsLaidOutWidth)
{
    for (const char* figure : {"09:31:07", "1,234,567.50", "-0.0125", "(1,000.25)", "+12.5%",
                               "$1,000,000", "11111111.11", "88888888.88", ".125"})
    {
        grid->SetItemText(3, 2, "");
        grid->SetColumnWidth(2, 5);
        grid->SetItemText(3, 2, figure);
        EXPECT_EQ(grid->GetColumnWidth(2), grid->GetCellTextExtent(3, 2, figure).cx) << figure;
    }
}

TEST_F(GridInput, RowBorderDragSetsTheHeight)
{
    QPoint border(kW / 2, 3 * kH + kH - 1);
    Drag(border, QPoint(kW / 2, 3 * kH + 35));
    EXPECT_EQ(grid->GetRowHeight(3), 35);
}

TEST_F(GridInput, TypingStartsAnEditThatReturnCommits)
{
    Click(Centre(2, 2));
    QTest::keyClick(grid, Qt::Key_X, Qt::NoModifier);
    CGridCellEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "x");
    Key(Qt::Key_Y);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(2, 2), "xy");
    EXPECT_EQ(window.Count(kGridNotifyEndEdit), 1);
    EXPECT_FALSE(grid->IsItemEditing(2, 2));
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 2));
    EXPECT_TRUE(grid->GetItemState(2, 2) & kCellModified);
}

TEST_F(GridInput, EscapeKeepsTheTextAndTellsTheOwnerNothing)
{
    Click(Centre(2, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    CGridCellEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 3); // started by a key that selects nothing
    Key(Qt::Key_Z);
    Key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(2, 2), "2,2");
    EXPECT_EQ(window.Count(kGridNotifyEndEdit), 0);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 2));
}

TEST_F(GridInput, OwnerCanRefuseAnEditOrItsText)
{
    Click(Centre(2, 2));
    window.beginEditAnswer = -1;
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(Editor(), nullptr);
    window.beginEditAnswer = 0;
    window.endEditAnswer = -1;
    QTest::keyClick(grid, Qt::Key_X);
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(2, 2), "2,2");
    EXPECT_EQ(window.Count(kGridNotifyEndEdit), 1);
}

TEST_F(GridInput, AnArrowEndsAKeyStartedEditAndOpensTheNextCell)
{
    Click(Centre(2, 2));
    QTest::keyClick(grid, Qt::Key_Q);
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(2, 2), "q");
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(3, 2));
    CGridCellEdit* next = Editor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->selectedText(), "3,2");
    EXPECT_TRUE(grid->IsItemEditing(3, 2));
}

TEST_F(GridInput, MouseStartedEditKeepsArrowsForTheCaretUntilControl)
{
    Click(Centre(2, 2));
    Click(Centre(2, 2)); // a press on the focus cell's text edits at release
    CGridCellEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 3);
    Key(Qt::Key_Left);
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_TRUE(grid->IsItemEditing(2, 2));
    Key(Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->IsItemEditing(2, 2));
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(2, 3));
}

TEST_F(GridInput, EditorGrowsToTheClientEdgeAndNoFurther)
{
    Click(Centre(2, 5));
    QTest::keyClick(grid, Qt::Key_A);
    CGridCellEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    int start = editor->width();
    for (int i = 0; i < 60; ++i)
    {
        Key(Qt::Key_W);
    }
    EXPECT_GT(editor->width(), start);
    EXPECT_LE(editor->geometry().right(), View()->width());
    Key(Qt::Key_Backspace);
    EXPECT_LE(editor->geometry().right(), View()->width());
}

TEST_F(GridInput, TitleTipShowsClippedTextUntilTheMouseLeavesTheCell)
{
    grid->SetItemText(2, 2, "a text much wider than its fifty pixel cell");
    Send(QEvent::MouseMove, Centre(2, 2), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(grid->TitleTip().IsVisible());
    EXPECT_EQ(grid->TitleTip().Text(), " a text much wider than its fifty pixel cell ");
    Send(QEvent::MouseMove, Centre(2, 2) + QPoint(5, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(grid->TitleTip().IsVisible());
    Send(QEvent::MouseMove, Centre(3, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(grid->TitleTip().IsVisible());
    // A text that fits gets no tip.
    Send(QEvent::MouseMove, Centre(4, 4), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(grid->TitleTip().IsVisible());
    // The tip lets the mouse through to the grid.
    Send(QEvent::MouseMove, Centre(2, 2), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(grid->TitleTip().IsVisible());
    EXPECT_TRUE(grid->TitleTip().Window()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(GridInput, RightClickMovesTheFocusOrReportsNoCell)
{
    grid->SetFocusCell(2, 2);
    Send(QEvent::MouseButtonPress, QPoint(3 * kW + 5, 5), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, QPoint(3 * kW + 5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 3));
    grid->SetRowCount(3);
    Send(QEvent::MouseButtonRelease, QPoint(10, 150), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(grid->GetFocusCell(), CGridCellPos(1, 3));
    EXPECT_EQ(window.codes.back(), kGridNotifyRClick);
}

// Rows that move, go or are sorted while a cell is edited. The edit once kept only its row
// and column and the cell a plain pointer to the editor, so the text landed in the wrong cell
// and the next edit of the moved cell used the freed editor.
struct EditedRowChange
{
    const char* name;
    void (*change)(CGridCtrl& grid);
    int textRow; // where the edited cell's text is afterwards; -1: its row is gone
};

class GridEditDuringRowChange : public GridInput,
                                public ::testing::WithParamInterface<EditedRowChange>
{
};

TEST_P(GridEditDuringRowChange, EndsTheEditInTheEditedCellFirst)
{
    Click(Centre(3, 2));
    QTest::keyClick(grid, Qt::Key_X);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(grid->IsItemEditing(3, 2));

    GetParam().change(*grid);
    EXPECT_EQ(Editor(), nullptr);
    // The closed editor is gone for good, as it is once the event loop has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::string editing;
    std::string texts;
    for (int r = 1; r < grid->GetRowCount(); ++r)
    {
        if (grid->IsItemEditing(r, 2))
            editing += std::to_string(r) + " ";
        if (grid->GetItemText(r, 2) == "x")
            texts += std::to_string(r) + " ";
    }
    EXPECT_EQ(editing, "");
    const int row = GetParam().textRow;
    EXPECT_EQ(texts, row < 0 ? "" : std::to_string(row) + " ");
    EXPECT_EQ(window.Count(kGridNotifyEndEdit), 1);

    // The cell that moved is edited again with an editor of its own.
    const int again = row < 0 ? 2 : row;
    grid->SetFocusCell(again, 2);
    grid->EnsureVisible(again, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_Y);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(again, 2).back(), 'y');
    EXPECT_FALSE(grid->IsItemEditing(again, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridEditDuringRowChange,
    ::testing::Values(
        EditedRowChange{"InsertAbove", [](CGridCtrl& g) { g.InsertRow("new", 2); }, 4},
        EditedRowChange{"DeleteTheRow", [](CGridCtrl& g) { g.DeleteRow(3); }, -1},
        EditedRowChange{"DeleteEveryRowAfterIt", [](CGridCtrl& g) { g.SetRowCount(3); }, -1},
        // "x" sorts after every digit: first when descending.
        EditedRowChange{"SortDescending", [](CGridCtrl& g) { g.SortTextItems(2, false); }, 1}),
    [](const auto& row) { return std::string(row.param.name); });
