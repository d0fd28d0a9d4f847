// The account and position windows in the running program against the simulated broker, as
// trader1, each opened from its menu command: the accounts and positions the broker holds for
// him, level 1 and a fill flowing into them, the montage link and the drag of a row's symbol,
// an account's report, an administrator's revocation, and a new logon.
#include "AppFixture.h"
#include "CAccReportFrm.h"
#include "CGridCtrl.h"
#include "CSymDragGrid.h"
#include "NumberFormat.h"
#include "PositionColumns.h"
#include "TraderConnection.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "wndAccount.h"
#include "wndPosition.h"

#include <QAction>
#include <QMimeData>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace e2e;

class AccountPositionEndToEnd : public AppFixture
{
protected:
    template <class Wnd> Wnd* OpenFromMenu(int command, int expected = 1)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        const auto windows = CWndFrm::GetRegistered(&Wnd::kClass);
        EXPECT_EQ(windows.size(), static_cast<size_t>(expected));
        return windows.empty() ? nullptr : static_cast<Wnd*>(windows.back());
    }

    template <class Wnd> static std::string Cells(const Wnd& wnd, int row, std::vector<int> ids)
    {
        std::string text;
        for (int id : ids)
            text += (text.empty() ? "" : "|") + wnd.GetGrid()->GetItemText(row, wnd.ColumnOf(id));
        return text;
    }

    // The broker's accounts of trader1 as the account window shows their names, "BP" and
    // "OverNight BP" (cash accounts divided by the logon multiplier).
    std::string BrokerAccounts()
    {
        std::map<std::string, std::string> rows;
        broker->OrderServer()->Run([&] {
            const simserver::FixtureBroker& fixture = broker->Fixture();
            for (const simserver::SimAccount& a : fixture.accounts)
            {
                if (!fixture.MaySee(101, a.accountId))
                    continue;
                const int divisor =
                    (a.flags & st_Account::kMargin) ? 1 : (LogonPriceMult ? LogonPriceMult : 1);
                for (const simserver::SimBalance& b : fixture.balances)
                {
                    if (b.accountId != a.accountId)
                        continue;
                    char text[96];
                    std::snprintf(text, sizeof text, "%s|%.2f|%.2f", a.name.c_str(),
                                  (b.amounts[6] - b.amounts[8]) / divisor, b.amounts[7] / divisor);
                    rows[a.name] = text;
                }
            }
        });
        std::string text;
        for (const auto& [name, row] : rows)
            text += row + "\n";
        return text;
    }

    static std::string Shown(const wndAccount& wnd)
    {
        std::string text;
        for (int row = 1; row < wnd.GetGrid()->GetRowCount(); ++row)
            text += Cells(wnd, row, {1, 5, 7}) + "\n";
        return text;
    }

    // The broker's open positions of trader1's accounts: symbol, account, shares, type,
    // ordered by account name, then symbol.
    std::string BrokerPositions()
    {
        std::set<std::pair<std::string, std::string>> keys;
        std::map<std::pair<std::string, std::string>, std::string> rows;
        broker->OrderServer()->Run([&] {
            const simserver::FixtureBroker& fixture = broker->Fixture();
            std::map<int32_t, std::string> names;
            for (const simserver::SimAccount& a : fixture.accounts)
                names[a.accountId] = a.name;
            for (const simserver::SimPosition& p : fixture.positions)
            {
                if (!fixture.MaySee(101, p.accountId) || p.shares == 0)
                    continue;
                static const char* kTypes[] = {"", "Cash", "Margin", "Short", "Bullet"};
                rows[{names[p.accountId], p.symbol}] =
                    p.symbol + "|" + names[p.accountId] + "|" + (p.type == 3 ? "-" : "") +
                    std::to_string(p.shares) + "|" + kTypes[p.type];
            }
        });
        std::string text;
        for (const auto& [key, row] : rows)
            text += row + "\n";
        return text;
    }

    static std::string Shown(const wndPosition& wnd)
    {
        std::string text;
        for (int row = 1; row < wnd.GetGrid()->GetRowCount(); ++row)
            text += Cells(wnd, row, {1, 2, 3, 9}) + "\n";
        return text;
    }

    static int RowOf(const wndPosition& wnd, const char* symbol, const char* account)
    {
        for (int row = 1; row < wnd.GetGrid()->GetRowCount(); ++row)
        {
            if (Cells(wnd, row, {1, 2}) == std::string(symbol) + "|" + account)
                return row;
        }
        return -1;
    }

    bool WaitForData()
    {
        return RunUntil([] {
            return GetAccount(1003) != nullptr && GetAccAccess(101, 1003) != nullptr &&
                   GetPosition(1003, "XAA", 2) != nullptr &&
                   GetPosition(1002, "XABC", 1) != nullptr;
        });
    }
};

TEST_F(AccountPositionEndToEnd, AccountsAndPositionsFollowTheBroker)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(WaitForData());
    auto* accounts = OpenFromMenu<wndAccount>(AppCommands::ID_ACCOUNTS);
    ASSERT_NE(accounts, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Shown(*accounts) == BrokerAccounts(); }))
        << Shown(*accounts) << "--\n"
        << BrokerAccounts();
    Grab(accounts->GetHostFrame(), "-accounts");

    auto* positions = OpenFromMenu<wndPosition>(AppCommands::ID_POSITIONS);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions->windowTitle().toStdString(), "Position 0");
    ASSERT_TRUE(RunUntil([&] { return Shown(*positions) == BrokerPositions(); }))
        << Shown(*positions) << "--\n"
        << BrokerPositions();

    // Level 1 reaches the quote columns on the idle passes.
    ASSERT_TRUE(QuotesFlow("XAA"));
    const int xaa = RowOf(*positions, "XAA", "ACC1001");
    ASSERT_GT(xaa, 0);
    char bid[32];
    ASSERT_TRUE(RunUntil([&] {
        PriceToStr(GetSymbol("XAA", 0)->m_bid, bid);
        return positions->GetGrid()->GetItemText(xaa, positions->ColumnOf(7)) == bid;
    }));
    Grab(positions->GetHostFrame(), "-positions");

    // A fill of trader1's own connection changes the position row and the account's shares
    // and tickets.
    const std::string sharesBefore = Cells(*accounts, accounts->FindRow(1001), {9});
    const std::string positionBefore = Cells(*positions, xaa, {3});
    simserver::test::TestClient trader;
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    simserver::SimOrder order;
    order.trader = 101;
    order.account = 1001;
    order.clientSeq = 77;
    order.route = "SIMX";
    order.symbol = "XAA";
    order.qty = 100;
    order.price = 1000.0; // crosses the market
    order.status = simserver::order_flag::kBuy;
    simserver::WireWriter w(1020);
    w.Byte(3);
    simserver::EncodeRecord(w, order, simserver::SimOrder::kAllFields);
    trader.Send(w.Finish());
    EXPECT_TRUE(RunUntil([&] { return Cells(*positions, xaa, {3}) != positionBefore; }));
    // The account row follows on the idle pass of the next XAA quote.
    EXPECT_TRUE(
        RunUntil([&] { return Cells(*accounts, accounts->FindRow(1001), {9}) != sharesBefore; }));
}

TEST_F(AccountPositionEndToEnd, RowsLinkDragAndReportAndFollowAccessAndLogons)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(WaitForData());
    auto* accounts = OpenFromMenu<wndAccount>(AppCommands::ID_ACCOUNTS);
    auto* positions = OpenFromMenu<wndPosition>(AppCommands::ID_POSITIONS);
    ASSERT_TRUE(accounts && positions);
    ASSERT_TRUE(RunUntil([&] { return RowOf(*positions, "XAA", "ACC1001") > 0; }));

    // "Montage" on the XAA row opens a montage on XAA.
    const int xaa = RowOf(*positions, "XAA", "ACC1001");
    st_GridNotify click;
    click.code = controls::kGridNotifyRClick;
    click.iRow = xaa;
    positions->OnGridNotify(click);
    EXPECT_TRUE(positions->OnCommand(CWndFrm::ID_LINK_MONTAGE));
    const auto montages = CWndFrm::GetRegistered("frmTrade");
    ASSERT_EQ(montages.size(), 1u);
    EXPECT_TRUE(RunUntil([&] { return montages.front()->windowTitle().contains("XAA"); }))
        << montages.front()->windowTitle().toStdString();

    // The row's drag carries its symbol.
    std::unique_ptr<QMimeData> drag(positions->GetGrid()->MakeRowDrag(xaa));
    ASSERT_NE(drag, nullptr);
    EXPECT_STREQ(drag->data(CWndFrm::kSymDragFormat).constData() + 8, "XAA");

    // A double click on an account row opens its report.
    st_GridNotify dbl;
    dbl.code = controls::kGridNotifyDblClick;
    dbl.iRow = accounts->FindRow(1001);
    accounts->OnGridNotify(dbl);
    bool report = false;
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
    {
        if (auto* frm = dynamic_cast<CAccReportFrm*>(wnd))
            report = frm->GetAccountId() == 1001 && frm->GetIconId() == wndAccount::kReportIconId;
    }
    EXPECT_TRUE(report);

    // An administrator revokes trader1's ACC1002: its rows leave both windows.
    ASSERT_GT(accounts->FindRow(1002), 0);
    simserver::test::TestClient admin;
    ASSERT_TRUE(admin.Connect(broker->OrderServer()->Port()));
    admin.Send(simserver::test::OrderLogon("admin1", "admin"));
    ASSERT_TRUE(admin.NextOfType(2));
    simserver::SimAccess entry;
    entry.trader = 101;
    entry.account = 1002;
    entry.permissions = 1;
    simserver::WireWriter revoke(1003);
    revoke.Byte(3);
    entry.Encode(revoke);
    admin.Send(revoke.Finish());
    EXPECT_TRUE(RunUntil([&] { return accounts->FindRow(1002) < 0; }));
    EXPECT_TRUE(RunUntil([&] { return RowOf(*positions, "XABC", "ACC1002") < 0; }));

    // Logout and a new logon rebuild both windows from the broker's data, which no longer
    // gives trader1 ACC1002.
    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    ScriptLogon();
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil(LoggedOn));
    EXPECT_TRUE(RunUntil([&] { return accounts->FindRow(1001) > 0; }));
    EXPECT_TRUE(RunUntil([&] { return RowOf(*positions, "XAA", "ACC1001") > 0; }));
    EXPECT_LT(accounts->FindRow(1002), 0);
    EXPECT_LT(RowOf(*positions, "XABC", "ACC1002"), 0);
}

} // namespace
