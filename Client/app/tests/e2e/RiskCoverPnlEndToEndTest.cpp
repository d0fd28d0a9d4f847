// The risk window's margin calculator and position covering, and the per-account P/L minute
// histories, in the running program against the simulated broker. admin1 covers ACC1001's XAA:
// the broker hears the cancel of the open buy 9001 first, then a sell of the whole position at
// the bid on the chosen route, fills it against its market and the window shows it flat.
#include "AppFixture.h"
#include "CAccPnlHistory.h"
#include "CGridCtrl.h"
#include "CMarginCalcDlg.h"
#include "CSelectRouteDlg.h"
#include "CSymbolData.h"
#include "ChartView.h"
#include "DlgItem.h"
#include "MarginCalc.h"
#include "QtChartEngine.h"
#include "frmChart.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class RiskCoverPnlEndToEnd : public AppFixture
{
protected:
    // admin1 logs on with an entry of his own on ACC1001 that lets him trade it, and ACC1001's
    // XAA has realized P/L of the day.
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn(
            [](simserver::FixtureBroker& fixture) {
                GrantAdministrator(fixture, 1001);
                for (auto& p : fixture.positions)
                    if (p.accountId == 1001 && p.symbol == "XAA")
                        p.realized = 125;
            },
            "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    }
    static int DetailRow(frmRiskCtrl* wnd, const char* symbol)
    {
        for (int row = 1; row < wnd->DetailGrid()->GetRowCount(); ++row)
        {
            std::string text = wnd->DetailGrid()->GetItemText(row, 0);
            if (text == symbol || text == std::string("*") + symbol)
                return row;
        }
        return -1;
    }
    // What the order server heard, as its log describes each request, in order.
    std::vector<std::string> OrderRequests() const
    {
        std::vector<std::string> texts;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            if (r.type == 1020 && (r.text.rfind("cancel", 0) == 0 || r.text.rfind("new", 0) == 0))
                texts.push_back(r.text);
        }
        return texts;
    }
    template <class T> T Broker(const std::function<T()>& read)
    {
        T value{};
        broker->OrderServer()->Run([&] { value = read(); });
        return value;
    }
    int BrokerShares(int32_t account, const char* symbol)
    {
        return Broker<int>([&] {
            int shares = -1;
            for (const simserver::SimPosition& p : broker->Orders()->Positions())
                if (p.accountId == account && p.symbol == symbol && p.type == 2)
                    shares = p.shares;
            return shares;
        });
    }
};

template <class Widget> Widget* DlgItemOf(QWidget* dialog, int id)
{
    return qobject_cast<Widget*>(controls::GetDlgItem(dialog, id));
}

TEST_F(RiskCoverPnlEndToEnd, CalculatorAndCoverActOnTheBrokersAccount)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    frmRiskCtrl* wnd = OpenRiskMonitor();
    ASSERT_NE(wnd, nullptr);
    st_Account* account = GetAccountByName("ACC1001");
    ASSERT_NE(account, nullptr);
    const int id = account->AccountId;
    // The bulk feed prices XAA.
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* xaa = GetSymbol("XAA", 0);
        return xaa != nullptr && xaa->m_bid > 0;
    }));

    // Calculator on ACC1001's row.
    int row = -1;
    for (int r = 1; r <= wnd->LastAccountRow(); ++r)
        if (wnd->AccountGrid()->GetItemText(r, 1) == "ACC1001")
            row = r;
    ASSERT_GT(row, 0);
    wnd->Refresh();
    std::vector<std::string> expected;
    QStringList shown;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CMarginCalcDlg*>(dialog);
        ASSERT_TRUE(margincalc::Calculate(id, expected));
        for (int i = 0; i < dlg->Lines()->count(); ++i)
            shown << dlg->Lines()->item(i)->text();
        Grab(dlg, "-margincalc");
    });
    wnd->MenuItems(wnd->AccountGrid(), row, 1);
    wnd->OnCommand(frmRiskCtrl::ID_CALCULATOR);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(shown.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].toStdString(), expected[i]);
    EXPECT_EQ(shown[0].toStdString().rfind("InitReq:", 0), 0u);

    // Cover XAA: the first route, aggressively, and Yes.
    wnd->ShowDetail(id, true);
    const int xaa = DetailRow(wnd, "XAA");
    ASSERT_GT(xaa, 0);
    wnd->DetailGrid()->SetSelectedRange(xaa, 0, xaa, 0);
    std::string route;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CSelectRouteDlg*>(dialog);
        auto* routes = DlgItemOf<QComboBox>(dlg, CSelectRouteDlg::IDC_ROUTES);
        ASSERT_GT(routes->count(), 0);
        routes->setCurrentIndex(0);
        route = routes->currentText().toStdString();
        DlgItemOf<QComboBox>(dlg, CSelectRouteDlg::IDC_STRATEGY)
            ->setCurrentIndex(CSelectRouteDlg::kAggressively);
        DlgItemOf<QPushButton>(dlg, IDOK)->click();
    });
    prompts.Answer(IDYES);
    broker->OrderServer()->ClearRequests();
    // The risk window's bulk quotes keep moving the bid: the order goes at one of the bids
    // the symbol held while it was made.
    const CSymbolData* quote = GetSymbol("XAA", 0);
    std::set<double> bids{quote->m_bid};
    wnd->MenuItems(wnd->DetailGrid(), xaa, 0);
    wnd->OnCommand(frmRiskCtrl::ID_COVER);
    ASSERT_TRUE(wnd->IsCoverTimerActive());
    EXPECT_EQ(prompts.Records().back().text,
              "Do you want to cover all selected positions on " + route + " ?");

    ASSERT_TRUE(RunUntil(
        [&] {
            bids.insert(quote->m_bid);
            return OrderRequests().size() >= 2;
        },
        20s));
    // The run ends at the tick after the send; five settling refreshes follow.
    ASSERT_TRUE(RunUntil([&] { return !wnd->IsCoverTimerActive(); }, 20s));
    EXPECT_TRUE(wnd->IsSettleTimerActive());
    const std::vector<std::string> requests = OrderRequests();
    EXPECT_EQ(requests[0], "cancel order 9001 qty 0");
    EXPECT_NE(requests[1].find("sell 500 XAA"), std::string::npos) << requests[1];
    const auto sent = Broker<simserver::SimOrder>([&] {
        simserver::SimOrder last;
        for (const auto& [orderId, order] : broker->Orders()->Orders())
            if (order.account == id && order.symbol == "XAA" && orderId != 9001)
                last = order;
        return last;
    });
    EXPECT_EQ(sent.qty, 500);
    EXPECT_EQ(sent.route.rfind(route.substr(0, route.size() - 1), 0), 0u) << sent.route;
    EXPECT_TRUE(std::any_of(bids.begin(), bids.end(),
                            [&](double bid) { return std::abs(bid - sent.price) < 1e-6; }))
        << sent.price << " " << ::testing::PrintToString(bids);

    // Filled against the market: flat at the broker and in the detail grid within the
    // settling refreshes.
    ASSERT_TRUE(RunUntil([&] { return BrokerShares(id, "XAA") == 0; }, 20s));
    ASSERT_TRUE(RunUntil(
        [&] {
            const int r = DetailRow(wnd, "XAA");
            return r > 0 && wnd->DetailGrid()->GetItemText(r, 3) == "0";
        },
        20s));
    ASSERT_TRUE(RunUntil([&] { return !wnd->IsSettleTimerActive(); }, 20s));
    EXPECT_FALSE(wnd->Cover().IsSettling());
}

TEST_F(RiskCoverPnlEndToEnd, PnlChartGetsBarsAndANewLogonEmptiesTheHistories)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    GetSystem().WriteCfgInt("System", "Flag", GetSystem().GetSystemFlag() | 8);
    GetSystem().SetSystemFlag(GetSystem().GetSystemFlag() | 8);
    ASSERT_TRUE(RunUntil([] {
        ScopedLock<CCritLock> hold(MinutePnlList::Get().Lock());
        return MinutePnlList::Get().Find(1001) != nullptr;
    }));

    CommandRegistry::Get().Run(AppCommands::ID_CHART);
    std::vector<CWndFrm*> charts = CWndFrm::GetRegistered("frmChart");
    ASSERT_EQ(charts.size(), 1u);
    auto* chart = static_cast<frmChart*>(charts[0]);
    auto& engine = dynamic_cast<platform::QtChartEngine&>(platform::GetChartEngine());
    engine.SetType(chart->GetChartHandle(), "!ACC1001.TOTAL", platform::kChartLine, 1);
    const auto bars = [&] {
        const platform::ChartSymbolData* data = engine.FindSymbol("!ACC1001.TOTAL");
        return data == nullptr ? std::size_t{0} : data->minutes.Size();
    };
    EXPECT_EQ(bars(), 0u);
    uint64_t ms = 1000000;
    ASSERT_TRUE(RunUntil([&] {
        app->GetMainFrame()->OnTimer(ms += 1000);
        return bars() > 0;
    }));
    Grab(chart, "-pnlchart");

    // Log out, then a new logon from the logon dialog: its connect step drops the histories.
    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    EXPECT_GT(MinutePnlList::Get().Count(), 0u);
    std::size_t atConnect = 99;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CLoginDlg*>(dialog);
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kIdEditId))->setText("SIM.admin1");
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kPasswordId))->setText("admin");
        dlg->findChild<QPushButton*>(QString::number(CLoginDlg::kLoginId))->click();
        atConnect = MinutePnlList::Get().Count();
    });
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    EXPECT_EQ(atConnect, 0u);
    ASSERT_TRUE(RunUntil(LoggedOn));
}

} // namespace
