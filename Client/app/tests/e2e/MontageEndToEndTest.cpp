// The montage in the running program against the simulated broker: opened by the menu command,
// by the default desktop and by a linked window (the vendor bridge's symbols: BridgeEndToEnd);
// its title follows the simulator's quotes, its trade panel lists the trader's accounts and the
// server's routes, and its subscriptions leave the simulator with the montage.
#include "AppFixture.h"
#include "CMsgLine.h"
#include "CRouteCfgDlg.h"
#include "CTradePanel.h"
#include "NumberFormat.h"
#include "TradePanelIds.h"
#include "frmTrade.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace {

using namespace e2e;
using namespace tradepanel;

class MontageEndToEnd : public AppFixture
{
protected:
    static std::vector<frmTrade*> Montages()
    {
        std::vector<frmTrade*> montages;
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
            montages.push_back(static_cast<frmTrade*>(wnd));
        return montages;
    }

    static std::string Title(const frmTrade& montage)
    {
        return montage.windowTitle().toLatin1().toStdString();
    }

    // The title the montage shows for the symbol's quote in the store.
    static std::string QuoteTitle(const std::string& symbol, const std::string& company)
    {
        const auto quote = Level1(symbol);
        char bid[kNumTextSize];
        char ask[kNumTextSize];
        return symbol + "     " + PriceToStr(std::get<0>(quote), bid) + " -- " +
               PriceToStr(std::get<2>(quote), ask) + "     " + company;
    }

    // The (symbol, data type) pairs the quote server holds for the program: what it was asked
    // to subscribe and not asked to remove.
    std::set<std::pair<std::string, int>> Subscribed() const
    {
        std::set<std::pair<std::string, int>> pairs;
        for (const simserver::Request& request : broker->QuoteServer1()->Requests())
        {
            if (request.type != 20)
                continue;
            char verb[16];
            char symbol[32];
            int type = 0;
            if (std::sscanf(request.text.c_str(), "%15s %31s type %d", verb, symbol, &type) != 3)
                continue;
            if (std::string(verb) == "subscribe")
                pairs.insert({symbol, type});
            else
                pairs.erase({symbol, type});
        }
        return pairs;
    }

    static std::string Combo(CTradePanel& panel, int id)
    {
        auto* combo = dynamic_cast<CAdvComboBox*>(panel.Item(id));
        std::string items;
        for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i)
            items += combo->GetLBText(i) + " ";
        return items;
    }
};

} // namespace

TEST_F(MontageEndToEnd, TheMenuMontageShowsTheSimulatorsQuotesAccountsRoutesAndPosition)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    ASSERT_EQ(Montages().size(), 1u);
    frmTrade& montage = *Montages().front();
    CTradePanel& panel = *montage.GetTradePanel();
    // Kept through the symbol changes below, which would otherwise apply the (empty) default
    // order's account.
    panel.SetCheck(kIdLockAccount, true);
    montage.SetSymbol("XAA");

    // The title shows the simulator's bid and ask, follows them, and then names the company.
    ASSERT_TRUE(RunUntil([&] { return std::get<0>(Level1("XAA")) > 0; }));
    EXPECT_TRUE(RunUntil([&] {
        return Title(montage).rfind("XAA     ", 0) == 0 &&
               Title(montage).find(" -- ") != std::string::npos;
    }));
    const std::string first = Title(montage);
    EXPECT_TRUE(RunUntil([&] { return Title(montage) != first; }));
    EXPECT_TRUE(RunUntil([&] { return Title(montage) == QuoteTitle("XAA", "Simulated XAA Inc"); }))
        << Title(montage);

    // trader1's accounts and the routes the order server lists.
    // The access entries may still be arriving when the montage opens: the field follows them.
    EXPECT_TRUE(RunUntil([&] { return Combo(panel, kIdAccount) == "ACC1001 ACC1002 TRN1003 "; }))
        << Combo(panel, kIdAccount);
    EXPECT_TRUE(RunUntil([&] { return Combo(panel, kIdRoute) == "SIMX SIMY SIMZ SIMXM "; }))
        << Combo(panel, kIdRoute);

    // ACC1001 holds 500 XAA.
    auto* accounts = dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount));
    accounts->SelectString(-1, "ACC1001");
    panel.OnAccountChange();
    montage.SetSymbol("XAC");
    montage.SetSymbol("XAA");
    const std::string message = panel.GetMsgLine()->GetText();
    EXPECT_EQ(message.rfind("XAA Bid:", 0), 0u) << message;
    EXPECT_NE(message.find(" Ask:"), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - 12), "    Long:500") << message;
    dynamic_cast<QPushButton*>(panel.Item(kIdToPosition))->click();
    EXPECT_EQ(panel.GetText(kIdShares), "500");

    if (const char* out = std::getenv("PELMORA_GRAB"))
        montage.GetHostFrame()->grab().save(out);

    // A new symbol releases the old one; a closed montage leaves nothing subscribed.
    montage.SetSymbol("XAC");
    EXPECT_TRUE(RunUntil([&] {
        const auto pairs = Subscribed();
        return pairs.count({"XAC", 0}) == 1 && pairs.count({"XAA", 0}) == 0;
    }));
    montage.GetHostFrame()->close();
    EXPECT_TRUE(RunUntil([&] { return Subscribed().empty(); }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

// With the demo's settings, a montage opened from Trade > Montage had neither route nor time in
// force (only the desktop's two had defaults), and Route Config for its market listed no
// routes while the montage traded on SIMX.
TEST_F(MontageEndToEnd, MenuMontagesTakeTheDemosDefaultOrderAndRouteConfigListsTheRoutes)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoConfig());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    ASSERT_EQ(Montages().size(), 3u);
    for (frmTrade* montage : Montages())
    {
        montage->SetSymbol("XAA");
        CTradePanel& panel = *montage->GetTradePanel();
        EXPECT_TRUE(RunUntil([&] { return panel.GetText(kIdRoute) == "SIMX"; }))
            << panel.GetText(kIdRoute);
        EXPECT_EQ(panel.GetText(kIdTif), "DAY");
    }

    std::string listed;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* routes = static_cast<QDialog*>(dialog)->findChild<QPlainTextEdit*>(
            QString::number(CRouteCfgDlg::IDC_ROUTES));
        ASSERT_NE(routes, nullptr);
        listed = routes->toPlainText().toStdString();
    });
    Montages().back()->GetTradePanel()->OnCommand(kIdRouteConfig);
    EXPECT_EQ(listed, "SIMX\nSIMY\nSIMZ\nSIMXM\nSIMXS\n");
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(MontageEndToEnd, TheDemoDesktopOpensTwoMontagesOnSimulatorSymbols)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return Montages().size() == 2; }));
    std::set<std::string> symbols;
    for (frmTrade* montage : Montages())
        symbols.insert(montage->GetSymbolText());
    EXPECT_EQ(symbols, (std::set<std::string>{"XAA", "XAC"}));
    for (frmTrade* montage : Montages())
    {
        const std::string symbol = montage->GetSymbolText();
        EXPECT_TRUE(RunUntil([&] {
            return Title(*montage) == QuoteTitle(symbol, "Simulated " + symbol + " Inc");
        })) << Title(*montage);
    }
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The demo desktop's symbols: last, high and low follow the simulator's prints, whether the
// symbol's prints are shown (XAA's time and sale) or not (XAC's only through its venue
// executions). Level 1 carried the quote alone: XAA's low stood above its last, and XAC's
// last stood still for twenty minutes while its bid walked away.
TEST_F(MontageEndToEnd, TheDemoSymbolsLastHighAndLowFollowTheSimulatorsPrints)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return Montages().size() == 2; }));
    simserver::Market& market = broker->GetMarket();
    auto& quotes = static_cast<simserver::QuoteRole&>(broker->QuoteServer1()->GetRole());
    const char* const symbols[] = {"XAA", "XAC"};
    const uint64_t before[] = {market.Snapshot("XAA", 0).printCount,
                               market.Snapshot("XAC", 0).printCount};
    quotes.SetRate(1000);
    ASSERT_TRUE(RunUntil([&] {
        return market.Snapshot("XAA", 0).printCount > before[0] + 20 &&
               market.Snapshot("XAC", 0).printCount > before[1] + 20;
    }));
    quotes.SetRate(0);
    for (const char* symbol : symbols)
    {
        // Once the stream has stopped, the store holds what the simulator's prints made.
        simserver::SymbolQuote q;
        const auto same = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
        EXPECT_TRUE(RunUntil([&] {
            q = market.Snapshot(symbol, 0);
            const CSymbolData* data = GetSymbol(symbol, 0);
            return data != nullptr && same(data->m_last, q.last) && same(data->m_high, q.high) &&
                   same(data->m_low, q.low);
        })) << symbol
            << " simulator " << q.last << " " << q.high << " " << q.low << ", client "
            << GetSymbol(symbol, 0)->m_last << " " << GetSymbol(symbol, 0)->m_high << " "
            << GetSymbol(symbol, 0)->m_low;
        EXPECT_LE(q.low, q.last);
        EXPECT_GE(q.high, q.last);
    }
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(MontageEndToEnd, ALinkedWindowOpensAMontageAndThenFindsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    // A window that hands a symbol to its montage: the first time it opens one.
    auto* list = new CWndFrm;
    ASSERT_EQ(list->CreateWnd(184, false), 1);
    list->SetContext("XAA", 0);
    list->OnCommand(CWndFrm::ID_LINK_MONTAGE);
    ASSERT_EQ(Montages().size(), 1u);
    frmTrade* montage = Montages().front();
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    list->SetContext("XAC", 0);
    list->OnCommand(CWndFrm::ID_LINK_MONTAGE);
    EXPECT_EQ(Montages().size(), 1u);
    EXPECT_STREQ(montage->GetSymbolText(), "XAC");

    EXPECT_EQ(app->ExitInstance(), 0);
}
