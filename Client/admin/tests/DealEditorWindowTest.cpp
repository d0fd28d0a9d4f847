/*
 * Opens the deal editor over a stored chain of deals and checks how its path grid shows own, empty
 * and inherited rows, and how adding and deleting paths moves them. Tests open the window, select
 * deal 30 and then address the grid by row number.
 */
#include "AdminWndFixture.h"
#include "CDealPathGrid.h"
#include "CWndMdiFrm.h"
#include "DealChain.h"
#include "frmDealEdit.h"
#include "viewDeal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using admintest::AdminWndFixture;

class DealEditorWindow : public AdminWndFixture
{
protected:
    DealEditorWindow()
    {
        FreeDealStore();
        InitDealStore();
        admintest::StoreDealChain();
    }
    ~DealEditorWindow() override { FreeDealStore(); }

    static viewDeal* Open()
    {
        QWidget* frame = frmDealEdit::CreateFrame(frmDealEdit::kIconId);
        // A non-fatal check, since an ASSERT cannot be used in a function that returns a value;
        // the null result is for the caller to test.
        EXPECT_NE(frame, nullptr);
        return frame ? static_cast<viewDeal*>(static_cast<CWndMdiFrm*>(frame)->widget()) : nullptr;
    }
    static void Select(viewDeal* view, int id)
    {
        auto* combo = static_cast<QComboBox*>(view->Item(viewDeal::IDC_DEAL_ID));
        const int at = combo->findData(id);
        ASSERT_GE(at, 0);
        // Setting the index from code does not count as a user's choice in Qt, so the handler is
        // called directly.
        combo->setCurrentIndex(at);
        view->OnIdSelected(at);
    }
    // Column 0 of every path row.
    static std::string Names(viewDeal* view)
    {
        std::string out;
        // Row 0 is the heading. The empty row adds a bare semicolon, as in "ARCA;;NSDQ;".
        for (int row = 1; row < view->Grid()->GetRowCount(); ++row)
            out += view->Grid()->GetItemText(row, 0) + ";";
        return out;
    }
};

TEST_F(DealEditorWindow, ShowsOwnEmptyAndInheritedRowsWithTheirColours)
{
    viewDeal* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(viewDeal::OpenCount(), 1);
    ASSERT_NO_FATAL_FAILURE(Select(view, 30));
    CGridCtrl& grid = *view->Grid();
    EXPECT_EQ(Names(view), "BATS;ARCA;;NSDQ;");
    EXPECT_EQ(grid.GetItemText(0, 0), " Path ");
    EXPECT_EQ(grid.GetItemBkColour(1, 1), RGB(255, 255, 255)) << "BATS sets its first cost";
    EXPECT_EQ(grid.GetItemBkColour(1, 2), RGB(200, 200, 200));
    EXPECT_EQ(grid.GetItemText(2, 1), "1") << "ARCA's first cost from the grandparent";
    EXPECT_EQ(grid.GetItemBkColour(4, 0), RGB(200, 200, 200));
    auto* limit = static_cast<QLineEdit*>(view->Item(1227));
    EXPECT_EQ(limit->text(), "500");
    EXPECT_TRUE(limit->isReadOnly());
    static_cast<QCheckBox*>(view->Item(1225))->click();
    EXPECT_EQ(limit->text(), "700");
    EXPECT_FALSE(limit->isReadOnly());

    // The new path goes in at row 2, below the clicked row 1, which moves the empty row from 3 to
    // 4 and NSDQ from 4 to 5. The second command below relies on those numbers.
    view->SetClickedRow(1);
    view->OnPathCommand(viewDeal::ID_NEW_PATH);
    EXPECT_EQ(grid.GetItemBkColour(2, 0), RGB(0, 255, 0));
    EXPECT_EQ(grid.GetItemText(2, 0).rfind("PATH", 0), 0u);
    EXPECT_EQ(grid.GetFocusCell().row, 2);
    view->SetClickedRow(5);
    view->OnPathCommand(viewDeal::ID_NEW_PATH);
    EXPECT_EQ(grid.GetFocusCell().row, 4)
        << "from an inherited row the focus goes to the empty row";
    QWidget* mdi = view;
    while (mdi && !dynamic_cast<CWndMdiFrm*>(mdi))
        mdi = mdi->parentWidget();
    ASSERT_NE(mdi, nullptr);
    mdi->resize(960, 470);
    Grab(mdi, "-deal-editor");
}

// Guards the bulk delete: a rebuild after BATS went would move ARCA under the cells still to
// be emptied, and ARCA would go too.
TEST_F(DealEditorWindow, DeleteOverTheCostsOfAPathRemovesItAndRebuildsOnceAtTheEnd)
{
    viewDeal* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(view, 30));
    CDealPathGrid& grid = *view->Grid();
    grid.setFocus();
    grid.SetFocusCell(1, 1);
    // Columns 1 to 4 are the costs; column 0 with the name is not selected, yet the whole path has
    // to go.
    grid.SetSelectedRange(1, 1, 1, 4);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(Names(view), "ARCA;;NSDQ;");
    // Only ARCA is counted: NSDQ is inherited, and the empty row is no path of the working deal.
    EXPECT_EQ(view->Editor().Working().CountPaths(), 1);
}

} // namespace
