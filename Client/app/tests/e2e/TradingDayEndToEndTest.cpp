// One trading day of ACC1001 in the running program against the simulated broker, then every
// window's figures against values worked out by hand. The market stands still at fixed quotes
// and previous closes; the orders go out from a montage's trade panel and the broker fills
// them at the prices the script gives. The day: an overnight long (XAA 400 at 20.00, close
// 20.50) sold in part, an overnight short (XAB 300 at 35.50, close 35.00) covered past zero, a
// buy filled in two parts (XAC), a day trade replaced, partly filled and cancelled (XAD), a buy
// cancelled unfilled, and an overnight option (2 contracts at 1.40, close 1.30). After the day
// the administrator's trade, ticket and position windows and the report export (the CSV files
// and the report database) are read the same way.
#include "AppFixture.h"
#include "CAccReportFrm.h"
#include "CAccReportWnd.h"
#include "CAdvComboBox.h"
#include "CGridCtrl.h"
#include "CMgmtGrid.h"
#include "CMsgLine.h"
#include "CPosMgmtDlg.h"
#include "CReportDlg.h"
#include "CTicketMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "CTradePanel.h"
#include "ReportExport.h"
#include "FileSave.h"
#include "TradePanelIds.h"
#include "WndAdmin.h"
#include "frmRiskCtrl.h"
#include "frmTrade.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "wndAccount.h"
#include "wndPosition.h"
#include "wndStatistic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr int32_t kDayAccount = 1001;

struct DayQuote
{
    const char* symbol;
    double bid, ask, last, close;
};

constexpr DayQuote kDayQuotes[] = {
    {"XAA", 21.00, 21.02, 21.01, 20.50},
    {"XAB", 34.00, 34.02, 34.01, 35.00},
    {"XAC", 9.10, 9.12, 9.11, 9.00},
    {"XAD", 15.00, 15.02, 15.01, 15.20},
};

class TradingDayEndToEnd : public AppFixture
{
protected:
    // The day's start: ACC1001 holds only the overnight positions above, with a balance of
    // 100,000 of equity and 200,000 of buying power, and the market stands at kDayQuotes.
    void StartDay()
    {
        brokerOptions.quoteRate = 0;
        extraConfig += "WNDACCOUNT:COLID:1,3,4,5,8,9,12,13,15,16,17,18,19,21,22\r\n"
                       "WNDPOSITION:NColSet0:1,2,3,5,6,7,8,9,14,\r\n"
                       "RISK:COLUMN:1,2,3,6,11,15,17,20,21,22,25,26,27,28,29,30\r\n";
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn(
            [this](simserver::FixtureBroker& fixture) {
                GrantAdministrator(fixture, kDayAccount);
                simserver::Market& market = broker->GetMarket();
                for (const DayQuote& q : kDayQuotes)
                {
                    // No size at the touch: only the fills the script makes happen.
                    market.SetTouch(q.symbol, q.bid, q.ask, 0, 0);
                    market.SetDay(q.symbol, q.last, q.close);
                }
                m_option = market.Chain("XAA").front().symbol;
                simserver::OptionDay day;
                day.bid = 1.50;
                day.ask = 1.60;
                day.last = 1.55;
                day.prevClose = 1.30;
                market.SetOptionDay(m_option, day);
                Prepare(fixture);
            },
            "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccount(kDayAccount) != nullptr; }));
    }

    void Prepare(simserver::FixtureBroker& fixture)
    {
        auto other = [](const auto& r) { return r.account != kDayAccount; };
        std::erase_if(fixture.positions,
                      [](const simserver::SimPosition& p) { return p.accountId == kDayAccount; });
        std::erase_if(fixture.orders, [&](const auto& o) { return !other(o); });
        std::erase_if(fixture.trades, [&](const auto& t) { return !other(t); });
        std::erase_if(fixture.tickets, [&](const auto& k) { return !other(k); });
        auto overnight = [&](const std::string& symbol, uint8_t type, int32_t shares, double cost) {
            simserver::SimPosition p;
            p.accountId = kDayAccount;
            p.symbol = symbol;
            p.type = type;
            p.initShares = p.shares = shares;
            p.avgCost = p.double5 = cost;
            fixture.positions.push_back(p);
        };
        overnight("XAA", 2, 400, 20.00);
        overnight("XAB", 3, 300, 35.50);
        overnight(m_option, 2, 2, 1.40);
        for (simserver::SimBalance& b : fixture.balances)
        {
            if (b.accountId != kDayAccount)
                continue;
            b = simserver::SimBalance{};
            b.accountId = kDayAccount;
            b.amounts[1] = b.amounts[6] = 200000;
            b.amounts[2] = b.amounts[7] = 100000;
            b.amounts[3] = b.amounts[4] = b.amounts[9] = b.amounts[10] = 100000;
        }
    }

    // A montage on ACC1001 with its account locked.
    void OpenMontage()
    {
        ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        m_montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
        CTradePanel& panel = *m_montage->GetTradePanel();
        panel.SetCheck(tradepanel::kIdLockAccount, true);
    }

    // Runs the trade panel's script on symbol once the panel shows the symbol's quote; the
    // broker's id of the order it sent (0 when none went).
    int32_t Send(const char* symbol, const std::string& script)
    {
        CTradePanel& panel = *m_montage->GetTradePanel();
        if (m_symbol != symbol)
        {
            m_montage->SetSymbol(symbol);
            m_symbol = symbol;
            const std::string shown = std::string(symbol) + " Bid:";
            EXPECT_TRUE(RunUntil([&] {
                return panel.HasRoute("SIMX") && panel.GetMsgLine()->GetText().rfind(shown, 0) == 0;
            })) << panel.GetMsgLine()->GetText();
            dynamic_cast<CAdvComboBox*>(panel.Item(tradepanel::kIdAccount))
                ->SelectString(-1, "ACC1001");
            panel.OnAccountChange();
        }
        const size_t before = NewOrders().size();
        Run(script);
        if (!RunUntil([&] { return NewOrders().size() > before; }))
        {
            ADD_FAILURE() << script << ": " << panel.GetMsgLine()->GetText();
            return 0;
        }
        int32_t id = 0;
        EXPECT_TRUE(RunUntil([&] {
            broker->OrderServer()->Run([&] {
                for (const auto& [orderId, o] : broker->Orders()->Orders())
                    if (o.account == kDayAccount && o.symbol == symbol)
                        id = std::max(id, orderId);
            });
            const st_Order* stored = id ? GetOrder(id) : nullptr;
            return stored != nullptr && stored->IsOpen();
        }));
        return id;
    }

    // The panel runs the statements of a script one by one, as a hotkey does.
    void Run(const std::string& script)
    {
        size_t from = 0;
        while (from <= script.size())
        {
            const size_t end = std::min(script.find(';', from), script.size());
            m_montage->GetTradePanel()->RunScript(script.substr(from, end - from).c_str());
            from = end + 1;
        }
    }

    // The broker fills shares of the order at price; the program has the trades then.
    void Fill(int32_t order, int32_t shares, double price, int tradesAfter)
    {
        bool filled = false;
        broker->OrderServer()->Run(
            [&] { filled = broker->Orders()->FillOrder(order, shares, price); });
        ASSERT_TRUE(filled) << order;
        ASSERT_TRUE(RunUntil([&] { return AccountTrades() == tradesAfter; })) << AccountTrades();
    }

    static int AccountTrades()
    {
        int count = 0;
        for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
            count += node->value->Account == kDayAccount ? 1 : 0;
        return count;
    }

    static int RowWith(CGridCtrl* grid, int col, const std::string& text)
    {
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, col) == text)
                return row;
        return -1;
    }

    static int RiskColumn(frmRiskCtrl* wnd, int id)
    {
        for (int col = 0; col < wnd->AccountGrid()->GetColumnCount(); ++col)
            if (wnd->AccountGrid()->GetItemData(0, col) == id)
                return col;
        return -1;
    }

    // Trade > Report: executions and tickets as CSV files and the report database, into out.
    void ExportReport(const std::string& out)
    {
        bool ran = false;
        prompts.AnswerModal(IDCANCEL, [&](void* modal) {
            ran = true;
            auto& dialog = *static_cast<CReportDlg*>(static_cast<QDialog*>(modal));
            for (int id : {CReportDlg::IDC_TRADES, CReportDlg::IDC_TICKETS, CReportDlg::IDC_CSV,
                           CReportDlg::IDC_DATABASE})
                static_cast<QCheckBox*>(dialog.Item(id))->setChecked(true);
            auto* path = static_cast<QLineEdit*>(dialog.Item(CReportDlg::IDC_PATH));
            path->selectAll();
            QTest::keyClicks(path, QString::fromStdString(out));
            static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_EXPORT))->click();
            EXPECT_TRUE(RunUntil([&] {
                return !dialog.IsExporting() && dialog.Item(CReportDlg::IDC_EXPORT)->isEnabled();
            }));
            static_cast<QPushButton*>(dialog.Item(CReportDlg::IDC_QUIT))->click();
        });
        ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(CReportDlg::ID_TRADE_REPORT));
        ASSERT_TRUE(ran);
    }

    // The rows of ACC1001 (column 3) of an exported CSV file, their fields split.
    static std::vector<std::vector<std::string>> DayRows(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(platform::LoadFile(path, bytes)) << path;
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(bytes);
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line))
        {
            std::vector<std::string> fields;
            std::istringstream cells(line.substr(0, line.size() - 1)); // less the CR
            for (std::string cell; std::getline(cells, cell, ',');)
                fields.push_back(cell);
            if (fields.size() > 3 && fields[3] == "ACC1001")
                rows.push_back(fields);
        }
        return rows;
    }

    // What the sqlite3 program answers to sql over the database: a line a row, "|" between
    // fields.
    static std::vector<std::string> Query(const std::string& db, const std::string& sql)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QString::fromStdString(db), QString::fromStdString(sql)});
        EXPECT_TRUE(sqlite.waitForFinished(30000));
        EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
        std::vector<std::string> lines;
        std::istringstream in(sqlite.readAllStandardOutput().toStdString());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // A management window opened from its menu command.
    template <class Wnd> static Wnd* OpenAdmin(int command)
    {
        ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(command));
        const auto open = CWndFrm::GetRegistered(&Wnd::kClass);
        return open.empty() ? nullptr : static_cast<Wnd*>(open.back());
    }

    // The cells of ids in the rows of a management grid whose column accountCol reads ACC1001,
    // each row's joined by '|', sorted.
    static std::vector<std::string> AdminRows(CGridCtrl& grid, int accountCol,
                                              std::vector<int> ids)
    {
        std::vector<std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemText(row, accountCol) != "ACC1001")
                continue;
            std::string text;
            for (int id : ids)
                text += (text.empty() ? "" : "|") + grid.GetItemText(row, id);
            rows.push_back(text);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::string m_option;
    frmTrade* m_montage = nullptr;
    std::string m_symbol;
};

} // namespace

TEST_F(TradingDayEndToEnd, EveryWindowShowsTheDaysFiguresToTheCent)
{
    ASSERT_NO_FATAL_FAILURE(StartDay());
    ASSERT_NO_FATAL_FAILURE(OpenMontage());
    auto* accounts = OpenFromMenu<wndAccount>(AppCommands::ID_ACCOUNTS);
    auto* positions = OpenFromMenu<wndPosition>(AppCommands::ID_POSITIONS);
    ASSERT_TRUE(accounts && positions);

    // XAC: a buy of 300 at 9.10 filled in two parts.
    const int32_t xac = Send("XAC", "ROUTE=SIMX;PRICE=9.10;SHARE=300;BUY");
    ASSERT_NE(xac, 0);
    ASSERT_NO_FATAL_FAILURE(Fill(xac, 100, 9.10, 1));
    ASSERT_NO_FATAL_FAILURE(Fill(xac, 200, 9.10, 2));
    // A buy of XAC that is cancelled unfilled.
    const int32_t unfilled = Send("XAC", "ROUTE=SIMX;PRICE=8.00;SHARE=100;BUY");
    ASSERT_NE(unfilled, 0);
    m_montage->GetTradePanel()->RunScript("CXL ALLSYMB");
    ASSERT_TRUE(RunUntil([&] { return !GetOrder(unfilled)->IsOpen(); }));
    // XAA: 200 of the overnight long sold at 21.50.
    const int32_t xaa = Send("XAA", "ROUTE=SIMX;PRICE=21.50;SHARE=200;SELL");
    ASSERT_NE(xaa, 0);
    ASSERT_NO_FATAL_FAILURE(Fill(xaa, 200, 21.50, 3));
    // XAB: a buy of 400 at 34.50 covers the short 300 and buys 100: two executions.
    const int32_t xab = Send("XAB", "ROUTE=SIMX;PRICE=34.50;SHARE=400;BUY");
    ASSERT_NE(xab, 0);
    ASSERT_NO_FATAL_FAILURE(Fill(xab, 400, 34.50, 5));
    // XAD: a buy of 200 at 15.00 replaced at 15.02, 120 filled, the rest cancelled, then the
    // 120 sold at 15.10.
    const int32_t first = Send("XAD", "ROUTE=SIMX;PRICE=15.00;SHARE=200;BUY");
    ASSERT_NE(first, 0);
    // The whole order is typed again: the symbol's market may arrive after the order went out
    // and set the order box to that market's defaults.
    Run("ROUTE=SIMX;PRICE=15.02;SHARE=200;REPLACE");
    int32_t replaced = 0;
    ASSERT_TRUE(RunUntil([&] {
        broker->OrderServer()->Run([&] {
            for (const auto& [orderId, o] : broker->Orders()->Orders())
                if (o.origOrderId == first)
                    replaced = orderId;
        });
        return replaced != 0 && GetOrder(replaced) != nullptr && GetOrder(replaced)->IsOpen();
    })) << m_montage->GetTradePanel()->GetMsgLine()->GetText();
    ASSERT_NO_FATAL_FAILURE(Fill(replaced, 120, 15.02, 6));
    m_montage->GetTradePanel()->RunScript("CXL ALLSYMB");
    ASSERT_TRUE(RunUntil([&] { return !GetOrder(replaced)->IsOpen(); }));
    const int32_t sale = Send("XAD", "ROUTE=SIMX;PRICE=15.10;SHARE=120;SELL");
    ASSERT_NE(sale, 0);
    ASSERT_NO_FATAL_FAILURE(Fill(sale, 120, 15.10, 7));

    // The balance the broker sent last: no working order holds anything now.
    st_Account* account = GetAccount(kDayAccount);
    ASSERT_TRUE(RunUntil([&] { return account->Balance.Tickets == 7; }));
    ASSERT_TRUE(RunUntil([&] {
        const st_Option* option = GetOption(m_option.c_str(), 0);
        return option != nullptr && option->bid > 0;
    })) << "the option's quote";

    // Worked out by hand. Fills (commission 0.005 a share, at least 1.00; each fill rested, so
    // a rebate of 0.002 a share; sales pay 25.7 per million of value and 0.0001 a share):
    //   XAC B 100 @ 9.10   comm 1.00  ecn -0.20
    //   XAC B 200 @ 9.10   comm 1.00  ecn -0.40
    //   XAA S 200 @ 21.50  comm 1.00  ecn -0.40  sec 0.11051    nasd 0.02   realized 300.00
    //   XAB BC 300 @ 34.50 comm 1.50  ecn -0.60                              realized 300.00
    //   XAB B 100 @ 34.50  comm 1.00  ecn -0.20
    //   XAD B 120 @ 15.02  comm 1.00  ecn -0.24
    //   XAD S 120 @ 15.10  comm 1.00  ecn -0.24  sec 0.0465684  nasd 0.012  realized 9.60
    // Commission with venue fees 7.50 - 2.28 = 5.22; sell fees 0.1570784 + 0.032.
    // Net P/L 609.60 - 5.22 - 0.1570784 - 0.032 = 604.1909216.
    // Day's change from the closes: XAA (21.50-20.50)x200 + (21.00-20.50)x200 = 300; XAB
    // (35.00-34.50)x300 + (34.00-34.50)x100 = 100; XAC (9.10-9.10)x300 = 0; XAD
    // (15.10-15.02)x120 = 9.60; option (1.50-1.30)x2x100 = 40: 449.60, less 5.4090784 of
    // charges: equity 100,444.1909216, P/L 444.19.
    // Unrealized at the bid: XAA 200, XAB -50, XAC 0, option 20: 170. Against the closes:
    // XAA 100, XAB -100, XAC 30, option 40: 70. Market value 4200 + 3400 + 2730 + 300.
    // Buying power 200,000 less what the fills opened and charged, plus what they closed and
    // realized: 209,074.1909216; held by orders 0.
    // The row as the broker's next balance rewrites it, with every quote in.
    accounts->UpdateAccountRow(nullptr, 0, &account->Balance, 0xFFFF);
    EXPECT_EQ(Cells(*accounts, RowWith(accounts->GetGrid(), accounts->ColumnOf(1), "ACC1001"),
                    {3, 4, 5, 8, 9, 12, 13, 15, 16, 17, 18, 19, 21, 22}),
              "609.60|170.00|209074.19|7|1140|-2.28|100000.00|0.00|0.16|0.03|7.50|604.19|444.19|"
              "70.00");

    // Positions: shares, realized, unrealized, bid, ask, day's unrealized.
    auto position = [&](const std::string& symbol) {
        for (int row = 1; row < positions->GetGrid()->GetRowCount(); ++row)
            if (Cells(*positions, row, {1, 2}) == symbol + "|ACC1001")
                return Cells(*positions, row, {3, 5, 6, 7, 8, 14});
        return std::string("(none)");
    };
    EXPECT_EQ(position("XAA"), "200|300.00|200.00|21|21.02|100.00");
    EXPECT_EQ(position("XAB"), "100|0.00|-50.00|34|34.02|-100.00");
    EXPECT_EQ(position("XAC"), "300|0.00|0.00|9.1|9.12|30.00");
    EXPECT_EQ(position(m_option), "2|0.00|20.00|1.5|1.6|40.00");
    EXPECT_EQ(position("XAD"), "(none)") << "flat positions are not shown";

    // The risk window's row of ACC1001, and a SUMMARY that is the sum of the rows shown.
    frmRiskCtrl* risk = OpenRiskMonitor();
    ASSERT_NE(risk, nullptr);
    risk->Refresh();
    const int riskRow = RowWith(risk->AccountGrid(), 1, "ACC1001");
    ASSERT_GT(riskRow, 0);
    std::string riskCells;
    for (int id : {3, 6, 11, 15, 17, 20, 21, 22, 25, 26, 27, 28, 29, 30})
        riskCells += risk->AccountGrid()->GetItemText(riskRow, RiskColumn(risk, id)) + "|";
    EXPECT_EQ(riskCells, "100444.19|10630.00|444.19|209074.19|7|-2.28|0.16|0.03|0.00|1140|7.50|"
                         "604.19|609.60|170.00|");
    const int summary = risk->AccountGrid()->GetRowCount() - 1;
    EXPECT_EQ(risk->AccountGrid()->GetItemText(summary, 0), "SUMMARY");
    for (int id : {3, 6, 11, 15, 28})
    {
        const int col = RiskColumn(risk, id);
        double sum = 0;
        for (int row = 1; row < summary; ++row)
            sum += std::atof(risk->AccountGrid()->GetItemText(row, col).c_str());
        EXPECT_NEAR(std::atof(risk->AccountGrid()->GetItemText(summary, col).c_str()), sum,
                    0.005 * summary)
            << id;
    }

    // The P/L report: rows by symbol, the total and the labels.
    CommandRegistry::Get().RunScript("ShowAccount ACC1001", app->GetMainFrame());
    CAccReportFrm* reportFrame = nullptr;
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        if (auto* frm = dynamic_cast<CAccReportFrm*>(wnd); frm && frm->GetAccountId() == kDayAccount)
            reportFrame = frm;
    ASSERT_NE(reportFrame, nullptr);
    CAccReportWnd* report = reportFrame->GetReport();
    report->BuildReport();
    CGridCtrl* grid = report->GetGrid();
    std::string rows;
    for (int row = 1; row < grid->GetRowCount(); ++row)
    {
        for (int col : {0, 1, 2, 4, 6, 7, 8, 9, 10})
            rows += grid->GetItemText(row, col) + (col == 10 ? "\n" : "|");
    }
    EXPECT_EQ(rows, m_option + "|0|0|0|2|1.500|20.00|2|1.400\n"
                               "XAA|1|0|200|200|21.000|500.27|400|20.000\n"
                               "XAB|2|400|0|100|34.000|250.80|-300|35.500\n"
                               "XAC|2|300|0|300|9.100|0.60|0|0.000\n"
                               "XAD|2|120|120|0|15.020|10.02|0|0.000\n"
                               "TOTAL|7|820|320|||781.69||\n");
    std::string labels;
    for (int id :
         {AccReport::IDC_EQUITY, AccReport::IDC_BP, AccReport::IDC_SYMBOLS, AccReport::IDC_TICKETS,
          AccReport::IDC_SHARES, AccReport::IDC_SEC, AccReport::IDC_NASD, AccReport::IDC_COMMISSION,
          AccReport::IDC_ECN, AccReport::IDC_TRADE_PL, AccReport::IDC_NET_PL})
        labels += report->LabelText(id) + "|";
    EXPECT_EQ(labels, "100,444.19|209,074.19|5|7|1,140|0.16|0.03|7.50|-2.28|609.60|604.19|");

    // Statistics, P/L by position: shares, realized, venue fees, realized less venue fees.
    auto* statistic = OpenFromMenu<wndStatistic>(AppCommands::ID_STATISTIC);
    ASSERT_NE(statistic, nullptr);
    statistic->GetCombo()->setCurrentIndex(statistic->GetCombo()->findText("1:P/L by position"));
    statistic->RunReport();
    std::map<std::string, std::string> stats;
    for (int row = 1; row < statistic->GetGrid()->GetRowCount(); ++row)
    {
        CGridCtrl* g = statistic->GetGrid();
        if (g->GetItemText(row, 0) == "ACC1001")
            stats[g->GetItemText(row, 1)] = g->GetItemText(row, 2) + "|" + g->GetItemText(row, 3) +
                                            "|" + g->GetItemText(row, 4) + "|" +
                                            g->GetItemText(row, 5);
    }
    EXPECT_EQ(stats["XAA"], "200|300.00|-0.40|300.40");
    EXPECT_EQ(stats["XAB"], "400|300.00|-0.80|300.80");
    EXPECT_EQ(stats["XAC"], "300|0.00|-0.60|0.60");
    EXPECT_EQ(stats["XAD"], "240|9.60|-0.48|10.08");
    EXPECT_EQ(stats[m_option], "0|0.00|0.00|0.00");

    // Tickets as the ticket window types them, and as the report database files them.
    std::vector<std::string> tickets;
    for (auto* node = TicketStore.GetFirst(); node; node = TicketStore.GetNext(node))
    {
        const st_Ticket& k = *node->value;
        if (k.Account != kDayAccount)
            continue;
        const st_Trade* trade = nullptr;
        for (auto* t = TradeStore.GetFirst(); t; t = TradeStore.GetNext(t))
            if (t->value->TradeID == k.TradeID)
                trade = t->value;
        ASSERT_NE(trade, nullptr);
        EXPECT_EQ(k.TicketInt5, trade->OrderID);
        EXPECT_DOUBLE_EQ(k.RouteFee, trade->GetEcnFee());
        // The report database's commission is the broker's, without the venue fee.
        const ReportDb::Row row = rstRptTicket::MakeRow(k);
        char text[96];
        std::snprintf(text, sizeof text, "%.*s %s %d short %s comm %.2f",
                      static_cast<int>(strnlen(k.symb, sizeof k.symb)), k.symb, k.GetSideText(),
                      k.qty, std::get<std::string>(row[15]).c_str(), std::get<double>(row[3]));
        tickets.push_back(text);
    }
    std::sort(tickets.begin(), tickets.end());
    EXPECT_EQ(tickets, (std::vector<std::string>{
                           "XAA S 200 short N comm 1.00", "XAB B 100 short N comm 1.00",
                           "XAB BC 300 short N comm 1.50", "XAC B 100 short N comm 1.00",
                           "XAC B 200 short N comm 1.00", "XAD B 120 short N comm 1.00",
                           "XAD S 120 short N comm 1.00"}));

    // The orders by name, for the records that carry an order id.
    const std::map<std::string, std::string> orderName = {
        {std::to_string(xac), "xac"},      {std::to_string(xaa), "xaa"},
        {std::to_string(xab), "xab"},      {std::to_string(replaced), "xad"},
        {std::to_string(sale), "xad sale"}};
    auto named = [&](const std::string& id) {
        const auto found = orderName.find(id);
        return found != orderName.end() ? found->second : "order " + id;
    };

    // The administrator's windows. Trades: order, side, symbol, quantity, price, status, the
    // broker's commission, venue fee, realized P/L. A ticket's commission is all the execution
    // was charged, its venue fee included.
    auto* adminTrades = OpenAdmin<WndAdminTrade>(32873);
    auto* adminTickets = OpenAdmin<WndAdminTicket>(32871);
    auto* adminPositions = OpenAdmin<WndAdminPosition>(32866);
    ASSERT_TRUE(adminTrades && adminTickets && adminPositions);
    adminTrades->GetPanel()->GetButton(CTradeMgmtDlg::IDC_FILTER)->click();
    std::vector<std::string> tradeRows;
    for (const std::string& row : AdminRows(*adminTrades->GetPanel()->GetGrid(), 10,
                                            {18, 3, 4, 5, 6, 11, 13, 19, 20}))
        tradeRows.push_back(named(row.substr(0, row.find('|'))) + row.substr(row.find('|')));
    std::sort(tradeRows.begin(), tradeRows.end());
    EXPECT_EQ(tradeRows, (std::vector<std::string>{
                             "xaa|S|XAA|200|21.5|Open|1|-0.40|300.00",
                             "xab|B|XAB|100|34.5|Open|1|-0.20|0.00",
                             "xab|B|XAB|300|34.5|Open|1.5|-0.60|300.00",
                             "xac|B|XAC|100|9.1|Open|1|-0.20|0.00",
                             "xac|B|XAC|200|9.1|Open|1|-0.40|0.00",
                             "xad sale|S|XAD|120|15.1|Open|1|-0.24|9.60",
                             "xad|B|XAD|120|15.02|Open|1|-0.24|0.00",
                         }));
    CTicketMgmtDlg& ticketPanel = *adminTickets->GetPanel();
    ticketPanel.GetButton(CTicketMgmtDlg::IDC_REFRESH)->click();
    ASSERT_TRUE(RunUntil(
        [&] { return AdminRows(*ticketPanel.GetGrid(), 2, {13}).size() == 7; }));
    ticketPanel.GetButton(CTicketMgmtDlg::IDC_FILTER)->click();
    std::vector<std::string> ticketRows;
    for (const std::string& row :
         AdminRows(*ticketPanel.GetGrid(), 2, {13, 4, 5, 6, 7, 10, 11}))
        ticketRows.push_back(named(row.substr(0, row.find('|'))) + row.substr(row.find('|')));
    std::sort(ticketRows.begin(), ticketRows.end());
    const std::vector<std::string> dayTickets = {
        "xaa|S|XAA|200|21.5|0.6|-0.4",      "xab|BC|XAB|300|34.5|0.9|-0.6",
        "xab|B|XAB|100|34.5|0.8|-0.2",      "xac|B|XAC|100|9.1|0.8|-0.2",
        "xac|B|XAC|200|9.1|0.6|-0.4",       "xad sale|S|XAD|120|15.1|0.76|-0.24",
        "xad|B|XAD|120|15.02|0.76|-0.24",
    };
    EXPECT_EQ(ticketRows, dayTickets);
    // Positions, flat ones included: symbol, type, initial and current shares, average cost,
    // realized, unrealized at the bid, bid, ask.
    adminPositions->GetPanel()->GetCheck(CPosMgmtDlg::IDC_CLOSED)->setChecked(true);
    adminPositions->GetPanel()->GetButton(CPosMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(AdminRows(*adminPositions->GetPanel()->GetGrid(), 1,
                        {2, 3, 4, 5, 7, 8, 9, 10, 11}),
              (std::vector<std::string>{
                  m_option + "|Margin|2|2|1.4|0|20|1.5|1.6",
                  "XAA|Margin|400|200|20|300|200|21|21.02",
                  "XAB|Margin|0|100|34.5|0|-50|34|34.02",
                  "XAB|Short|-300|0|0|300|0|34|34.02",
                  "XAC|Margin|0|300|9.1|0|0|9.1|9.12",
                  "XAD|Margin|0|0|0|9.6|0|15|15.02",
              }));

    // The report export. Trades.csv: order, trader, account, route, side, short, market,
    // symbol, quantity, price, and a time.
    const std::string out = folder / "report";
    const size_t messages = prompts.Messages().size();
    ASSERT_NO_FATAL_FAILURE(ExportReport(out));
    EXPECT_EQ(prompts.Messages().size(), messages) << prompts.Messages().back();
    std::map<std::string, std::string> orderOfTrade;
    std::vector<std::string> csvTrades;
    for (const auto& f : DayRows(out + "/Trades.csv"))
    {
        ASSERT_EQ(f.size(), 15u);
        orderOfTrade[f[0]] = named(f[1]);
        csvTrades.push_back(named(f[1]) + "|" + f[2] + "|" + f[3] + "|" + f[5] + "|" + f[8] +
                            "|" + f[9] + "|" + f[10] + "|" + f[11] + "|" + f[12] + "|" + f[13]);
        EXPECT_EQ(f[14].size(), 17u) << f[14];
    }
    std::sort(csvTrades.begin(), csvTrades.end());
    EXPECT_EQ(csvTrades, (std::vector<std::string>{
                             "xaa|admin1|ACC1001|SIMX|S|N|Lmt|XAA|200|21.5",
                             "xab|admin1|ACC1001|SIMX|B|N|Lmt|XAB|100|34.5",
                             "xab|admin1|ACC1001|SIMX|B|N|Lmt|XAB|300|34.5",
                             "xac|admin1|ACC1001|SIMX|B|N|Lmt|XAC|100|9.1",
                             "xac|admin1|ACC1001|SIMX|B|N|Lmt|XAC|200|9.1",
                             "xad sale|admin1|ACC1001|SIMX|S|N|Lmt|XAD|120|15.1",
                             "xad|admin1|ACC1001|SIMX|B|N|Lmt|XAD|120|15.02",
                         }));
    // Tickets.csv: the trade's order, side, short, symbol, quantity, price, commission, venue
    // fee.
    std::vector<std::string> csvTickets;
    for (const auto& f : DayRows(out + "/Tickets.csv"))
    {
        ASSERT_EQ(f.size(), 17u);
        csvTickets.push_back(orderOfTrade[f[1]] + "|" + f[8] + "|" + f[9] + "|" + f[11] + "|" +
                             f[12] + "|" + f[13] + "|" + f[14] + "|" + f[15]);
    }
    std::sort(csvTickets.begin(), csvTickets.end());
    EXPECT_EQ(csvTickets, (std::vector<std::string>{
                              "xaa|S|N|XAA|200|21.5|0.6|-0.4",
                              "xab|B|N|XAB|100|34.5|0.8|-0.2",
                              "xab|B|N|XAB|300|34.5|0.9|-0.6",
                              "xac|B|N|XAC|100|9.1|0.8|-0.2",
                              "xac|B|N|XAC|200|9.1|0.6|-0.4",
                              "xad sale|S|N|XAD|120|15.1|0.76|-0.24",
                              "xad|B|N|XAD|120|15.02|0.76|-0.24",
                          }));

    // Report.db. rpttrades: the order, side, short, margin type, symbol, quantity, price, the
    // commissions of the trade's tickets, realized P/L (bidprice), venue fee (askprice), and
    // whether the trade is open.
    const std::string db = out + "/Report.db";
    std::vector<std::string> dbTrades;
    for (const std::string& row :
         Query(db, "select orderid, Buy, Short, mtype, secsym, qty, printf('%.2f', Price),"
                   " printf('%.2f', Commision), printf('%.2f', bidprice),"
                   " printf('%.2f', askprice), ststatus from rpttrades"
                   " where staccid = 'ACC1001'"))
        dbTrades.push_back(named(row.substr(0, row.find('|'))) + row.substr(row.find('|')));
    std::sort(dbTrades.begin(), dbTrades.end());
    EXPECT_EQ(dbTrades, (std::vector<std::string>{
                            "xaa|S|N|2|XAA|200|21.50|0.60|300.00|-0.40|O",
                            "xab|B|N|2|XAB|100|34.50|0.80|0.00|-0.20|O",
                            "xab|B|N|2|XAB|300|34.50|0.90|300.00|-0.60|O",
                            "xac|B|N|2|XAC|100|9.10|0.80|0.00|-0.20|O",
                            "xac|B|N|2|XAC|200|9.10|0.60|0.00|-0.40|O",
                            "xad sale|S|N|2|XAD|120|15.10|0.76|9.60|-0.24|O",
                            "xad|B|N|2|XAD|120|15.02|0.76|0.00|-0.24|O",
                        }));
    // rpttickets: the order, side, short, symbol, quantity, price, the broker's commission
    // and the venue fee apart.
    std::vector<std::string> dbTickets;
    for (const std::string& row :
         Query(db, "select Orderid, Buy, Short, secsym, qty, printf('%.2f', Price),"
                   " printf('%.2f', Commision), printf('%.2f', EcnFee) from rpttickets"
                   " where staccid = 'ACC1001'"))
        dbTickets.push_back(named(row.substr(0, row.find('|'))) + row.substr(row.find('|')));
    std::sort(dbTickets.begin(), dbTickets.end());
    EXPECT_EQ(dbTickets, (std::vector<std::string>{
                             "xaa|S|N|XAA|200|21.50|1.00|-0.40",
                             "xab|B|N|XAB|100|34.50|1.00|-0.20",
                             "xab|B|N|XAB|300|34.50|1.50|-0.60",
                             "xac|B|N|XAC|100|9.10|1.00|-0.20",
                             "xac|B|N|XAC|200|9.10|1.00|-0.40",
                             "xad sale|S|N|XAD|120|15.10|1.00|-0.24",
                             "xad|B|N|XAD|120|15.02|1.00|-0.24",
                         }));
    // The day's totals as the account window shows them: commission 7.50, venue fees -2.28,
    // realized 609.60, 1,140 shares.
    EXPECT_EQ(Query(db, "select printf('%.2f|%.2f|%d', sum(Commision), sum(EcnFee), sum(qty))"
                        " from rpttickets where staccid = 'ACC1001';"
                        " select printf('%.2f', sum(bidprice)) from rpttrades"
                        " where staccid = 'ACC1001'"),
              (std::vector<std::string>{"7.50|-2.28|1140", "609.60"}));
}
