/*
 * Checks a control that lets columns be picked from an available list into an ordered list of
 * chosen ones. Tests set the columns and the choice as numbers, act through the buttons or their
 * handlers, and read the result back as numbers or as one line of text. The Chooser helper puts
 * the control in place of a 300 by 200 dialog item, the size on which the layout test bases its
 * figures.
 */
#include "CColumnChooser.h"

#include "DlgItem.h"
#include "QtGdi.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Chooser
{
    QWidget dialog;
    CColumnChooser* chooser = new CColumnChooser;

    Chooser()
    {
        auto* placeholder = new QWidget(&dialog);
        placeholder->setGeometry(10, 10, 300, 200);
        controls::SetDlgCtrlID(placeholder, 1549);
        chooser->CreateFromDlgItem(1549, &dialog);
    }
    // Joins the rows with commas and puts a star after each selected one, so a single comparison
    // covers order and selection: "c,b*" is two rows with the second selected.
    static std::string Texts(QListWidget* list)
    {
        std::string out;
        for (int i = 0; i < list->count(); ++i)
        {
            out += (i ? "," : "") + list->item(i)->text().toStdString();
            out += list->item(i)->isSelected() ? "*" : "";
        }
        return out;
    }
    std::string Chosen() const { return Texts(chooser->ChosenList()); }
    void SelectChosen(const std::vector<int>& rows)
    {
        chooser->ChosenList()->clearSelection();
        for (int row : rows)
        {
            chooser->ChosenList()->item(row)->setSelected(true);
        }
    }
};

struct MoveRow
{
    const char* name;
    std::vector<int> selected;
    int button;
    const char* after;
};

class ColumnChooserMove : public ::testing::TestWithParam<MoveRow>
{
};

} // namespace

TEST(ColumnChooser, RoundTripsTheChoiceAsOneBasedIndices)
{
    Chooser c;
    EXPECT_EQ(controls::GetDlgItem(&c.dialog, 1549), c.chooser);
    // 3 and 1 choose "c" and "a" in that order; the 0 ends the choice, so the 2 after it is not
    // read, and neither comes back from GetChosen.
    c.chooser->SetColumns({"a", "b", "c", "d"}, {3, 1, 0, 2});
    EXPECT_EQ(Chooser::Texts(c.chooser->AvailableList()), "a,b,c,d");
    EXPECT_EQ(c.Chosen(), "c,a");
    EXPECT_EQ(c.chooser->GetChosen(), (std::vector<int>{3, 1}));

    c.chooser->SetColumns({"a", "b", "c", "d"}, {7, 2, -1, 4});
    EXPECT_EQ(c.Chosen(), "b") << "7 is skipped, a negative value ends the choice";
    c.chooser->SetColumns({}, {1});
    EXPECT_TRUE(c.chooser->GetChosen().empty());
}

// Guards the name lookup: chosen columns used to be found again by name, ignoring case, so the
// second of two columns whose names differ only in case came back as the first.
TEST(ColumnChooser, KeepsColumnsWhoseNamesDifferOnlyInCaseApart)
{
    Chooser c;
    c.chooser->SetColumns({"Bid", "BID", "Ask"}, {2, 3});
    EXPECT_EQ(c.chooser->GetChosen(), (std::vector<int>{2, 3}));
    c.chooser->AvailableList()->item(0)->setSelected(true);
    c.chooser->OnAdd();
    EXPECT_EQ(c.chooser->GetChosen(), (std::vector<int>{2, 3, 1}));
}

TEST(ColumnChooser, AddAppendsOnlyColumnsNotYetChosen)
{
    Chooser c;
    c.chooser->SetColumns({"a", "b", "c", "d"}, {3});
    c.chooser->AvailableList()->item(1)->setSelected(true);
    c.chooser->AvailableList()->item(2)->setSelected(true);
    QTest::mouseClick(c.chooser->Button(CColumnChooser::kAddId), Qt::LeftButton);
    // Both "b" and "c" were selected, but "c" is already chosen, so only "b" is appended. It
    // arrives selected, and the selection in the available list stays as it was.
    EXPECT_EQ(c.Chosen(), "c,b*");
    EXPECT_EQ(c.chooser->AvailableList()->selectedItems().size(), 2);

    c.SelectChosen({0, 1});
    c.chooser->OnRemove();
    EXPECT_EQ(c.Chosen(), "");
}

TEST_P(ColumnChooserMove, MovesSelectedBlocks)
{
    Chooser c;
    // Each row starts from the order c, a, b, which the row's selected indices refer to.
    c.chooser->SetColumns({"a", "b", "c"}, {3, 1, 2});
    c.SelectChosen(GetParam().selected);
    QTest::mouseClick(c.chooser->Button(GetParam().button), Qt::LeftButton);
    EXPECT_EQ(c.Chosen(), GetParam().after);
}

// Selected rows move one place and stay selected: with rows 1 and 2 selected, Up turns c, a, b
// into a, b, c. A selected row already at the end it would move towards stops the whole move, so
// with 0 and 2 selected "b" does not pass "a" either.
INSTANTIATE_TEST_SUITE_P(
    UpAndDown, ColumnChooserMove,
    ::testing::Values(
        MoveRow{"UpMovesABlock", {1, 2}, CColumnChooser::kUpId, "a*,b*,c"},
        MoveRow{"UpWithFirstSelectedDoesNothing", {0, 2}, CColumnChooser::kUpId, "c*,a,b*"},
        MoveRow{"DownSwapsNeighbours", {0}, CColumnChooser::kDownId, "a,c*,b"},
        MoveRow{"DownWithLastSelectedDoesNothing", {1, 2}, CColumnChooser::kDownId, "c,a*,b*"},
        MoveRow{"NothingSelected", {}, CColumnChooser::kUpId, "c,a,b"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ColumnChooser, DescriptionLineFollowsTheAvailableSelection)
{
    Chooser c;
    c.chooser->SetColumns({"Bid", "Ask"}, {});
    c.chooser->AvailableList()->item(1)->setSelected(true);
    // Until descriptions are given, the line shows the column's own name.
    EXPECT_EQ(c.chooser->DescriptionLine()->text(), "Ask");
    c.chooser->SetDescriptions({"Best bid", "Best offer"});
    c.chooser->AvailableList()->item(0)->setSelected(true);
    EXPECT_EQ(c.chooser->DescriptionLine()->text(), "Best bid");
    c.chooser->AvailableList()->clearSelection();
    EXPECT_EQ(c.chooser->DescriptionLine()->text(), "");
}

TEST(ColumnChooser, LaysOutListsButtonsAndDescription)
{
    Chooser c;
    QFontMetrics fm(c.chooser->font());
    int th = fm.height();
    int bw = fm.horizontalAdvance(">>") + 8;
    // The buttons are centred on the middle of the 300 pixels. If ">>" measured 20, a button would
    // be 28 wide and start at 136, and the available list would end 3 before it, at 133. Working
    // from the font's measurements keeps the test independent of the font in use.
    int x0 = 150 - bw / 2;
    CRect add = platform::FromQRect(c.chooser->Button(CColumnChooser::kAddId)->geometry());
    EXPECT_EQ(add.left, x0);
    EXPECT_EQ(add.Width(), bw);
    EXPECT_EQ(add.Height(), th + 4);
    CRect available = platform::FromQRect(c.chooser->AvailableList()->geometry());
    EXPECT_EQ(available, CRect(0, 0, x0 - 3, 200 - th));
    CRect up = platform::FromQRect(c.chooser->Button(CColumnChooser::kUpId)->geometry());
    CRect down = platform::FromQRect(c.chooser->Button(CColumnChooser::kDownId)->geometry());
    EXPECT_EQ(up.Width(), down.Width());
    EXPECT_EQ(down.right, 300);
    EXPECT_EQ(platform::FromQRect(c.chooser->DescriptionLine()->geometry()),
              CRect(0, 200 - th, 300, 200));
}
