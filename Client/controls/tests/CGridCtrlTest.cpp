/*
 * Checks the grid in memory and as a Qt widget: how rows and cells come and go, which marks follow
 * them, how cells are written, sorted and sized, and how scrolling, notifications and the drag
 * image behave. Several tests do the same work in two ways, cell by cell and in bulk, and compare
 * the grids, so the plain way defines the right result. Cell classes made here reach the harder
 * paths, with texts altered on writing or dependent on the item value. One factory throws after a
 * number of cells held in a global, which is set before each use.
 */
#include "CGridCtrl.h"

#include "CImageList.h"
#include "DlgItem.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

using namespace controls;

namespace {

// The texts of one column from the first non-fixed row down, joined by spaces.
std::string Column(const CGridCtrl& grid, int col)
{
    std::string out;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
    {
        // The blank is added only when something already stands in the string. An empty text in a
        // later row therefore still shows as one more blank, which lets a comparison see it.
        out += (out.empty() ? "" : " ") + grid.GetItemText(row, col);
    }
    return out;
}

// Writes downwards from the first row below the headings, so the fixed row count has to be set
// before. It does not add rows, and it ignores the answer of SetItemText for a text beyond the
// last one.
void Fill(CGridCtrl& grid, int col, std::initializer_list<const char*> texts)
{
    int row = grid.GetFixedRowCount();
    for (const char* text : texts)
    {
        grid.SetItemText(row++, col, text);
    }
}

// Keeps a copy of each notification in the order heard and gives every one the same answer, which
// a test may change.
struct RecordingOwner : GridOwner
{
    std::vector<st_GridNotify> heard;
    long answer = 0;
    long OnGridNotify(const st_GridNotify& notify) override
    {
        heard.push_back(notify);
        return answer;
    }
};

} // namespace

TEST(CGridCtrl, DefaultConstructedGridIsEmpty)
{
    QWidget parent;
    // Made with new because Create hands the grid to the parent widget, which deletes its
    // children.
    auto* grid = new CGridCtrl;
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetColumnCount(), 0);
    EXPECT_TRUE(grid->Create(CRect(0, 0, 100, 50), &parent, 7));
    EXPECT_EQ(grid->GetDlgCtrlID(), 7);
    EXPECT_EQ(grid->GetTotalHeight(), 0);
    EXPECT_EQ(grid->parentWidget(), &parent);
}

TEST(CGridCtrl, CreateFromDlgItemTakesThePlaceOfTheItemOrCreatesNothing)
{
    QWidget dialog;
    auto* item = new QWidget(&dialog);
    item->setGeometry(10, 20, 300, 200);
    SetDlgCtrlID(item, 1001);
    // Declared after the dialog and so destroyed before it. The grid leaves the dialog's children
    // in time and is not deleted a second time by them.
    CGridCtrl grid(3, 3);
    // An unknown id must leave the grid without a parent, so that it can still be placed by the
    // call that follows.
    EXPECT_FALSE(grid.CreateFromDlgItem(1002, &dialog));
    EXPECT_EQ(grid.parentWidget(), nullptr);
    EXPECT_TRUE(grid.CreateFromDlgItem(1001, &dialog));
    EXPECT_EQ(grid.geometry(), QRect(10, 20, 300, 200));
    // One child is left, the grid, so the item it replaced is no longer in the dialog and its
    // pointer is not used again.
    EXPECT_EQ(dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(CGridCtrl, ShrinkingTheRowCountDropsCellsAndAFocusInThem)
{
    CGridCtrl grid(10, 3, 1, 1);
    grid.SetFocusCell(8, 2);
    // Setting the count the grid already has must not disturb the focus. With five rows left, row
    // 8 is gone and the focus with it.
    EXPECT_TRUE(grid.SetRowCount(10));
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(8, 2));
    EXPECT_TRUE(grid.SetRowCount(5));
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(-1, -1));
    EXPECT_EQ(grid.GetCell(5, 0), nullptr);
}

TEST(CGridCtrl, FixedRowsGrowTheGridAndGiveBackNormalStatesWhenLowered)
{
    CGridCtrl grid(2, 3, 0, 1);
    grid.SetItemBkColour(1, 2, RGB(9, 9, 9));
    // More fixed rows than the grid has, so it grows from two rows to four. The cells that turn
    // into headings take the fixed state bits and lose the colour they were given.
    EXPECT_TRUE(grid.SetFixedRowCount(4));
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemState(1, 2), kCellFixed | kCellFixedRow);
    EXPECT_EQ(grid.GetItemState(1, 0), kCellFixed | kCellFixedRow | kCellFixedCol);
    EXPECT_EQ(grid.GetItemBkColour(1, 2), CLR_DEFAULT);
    // Coloured again to show that the way back to a normal cell resets the look as well. Column 0
    // keeps its fixed column bits, because only the row stopped being fixed.
    grid.SetItemBkColour(1, 2, RGB(9, 9, 9));
    EXPECT_TRUE(grid.SetFixedRowCount(1));
    EXPECT_EQ(grid.GetItemState(1, 2), 0u);
    EXPECT_EQ(grid.GetItemState(1, 0), kCellFixed | kCellFixedCol);
    EXPECT_EQ(grid.GetItemBkColour(1, 2), CLR_DEFAULT);
}

TEST(CGridCtrl, InsertingRowsAndColumnsFollowsTheirIndexRules)
{
    CGridCtrl grid(3, 2, 1, 0);
    EXPECT_EQ(grid.InsertRow("x", 3), -1) << "the row count is not a place to insert";
    EXPECT_EQ(grid.InsertRow("x", 0), -1) << "a fixed row";
    // Columns and rows differ here: an index equal to the count appends a column but is refused
    // for a row, where leaving out the index appends.
    EXPECT_EQ(grid.InsertColumn("Price", DT_RIGHT, 2), 2) << "the column count appends";
    EXPECT_EQ(grid.GetItemText(0, 2), "Price");
    EXPECT_EQ(grid.GetCell(2, 2)->GetFormat(), DT_RIGHT);
    // A new column is as wide as its heading text needs.
    EXPECT_EQ(grid.GetColumnWidth(2), grid.GetCellTextExtent(0, 2, "Price").cx);

    grid.SetItemText(2, 0, "keep");
    grid.SetFocusCell(2, 1);
    EXPECT_EQ(grid.InsertRow("new", 1), 1);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(3, 1)) << "the focus stays on its content";
    EXPECT_EQ(grid.GetItemText(3, 0), "keep");
    EXPECT_EQ(grid.GetItemText(1, 0), "new");
    EXPECT_EQ(grid.InsertRow(""), 4);
    // An appended row takes its height from a default cell and not from the row above it.
    EXPECT_EQ(grid.GetRowHeight(4), grid.GetDefaultCell(true, false)->GetHeight());
}

// Guards the sizing of a column from the widths of a few shapes of text: every cell counts
// as if measured alone, figures whose digits differ, a cell with a font or margin of its own
// beside a plain cell of the same text, and a cell with an image.
TEST(CGridCtrl, AutoSizeColumnFitsTheWidestCellAsEachMeasuresAlone)
{
    // Columns 1 to 3 hold each text twice, once in a plain cell and once in a cell that is then
    // given another font, margin or image. A width remembered by text alone would come out wrong
    // for one of the two.
    const std::vector<std::vector<const char*>> columns = {
        {"0000", "1111", "8888", "1.11", "11:11", "-1,111,111.10", "4,747,474.47", "(7)", "$9%"},
        {"88888888", "88888888", "Wide Text", "Wide Text"},
        {"88888888", "88888888", "Wide Text", "Wide Text"},
        {"123456789012", "123456789012", "AV AV AV AV AV", "AV AV AV AV AV"},
    };
    CGridCtrl grid(static_cast<int>(columns[0].size()) + 1, static_cast<int>(columns.size()), 1, 0);
    for (int col = 0; col < grid.GetColumnCount(); ++col)
    {
        int row = 1;
        for (const char* text : columns[static_cast<std::size_t>(col)])
            grid.SetItemText(row++, col, text);
    }
    LOGFONT larger = *grid.GetDefaultCell(false, false)->GetFont();
    // A LOGFONT height may be negative, which gives the character height, or positive, which gives
    // the cell height. Larger means further from zero in both cases: -13 becomes -19 and 13
    // becomes 19.
    larger.lfHeight = larger.lfHeight < 0 ? larger.lfHeight - 6 : larger.lfHeight + 6;
    larger.lfWeight = FW_BOLD;
    grid.SetItemFont(2, 1, &larger);
    grid.SetItemFont(4, 1, &larger);
    grid.GetCell(2, 2)->SetMargin(grid.GetCell(1, 2)->GetMargin() + 9);
    grid.GetCell(4, 2)->SetMargin(grid.GetCell(1, 2)->GetMargin() + 9);
    CImageList images;
    images.Create(16, 16);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    images.Add(picture);
    grid.SetImageList(&images);
    grid.GetCell(2, 3)->SetImage(0);
    grid.GetCell(4, 3)->SetImage(0);

    for (int col = 0; col < grid.GetColumnCount(); ++col)
    {
        // The expected width is read from the cells themselves before the column is sized, heading
        // row included. Asking each cell alone leaves no room for a shared measure to slip in.
        int widest = 0;
        for (int row = 0; row < grid.GetRowCount(); ++row)
        {
            if (CGridCellBase* cell = grid.GetCell(row, col))
                widest = std::max(widest, cell->GetCellExtent(nullptr).cx);
        }
        EXPECT_TRUE(grid.AutoSizeColumn(col));
        EXPECT_EQ(grid.GetColumnWidth(col), widest) << "column " << col;
    }
}

// Guards the marked row of a live list: a row coming in on top of it (at its own place too)
// or a row taken out above it moves the focus and the selection with it, not under it.
TEST(CGridCtrl, FocusAndSelectionFollowTheirRowWhenRowsComeInOrGoAbove)
{
    CGridCtrl grid(4, 3, 1, 0);
    grid.SetListMode(true);
    Fill(grid, 0, {"a", "b", "c"});
    grid.SetFocusCell(1, 0);
    grid.SetSelectedRange(CGridCellSpan(1, 0, 1, 2));
    // Sums up the marks by content and not by index: the text of the focus row, the first and last
    // selected row, and the number of selected cells. "a a-a 3" is a focus on "a" with its three
    // columns selected. It needs a focus and a selection to read from, so it is not called once
    // both are gone.
    auto marked = [&] {
        const CGridCellSpan range = grid.GetSelectedCellRange();
        return grid.GetItemText(grid.GetFocusCell().row, 0) + " " +
               grid.GetItemText(range.minRow, 0) + "-" + grid.GetItemText(range.maxRow, 0) + " " +
               std::to_string(grid.GetSelectedCount());
    };
    ASSERT_EQ(marked(), "a a-a 3");
    grid.InsertRow("", 1);
    grid.SetItemText(1, 0, "new");
    EXPECT_EQ(marked(), "a a-a 3") << "a row inserted at the marked row's place";
    // The old row 1 now stands at 2, and the new row in its place must not have inherited the
    // selection.
    EXPECT_TRUE(grid.IsCellSelected(2, 0));
    EXPECT_FALSE(grid.IsCellSelected(1, 0));
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(marked(), "a a-a 3") << "a row taken out above";
    // After the first deletion "a" is back at row 1, so this call takes out the marked row itself.
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos());
    EXPECT_EQ(grid.GetSelectedCount(), 0) << "the marked row itself went";
}

namespace {
// How many more cells the factory hands out before it throws. With 2, two calls succeed and the
// third throws, as does each later one until the number is set again.
int g_cellsBeforeFailure = 0;
CGridCellBase* FailingFactory()
{
    if (--g_cellsBeforeFailure < 0)
    {
        throw std::bad_alloc();
    }
    return new CGridCell;
}
} // namespace

// Guards against an allocation failure reported as row 0, which is the heading row.
TEST(CGridCtrl, InsertRowThatRunsOutOfMemoryAnswersMinusOneAndChangesNothing)
{
    CGridCtrl grid(3, 4, 1, 0);
    grid.SetItemText(1, 0, "a");
    // Set after the constructor has made its cells, so only the cells of the insertions below come
    // from the failing factory.
    grid.SetDefaultCellType(&FailingFactory);
    // A row needs four cells and a column three, so both insertions fail with two cells already
    // made. Those have to be dropped without a trace in the counts or the texts.
    g_cellsBeforeFailure = 2;
    EXPECT_EQ(grid.InsertRow("b", 1), -1);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(1, 0), "a");
    g_cellsBeforeFailure = 2;
    EXPECT_EQ(grid.InsertColumn("c"), -1);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    g_cellsBeforeFailure = 100;
    EXPECT_EQ(grid.InsertRow("b", 1), 1);
}

// Guards the one-pass fill against the row-by-row one it stands in for: the same rows in the
// same order, each as high, each cell's text, state, format and colours alike, a figure
// column widened to its widest figure, the focus where it was; and a burst that runs out of
// memory adds no row at all.
TEST(CGridCtrl, AppendedAndFilledRowsMatchRowsInsertedAndWrittenOneByOne)
{
    const std::vector<std::vector<const char*>> rows = {
        {"IBM", "1,234,567.125", "B"}, {"MSFT", "7", ""}, {"AAPL", "88888888888.5", "S"}};
    // Packs all that the two ways of filling must agree on into one string: texts, heights,
    // states, formats, colours, widths and the focus row. One comparison then covers the whole
    // grid.
    auto state = [](CGridCtrl& grid) {
        std::string out = grid.TextDump(0);
        for (int row = 0; row < grid.GetRowCount(); ++row)
        {
            out += std::to_string(grid.GetRowHeight(row)) + ";";
            for (int col = 0; col < grid.GetColumnCount(); ++col)
            {
                const CGridCellBase* cell = grid.GetCell(row, col);
                out += std::to_string(cell->GetState()) + "," + std::to_string(cell->GetFormat()) +
                       "," + std::to_string(cell->GetTextColour()) + "," +
                       std::to_string(cell->GetBackColour()) + " ";
            }
        }
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            out += "w" + std::to_string(grid.GetColumnWidth(col));
        return out + " focus " + std::to_string(grid.GetFocusCell().row);
    };
    // Both grids start alike, with a heading row and one kept row. The columns are only 20 wide,
    // so the figures have to widen theirs, and the focus is set so that a fill that moves it shows
    // up.
    auto make = [] {
        auto grid = std::make_unique<CGridCtrl>(2, 3, 1, 0);
        grid->SetItemText(1, 0, "kept");
        for (int col = 0; col < 3; ++col)
            grid->SetColumnWidth(col, 20);
        grid->SetFocusCell(1, 1);
        return grid;
    };
    auto oneByOne = make();
    for (const auto& texts : rows)
    {
        const int row = oneByOne->InsertRow("");
        for (int col = 0; col < 3; ++col)
        {
            oneByOne->SetItemText(row, col, texts[static_cast<std::size_t>(col)]);
            oneByOne->SetItemFormat(row, col, col == 1 ? DT_RIGHT : DT_LEFT);
            oneByOne->SetItemFgColour(row, col, RGB(0, 0, 255));
            oneByOne->SetItemBkColour(row, col, RGB(255, 255, 255));
        }
    }
    auto filled = make();
    // Returns the index of the first new row, 2 here, and the others follow it without a gap. Each
    // row must then be filled by its own index.
    int row = filled->AppendRows(static_cast<int>(rows.size()));
    EXPECT_EQ(row, 2);
    for (const auto& texts : rows)
    {
        for (int col = 0; col < 3; ++col)
            EXPECT_TRUE(filled->FillCell(row, col, texts[static_cast<std::size_t>(col)],
                                         col == 1 ? DT_RIGHT : DT_LEFT, RGB(0, 0, 255),
                                         RGB(255, 255, 255)));
        ++row;
    }
    EXPECT_EQ(state(*filled), state(*oneByOne));
    EXPECT_GT(filled->GetColumnWidth(1), 20) << "the figure column widened";
    EXPECT_FALSE(filled->FillCell(9, 0, "x", kFormatDefault, 0, 0));

    filled->SetDefaultCellType(&FailingFactory);
    // Four rows of three columns need twelve cells. The eighth fails, within the third row, so two
    // whole rows have been made by then and must be given up too.
    g_cellsBeforeFailure = 7;
    const std::string before = state(*filled);
    EXPECT_EQ(filled->AppendRows(4), -1);
    EXPECT_EQ(state(*filled), before);
    EXPECT_EQ(filled->AppendRows(0), -1);
}

// A cell class of a window's own, which the grid must write through its calls.
class TaggedCell : public CGridCell
{
public:
    // The prefix is proof that a text came in through this virtual call; a text put straight into
    // the cell's storage would lack it.
    void SetText(const char* text) override
    {
        CGridCell::SetText((std::string("t:") + text).c_str());
    }
};

// Makes a TaggedCell for the body cells of column 1 and the ordinary cell elsewhere.
class MixedGrid : public CGridCtrl
{
public:
    // While the base constructor runs, the override below is not yet in force and cells come from
    // the base version. That does no harm here, since the only row made at that point is the
    // heading row, which gets ordinary cells anyway.
    MixedGrid() : CGridCtrl(1, 3, 1, 0) {}
    CGridCellBase* CreateCell(int row, int col) override
    {
        if (col != 1 || row < GetFixedRowCount())
            return CGridCtrl::CreateCell(row, col);
        auto* cell = new TaggedCell;
        // The base version is not called on this path, so the new cell has to be tied to its grid
        // here.
        cell->SetGrid(this);
        return cell;
    }
};

// Guards a row written whole against the cells written one by one: a cell class of the
// window's own goes through its calls and the ordinary cells about it keep their places, a
// column left unwritten takes the colours alone, the item values land on the first cells;
// rows taken out and appended again (cells going back to the grid's slots and coming out of
// them) keep every other row's texts.
TEST(CGridCtrl, RowsFilledWholeMatchCellsWrittenOneByOneWhateverTheirCellClass)
{
    // A null pointer stands for a column left unwritten, while an empty string is a text that is
    // written. The long text checks one that may not fit into the cell itself.
    const std::vector<std::vector<const char*>> rows = {
        {"IBM", "1,234.5", "B"}, {"a text longer than a cell keeps", "", "S"}, {"T", "9", nullptr}};
    auto dump = [](CGridCtrl& grid) {
        std::string out = grid.TextDump(0);
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            out += std::to_string(grid.GetItemData(row, 0)) + ":";
            for (int col = 0; col < grid.GetColumnCount(); ++col)
            {
                const CGridCellBase* cell = grid.GetCell(row, col);
                // Marks the cells of the special class, so that a row built with the wrong class
                // differs in the dump even where the texts agree.
                out += std::string(typeid(*cell) == typeid(TaggedCell) ? "T" : "") +
                       std::to_string(cell->GetState()) + "," + std::to_string(cell->GetFormat()) +
                       "," + std::to_string(cell->GetTextColour()) + "," +
                       std::to_string(cell->GetBackColour()) + " ";
            }
            out += "\n";
        }
        return out;
    };
    const auto fore = RGB(0, 0, 255);
    const auto back = RGB(255, 255, 250);
    MixedGrid oneByOne;
    for (std::size_t n = 0; n < rows.size(); ++n)
    {
        const int row = oneByOne.InsertRow("");
        oneByOne.SetItemData(row, 0, static_cast<std::intptr_t>(100 + n));
        for (int col = 0; col < 3; ++col)
        {
            if (const char* text = rows[n][static_cast<std::size_t>(col)])
            {
                oneByOne.FillCell(row, col, text, col == 1 ? DT_RIGHT : kFormatDefault, fore, back);
            }
            else
            {
                // An unwritten column is matched by setting the two colours alone, with no call
                // that touches its text or format.
                oneByOne.SetItemFgColour(row, col, fore);
                oneByOne.SetItemBkColour(row, col, back);
            }
        }
    }
    MixedGrid whole;
    const std::vector<std::intptr_t> values = {100, 101, 102};
    // The array holds one value for each new row. They are the same 100, 101 and 102 that the
    // other grid gets through SetItemData on column 0.
    int row = whole.AppendRows(3, values.data());
    ASSERT_EQ(row, 1);
    for (const auto& texts : rows)
    {
        // The grid asks the callback for each column's text. Format and written are answers as
        // well, set before it returns; with written false the returned string is not used.
        EXPECT_TRUE(whole.FillRow(
            row++, 3,
            [&](int col, unsigned& format, bool& written) {
                const char* text = texts[static_cast<std::size_t>(col)];
                format = col == 1 ? DT_RIGHT : kFormatDefault;
                written = text != nullptr;
                return std::string(written ? text : "");
            },
            fore, back));
    }
    EXPECT_EQ(dump(whole), dump(oneByOne));
    EXPECT_EQ(whole.GetItemText(1, 1), "t:1,234.5");
    // With the heading and three rows, 3 is the last index, so row 4 is refused.
    EXPECT_FALSE(whole.FillRow(
        4, 3, [](int, unsigned&, bool&) { return std::string(); }, 0, 0));

    // Removes the first two filled rows and leaves "T" at row 1. The rows appended next may be
    // given the freed cells, which must come back empty.
    EXPECT_TRUE(whole.DeleteRow(1));
    EXPECT_TRUE(whole.DeleteRow(1));
    row = whole.AppendRows(2);
    for (const char* text : {"MSFT", "AAPL"})
    {
        whole.FillRow(
            row++, 1, [&](int, unsigned&, bool&) { return std::string(text); }, fore, back);
    }
    EXPECT_EQ(Column(whole, 0), "T MSFT AAPL");
    // The two blanks at the end are the separators before two empty texts: the new rows were
    // filled in column 0 only and show nothing of the deleted rows.
    EXPECT_EQ(Column(whole, 1), "t:9  ");
    // The value 102 was given to the third row and has moved up with it.
    EXPECT_EQ(whole.GetItemData(1, 0), 102);
}

// A row written whole without colours: the written cells keep the colours they had, whatever
// their class, and a column left unwritten keeps its cell as it was, text and all.
TEST(CGridCtrl, RowsFilledWithTextsAloneKeepColoursAndUnwrittenCells)
{
    const auto fore = RGB(0, 0, 255);
    const auto back = RGB(255, 255, 250);
    MixedGrid grid;
    const int row = grid.AppendRows(1);
    ASSERT_EQ(row, 1);
    for (int col = 0; col < 3; ++col)
    {
        // Gives each cell a text and colours that differ from the default, so that both a lost
        // colour and a text that was not replaced can be seen.
        grid.SetItemText(row, col, "old");
        grid.SetItemFgColour(row, col, fore);
        grid.SetItemBkColour(row, col, back);
    }
    const std::vector<const char*> texts = {"IBM", "9", nullptr};
    EXPECT_TRUE(grid.FillRowTexts(row, 3, [&](int col, unsigned&, bool& written) {
        const char* text = texts[static_cast<std::size_t>(col)];
        written = text != nullptr;
        return std::string(written ? text : "");
    }));
    EXPECT_EQ(grid.GetItemText(row, 0), "IBM");
    EXPECT_EQ(grid.GetItemText(row, 1), "t:9");
    // The callback said nothing was written for this column, so the text from before stays.
    EXPECT_EQ(grid.GetItemText(row, 2), "old");
    for (int col = 0; col < 3; ++col)
    {
        EXPECT_EQ(grid.GetCell(row, col)->GetTextColour(), fore) << col;
        EXPECT_EQ(grid.GetCell(row, col)->GetBackColour(), back) << col;
    }
    EXPECT_FALSE(grid.FillRowTexts(row, 4, [](int, unsigned&, bool& written) {
        written = false;
        return std::string();
    })) << "a column past the last has no cell";
}

TEST(CGridCtrl, DeletingRowsKeepsFixedRowsAndMovesTheFocus)
{
    CGridCtrl grid(6, 2, 2, 0);
    Fill(grid, 0, {"a", "b", "c", "d"});
    // The focus is on "c" in row 4. Taking out "b" above it moves it to row 3, and row 5 is then
    // past the end of a grid of five rows.
    grid.SetFocusCell(4, 1);
    EXPECT_TRUE(grid.DeleteRow(3));
    EXPECT_EQ(Column(grid, 0), "a c d");
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(3, 1));
    EXPECT_FALSE(grid.DeleteRow(5));
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_TRUE(grid.DeleteNonFixedRows()) << "only fixed rows left: nothing changes";
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_TRUE(grid.DeleteAllItems());
    // The sum is 0 only if the rows, the columns and the fixed rows have all gone, headings
    // included.
    EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount() + grid.GetFixedRowCount(), 0);
}

struct OutOfRangeCase
{
    const char* name;
    int row;
    int col;
};

class CellAccessOutOfRange : public ::testing::TestWithParam<OutOfRangeCase>
{
};

// Every setter answers false and every getter gives its empty value: an empty text, 0 or no state
// bits. The count of selected cells shows that the refused state did not land in another cell.
TEST_P(CellAccessOutOfRange, IsRefusedAndChangesNothing)
{
    CGridCtrl grid(3, 3, 1, 1);
    auto [name, row, col] = GetParam();
    EXPECT_FALSE(grid.SetItemText(row, col, "x"));
    EXPECT_FALSE(grid.SetItemData(row, col, 1));
    EXPECT_FALSE(grid.SetItemState(row, col, kCellSelected));
    EXPECT_FALSE(grid.SetItemBkColour(row, col, 1));
    EXPECT_FALSE(grid.SetItemFgColour(row, col, 1));
    EXPECT_FALSE(grid.SetItemFormat(row, col, 0));
    EXPECT_EQ(grid.GetItemText(row, col), "");
    EXPECT_EQ(grid.GetItemData(row, col), 0);
    EXPECT_EQ(grid.GetItemState(row, col), 0u);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    // A row that does not exist has height -1. The cases with a bad column use the valid row 1,
    // where the height is only compared with itself.
    EXPECT_EQ(grid.GetRowHeight(row), row >= 0 && row < 3 ? grid.GetRowHeight(row) : -1);
    // The cases with a bad row have the valid column 0, so column 3 is used for them; the width
    // call must be refused in every case.
    EXPECT_FALSE(grid.SetColumnWidth(col < 0 || col >= 3 ? col : 3, 10));
}

INSTANTIATE_TEST_SUITE_P(Positions, CellAccessOutOfRange,
                         ::testing::Values(OutOfRangeCase{"NegativeRow", -1, 0},
                                           OutOfRangeCase{"RowPastEnd", 3, 0},
                                           OutOfRangeCase{"NegativeColumn", 1, -1},
                                           OutOfRangeCase{"ColumnPastEnd", 1, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// Row heights and column widths come from desktop files: one beyond a widget's largest size is
// refused, and the size a list wants stays within a widget's largest instead of wrapping.
TEST(CGridCtrl, SizesBeyondTheLargestWidgetAreRefusedAndTheWantedSizeStaysWithinOne)
{
    CGridCtrl grid(3, 3, 1, 1);
    const int width = grid.GetColumnWidth(1);
    const int height = grid.GetRowHeight(1);
    // One above the limit is refused and leaves the old size, while the limit itself is accepted
    // further down.
    EXPECT_FALSE(grid.SetColumnWidth(1, QWIDGETSIZE_MAX + 1));
    EXPECT_FALSE(grid.SetRowHeight(1, 1447755856));
    EXPECT_EQ(grid.GetColumnWidth(1), width);
    EXPECT_EQ(grid.GetRowHeight(1), height);

    for (int col = 0; col < 3; ++col)
        ASSERT_TRUE(grid.SetColumnWidth(col, QWIDGETSIZE_MAX));
    ASSERT_TRUE(grid.SetRowHeight(1, QWIDGETSIZE_MAX));
    // Three columns at the limit add up to three times what a widget may have, and the one tall
    // row together with any other exceeds the height. Both sides are cut to the limit.
    EXPECT_EQ(grid.SizeForRows(200), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// The pointer goes through the integer type and comes back unchanged. It points to a local
// variable, so the grid may only keep the value and must not free it.
TEST(CGridCtrl, ItemDataHoldsAPointer)
{
    CGridCtrl grid(2, 2);
    int object = 0;
    grid.SetItemData(1, 1, reinterpret_cast<std::intptr_t>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(grid.GetItemData(1, 1)), &object);
}

// Rows 1 to 2 by columns 1 to 3 make the six selected cells. Resetting the range has to clear the
// bit in each of them, not just forget the range.
TEST(CGridCtrl, SelectionFollowsTheSelectedStateBit)
{
    CGridCtrl grid(5, 5, 1, 1);
    grid.SetSelectedRange(CGridCellSpan(0, 0, 2, 3));
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellSpan(1, 1, 2, 3))
        << "bounds in the headings move to the first normal row and column";
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    EXPECT_TRUE(grid.IsCellSelected(2, 3));
    grid.ResetSelectedRange();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_FALSE(grid.IsCellSelected(2, 3));
}

// The colour and the height are put on the "apple" row at index 2. An ascending sort brings it to
// the top, and both must be found at row 1 afterwards together with its number.
TEST(CGridCtrl, TextSortMovesWholeRowsBothWays)
{
    CGridCtrl grid(5, 2, 1, 0);
    Fill(grid, 0, {"pear", "apple", "fig", "kiwi"});
    Fill(grid, 1, {"1", "2", "3", "4"});
    grid.SetItemBkColour(2, 1, RGB(1, 2, 3));
    grid.SetRowHeight(2, 33);
    EXPECT_TRUE(grid.SortTextItems(0, true));
    EXPECT_EQ(Column(grid, 0), "apple fig kiwi pear");
    EXPECT_EQ(Column(grid, 1), "2 3 4 1");
    EXPECT_EQ(grid.GetItemBkColour(1, 1), RGB(1, 2, 3)) << "colours travel with the row";
    EXPECT_EQ(grid.GetRowHeight(1), 33);
    EXPECT_TRUE(grid.SortTextItems(0, false));
    EXPECT_EQ(Column(grid, 0), "pear kiwi fig apple");
    EXPECT_EQ(grid.GetSortColumn(), 0);
    EXPECT_FALSE(grid.GetSortAscending());
}

TEST(CGridCtrl, NumericSortOrdersNumbersByValueAndTimesByText)
{
    CGridCtrl grid(8, 1, 1, 0);
    Fill(grid, 0, {"10", "2", "-1.5", "09:31:05", "abc", "1e3", "0.25"});
    // SortItems uses the compare function set on the grid, so this has to come first; the text
    // sort in the test above needs no such call.
    grid.SetCompareFunction(&CGridCtrl::CompareNumeric);
    EXPECT_TRUE(grid.SortItems(0, true));
    // A time counts by its leading number (9) against numbers; a word counts as 0.
    EXPECT_EQ(Column(grid, 0), "-1.5 abc 0.25 2 09:31:05 10 1e3");
}

struct CompareCase
{
    const char* name;
    const char* a;
    const char* b;
    int sign;
};

class NumericComparison : public ::testing::TestWithParam<CompareCase>
{
};

// The cells belong to no grid, so the comparison has to work from their texts alone. Only the sign
// of the result is checked, brought to -1, 0 or 1.
TEST_P(NumericComparison, HasTheExpectedSign)
{
    CGridCell a;
    CGridCell b;
    a.SetText(GetParam().a);
    b.SetText(GetParam().b);
    int result = CGridCtrl::CompareNumeric(&a, &b, 0);
    EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
}

// Numbers are compared by value, and texts whose values tie without being plain numbers by their
// characters: "abc" counts as 0 like "0", and "0" sorts before "a". Reading "1,5" stops at the
// comma, so it is 1 and less than 1.2.
INSTANTIATE_TEST_SUITE_P(Cases, NumericComparison,
                         ::testing::Values(CompareCase{"TwoBeforeTen", "2", "10", -1},
                                           CompareCase{"TimesByText", "09:05", "10:00", -1},
                                           CompareCase{"WordsByText", "xyz", "abc", 1},
                                           CompareCase{"ZeroAgainstWordByText", "0", "abc", -1},
                                           CompareCase{"LeadingSpaceAndSign", " +3.5", "3.5", 0},
                                           CompareCase{"CommaIsNotADecimalPoint", "1,5", "1.2",
                                                       -1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CGridCtrl, HeadingClickSortsAndASecondClickReverses)
{
    CGridCtrl grid(4, 2, 1, 0);
    Fill(grid, 1, {"b", "c", "a"});
    // Sorting by a click on the heading has to be turned on. The clicks are then made by calling
    // the handler directly with a cell of row 0.
    grid.SetHeaderSort(true);
    grid.OnFixedRowClick({0, 1});
    EXPECT_EQ(Column(grid, 1), "a b c");
    grid.OnFixedRowClick({0, 1});
    EXPECT_EQ(Column(grid, 1), "c b a");
    EXPECT_FALSE(grid.GetSortAscending());
    grid.OnFixedRowClick({0, 0});
    EXPECT_TRUE(grid.GetSortAscending()) << "another column starts ascending";
}

// The mark may stay only as long as the order it shows can still hold. A text in another column
// leaves it, while one in the sorted column or a new row sets the column back to -1.
TEST(CGridCtrl, ChangesInTheSortColumnOrOfTheRowsRemoveTheSortMark)
{
    CGridCtrl grid(4, 2, 1, 0);
    grid.SortTextItems(1, true);
    grid.SetItemText(1, 0, "other column");
    EXPECT_EQ(grid.GetSortColumn(), 1);
    grid.SetItemText(1, 1, "sorted column");
    EXPECT_EQ(grid.GetSortColumn(), -1);
    grid.SortTextItems(1, true);
    grid.InsertRow("r");
    EXPECT_EQ(grid.GetSortColumn(), -1);
}

// A single body row cannot be reordered, so the answer is false. The sort column is recorded all
// the same, and focus and selection are cleared as in a real sort.
TEST(CGridCtrl, SortingFewerThanTwoRowsOnlyResetsSortStateSelectionAndFocus)
{
    CGridCtrl grid(2, 2, 1, 0);
    grid.SetFocusCell(1, 1);
    grid.SetSelectedRange(CGridCellSpan(1, 0, 1, 1));
    EXPECT_FALSE(grid.SortTextItems(1, false));
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(-1, -1));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

// A show skips the walk over the cells when every figure was written through the grid, and
// must not skip it after a cell or the default looks changed behind the grid's back.
TEST(CGridCtrl, AShowFitsFiguresTheGridDidNotSeeWritten)
{
    CGridCtrl grid(1, 3, 1, 0);
    grid.resize(300, 200);
    // Too narrow for the figures, so a width above 20 can only come from fitting.
    for (int col = 0; col < 3; ++col)
        grid.SetColumnWidth(col, 20);
    const int first = grid.AppendRows(3);
    ASSERT_EQ(first, 1);
    for (int row = first; row < grid.GetRowCount(); ++row)
        ASSERT_TRUE(grid.FillCell(row, 1, "12,345.67", kFormatDefault, RGB(0, 0, 255), 0xFFFFFF));
    // The column is fitted while the rows are filled, before anything is shown. The show must
    // leave it as it is, and the empty column 2 at 20.
    const int fitted = grid.GetColumnWidth(1);
    EXPECT_EQ(fitted, grid.GetCellTextExtent(1, 1, "12,345.67").cx);
    grid.show();
    EXPECT_EQ(grid.GetColumnWidth(1), fitted);
    EXPECT_EQ(grid.GetColumnWidth(2), 20);

    // A figure written on the cell itself.
    grid.hide();
    grid.GetCell(2, 2)->SetText("9,876,543.21");
    grid.show();
    EXPECT_EQ(grid.GetColumnWidth(2), grid.GetCellTextExtent(2, 2, "9,876,543.21").cx);

    // A wider margin of the body cells, given on the default cell.
    grid.hide();
    const int before = grid.GetColumnWidth(1);
    CGridDefaultCell* body = grid.GetDefaultCell(false, false);
    body->SetMargin(body->GetMargin() + 5);
    grid.show();
    // Each unit of margin counts four times in the fitted width, so 5 more make the column 20
    // wider.
    EXPECT_EQ(grid.GetColumnWidth(1), before + 20);
}

// Rows and columns sized in one walk come out as sizing the rows and then the columns does.
TEST(CGridCtrl, AutoSizeRowsAndColumnsMatchesSizingEachInTurn)
{
    // Fill starts below the fixed rows, so the row counts come first. Row 4 and column 2 are set
    // to size 0 and must stay hidden through both ways of sizing, whatever texts they hold.
    auto make = [](CGridCtrl& grid) {
        grid.SetRowCount(6);
        grid.SetColumnCount(4);
        grid.SetFixedRowCount(1);
        Fill(grid, 0, {"1,234.50", "", "7", "88:88:88", "x"});
        Fill(grid, 1, {"AV AV", "wide words here", "", "", "1"});
        Fill(grid, 2, {"9", "99", "999", "9999", "99999"});
        grid.SetItemText(0, 3, "Heading wider than all");
        grid.SetItemFormat(2, 1, DT_WORDBREAK);
        grid.SetItemText(2, 1, "two\nlines");
        grid.SetRowHeight(4, 0);
        grid.SetColumnWidth(2, 0);
    };
    CGridCtrl apart;
    CGridCtrl together;
    make(apart);
    make(together);
    // Rows before columns: this is the order that the single walk has to match.
    apart.AutoSizeRows();
    apart.AutoSizeColumns({0, 1, 2, 3});
    together.AutoSizeRowsAndColumns({0, 1, 2, 3});
    for (int row = 0; row < apart.GetRowCount(); ++row)
        EXPECT_EQ(together.GetRowHeight(row), apart.GetRowHeight(row)) << "row " << row;
    for (int col = 0; col < apart.GetColumnCount(); ++col)
        EXPECT_EQ(together.GetColumnWidth(col), apart.GetColumnWidth(col)) << "column " << col;
    // Row 2 holds the text of two lines with word break, so it must come out higher than the one
    // line above it.
    EXPECT_GT(together.GetRowHeight(2), together.GetRowHeight(1));
    EXPECT_EQ(together.GetRowHeight(4), 0);
    EXPECT_EQ(together.GetColumnWidth(2), 0);
}

namespace {
// Shows a wide text of its own once it is given an item value.
class ValueTextCell : public CGridCell
{
public:
    // The text changes with the item value and without any call to SetText, so a width measured
    // when the text was written no longer fits the cell.
    const char* GetText() const override
    {
        return GetData() != 0 ? "a much wider text than any written" : CGridCell::GetText();
    }
};
} // namespace

// Rows measured as a fill writes them size as reading their cells does, also when the grid
// changes between the fill and the sizing: a measure that outlived such a change would leave a
// column as wide as a text no longer there, or a row the wrong height. A figure column left
// unfitted for the sizing is fitted when shown if the sizing passed it by.
TEST(CGridCtrl, MeasuredFillSizesAsReadingTheCellsDoes)
{
    using Change = void (*)(CGridCtrl&);
    // The first two entries change nothing here; the code that fills the grid knows them by name
    // and fills or sizes differently. The others run between the fill and the sizing and each make
    // a measured width or height out of date in their own way.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"figure column not sized", [](CGridCtrl&) {}},
        {"cell passed by", [](CGridCtrl&) {}},
        {"none", [](CGridCtrl&) {}},
        {"widest text shortened", [](CGridCtrl& grid) { grid.SetItemText(3, 1, "x"); }},
        {"widest row deleted", [](CGridCtrl& grid) { grid.DeleteRow(3); }},
        {"rows sorted", [](CGridCtrl& grid) { grid.SortTextItems(0, false); }},
        {"two lines",
         [](CGridCtrl& grid) {
             grid.SetItemFormat(2, 2, DT_WORDBREAK);
             grid.SetItemText(2, 2, "two\nlines");
         }},
        {"cell written again",
         [](CGridCtrl& grid) { grid.FillCell(3, 1, "y", kFormatDefault, 0, 0); }},
        {"row appended unwritten", [](CGridCtrl& grid) { grid.AppendRows(1); }},
        {"font grown",
         [](CGridCtrl& grid) {
             LOGFONT larger = *grid.GetDefaultCell(false, false)->GetFont();
             larger.lfHeight = larger.lfHeight < 0 ? larger.lfHeight - 6 : larger.lfHeight + 6;
             grid.GetDefaultCell(false, false)->SetFont(&larger);
         }},
        {"empty cells taller",
         [](CGridCtrl& grid) { grid.GetDefaultCell(false, false)->SetHeight(60); }},
        {"value shown as text", [](CGridCtrl& grid) { grid.SetItemData(4, 2, 1); }},
    };
    for (const auto& [name, change] : changes)
    {
        auto make = [&, change = change](CGridCtrl& grid, bool measured) {
            grid.SetDefaultCellType(&MakeCell<ValueTextCell>);
            grid.SetColumnCount(3);
            grid.SetRowCount(1);
            grid.SetFixedRowCount(1);
            grid.SetItemText(0, 0, "Id");
            grid.SetItemText(0, 1, "Name");
            grid.SetItemText(0, 2, "Price");
            // The heading cells have been made with the class above. The type is switched here and
            // again before the third row, so the filled rows 1 and 2 are ordinary cells and rows 3
            // and 4 can change their text by item value.
            grid.SetDefaultCellType(&MakeCell<CGridCell>);
            grid.SetColumnWidth(2, 20);
            // The only difference between the two grids. It has to come before the rows are
            // appended, since it is their writing that is measured.
            if (measured)
                grid.MeasureAppendedRows({0, 1, 2});
            const std::vector<std::array<const char*, 3>> rows = {
                {"1", "AV", "1,234.50"}, {"2", "", "7"}, {"3", "WWWWWWWWWWWWWWWW", ""}};
            int row = grid.AppendRows(2);
            for (std::size_t n = 0; n < rows.size(); ++n)
            {
                if (n == 2)
                {
                    grid.SetDefaultCellType(&MakeCell<ValueTextCell>);
                    row = grid.AppendRows(2);
                }
                for (int col = 0; col < 3; ++col)
                {
                    // For this case column 1 of the first two rows gets a colour but no text, so
                    // no measure is taken for it there.
                    if (std::string(name) == "cell passed by" && n < 2 && col == 1)
                        grid.SetItemFgColour(row, col, RGB(0, 0, 255));
                    else
                        grid.FillCell(row, col, rows[n][static_cast<std::size_t>(col)],
                                      col == 2 ? DT_RIGHT | DT_SINGLELINE : kFormatDefault, 0, 0);
                }
                ++row;
            }
            // Fills row 4, the second of the pair appended last, and the one whose item value is
            // changed by the last entry of the table.
            for (int col = 0; col < 3; ++col)
                grid.FillCell(row, col, "4", kFormatDefault, 0, 0);
            change(grid);
            // Leaving out column 2 makes the show below the only thing that can fit its figures,
            // starting from a width of 20.
            grid.AutoSizeRowsAndColumns(std::string(name) == "figure column not sized"
                                            ? std::vector<int>{0, 1}
                                            : std::vector<int>{0, 1, 2});
            grid.resize(300, 200);
            grid.show();
        };
        CGridCtrl measured;
        CGridCtrl read;
        make(measured, true);
        make(read, false);
        // Asserted before the loops, which go by the rows of one grid and read the other at the
        // same index.
        ASSERT_EQ(measured.GetRowCount(), read.GetRowCount()) << name;
        for (int row = 0; row < read.GetRowCount(); ++row)
            EXPECT_EQ(measured.GetRowHeight(row), read.GetRowHeight(row))
                << name << ", row " << row;
        for (int col = 0; col < read.GetColumnCount(); ++col)
            EXPECT_EQ(measured.GetColumnWidth(col), read.GetColumnWidth(col))
                << name << ", column " << col;
    }
}

TEST(CGridCtrl, ExpandColumnsToFitSpreadsTheDifferenceFromTheFirstColumn)
{
    CGridCtrl grid(2, 3);
    grid.resize(200, 100);
    grid.show();
    // Read after the show, when the frame and the scroll bars have taken their share of the width.
    int client = grid.viewport()->width();
    for (int col = 0; col < 3; ++col)
    {
        // Leaves at least 10 to spread. With a client width of 202 each column gets 64, which
        // leaves 10: every column gains 3 and the first one more, so 68, 67 and 67 fill the width.
        grid.SetColumnWidth(col, (client - 10) / 3);
    }
    int before = grid.GetColumnWidth(0);
    int difference = client - grid.GetTotalWidth();
    grid.ExpandColumnsToFit();
    EXPECT_EQ(grid.GetTotalWidth(), client);
    EXPECT_EQ(grid.GetColumnWidth(1), before + difference / 3);
    EXPECT_EQ(grid.GetColumnWidth(0), before + difference / 3 + (difference % 3 > 0 ? 1 : 0));
}

TEST(CGridCtrl, OwnerHearsNotificationsWithTheControlId)
{
    QWidget parent;
    CGridCtrl grid(2, 2);
    grid.Create(CRect(0, 0, 50, 50), &parent, 42);
    // Without an owner the answer is 0 and nothing is kept, which is why the owner set below hears
    // a single notification.
    EXPECT_EQ(grid.NotifyOwner(1, 1, kGridNotifyClick), 0) << "no owner";
    RecordingOwner owner;
    owner.answer = -1;
    grid.SetOwner(&owner);
    // The owner's answer comes back unchanged, so the caller can tell a refusal from the 0 of an
    // unanswered notification.
    EXPECT_EQ(grid.NotifyOwner(1, 0, kGridNotifyBeginEdit), -1);
    ASSERT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(owner.heard[0].idFrom, 42);
    EXPECT_EQ(owner.heard[0].code, kGridNotifyBeginEdit);
    EXPECT_EQ(owner.heard[0].iRow, 1);
    EXPECT_EQ(owner.heard[0].hwndFrom, &grid);
}

TEST(CGridCtrl, ScrollingShowsLaterRowsAndTheWheelMovesThreeLines)
{
    CGridCtrl grid(100, 3, 1, 1);
    grid.resize(300, 200);
    grid.show();
    EXPECT_GT(grid.GetScrollRange(Qt::Vertical), 0);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell(), CGridCellPos(1, 1));
    // A wheel notch is 120, and negative turns scroll down. The number of lines is read from the
    // application because it is a user setting; one line up then undoes one of them.
    grid.OnMouseWheel(-120);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 1 + QApplication::wheelScrollLines());
    grid.OnVScroll(kScrollLineUp);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, QApplication::wheelScrollLines());
    grid.EnsureVisible(60, 1);
    // Row 60 may lie anywhere in the visible range, but its rectangle must end inside the
    // viewport: a row cut off at the lower edge is not enough.
    CGridCellSpan visible = grid.GetVisibleNonFixedCellRange();
    EXPECT_LE(visible.minRow, 60);
    EXPECT_GE(visible.maxRow, 60);
    CRect rect;
    ASSERT_TRUE(grid.GetCellRect(60, 1, &rect));
    EXPECT_LT(rect.bottom, grid.viewport()->height()) << "wholly shown";
    grid.OnVScroll(kScrollTop);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 1);
}

TEST(CGridCtrl, ScrollBarsFollowTheContentOwnOrOutside)
{
    // Outlive the grid, which drives them to the end.
    QScrollBar horz(Qt::Horizontal);
    QScrollBar vert(Qt::Vertical);
    CGridCtrl grid(3, 3, 1, 1);
    // Three columns of 50 need half of the 300, so the vertical bar that comes with more rows
    // takes no space that would call for a horizontal one.
    for (int col = 0; col < 3; ++col)
        grid.SetColumnWidth(col, 50);
    grid.resize(300, 200);
    grid.show();
    EXPECT_EQ(grid.GetScrollBarState(), 0) << "everything fits";
    // Rows inserted one by one lay the bars out once, before the geometry is next read.
    for (int row = 0; row < 100; ++row)
        grid.InsertRow("");
    EXPECT_EQ(grid.GetScrollBarState(), kBarStateVert);
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Outside bars are enabled and disabled where they are; the grid's own stay hidden.
    grid.SetExternalScrollBars(&horz, &vert);
    EXPECT_EQ(grid.GetScrollBarState(), kBarStateVert);
    EXPECT_TRUE(vert.isEnabled());
    EXPECT_FALSE(horz.isEnabled()) << "range 0";
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Back to three rows everything fits again, and the outside bar is disabled.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetScrollBarState(), 0);
    EXPECT_FALSE(vert.isEnabled());
}

TEST(CGridCtrl, OutsideBarsDeletedBeforeTheGridAreLetGo)
{
    // Guards a grid reading its outside bars after their parent had deleted them: siblings
    // made before the grid go first when the parent deletes its children.
    QWidget parent;
    auto* vert = new QScrollBar(Qt::Vertical, &parent);
    auto* grid = new CGridCtrl(50, 3, 1, 0);
    grid->setParent(&parent);
    grid->SetExternalScrollBars(nullptr, vert);
    // The calls after this would lay out the scroll bars again. There is nothing to compare: the
    // test holds if they run without touching the deleted bar. The grid itself is deleted by its
    // parent.
    delete vert;
    grid->SetRowCount(80);
    grid->DeleteAllItems();
}

TEST(CGridCtrl, DragImageIsTheFocusCellOnATransparentBackground)
{
    CGridCtrl grid(5, 3, 1, 1);
    grid.resize(300, 200);
    grid.SetColumnWidth(2, 60);
    grid.SetRowHeight(2, 24);
    grid.SetItemText(2, 2, "MMMM");
    // Without a focus cell there is nothing to draw. A null hot spot is allowed here.
    EXPECT_EQ(grid.CreateDragImage(nullptr), nullptr) << "no focus cell";

    grid.SetFocusCell(2, 2);
    CPoint hotSpot;
    std::unique_ptr<CImageList> image = grid.CreateDragImage(&hotSpot);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetImageCount(), 1);
    CRect rect;
    ASSERT_TRUE(grid.GetCellRect(2, 2, &rect));
    // The hot spot is the full width and height of the cell, so it lies at the lower right corner
    // of the image.
    EXPECT_EQ(hotSpot, CPoint(rect.Width(), rect.Height()));
    QImage picture = image->GetImage(0).toImage();
    EXPECT_EQ(picture.size(), QSize(rect.Width(), rect.Height()));
    // The default background is masked out; the text and the focus frame are not.
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            opaque += qAlpha(picture.pixel(x, y)) != 0;
    // A point near the right edge at half height, inside the focus frame and clear of the text,
    // where only background would be drawn.
    EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 4, picture.height() / 2)), 0);
    EXPECT_GT(opaque, 0);
    // Text and frame cover some of the image but less than half of it; a background that was not
    // masked out would make nearly every pixel opaque.
    EXPECT_LT(opaque, picture.width() * picture.height() / 2);
}
