// The allocation dialog: loading a master account, the split in the result grid, the commit
// marking the master rows, the chain and its cancel, and the refusals as message boxes.
#include "CAllocationDlg.h"

#include "AppCommands.h"
#include "BlotterFixture.h"
#include "CTradeListGrid.h"
#include "CommandRegistry.h"
#include "CountingOrderLink.h"

#include <QComboBox>

#include <algorithm>
#include <string>

namespace {

using tradewndtest::BlotterFixture;

class AllocationDlg : public BlotterFixture
{
protected:
    // Trades 7001 and 7002 share order 500 while 7003 belongs to 501, so tests can tell selection
    // by trade from grouping by order. Trade 7004 sits in account 1002 and must stay out of the
    // master grid.
    AllocationDlg()
    {
        for (auto [id, order, qty, price] :
             {std::tuple{7001, 500, 100, 10.0}, {7002, 500, 300, 10.2}, {7003, 501, 50, 9.0}})
        {
            st_Trade trade = Trade(id, "XAB");
            trade.OrderID = order;
            trade.qty = qty;
            trade.price = price;
            Store(trade);
        }
        st_Trade other = Trade(7004, "XAB");
        other.Account = 1002;
        Store(other);
    }

    void Load(const char* account)
    {
        dialog.GetMasterCombo()->setEditText(QString::fromLatin1(account));
        dialog.OnLoad();
    }
    // Selects the master rows from the trade first to the trade last.
    void Select(int first, int last)
    {
        // Looks the rows up by the trade id kept in column 0's item data, so the tests do not
        // depend on the sort order. The range is put in ascending order because the first trade
        // may be listed below the last. Both ids must be loaded, otherwise a bound stays -1.
        CGridCtrl& grid = *dialog.GetMasterGrid();
        int from = -1, to = -1;
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemData(row, 0) == first)
                from = row;
            if (grid.GetItemData(row, 0) == last)
                to = row;
        }
        grid.SetSelectedRange(std::min(from, to), 0, std::max(from, to), grid.GetColumnCount() - 1);
    }
    // Relies on OnAdd appending its row at the end, and then fills that last row.
    void AddSub(const char* name, const char* percent)
    {
        dialog.OnAdd();
        CGridCtrl& grid = *dialog.GetSubGrid();
        grid.SetItemText(grid.GetRowCount() - 1, 0, name);
        grid.SetItemText(grid.GetRowCount() - 1, 1, percent);
    }
    std::string Stat(int id) const
    {
        CGridCtrl& grid = *dialog.GetMasterGrid();
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemData(row, 0) == id)
                return grid.GetItemText(row, 1);
        }
        return "(none)";
    }

    // Declared before the dialog, so the link exists when the dialog is built and outlives it.
    tradewndtest::CountingOrderLink link;
    CAllocationDlg dialog;
};

TEST_F(AllocationDlg, LoadsSplitsAndCommits)
{
    EXPECT_EQ(3, dialog.GetMasterCombo()->count());
    Load("ACC1001");
    EXPECT_EQ(3, dialog.GetMasterGrid()->GetRowCount() - 1);
    Select(7001, 7002);
    AddSub("ACC1002", "1");
    AddSub("ACC2001", "2");
    dialog.OnAllocate();
    // The percents act as weights: 400 shares split 1 to 2 give 133 and 267, which still add up to
    // 400. The price is the average weighted by quantity, (100 * 10 + 300 * 10.2) / 400 = 10.15.
    EXPECT_EQ("0|SubAlloc|ACC1002|XAB|B|133|10.15|SIMX|500\n"
              "0|SubAlloc|ACC2001|XAB|B|267|10.15|SIMX|500\n",
              dialog.GetResultGrid()->TextDump());
    dialog.resize(720, 520);
    GrabShot(&dialog, "-allocation");

    dialog.OnCommit();
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ("Alloced", Stat(7001));
    EXPECT_EQ("Alloced", Stat(7002));
    EXPECT_EQ("Open", Stat(7003));
    // Four packets match the two marked master trades plus the two result rows.
    EXPECT_EQ(4, link.queued);
}

TEST_F(AllocationDlg, RefusalsShowTheirMessages)
{
    Load("NOSUCH");
    Load("ACC1001");
    dialog.OnCommit();
    // Text that parses as a number but is not finite must be refused too, and the offending cell
    // is left selected for correction.
    AddSub("ACC1002", "inf");
    Select(7001, 7001);
    dialog.OnAllocate();
    EXPECT_TRUE(dialog.GetSubGrid()->IsCellSelected(1, 1));
    dialog.OnCancelAllocation();
    // Allocating works without a connection; only the commit needs one. The refused commit leaves
    // the master trade open and queues nothing.
    link.loggedOn = false;
    dialog.GetSubGrid()->SetItemText(1, 1, "50");
    dialog.OnAllocate();
    dialog.OnCommit();
    EXPECT_EQ((std::vector<std::string>{
                  "No Account", "Please do allocate first.", "Invalid Allocation percent!",
                  "No allocated trades need to be cancel!", "Not connected to Orderserver."}),
              prompts.Messages());
    EXPECT_EQ("Open", Stat(7001));
    EXPECT_EQ(0, link.queued);
}

TEST_F(AllocationDlg, ChainListsTheOrdersTradesAndCancelSendsThem)
{
    // Builds an allocation already made: a marked master trade and its sub trade under the same
    // order in another account.
    GetTrade(7001)->StatusBit |= st_Trade::kAllocated;
    st_Trade sub = Trade(7101, "XAB");
    sub.OrderID = 500;
    sub.Account = 1002;
    sub.StatusBit |= st_Trade::kSubAllocated;
    Store(sub);
    Load("ACC1001");
    Select(7001, 7001);
    dialog.OnChain();
    // The chain follows the order, not the selection or the account: 7001, 7002 and 7101 all carry
    // order 500.
    EXPECT_EQ(3, dialog.GetResultGrid()->GetRowCount() - 1);
    dialog.OnCancelAllocation();
    EXPECT_EQ("Open", Stat(7001));
    // Only the two trades that carry an allocation mark are sent; 7002 is in the chain but was
    // never allocated. Afterwards the result grid is back to its heading row.
    EXPECT_EQ(2, link.queued);
    EXPECT_EQ(1, dialog.GetResultGrid()->GetRowCount());
}

TEST_F(AllocationDlg, TheMenuCommandRunsTheDialog)
{
    ASSERT_NE(nullptr, TradeWindows::Get());
    ASSERT_TRUE(CommandRegistry::Get().Has(AppCommands::ID_ALLOCATION));
    // The answer must be waiting before the handler runs, since the handler shows the dialog
    // modally.
    prompts.AnswerModal(IDOK);
    CommandRegistry::Get().RunHandler(AppCommands::ID_ALLOCATION);
    ASSERT_FALSE(prompts.Records().empty());
    EXPECT_EQ("Allocation", prompts.Records().back().text);
}

} // namespace
