// The option chain window in the running program against the simulated broker: opened from
// its command, it takes an underlying typed into its panel, fills the chain from the broker in
// month tabs and follows its quotes; a contract clicked shows its book by exchange and becomes
// the trade panel's instrument, whose option orders reach the broker and fill; a new
// underlying and the closing release what the window held; a sixth window is refused.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CFolderTabCtrl.h"
#include "CGridCtrl.h"
#include "CMsgLine.h"
#include "COptChainWnd.h"
#include "COrderEntryPanel.h"
#include "CTradePanel.h"
#include "TradePanelIds.h"
#include "frmOptions.h"
#include "st_Option.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <cstdio>

namespace {

using namespace e2e;
using namespace tradepanel;

class OptionChainEndToEnd : public AppFixture
{
protected:
    static std::vector<frmOptions*> Windows()
    {
        std::vector<frmOptions*> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmOptions"))
            windows.push_back(static_cast<frmOptions*>(wnd));
        return windows;
    }

    static void Type(frmOptions* window, const char* text)
    {
        QLineEdit* edit = window->GetOrderEntryPanel()->GetSymbolBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static void ClickCell(CGridCtrl* grid, int row, int col)
    {
        CRect rect;
        ASSERT_TRUE(grid->GetCellRect(row, col, &rect));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left + 3, rect.top + 3));
    }

    // The rows of a chain grid, cells separated by '|'.
    static std::string Rows(CGridCtrl* grid)
    {
        std::string text;
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            for (int col = 0; col < grid->GetColumnCount(); ++col)
                text += grid->GetItemText(row, col) + "|";
            text += "\n";
        }
        return text;
    }

    int Held(const std::string& symbol, const char* type) const
    {
        const auto held = HeldByServer();
        const auto it = held.find({symbol, type});
        return it == held.end() ? 0 : it->second;
    }

    static const st_Trade* TradeOf(int32_t orderId)
    {
        for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        {
            if (node->value->OrderID == orderId)
                return node->value;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(OptionChainEndToEnd, AChainFromTheBrokerTradesItsContractsAndReleasesThem)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_OPTION_CHAIN));
    ASSERT_EQ(Windows().size(), 1u);
    frmOptions* window = Windows().front();

    // The underlying typed into the panel: the chain in three month tabs, the first month's
    // seven strikes with their calls and puts side by side.
    Type(window, "XAA");
    EXPECT_STREQ(window->GetUnderlying(), "XAA");
    COptChainWnd* chain = window->GetChain();
    CGridCtrl* calls = chain->GetGrid(COptChainWnd::kCalls);
    CGridCtrl* puts = chain->GetGrid(COptChainWnd::kPuts);
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(puts, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        return chain->GetTabCtrl()->GetItemCount() == 3 && calls->GetRowCount() == 8 &&
               puts->GetRowCount() == 8;
    })) << chain->GetTabCtrl()->GetItemCount()
        << " tabs, " << calls->GetRowCount() << " rows";
    EXPECT_EQ(Held("XAA", "0"), 1);
    EXPECT_EQ(Held("XAA", "5"), 1);
    const std::string call = calls->GetItemText(1, 0);
    ASSERT_EQ(call.rfind("+XAA^", 0), 0u) << call;
    std::string put = call;
    put[put.find('^')] = '*';
    EXPECT_EQ(puts->GetItemText(1, 0), put);

    // The rows follow the contracts' live quotes.
    const std::string before = Rows(calls) + Rows(puts);
    ASSERT_TRUE(RunUntil([&] { return Rows(calls) + Rows(puts) != before; }));

    // A click on a call: its book subscribed, listed by exchange, and the trade panel on it.
    ClickCell(calls, 1, 0);
    EXPECT_EQ(window->GetSelected(), call);
    CTradePanel* panel = window->GetTradePanel();
    st_Option* option = GetOption(call.c_str(), 0);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(panel->GetOptionData(), option);
    EXPECT_EQ(panel->GetSymbolText(), call);
    CGridCtrl* book = window->GetBookGrid();
    ASSERT_TRUE(RunUntil([&] { return Held(call, "1") == 1 && book->GetRowCount() >= 4; }))
        << book->GetRowCount() << " book rows";
    EXPECT_FALSE(book->GetItemText(1, 0).empty());
    EXPECT_FALSE(book->GetItemText(1, 4).empty());
    Grab(window->GetHostFrame(), "-options");

    // A click on a book price puts it into the panel.
    ClickCell(book, 1, 5);
    const std::string ask = book->GetItemText(1, 5);
    EXPECT_EQ(panel->GetText(kIdPrice), ask);

    // BUY OPEN at the ask: the contract goes out in its '+' form and comes back as an order
    // and a fill at the contract's quote.
    auto* accounts = dynamic_cast<CAdvComboBox*>(panel->Item(kIdAccount));
    ASSERT_NE(accounts, nullptr);
    accounts->SelectString(-1, "ACC1001");
    panel->OnAccountChange();
    ASSERT_TRUE(RunUntil([&] { return panel->HasRoute("SIMO"); }));
    ASSERT_TRUE(panel->SetRoute("SIMO"));
    panel->SetText(kIdShares, "2");
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.2f", option->ask + 0.5);
    panel->SetText(kIdPrice, limit);
    auto* buyOpen = dynamic_cast<QAbstractButton*>(panel->Item(kIdBuyOpen));
    ASSERT_NE(buyOpen, nullptr);
    buyOpen->click();
    ASSERT_TRUE(RunUntil([&] { return !NewOrders().empty(); }))
        << panel->GetMsgLine()->GetHistory();
    EXPECT_EQ(NewOrders().back().symbol, call);
    EXPECT_EQ(NewOrders().back().qty, 2);
    ASSERT_TRUE(RunUntil([&] { return panel->GetPendingOrder().OrderID != 0; }));
    const int32_t orderId = panel->GetPendingOrder().OrderID;
    ASSERT_TRUE(RunUntil([&] { return GetOrder(orderId) != nullptr && TradeOf(orderId); }))
        << panel->GetMsgLine()->GetHistory();
    const st_Trade* fill = TradeOf(orderId);
    EXPECT_EQ(std::string(fill->symb), call);
    EXPECT_EQ(fill->qty, 2);
    EXPECT_LE(fill->price, std::stod(limit));
    // A marketable buy takes liquidity and opens the position: a venue fee, no P/L.
    EXPECT_GT(fill->GetEcnFee(), 0.0);
    EXPECT_DOUBLE_EQ(fill->GetRealizedPL(), 0.0);
    // The order's notices reach the window's panel as they reach a montage's.
    EXPECT_TRUE(RunUntil([&] {
        return panel->GetMsgLine()->GetHistory().find("Execute Buy") != std::string::npos;
    })) << panel->GetMsgLine()->GetHistory();

    // A new underlying releases the old one's pairs and the contract's book.
    Type(window, "XAB");
    ASSERT_TRUE(RunUntil([&] {
        return Held("XAA", "0") == 0 && Held("XAA", "5") == 0 && Held(call, "1") == 0 &&
               Held("XAB", "5") == 1;
    }));
    EXPECT_STREQ(window->GetSelected(), "");
    EXPECT_EQ(book->GetRowCount(), 1);

    // Five windows at most.
    for (int n = 0; n < 5; ++n)
        CommandRegistry::Get().Run(AppCommands::ID_OPTION_CHAIN);
    EXPECT_EQ(Windows().size(), 5u);
    const std::vector<std::string> messages = prompts.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "you can open no more than 5 Options window!");
    EXPECT_EQ(OptionWindowCount, 5);

    // Closing releases everything the window held.
    window->GetHostFrame()->close();
    ASSERT_TRUE(RunUntil(
        [&] { return Held("XAB", "0") == 0 && Held("XAB", "5") == 0 && Windows().size() == 4; }));
    EXPECT_EQ(OptionWindowCount, 4);
    CloseAndExit();
}

TEST_F(OptionChainEndToEnd, TheDemoDesktopOpensAChainOfItsUnderlying)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return Windows().size() == 1; }));
    frmOptions* window = Windows().front();
    EXPECT_STREQ(window->GetUnderlying(), "XAA");
    CGridCtrl* calls = window->GetChain()->GetGrid(COptChainWnd::kCalls);
    ASSERT_NE(calls, nullptr);
    EXPECT_TRUE(RunUntil([&] { return calls->GetRowCount() == 8; })) << calls->GetRowCount();
}
