// The account window: its default columns, rows that follow the trader's access entries,
// buying power and the overnight mark, the menu, and its desktop block.
#include "wndAccount.h"

#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "st_Option.h"
#include "st_Order.h"

#include <QAction>
#include <QMenu>

#include <cstring>

namespace {

using tradewndtest::BlotterFixture;

// Drives the account window through stored records and the trading window hooks, then reads the
// result back from its grid as plain strings. A test makes the window, changes an account, access
// entry or position, fires the matching hook or event, and compares a whole column at once. Most
// settings and positions are put in place before the window is made, so the load path is covered
// as well as the updates. Teardown deletes the windows first, then frees the symbol and option
// stores they listen to.
class AccountWindow : public BlotterFixture
{
protected:
    // The windows go before the symbol records they subscribed.
    ~AccountWindow() override
    {
        // Qt deletes a child widget together with its parent, so only windows without a parent are
        // deleted here.
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        FreeSymbolStore();
        FreeOptionStore();
    }
    static std::string Headings(const wndAccount& wnd)
    {
        std::string text;
        for (int column = 0; column < wnd.GetGrid()->GetColumnCount(); ++column)
            text += (column ? "|" : "") + wnd.GetGrid()->GetItemText(0, column);
        return text;
    }
    // Takes a column id, not a position, and looks up where that column stands. Each cell is
    // followed by a space, so two rows read "3 0 " and an empty cell leaves a lone space.
    static std::string Column(const wndAccount& wnd, int id)
    {
        std::string text;
        const int column = wnd.ColumnOf(id);
        for (int row = 1; row < wnd.GetGrid()->GetRowCount(); ++row)
            text += wnd.GetGrid()->GetItemText(row, column) + " ";
        return text;
    }
    // Plays the order session for one entry of the fixture's trader. Action 2 stores the entry
    // before the hook runs, so the window finds the new flags in the store; action 3 runs the hook
    // first and drops the entry after it.
    static void Access(int account, int flags, int action = 2)
    {
        st_AccAccess entry{};
        entry.TraderId = kTrader;
        entry.AccountId = account;
        entry.AccFlags = flags;
        if (action == 2)
            StoreAccAccess(entry, 2);
        // The order session tells the windows before the store drops a removed entry.
        GetTradingWindowHooks().OnAccAccessChanged(entry, action);
        if (action == 3)
            StoreAccAccess(entry, 3);
    }
    static st_Position* Hold(int account, const char* symbol, int shares, double withheld)
    {
        st_Position p{};
        p.AccountId = account;
        std::strcpy(p.Symbol, symbol);
        p.PosType = 2;
        p.Shares = shares;
        p.Avgcost = 50;
        p.WithholdBP = withheld;
        return StorePosition(p, 0xFFFF);
    }
};

TEST_F(AccountWindow, ShowsTheDefaultColumnsAndTheTradersAccountsByName)
{
    auto* wnd = Make<wndAccount>();
    EXPECT_EQ(Headings(*wnd), "Account|Type|Realized|Unrealize|BP|Init BP|OverNight BP|Tickets|"
                              "Shares|+LiqShr|Status");
    EXPECT_EQ(Column(*wnd, 1), "ACC1001 ACC1002 ");
    EXPECT_EQ(Column(*wnd, 11), "Open Open ");
    // The heading row is fixed and painted: a zero height hides it.
    EXPECT_EQ(wnd->GetGrid()->GetFixedRowCount(), 1);
    EXPECT_GT(wnd->GetGrid()->GetRowHeight(0), 0);
    // Sized like the rows: its headings may come in a bolder face, which some machines' fonts
    // make a little taller.
    EXPECT_GE(wnd->GetGrid()->GetRowHeight(0), wnd->GetGrid()->GetRowHeight(1));
}

TEST_F(AccountWindow, BalancesRewriteTheirCellsWithCashBuyingPowerScaled)
{
    // The multiplier is a global, so it is set back to 1 once both rows are updated. The cash
    // account shows (40000 - 10000) / 4 = 7500, the margin account the undivided 30000.
    LogonPriceMult = 4;
    auto* wnd = Make<wndAccount>();
    st_Account* cash = GetAccount(1001);
    cash->Balance.AccountId = 1001;
    cash->Balance.BuyingPower = 40000;
    cash->Balance.HeldBP = 10000;
    cash->Balance.Tickets = 3;
    GetTradingWindowHooks().UpdateAccountRow(nullptr, 0, &cash->Balance, (1u << 6) | (1u << 13));
    GetAccount(1002)->AccFlags |= st_Account::kMargin;
    GetAccount(1002)->Balance = cash->Balance;
    GetAccount(1002)->Balance.AccountId = 1002;
    // Bit 13 is left out of this mask. The copied balance also has 3 tickets, yet the row keeps 0,
    // because only the cells named by the mask are rewritten.
    GetTradingWindowHooks().UpdateAccountRow(nullptr, 0, &GetAccount(1002)->Balance, 1u << 6);
    LogonPriceMult = 1;
    EXPECT_EQ(Column(*wnd, 5), "7500.00 30000.00 ");
    EXPECT_EQ(Column(*wnd, 8), "3 0 ");
}

TEST_F(AccountWindow, AccessEntriesAddRefreshAndRemoveRows)
{
    auto* wnd = Make<wndAccount>();
    GetAccount(1001)->AccFlags = 0; // closed
    // An entry for an account already listed refreshes its row instead of adding a second one. The
    // status follows the account's own flags: it reads "Close" although the entry has 0x03.
    Access(1001, 0x03);
    EXPECT_EQ(Column(*wnd, 1), "ACC1001 ACC1002 ");
    EXPECT_EQ(Column(*wnd, 11), "Close Open ");

    // Flags of 0 take the row away even though the action is 2 and the entry stays in the store.
    // The next call gives the flag back, and the row returns to its place by name, not at the end.
    Access(1001, 0);
    EXPECT_EQ(Column(*wnd, 1), "ACC1002 ");
    Access(1001, 0x01);
    EXPECT_EQ(Column(*wnd, 1), "ACC1001 ACC1002 ");
    // Another trader's entry does not show an account of his.
    st_AccAccess other{};
    other.TraderId = 102;
    other.AccountId = 2001;
    other.AccFlags = 1;
    // Stored and announced by hand, since Access fills in the fixture's own trader.
    StoreAccAccess(other, 2);
    GetTradingWindowHooks().OnAccAccessChanged(other, 2);
    EXPECT_EQ(Column(*wnd, 1), "ACC1001 ACC1002 ");
}

// Guards the fault where a revoked account stayed listed: the removal is told while the
// store still holds the entry with its flags.
TEST_F(AccountWindow, ARevokedEntryRemovesTheRow)
{
    auto* wnd = Make<wndAccount>();
    // The entry passed still carries flag 0x01, so the row has to go because of action 3, not
    // because of the flags.
    Access(1002, 0x01, 3);
    EXPECT_EQ(Column(*wnd, 1), "ACC1001 ");
    EXPECT_EQ(GetAccAccess(kTrader, 1002), nullptr);
}

// The parameter is the COLID list the window is made with. The three lists put column 7 first,
// last and in the middle, so a mark tied to a fixed position would fail in some of them.
class OvernightMark : public AccountWindow, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OvernightMark, StaysRedAfterRecolouringWhereverTheColumnStands)
{
    GetSystem().WriteCfgStr(wndAccount::kSection, "COLID", GetParam());
    GetAccount(1001)->Balance.StartOvernightBP = 1000;
    // The position withholds 5000 against a starting overnight buying power of 1000, which marks
    // account 1001. Account 1002 gets no position here and serves as the unmarked row.
    Hold(1001, "XAA", 100, 5000);
    auto* wnd = Make<wndAccount>();
    const int column = wnd->ColumnOf(7);
    ASSERT_GE(column, 0);
    // A removed and a new row re-colour every row.
    Access(1002, 0);
    Access(1002, 1);
    EXPECT_TRUE(wnd->IsOvernightMarked(1001));
    EXPECT_EQ(wnd->GetGrid()->GetItemBkColour(wnd->FindRow(1001), column), wndAccount::kAlertBack);
    EXPECT_NE(wnd->GetGrid()->GetItemBkColour(wnd->FindRow(1002), column), wndAccount::kAlertBack);
}

INSTANTIATE_TEST_SUITE_P(Columns, OvernightMark, ::testing::Values("7,1,2", "1,2,7", "1,7,11"),
                         [](const auto& param) { return "At" + std::to_string(param.index); });

TEST_F(AccountWindow, ReportIsGreyedOnTheHeadingRow)
{
    auto* wnd = Make<wndAccount>();
    // Sends a right click on the row and looks for the report entry in the menu this builds. A
    // missing entry also gives false, so it is the true result for row 1 that proves the entry
    // exists.
    const auto reportEnabled = [&](int row) {
        st_GridNotify notify;
        notify.code = controls::kGridNotifyRClick;
        notify.iRow = row;
        wnd->OnGridNotify(notify);
        for (QAction* action : wnd->GetContextMenu()->actions())
        {
            if (action->data().toInt() == wndAccount::ID_REPORT)
                return action->isEnabled();
        }
        return false;
    };
    EXPECT_FALSE(reportEnabled(0));
    EXPECT_TRUE(reportEnabled(1));
    std::vector<int> ids;
    for (QAction* action : wnd->GetContextMenu()->actions())
        ids.push_back(action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{32891, 32895, 32771, 33131}));
}

TEST_F(AccountWindow, ColoursSetInTheDialogComeBackInTheNextWindow)
{
    // guards "COLOUR" written on Commit but never read back
    auto* wnd = Make<wndAccount>();
    ListWndSettings chosen = wnd->GetSettings();
    chosen.colours[wndAccount::kText] = 0x102030;
    chosen.colours[wndAccount::kStrip1] = 0x405060;
    chosen.colours[wndAccount::kStrip2] = 0x708090;
    chosen.colours[wndAccount::kBackground] = 0xA0B0C0;
    wnd->TakeSettings(chosen, 0);
    // With the first window gone, the second can only get the colours from the written settings.
    delete wnd;

    auto* again = Make<wndAccount>();
    EXPECT_EQ(again->GetSettings().colours, chosen.colours);
    EXPECT_EQ(again->GetGrid()->GetItemBkColour(1, 0), 0x405060u);
    EXPECT_EQ(again->GetGrid()->GetItemBkColour(2, 0), 0x708090u);
}

TEST_F(AccountWindow, LevelOneOfAHeldSymbolRefreshesItsAccountsOncePerIdlePass)
{
    // Only account 1001 holds the symbol, so a hundred quote changes must end as one row update in
    // the idle pass.
    Hold(1001, "XAA", 100, 0);
    auto* wnd = Make<wndAccount>();
    CSymbolData* symbol = GetSymbol("XAA", 1);
    for (int i = 0; i < 100; ++i)
        FireLv1(symbol, CSymbolData::kBid);
    CWndFrm::ProcessIdleUpdates(2);
    EXPECT_EQ(wnd->GetIdleRowUpdates(), 1);
}

} // namespace
