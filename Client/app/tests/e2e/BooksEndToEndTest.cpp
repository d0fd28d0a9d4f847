// The day's books in the running program against the simulated broker, as admin1 watches
// ACC1001 while trader1 trades it on a connection of his own: a round trip whose realized P/L,
// commissions, venue fees and net P/L the account window, the risk window (row and summary)
// and the P/L report show as the broker books them, and a short covered past zero into a long
// and sold back, one position row per type at every step.
#include "AccReport.h"
#include "AppFixture.h"
#include "BrokerBooks.h"
#include "CAccReportFrm.h"
#include "CAccReportWnd.h"
#include "CGridCtrl.h"
#include "CSymDragGrid.h"
#include "NumberFormat.h"
#include "TraderConnection.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"
#include "viewRiskCtrl.h"
#include "wndAccount.h"
#include "wndPosition.h"

#include <QAction>
#include <QLineEdit>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace e2e;
using simserver::BrokerBooks;

constexpr int32_t kAccount = 1001;

// What the broker's books say of an account: its balance and the sell fees of its trades.
struct Books
{
    double realized = 0;
    double commission = 0; // venue fees included
    double ecnFee = 0;
    double secFee = 0;
    double nasdFee = 0;
    double Net() const { return realized - commission - secFee - nasdFee; }
};

// A figure as a window shows it, commas and all; NAN when it is no number.
double Figure(std::string text)
{
    std::erase(text, ',');
    double value = 0;
    return !text.empty() && core::ParseDouble(text.c_str(), value) ? value : NAN;
}

// To the cent: the window rounds to two decimals what the broker keeps whole.
::testing::AssertionResult ToTheCent(const std::string& shown, double booked)
{
    if (std::fabs(Figure(shown) - booked) < 0.005 + 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown " << shown << ", booked " << booked;
}

class BooksEndToEnd : public AppFixture
{
protected:
    // admin1 logs on with an entry of his own on ACC1001; trader1 trades it beside him.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn(
            [](simserver::FixtureBroker& fixture) { GrantAdministrator(fixture, kAccount); },
            "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccount(kAccount) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    }

    // The account's books; of one symbol's trades alone when a symbol is given (the realized
    // P/L and commissions then from its trades).
    Books BrokerBooksOf(int32_t account, const std::string& symbol = "")
    {
        Books books;
        broker->OrderServer()->Run([&] {
            const simserver::SimBalance* balance = broker->Orders()->Balance(account);
            books.realized = symbol.empty() ? balance->double14 : 0;
            books.commission = symbol.empty() ? balance->amounts[12] : 0;
            for (const simserver::SimTrade& t : broker->Orders()->Trades())
            {
                if (t.account != account || (t.status & 0x5) != 0x1 ||
                    (!symbol.empty() && t.symbol != symbol))
                    continue;
                if (!symbol.empty())
                {
                    books.realized += t.realized;
                    books.commission += t.commission + t.ecnFee;
                }
                const bool buy = (t.status & simserver::order_flag::kBuy) != 0;
                const auto charges = BrokerBooks::ChargesOf(
                    buy, (t.status & simserver::trade_flag::kAddedLiquidity) != 0, t.qty, t.price);
                books.ecnFee += t.ecnFee;
                books.secFee += charges.secFee;
                books.nasdFee += charges.nasdFee;
            }
        });
        return books;
    }

    // The broker's position of a key: "shares@cost/realized".
    std::string BrokerPosition(const char* symbol, uint8_t type)
    {
        std::string text = "none";
        broker->OrderServer()->Run([&] {
            for (const simserver::SimPosition& p : broker->Orders()->Positions())
            {
                if (p.accountId == kAccount && p.symbol == symbol && p.type == type)
                    text = Position(p.shares, p.avgCost, p.realized);
            }
        });
        return text;
    }
    static std::string ClientPosition(const char* symbol, uint8_t type)
    {
        const st_Position* p = GetPosition(kAccount, symbol, type);
        return p == nullptr ? "none" : Position(p->Shares, p->Avgcost, p->Realized);
    }
    static std::string Position(int shares, double cost, double realized)
    {
        return std::to_string(shares) + "@" + core::FormatMoney(cost, 4) + "/" +
               core::FormatMoney(realized, 4);
    }

    // trader1 sends a limit order far from the market and the broker fills it on demand at
    // price; the program holds the fill's balance when this returns.
    void Trade(const char* symbol, bool buy, int32_t qty, double price)
    {
        simserver::SimOrder order;
        order.trader = 101;
        order.account = kAccount;
        order.clientSeq = ++m_seq;
        order.route = "SIMX";
        order.symbol = symbol;
        order.qty = qty;
        order.price = buy ? 0.01 : 9999;
        order.status = buy ? simserver::order_flag::kBuy : 0;
        simserver::WireWriter w(1020);
        w.Byte(3);
        simserver::EncodeRecord(w, order, simserver::SimOrder::kAllFields);
        trader.Send(w.Finish());
        auto ack = trader.NextOfType(1024);
        ASSERT_TRUE(ack);
        simserver::WireReader r(*ack, 4);
        ASSERT_EQ(r.Byte(), 1);
        r.Int();
        const int32_t id = r.Int();
        bool filled = false;
        broker->OrderServer()->Run([&] { filled = broker->Orders()->FillOrder(id, qty, price); });
        ASSERT_TRUE(filled);
        const double realized = BrokerBooksOf(kAccount).realized;
        const int tickets = Tickets();
        ASSERT_TRUE(RunUntil([&] {
            const st_Account* account = GetAccount(kAccount);
            return account->Balance.Tickets == tickets &&
                   std::fabs(account->Balance.RealizedPL - realized) < 1e-9;
        }));
    }
    int Tickets()
    {
        int tickets = 0;
        broker->OrderServer()->Run([&] { tickets = broker->Orders()->Balance(kAccount)->tickets; });
        return tickets;
    }

    template <class Wnd> static Wnd* OpenFromMenu(int command)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        const auto windows = CWndFrm::GetRegistered(&Wnd::kClass);
        return windows.empty() ? nullptr : static_cast<Wnd*>(windows.back());
    }
    // The position window's rows of a symbol of ACC1001: "shares type" each.
    static std::string PositionRows(const wndPosition& wnd, const char* symbol)
    {
        std::string text;
        const CGridCtrl& grid = *wnd.GetGrid();
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemText(row, wnd.ColumnOf(1)) == symbol &&
                grid.GetItemText(row, wnd.ColumnOf(2)) == "ACC1001")
                text += grid.GetItemText(row, wnd.ColumnOf(3)) + " " +
                        grid.GetItemText(row, wnd.ColumnOf(9)) + ";";
        }
        return text;
    }

    simserver::test::TestClient trader;
    int32_t m_seq = 500;
};

TEST_F(BooksEndToEnd, ARoundTripReconcilesEveryWindowWithTheBrokersBooks)
{
    // guards realized P/L and commissions that stayed at their seed in the account and risk
    // windows and the P/L report while the blotter showed the fills' P/L
    ASSERT_NO_FATAL_FAILURE(Start());
    GetSystem().WriteCfgStr(wndAccount::kSection, "COLID", "1,3,12,18,19");
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,11,27,28,29");
    auto* accounts = OpenFromMenu<wndAccount>(AppCommands::ID_ACCOUNTS);
    ASSERT_NE(accounts, nullptr);
    frmRiskCtrl* risk = OpenRiskMonitor();
    ASSERT_NE(risk, nullptr);
    risk->Panel()->Edit()->setText("ACC1001");
    risk->Panel()->OnButton(viewRiskCtrl::IDC_ACCOUNT);
    risk->Panel()->OnButton(viewRiskCtrl::IDC_FILTER);
    ASSERT_EQ(risk->LastAccountRow(), 1);

    ASSERT_NO_FATAL_FAILURE(Trade("XAC", true, 100, 20.00));
    ASSERT_NO_FATAL_FAILURE(Trade("XAC", false, 100, 21.37));
    const Books books = BrokerBooksOf(kAccount);
    EXPECT_NEAR(books.realized, 137.0, 1e-6) << "the seeded trades realized nothing";
    ASSERT_GT(books.commission, books.ecnFee);

    // The account window.
    const int row = accounts->FindRow(kAccount);
    ASSERT_GT(row, 0);
    const auto cell = [&](int id) {
        return accounts->GetGrid()->GetItemText(row, accounts->ColumnOf(id));
    };
    EXPECT_TRUE(RunUntil([&] { return ToTheCent(cell(3), books.realized); })) << cell(3);
    EXPECT_TRUE(ToTheCent(cell(12), books.ecnFee));
    EXPECT_TRUE(ToTheCent(cell(18), books.commission - books.ecnFee));
    EXPECT_TRUE(ToTheCent(cell(19), books.Net()));
    Grab(accounts->GetHostFrame(), "-books-accounts");

    // The risk window's row and its summary, once its fee sums have caught up.
    CGridCtrl* grid = risk->AccountGrid();
    const int summary = risk->LastAccountRow() + 1;
    EXPECT_TRUE(RunUntil([&] {
        risk->Refresh();
        return ToTheCent(grid->GetItemText(1, 4), books.Net());
    })) << grid->GetItemText(1, 4);
    EXPECT_TRUE(ToTheCent(grid->GetItemText(1, 3), books.commission - books.ecnFee));
    EXPECT_TRUE(ToTheCent(grid->GetItemText(1, 5), books.realized));
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(grid->GetItemText(summary, col), grid->GetItemText(1, col)) << col;
    EXPECT_EQ(grid->GetItemText(summary, 1), "(1)");

    // The P/L report: its labels, and the round trip's row.
    CAccReportFrm* frame = CAccReportFrm::Open(kAccount);
    ASSERT_NE(frame, nullptr);
    CAccReportWnd& report = *frame->GetReport();
    report.BuildReport();
    EXPECT_TRUE(ToTheCent(report.LabelText(AccReport::IDC_TRADE_PL), books.realized));
    EXPECT_TRUE(
        ToTheCent(report.LabelText(AccReport::IDC_COMMISSION), books.commission - books.ecnFee));
    EXPECT_TRUE(ToTheCent(report.LabelText(AccReport::IDC_ECN), books.ecnFee));
    EXPECT_TRUE(ToTheCent(report.LabelText(AccReport::IDC_SEC), books.secFee));
    EXPECT_TRUE(ToTheCent(report.LabelText(AccReport::IDC_NASD), books.nasdFee));
    EXPECT_TRUE(ToTheCent(report.LabelText(AccReport::IDC_NET_PL), books.Net()));
    const Books roundTrip = BrokerBooksOf(kAccount, "XAC");
    const CGridCtrl& rows = *report.GetGrid();
    int xac = -1;
    for (int r = 1; r < rows.GetRowCount(); ++r)
        if (rows.GetItemText(r, 0) == "XAC")
            xac = r;
    ASSERT_GT(xac, 0) << report.Dump();
    EXPECT_EQ(rows.GetItemText(xac, 6), "0");
    EXPECT_TRUE(
        ToTheCent(rows.GetItemText(xac, AccReport::kPLColumn),
                  roundTrip.realized - roundTrip.ecnFee - roundTrip.secFee - roundTrip.nasdFee));
    Grab(frame, "-books-report");
}

TEST_F(BooksEndToEnd, AShortCoveredPastZeroKeepsOnePositionPerTypeAtEveryStep)
{
    // guards a buy to cover opening a second row ("100 @ 77.86" beside "-200 @ 35.5") and the
    // "-nan" cost of a position brought back to zero
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* positions = OpenFromMenu<wndPosition>(AppCommands::ID_POSITIONS);
    ASSERT_NE(positions, nullptr);
    ASSERT_TRUE(RunUntil([&] { return PositionRows(*positions, "XAB") == "-200 Short;"; }))
        << PositionRows(*positions, "XAB");

    struct Step
    {
        bool buy;
        int qty;
        double price;
        const char* rows;
        const char* shortPosition;
        const char* longPosition;
    } steps[] = {
        {true, 100, 40.00, "-100 Short;", "100@35.5000/-450.0000", "none"},
        {true, 200, 36.00, "100 Margin;", "0@0.0000/-500.0000", "100@36.0000/0.0000"},
        {false, 100, 37.00, "", "0@0.0000/-500.0000", "0@0.0000/100.0000"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.rows);
        ASSERT_NO_FATAL_FAILURE(Trade("XAB", step.buy, step.qty, step.price));
        EXPECT_EQ(BrokerPosition("XAB", BrokerBooks::kShort), step.shortPosition);
        EXPECT_EQ(BrokerPosition("XAB", BrokerBooks::kMargin), step.longPosition);
        EXPECT_TRUE(RunUntil([&] {
            return ClientPosition("XAB", 3) == step.shortPosition &&
                   ClientPosition("XAB", 2) == step.longPosition &&
                   PositionRows(*positions, "XAB") == step.rows;
        })) << ClientPosition("XAB", 3)
            << " " << ClientPosition("XAB", 2) << " " << PositionRows(*positions, "XAB");
        EXPECT_NEAR(GetAccount(kAccount)->Balance.RealizedPL, BrokerBooksOf(kAccount).realized,
                    1e-9);
    }
    EXPECT_EQ(positions->Dump().find("nan"), std::string::npos) << positions->Dump();
}

} // namespace
