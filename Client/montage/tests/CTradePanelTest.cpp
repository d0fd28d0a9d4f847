/*
 * Drives the order entry panel of a montage and checks what its fields, buttons and message line
 * show after quotes, positions, account rights, routes and settings change. The fixture fills the
 * configuration and the trading stores first, then opens a montage when a test asks for the panel,
 * so whatever the form reads at opening must be set before that. Tests reach controls by id: they
 * set a text, or select a list entry and then call the panel's handler themselves. Settings kept
 * in the system object lie outside the panel, and tests that change the cover mode or the logon
 * identity have them put back.
 */
#include "CTradePanel.h"

#include "CAdvComboBox.h"
#include "CHintEdit.h"
#include "CMsgLine.h"
#include "CRouteCfgDlg.h"
#include "CTextPopupDlg.h"
#include "DlgItem.h"
#include "EventLogList.h"
#include "MenuTesting.h"
#include "MontageFixture.h"
#include "TradePanelIds.h"
#include "WindowHooks.h"
#include "st_AccRisk.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWhatsThis>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tradepanel;

namespace {

// trader1 with the margin account ACC1001 (500 XAA long) and the cash account ACC1002 (300 XAA
// short), routes for every market, and a montage on XAA.
class TradePanelTest : public MontageFixture
{
protected:
    // The base fixture is built before this body runs, so the system and the stores can be used
    // here. The order goes from trader to accounts to access entries to positions, each step
    // naming ids from the ones before it.
    TradePanelTest()
    {
        CSystem& system = GetSystem();
        // The empty key holds the general list, which serves markets without a list of their own.
        // Of its seven routes ARCAS is a stop route, so a form without a stop group lists six.
        system.WriteCfgStr("RouteEquity", "", "ARCAL,ARCAM,ARCAS,DOTL,SOESL,INETL,SNET,");
        // Preferences are stored by full route name. ARCAL alone gets some, so the preference list
        // is empty on the other routes.
        system.WriteCfgStr("RoutePerference", "ARCAL", "MMA1,MMB2,");
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        TradingStores::Account(1001, "ACC1001", 0x11);
        TradingStores::Account(1002, "ACC1002", 0x01);
        TradingStores::Access(101, 1001);
        TradingStores::Access(101, 1002);
        TradingStores::Position(1001, "XAA", 2, 500);
        TradingStores::Position(1002, "XAA", 3, 300);
        Quote("XAA", 10.5, 10.75);
    }
    ~TradePanelTest() override
    {
        // Orders and the cover mode are kept outside the montage. Left in place, an open sell
        // order or the cover mode of one test would change the button labels of the next.
        FreeOrders();
        GetSystem().GetSettings().coverMode = false;
    }

    // The panel of a montage on XAA with ACC1001 chosen and locked.
    CTradePanel& Panel()
    {
        // The first call opens the montage and later calls return the same panel. A test that
        // needs another configuration, identity or account flag at opening has to set it before
        // its first call.
        if (montage == nullptr)
        {
            montage = Open();
            // The lock goes on before the symbol is set, so the symbol change cannot pick another
            // account.
            montage->GetTradePanel()->SetCheck(kIdLockAccount, true);
            montage->SetSymbol("XAA");
        }
        return *montage->GetTradePanel();
    }
    void Choose(const char* account)
    {
        auto* combo = dynamic_cast<CAdvComboBox*>(Panel().Item(kIdAccount));
        // Selecting the entry and running the handler are two steps: the handler brings the
        // position and the buttons in line with the newly selected account.
        combo->SelectString(-1, account);
        Panel().OnAccountChange();
    }
    std::string Message() { return Panel().GetMsgLine()->GetText(); }
    static void SelectStopType(CTradePanel& panel, const char* name)
    {
        auto* types = dynamic_cast<QComboBox*>(panel.Item(kIdStopType));
        // findText matches the whole text with case. An unknown name gives -1, which would leave
        // the box without a selection.
        types->setCurrentIndex(types->findText(name));
    }

    // Null until Panel() is called. A test that opens its own montage with Open() does not set it,
    // and a later Panel() call then opens a second one.
    frmTrade* montage = nullptr;
};

} // namespace

TEST_F(TradePanelTest, TheDefaultFormHoldsTheOrderFieldsButNoStopOrOptionControls)
{
    CTradePanel& panel = Panel();
    for (int id :
         {kIdSymbol,       kIdShares,      kIdShowShares,   kIdPrice,      kIdRoute,
          kIdTif,          kIdAon,         kIdAccount,      kIdPreference, kIdCashMargin,
          kIdLockAccount,  kIdNoRouteOut,  kIdNoDirectPlus, kIdBox,        kIdCheckLevel1,
          kIdTriggerPrice, kIdTriggerSpin, kIdBidTrigger,   kIdAskTrigger, kIdTriggerReset,
          kIdShareCap,     kIdBuy,         kIdSell,         kIdShort,      kIdSellShort,
          kIdCancel,       kIdReplace,     kIdToPosition,   kIdDefOrder,   kIdLock,
          kIdPriceSide,    kIdTrigger,     kIdMsgLine,      kIdHighLow,    kIdClose,
          kIdLast,         kIdChange,      kIdVolume,       kIdMarket,     kIdTick,
          kIdOptionText,   kIdSeparator,   kIdHelp,         kIdSharesSpin, kIdPriceFineSpin,
          kIdPriceSpin})
        EXPECT_TRUE(panel.Has(id)) << id;
    // The discretion box is missing under the fixture's plain logon; the discretion test sets an
    // identity and a risk record before opening and does find it.
    for (int id : {kIdStopType, kIdStopPrice, kIdTrailPrice, kIdStopLabel, kIdTrailLabel, 1171,
                   1173, 1174, 1175, kIdDiscretion})
        EXPECT_FALSE(panel.Has(id)) << id;
    EXPECT_NE(dynamic_cast<CHintEdit*>(panel.Item(kIdShares)), nullptr);
    EXPECT_NE(dynamic_cast<CAdvComboBox*>(panel.Item(kIdRoute)), nullptr);
    EXPECT_NE(dynamic_cast<CSpinButton*>(panel.Item(kIdPriceSpin)), nullptr);
    EXPECT_NE(panel.GetMsgLine(), nullptr);
    // The value is a vertical position, the top of the separator, and must follow it when a form
    // places the separator elsewhere.
    EXPECT_EQ(panel.GetTickerRect(), panel.Item(kIdSeparator)->y());
    // The lists of the form.
    auto* tif = dynamic_cast<CAdvComboBox*>(panel.Item(kIdTif));
    EXPECT_EQ(tif->GetCount(), 11);
    EXPECT_EQ(tif->GetLBText(0), "DAY+");
    EXPECT_EQ(tif->GetLBText(10), "10Min");
    // Stop routes are not offered.
    EXPECT_EQ(dynamic_cast<CAdvComboBox*>(panel.Item(kIdRoute))->GetCount(), 6);
}

TEST_F(TradePanelTest, ANewInstrumentShowsItsQuoteAndTheChosenAccountsPosition)
{
    // Unlocked and without a default account, a new instrument takes the trader's own account
    // and then keeps the one chosen; the field used to empty on every instrument change.
    frmTrade* plain = Open("XAA");
    CTradePanel& unlocked = *plain->GetTradePanel();
    EXPECT_EQ(unlocked.GetText(kIdAccount), "ACC1001");
    EXPECT_EQ(unlocked.GetMsgLine()->GetText(), "XAA Bid:10.5 Ask:10.75    Long:500");
    dynamic_cast<CAdvComboBox*>(unlocked.Item(kIdAccount))->SelectString(-1, "ACC1002");
    Quote("XAB", 1, 2);
    plain->SetSymbol("XAB");
    EXPECT_EQ(unlocked.GetText(kIdAccount), "ACC1002");

    CTradePanel& panel = Panel();
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1001");
    EXPECT_EQ(Message(), "XAA Bid:10.5 Ask:10.75    Long:500");
    EXPECT_EQ(panel.GetText(kIdSymbol), "XAA");
    // The command copies the position into the share field: 500 long gives "500", while 300 short
    // gives "300-", with the sign behind the number.
    panel.OnCommand(kIdToPosition);
    EXPECT_EQ(panel.GetText(kIdShares), "500");

    Choose("ACC1002");
    EXPECT_EQ(panel.GetPosition(), -300);
    panel.OnCommand(kIdToPosition);
    EXPECT_EQ(panel.GetText(kIdShares), "300-");
    // Going to XAB and back makes the panel write the instrument message anew, now for ACC1002.
    // The locked account survives both changes, and the short position appears with its sign, as
    // -300.
    Quote("XAB", 1, 2);
    montage->SetSymbol("XAB");
    Quote("XAA", 10.5, 10.75);
    montage->SetSymbol("XAA");
    EXPECT_EQ(Message(), "XAA Bid:10.5 Ask:10.75    Short:-300");
}

TEST_F(TradePanelTest, TheInstrumentMessageFollowsTheQuoteUntilAnotherMessageTakesTheLine)
{
    // The line kept the quote of the symbol change while level 1 moved on.
    CTradePanel& panel = Panel();
    CSymbolData* xaa = Quote("XAA", 10.25, 10.5);
    panel.SetSymbolData(xaa, 0);
    EXPECT_EQ(Message(), "XAA Bid:10.25 Ask:10.5    Long:500");
    // rfind with start position 0 can match only at the very beginning, so this asks whether the
    // history starts with the text. The newest message stands first there.
    EXPECT_EQ(panel.GetMsgLine()->GetHistory().rfind("XAA Bid:10.25 Ask:10.5    Long:500\r\n", 0),
              0u);

    // Any other message takes the line away from the quote. The next level 1 change must then
    // leave it alone, or the trader would lose the answer to an order at the next tick.
    panel.ShowMsg("Order sent");
    Quote("XAA", 10, 10.5);
    panel.SetSymbolData(xaa, 0);
    EXPECT_EQ(Message(), "Order sent");
}

// A refusal without a reason (the trader answered No to a question) wrote an empty "Msg:"
// line to the log.
TEST_F(TradePanelTest, AnEmptyMessageClearsTheLineAndLeavesNoEntry)
{
    CTradePanel& panel = Panel();
    panel.ShowMsg("Order sent");
    CSystem& system = GetSystem();
    // The flags belong to the system, so the old value is kept and written back as soon as the log
    // entries are taken.
    const int flags = system.GetSystemFlag();
    system.SetSystemFlag(flags | CSystem::kFlagLogFile);
    // Taking the entries empties the list of unshown ones. Without this, lines logged earlier
    // would be counted against the empty message.
    GetEventLogList().TakeUnshown();
    panel.ShowMsg("");
    const auto logged = GetEventLogList().TakeUnshown();
    system.SetSystemFlag(flags);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(Message(), "");
    // The history still begins with the earlier message, so the empty one cleared the visible line
    // without adding a blank entry.
    EXPECT_EQ(panel.GetMsgLine()->GetHistory().rfind("Order sent\r\n", 0), 0u);
}

TEST_F(TradePanelTest, TheAccountListFollowsAccessChanges)
{
    CTradePanel& panel = Panel();
    auto* accounts = dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount));
    // The index 2 used below for the added account is right only if the list starts with exactly
    // two entries, hence the assertion that stops the test.
    ASSERT_EQ(accounts->GetCount(), 2);
    TradingStores::Account(1003, "ACC1003", 0x11);
    st_AccAccess* added = TradingStores::Access(101, 1003);
    // The store is changed first and the panel told afterwards. Code 2 reports an added entry and
    // 3 a removed one; as the same entry is passed both times, the panel has to go by the code and
    // not by the flags.
    panel.OnAccAccessChanged(*added, 2);
    EXPECT_EQ(accounts->GetCount(), 3);
    EXPECT_EQ(accounts->GetLBText(2), "ACC1003");
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1001");

    // A removal arrives with the entry's old flags, and used to leave the account listed.
    panel.OnAccAccessChanged(*added, 3);
    EXPECT_EQ(accounts->GetCount(), 2);
    EXPECT_EQ(accounts->FindStringExact(-1, "ACC1003"), -1);

    // Emptied stores empty the list of every panel.
    GetMontageHooks().ClearAccountLists();
    EXPECT_EQ(accounts->GetCount(), 0);
}

TEST_F(TradePanelTest, AnAccountAndARouteThatArriveAfterThePanelAreTaken)
{
    // At logon the desktop's montages come before the trader's access entries and the route
    // lists; both fields used to stay empty, and the first order was refused.
    CSystem& system = GetSystem();
    system.WriteCfgStr("RouteEquity", "", "");
    // This default order names the route INETL and, with -1, no account. As the route list is
    // empty, INETL cannot be selected yet; the panel has to take it once the lists are refilled.
    system.WriteCfgStr("DEFORDQ", "0", "-1,INETL,,,-1");
    TradingStores::LogOn(*TradingStores::Trader(102, "trader2"));
    // Opened directly because Panel() would lock the account field, and this test is about the
    // panel choosing the account itself.
    CTradePanel& panel = *Open("XAA")->GetTradePanel();
    EXPECT_EQ(panel.GetText(kIdAccount), "");
    EXPECT_EQ(panel.GetText(kIdRoute), "");

    // An account the trader may only look at is listed but not chosen.
    panel.OnAccAccessChanged(*TradingStores::Access(102, 1002, 0x01), 2);
    EXPECT_EQ(panel.GetText(kIdAccount), "");
    panel.OnAccAccessChanged(*TradingStores::Access(102, 1001), 2);
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1001");

    system.WriteCfgStr("RouteEquity", "", "ARCAL,INETL,");
    GetMontageHooks().RefreshRouteLists();
    EXPECT_EQ(panel.GetText(kIdRoute), "INETL");
}

TEST_F(TradePanelTest, TheDefaultOrderFillsTheFieldsFromTheMarketsFallback)
{
    CSystem& system = GetSystem();
    // A 'U' symbol has no defaults of its own: those of 'Q' serve, under the montage's slot.
    system.WriteCfgStr("DEFORDQ", "0", "200,ARCAL,O,-5,1002");
    system.WriteCfgStr("DEFORDQ", "Global", "700,DOTL,A,-1,1001");
    Quote("XAU", 1, 2, 'U');
    CTradePanel& panel = Panel();
    // With the lock off the default order may replace ACC1001 by its own account 1002. Further
    // down the lock is on, so the global entry's account 1001 is passed over and ACC1002 stays.
    panel.SetCheck(kIdLockAccount, false);
    montage->SetSymbol("XAU");
    EXPECT_EQ(panel.GetText(kIdShares), "200");
    EXPECT_EQ(panel.GetText(kIdRoute), "ARCAL");
    EXPECT_EQ(panel.GetText(kIdTif), "DAY");
    EXPECT_EQ(panel.GetText(kIdAon), "AON");
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1002");
    EXPECT_EQ(panel.GetText(kIdPrice), "");
    std::string section;
    std::string key;
    st_DefOrdOpt options;
    // The section and key tell where the options were found: the section of 'Q' for the 'U'
    // symbol, and the montage's slot 0 as key.
    panel.GetDefOrdOpt(options, &section, &key);
    EXPECT_EQ(section, "DEFORDQ");
    EXPECT_EQ(key, "0");

    // The global defaults, with the account locked.
    panel.SetMontage(0, CTradePanel::kUseGlobalDefOrder);
    panel.SetCheck(kIdLockAccount, true);
    // A price is typed in first so that the empty field afterwards proves the default order
    // cleared it.
    panel.SetText(kIdPrice, "1.5");
    panel.OnCommand(kIdDefOrder);
    EXPECT_EQ(panel.GetText(kIdShares), "700");
    EXPECT_EQ(panel.GetText(kIdRoute), "DOTL");
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1002");
    EXPECT_EQ(panel.GetText(kIdPrice), "");
}

// One change of route: the panel is put on "before", then SetRoute gets "set" and must return
// "result". In "after" the enabled sign follows the field's text, so "DAY++" is the text "DAY+" in
// an enabled field, and "DAY-" is "DAY" in a disabled one.
struct RouteRow
{
    const char* name;
    const char* before;
    const char* set;
    int result;
    const char* after; // route|tif (enabled +, disabled -)|aon (+/-)|price enabled|preferences
};

// GoogleTest builds a new fixture for each row, so no row sees the route left by another.
class TradePanelRoutes : public TradePanelTest, public ::testing::WithParamInterface<RouteRow>
{
};

TEST_P(TradePanelRoutes, CoupleTimeInForceAllOrNoneAndPriceToTheRoute)
{
    const RouteRow& row = GetParam();
    CTradePanel& panel = Panel();
    panel.SetRoute(row.before);
    EXPECT_EQ(panel.SetRoute(row.set), row.result);
    auto sign = [&](int id) { return panel.Item(id)->isEnabled() ? "+" : "-"; };
    auto* preferences = dynamic_cast<CAdvComboBox*>(panel.Item(kIdPreference));
    std::string prefs;
    for (int i = 0; i < preferences->GetCount(); ++i)
        prefs += preferences->GetLBText(i) + ",";
    // All coupled fields go into one string, so a failing row shows the whole state at once and
    // not just the first field that differs.
    const std::string state = panel.GetText(kIdRoute) + "|" + panel.GetText(kIdTif) + sign(kIdTif) +
                              "|" + panel.GetText(kIdAon) + sign(kIdAon) + "|" + sign(kIdPrice) +
                              "|" + prefs;
    EXPECT_EQ(state, row.after);
}

// SetRoute takes more than full names. A lone type letter keeps the route and changes its type, so
// "L" turns ARCAM into ARCAL. A prefix in any case takes the first route that fits, so "in" gives
// INETL. A name without a match returns 0 and leaves DOTL with its fixed DAY and ANY.
INSTANTIATE_TEST_SUITE_P(
    Table, TradePanelRoutes,
    ::testing::Values(
        RouteRow{"LimitTwinOfAMarketRoute", "ARCAM", "L", 1, "ARCAL|DAY++|ANY+|+|MMA1,MMB2,"},
        RouteRow{"LetterOnALimitRoute", "ARCAL", "L", 1, "ARCAL|DAY++|ANY+|+|MMA1,MMB2,"},
        RouteRow{"MarketRouteTakesNoPrice", "ARCAL", "ARCAM", 1, "ARCAM|DAY++|ANY+|-|"},
        RouteRow{"DotIsADayOrder", "ARCAL", "DOTL", 1, "DOTL|DAY-|ANY-|+|"},
        RouteRow{"AndBackToDayPlus", "DOTL", "ARCAL", 1, "ARCAL|DAY++|ANY+|+|MMA1,MMB2,"},
        RouteRow{"SoesTakesNoAllOrNone", "ARCAL", "SOESL", 1, "SOESL|DAY++|ANY-|+|"},
        RouteRow{"FirstRouteOfAPrefix", "DOTL", "in", 1, "INETL|DAY++|ANY+|+|"},
        RouteRow{"UnknownRoute", "DOTL", "XYZL", 0, "DOTL|DAY-|ANY-|+|"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradePanelTest, APriceTurnsAMarketRouteIntoALimitRoute)
{
    CTradePanel& panel = Panel();
    panel.SetRoute("ARCAM");
    // Setting the text is enough to run the price handling: a market route takes no price, so the
    // route moves from ARCAM to its limit twin.
    panel.SetText(kIdPrice, "10.5");
    EXPECT_EQ(panel.GetText(kIdRoute), "ARCAL");
    // Choosing a route in the list empties the price.
    auto* routes = dynamic_cast<CAdvComboBox*>(panel.Item(kIdRoute));
    routes->SetCurSel(routes->FindStringExact(-1, "INETL"));
    panel.OnComboCommand(kIdRoute, CBN_SELCHANGE, routes);
    EXPECT_EQ(panel.GetText(kIdPrice), "");
    EXPECT_EQ(panel.GetText(kIdRoute), "INETL");
    // An INET all-or-none order is immediate or cancel.
    dynamic_cast<CAdvComboBox*>(panel.Item(kIdAon))->SelectString(-1, "AON");
    // The coupling works both ways and the field changed last wins: AON forces the time to IOC,
    // and choosing DAY afterwards sends AON back to ANY.
    panel.OnComboCommand(kIdAon, CBN_SELCHANGE, nullptr);
    EXPECT_EQ(panel.GetText(kIdTif), "IOC");
    dynamic_cast<CAdvComboBox*>(panel.Item(kIdTif))->SelectString(-1, "DAY");
    panel.OnComboCommand(kIdTif, CBN_SELCHANGE, nullptr);
    EXPECT_EQ(panel.GetText(kIdAon), "ANY");
}

// One state of account and order with the labels it must give. openSell is the size of an open
// sell order on ACC1001, with 0 for none, and dvp sets the flag on ACC1001 whichever account the
// row chooses.
struct SideRow
{
    const char* name;
    const char* account;
    const char* shares;
    int openSell;
    bool dvp;
    bool cover;
    const char* labels; // Buy / second button, "-" for a disabled one
};

class TradePanelSideButtons : public TradePanelTest, public ::testing::WithParamInterface<SideRow>
{
};

TEST_P(TradePanelSideButtons, SayWhetherTheSecondSideSellsOrShorts)
{
    const SideRow& row = GetParam();
    CTradePanel& panel = Panel();
    if (row.openSell > 0)
    {
        st_Order sell{};
        sell.OrderID = 9001;
        sell.Account = 1001;
        std::strcpy(sell.symb, "XAA");
        sell.StatusBit = st_Order::kOpen;
        // The remaining quantity equals the full one, so the whole order still counts against the
        // long position.
        sell.qty = sell.lvsqty = row.openSell;
        StoreOrder(sell, st_Order::kFullMask);
    }
    GetAccount(1001)->AccFlags |= row.dvp ? st_Account::kDvp : 0;
    GetSystem().GetSettings().coverMode = row.cover;
    // Open order, account flag and cover mode are all in place before the account and the shares
    // are entered, so the labels read below come from the complete state.
    Choose(row.account);
    panel.SetText(kIdShares, row.shares);
    auto label = [&](int id) {
        return (panel.Item(id)->isEnabled() ? "" : "-") + panel.GetText(id);
    };
    EXPECT_EQ(label(kIdBuy) + "/" + label(kIdSellShort), row.labels);
}

// What can be sold is the long position less the open sells: 500 - 300 = 200. So 200 shares are a
// sale and 300 a short. The delivery flag overrides this, and 900 shares still sell. Cover mode
// leaves one button working: the second on a long, the first on a short.
INSTANTIATE_TEST_SUITE_P(
    Table, TradePanelSideButtons,
    ::testing::Values(
        SideRow{"LongCoversSharesAndOpenSells", "ACC1001", "200", 300, false, false, "BUY/SELL"},
        SideRow{"MoreThanTheLongIsAShort", "ACC1001", "300", 300, false, false, "BUY/SHRT"},
        SideRow{"DeliverVersusPaymentAlwaysSells", "ACC1001", "900", 0, true, false, "BUY/SELL"},
        SideRow{"NoPositionShorts", "ACC1002", "100", 0, false, false, "BUY/SHRT"},
        SideRow{"CoverModeOnALong", "ACC1001", "100", 0, false, true, "-BUY/COVER"},
        SideRow{"CoverModeOnAShort", "ACC1002", "100", 0, false, true, "COVER/-SELL"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradePanelTest, ALoadedOrderBuildsTheSameOrderAgain)
{
    CTradePanel& panel = Panel();
    st_Order loaded{};
    std::strcpy(loaded.symb, "XAA");
    loaded.SetRoute("ARCAL");
    loaded.qty = 400;
    loaded.ShowQty = 100;
    loaded.price = 10.25;
    loaded.Account = 1002;
    loaded.Trader = 101;
    loaded.Tif = 15;
    // The two bits are added with |= after SetRoute, so whatever it may have set in the word
    // stays. Both must come back in the built order.
    loaded.StatusBit |= (1 << 12) | (1 << 28);
    std::strcpy(loaded.bkrsym, "MMA1");
    EXPECT_EQ(panel.LoadOrder(loaded), 1);
    EXPECT_EQ(panel.GetText(kIdRoute), "ARCAL");
    EXPECT_EQ(panel.GetText(kIdTif), "15Min");
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1002");
    EXPECT_EQ(panel.GetPendingOrder().qty, 400);

    st_Order built{};
    // A failing assertion prints the message line, which holds the reason for the refusal.
    ASSERT_EQ(panel.BuildOrder(built), 1) << Message();
    // The order keeps the route name without its type letter, so ARCAL on the panel becomes ARCA
    // here.
    EXPECT_STREQ(built.route, "ARCA");
    EXPECT_EQ(built.qty, 400);
    EXPECT_EQ(built.ShowQty, 100);
    EXPECT_EQ(built.price, 10.25);
    EXPECT_EQ(built.Account, 1002);
    EXPECT_EQ(built.Tif, 15);
    EXPECT_STREQ(built.bkrsym, "MMA1");
    EXPECT_NE(built.StatusBit & (1 << 12), 0);
    EXPECT_NE(built.StatusBit & (1 << 28), 0);

    // The panel is on XAA, so an order for XAB is turned away with 0 even though its other fields
    // are the same.
    st_Order other = loaded;
    std::strcpy(other.symb, "XAB");
    EXPECT_EQ(panel.LoadOrder(other), 0);
}

TEST_F(TradePanelTest, ARefusedOrderSaysWhyInTheMessageLine)
{
    CTradePanel& panel = Panel();
    panel.SetText(kIdShares, "100");
    // The C number parsers accept "inf" as a value, so a check that the text parses is not enough;
    // the price must also be finite.
    panel.SetText(kIdPrice, "inf");
    panel.SetRoute("ARCAL");
    st_Order loaded{};
    EXPECT_EQ(panel.BuildOrder(loaded), 0);
    EXPECT_EQ(Message(), "Error: Invalid Price");
    EXPECT_EQ(panel.GetMsgLine()->GetColour(), CMsgLine::kColours[2]);
}

TEST_F(TradePanelTest, SpinButtonsStepSharesAndPrices)
{
    CTradePanel& panel = Panel();
    panel.SetText(kIdShares, "");
    // Each step is 100 shares and an empty field counts as 0, so two presses give 200. The right
    // arrow empties the field.
    panel.OnSpin(controls::kSpinUp, kIdSharesSpin);
    panel.OnSpin(controls::kSpinUp, kIdSharesSpin);
    EXPECT_EQ(panel.GetText(kIdShares), "200");
    panel.OnSpin(controls::kSpinRight, kIdSharesSpin);
    EXPECT_EQ(panel.GetText(kIdShares), "");
    // An empty price starts from the bid: 10.5 + 0.1 = 10.6. The fine spin then takes off 0.01,
    // giving 10.59.
    panel.OnSpin(controls::kSpinUp, kIdPriceSpin);
    EXPECT_EQ(panel.GetText(kIdPrice), "10.6");
    panel.OnSpin(controls::kSpinDown, kIdPriceFineSpin);
    EXPECT_EQ(panel.GetText(kIdPrice), "10.59");
    panel.OnSpin(controls::kSpinDown, kIdTriggerSpin);
    EXPECT_EQ(panel.GetText(kIdTriggerPrice), "10.5");
}

TEST_F(TradePanelTest, TheLockDisablesTheOrderButtons)
{
    CTradePanel& panel = Panel();
    panel.OnCommand(kIdLock);
    EXPECT_EQ(panel.GetLock(), 1);
    for (int id : {kIdBuy, kIdSell, kIdShort, kIdSellShort, kIdCancel, kIdReplace})
        EXPECT_FALSE(panel.Item(id)->isEnabled()) << id;
    // SetLock returns the state before the call, so unlocking a locked panel gives 1.
    EXPECT_EQ(panel.SetLock(0), 1);
    EXPECT_TRUE(panel.Item(kIdBuy)->isEnabled());
    panel.OnCommand(kIdPriceSide);
    EXPECT_EQ(panel.GetPriceSideMode(), 1);
}

TEST_F(TradePanelTest, TheMessageLineKeepsTwoThousandCharactersNewestFirst)
{
    CMsgLine* line = Panel().GetMsgLine();
    // Opening the montage has already written the quote message. Clearing with true drops the
    // history as well, so the exact comparison below can hold.
    line->Clear(true);
    line->ShowMsgColor("first", 3);
    EXPECT_EQ(line->GetColour(), 0x0000FFu);
    line->ShowMsg("second");
    EXPECT_EQ(line->GetColour(), 0x80FF80u);
    EXPECT_EQ(line->GetHistory(), "second\r\nfirst\r\n");
    // Colour number 9 gives the same colour as a plain ShowMsg.
    line->ShowMsgColor("third", 9);
    EXPECT_EQ(line->GetColour(), 0x80FF80u);
    // An entry takes 12 characters with its line end, so 300 of them make 3600 and the oldest text
    // is cut. The 2000 kept are 166 whole entries (1992 characters) and 8 characters of the next,
    // so the tail may end within a message.
    for (int i = 0; i < 300; ++i)
        line->ShowMsg("0123456789");
    EXPECT_EQ(line->GetHistory().size(), 2000u);
    EXPECT_EQ(line->GetHistory().substr(0, 12), "0123456789\r\n");

    // A press shows the history below the line; releasing outside the popup closes it.
    line->OnLButtonDown();
    // QPointer turns null when the popup is destroyed, which lets the test see the closing without
    // touching a dead object. A release inside the popup must leave it open.
    QPointer<CTextPopupDlg> popup = line->GetPopup();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetText().substr(0, 10), "0123456789");
    line->OnLButtonUp(popup->frameGeometry().center());
    EXPECT_FALSE(popup.isNull());
    line->OnLButtonUp(popup->frameGeometry().bottomRight() + QPoint(20, 20));
    EXPECT_TRUE(popup.isNull());
}

TEST_F(TradePanelTest, AStyleChangeSwapsTheFormAndKeepsThePanel)
{
    CTradePanel& panel = Panel();
    QPointer<QWidget> old = panel.GetForm();
    panel.SetText(kIdShares, "100");
    // SetStyle returns the style that was in force before the call, here and in the call with -1
    // at the end.
    EXPECT_EQ(panel.SetStyle(CTradePanel::kStyleBasic), CTradePanel::kStyleDefault);
    EXPECT_EQ(panel.GetStyle(), CTradePanel::kStyleBasic);
    EXPECT_NE(panel.GetForm(), old.data());
    EXPECT_FALSE(old.isNull()); // goes once the current event is handled
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(panel.GetForm()->objectName(), "334");
    EXPECT_EQ(panel.GetText(kIdAccount), "ACC1001");
    // No event loop runs in the test, so the deferred deletion of the old form has to be delivered
    // by hand. The form must outlive the call because a style change can come from one of its own
    // controls' events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(panel.SetStyle(-1), CTradePanel::kStyleBasic);
}

TEST_F(TradePanelTest, HintsAndTooltipsFollowTheTradingSettings)
{
    CTradePanel& panel = Panel();
    auto* route = dynamic_cast<CAdvComboBox*>(panel.Item(kIdRoute));
    auto* shares = dynamic_cast<CHintEdit*>(panel.Item(kIdShares));
    EXPECT_EQ(shares->GetHintText(), "Share");
    // Mind the sense of the argument: true takes the hint text away and false brings it back.
    GetMontageHooks().SetTradePanelHints(true);
    EXPECT_EQ(shares->GetHintText(), "");
    GetMontageHooks().SetTradePanelHints(false);
    EXPECT_EQ(shares->GetHintText(), "Share");
    EXPECT_TRUE(route->toolTip().isEmpty());
    GetMontageHooks().ApplyDisplayMode(true, true);
    EXPECT_EQ(route->toolTip(), "Order route & type");
    EXPECT_EQ(panel.GetPriceSideMode(), 1);
}

TEST_F(TradePanelTest, DiscretionFirmsChooseTheDiscretionTypeWhereTheAccountAllowsIt)
{
    // Identity and risk record are set before Panel() opens the montage, because the form with the
    // discretion box in place of the plain one is chosen from them.
    GetSystem().SetLogonIdentity("TEST", "trader1", "");
    auto* risk = new st_AccRisk{};
    risk->Flags = 0x20;
    GetAccount(1001)->Risk = risk;
    CTradePanel& panel = Panel();
    auto* discretion = qobject_cast<QComboBox*>(panel.Item(kIdDiscretion));
    ASSERT_NE(discretion, nullptr);
    // isVisibleTo asks whether the control would show if the panel did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(panel.Item(kIdBox)->isVisibleTo(&panel));
    EXPECT_TRUE(discretion->isVisibleTo(&panel));
    EXPECT_EQ(discretion->currentIndex(), 0);
    // An order of this firm needs the type chosen.
    panel.SetText(kIdShares, "100");
    panel.SetRoute("ARCAL");
    st_Order built{};
    EXPECT_EQ(panel.BuildOrder(built), 0);
    EXPECT_EQ(Message(), "Please select discrection type!");

    // ACC1002 gets no such risk record here, so the box is hidden, and its selection moves from
    // the unchosen entry 0 to entry 2.
    Choose("ACC1002");
    EXPECT_FALSE(discretion->isVisibleTo(&panel));
    EXPECT_EQ(discretion->currentIndex(), 2);
    // The identity is kept in the system and would otherwise reach the tests that follow.
    GetSystem().SetLogonIdentity("", "", "");
}

TEST_F(TradePanelTest, EachStyleHasItsFormAndOnlyStopFormsOfferStopRoutes)
{
    struct Row
    {
        int style;
        const char* form;
        bool stop;
        bool option;
        bool trigger;
    };
    CTradePanel& panel = Panel();
    // The panel starts in the default style. With that style last, each SetStyle in the loop is a
    // real change of form.
    for (const Row& row : {Row{CTradePanel::kStyleStop, "326", true, false, true},
                           Row{CTradePanel::kStyleDetail, "328", true, false, true},
                           Row{CTradePanel::kStyleBasic, "334", false, false, false},
                           Row{CTradePanel::kStyleOption, "289", false, true, true},
                           Row{CTradePanel::kStyleDefault, "143", false, false, true}})
    {
        SCOPED_TRACE(row.form);
        panel.SetStyle(row.style);
        EXPECT_EQ(panel.GetForm()->objectName(), row.form);
        for (int id : {kIdStopType, kIdStopPrice, kIdTrailPrice, kIdStopLabel, kIdTrailLabel})
            EXPECT_EQ(panel.Has(id), row.stop) << id;
        for (int id : {kIdBuyOpen, kIdSellOpen, kIdBuyClose, kIdSellClose})
            EXPECT_EQ(panel.Has(id), row.option) << id;
        EXPECT_EQ(panel.Has(kIdTriggerPrice), row.trigger);
        EXPECT_EQ(panel.HasRoute("ARCAS"), row.stop);
        for (int id : {kIdSymbol, kIdShares, kIdPrice, kIdRoute, kIdTif, kIdAccount, kIdBuy,
                       kIdSellShort, kIdCancel, kIdReplace, kIdMsgLine, kIdSeparator})
            EXPECT_TRUE(panel.Has(id)) << id;
        EXPECT_EQ(panel.GetTickerRect(), panel.Item(kIdSeparator)->y());
        // An optional picture of each form, taken when the variable holds a path. The form number
        // goes before the extension, so "panel.png" becomes "panel-326.png"; a path without a dot
        // gets it at the end.
        if (const char* out = std::getenv("PELMORA_GRAB"))
        {
            std::string path = out;
            const size_t dot = path.rfind('.');
            path.insert(dot == std::string::npos ? path.size() : dot, std::string("-") + row.form);
            panel.grab().save(QString::fromStdString(path));
        }
    }
    // A stop route on the stop form opens the stop group; a limit price selects "Limit".
    panel.SetStyle(CTradePanel::kStyleStop);
    ASSERT_EQ(panel.SetRoute("ARCAS"), 1);
    EXPECT_TRUE(panel.Item(kIdStopType)->isEnabled());
    EXPECT_TRUE(panel.Item(kIdStopPrice)->isEnabled());
    EXPECT_EQ(panel.GetText(kIdStopLabel), "Trigger Price");
    SelectStopType(panel, "Trailing");
    EXPECT_EQ(panel.GetText(kIdTrailLabel), "Trailer Price");
    EXPECT_FALSE(panel.Item(kIdPrice)->isEnabled());
    // Trailing has disabled the price field, yet a price set from code is still handled: it moves
    // the stop type to Limit, and that enables the field again.
    panel.SetText(kIdPrice, "10.2");
    EXPECT_EQ(panel.GetText(kIdStopType), "Limit");
    EXPECT_TRUE(panel.Item(kIdPrice)->isEnabled());
    // Leaving the stop route closes the stop group, and DOTL fixes the time to DAY. Going back to
    // ARCAL must bring back DAY+ and free the field.
    ASSERT_EQ(panel.SetRoute("DOTL"), 1);
    EXPECT_FALSE(panel.Item(kIdStopType)->isEnabled());
    EXPECT_EQ(panel.GetText(kIdTif), "DAY");
    EXPECT_FALSE(panel.Item(kIdTif)->isEnabled());
    EXPECT_FALSE(panel.Item(kIdAon)->isEnabled());
    ASSERT_EQ(panel.SetRoute("ARCAL"), 1);
    EXPECT_EQ(panel.GetText(kIdTif), "DAY+");
    EXPECT_TRUE(panel.Item(kIdTif)->isEnabled());
    ASSERT_EQ(panel.SetRoute("SNET"), 1);
    // SNET does not keep one minute: the handler raises the choice to 3Min.
    dynamic_cast<CAdvComboBox*>(panel.Item(kIdTif))->SelectString(-1, "1Min");
    panel.OnComboCommand(kIdTif, CBN_SELCHANGE, nullptr);
    EXPECT_EQ(panel.GetText(kIdTif), "3Min");
}

TEST_F(TradePanelTest, TheMenuSwitchesStylesAndSetsTheDefault)
{
    CTradePanel& panel = Panel();
    // These values are set directly so that the style change further down can be shown to keep
    // them. They belong to the panel and not to the form that is replaced.
    panel.State().prepare = OrderPanelState::kPrepareMode;
    panel.State().armed = OrderPanelState::kArmBid | OrderPanelState::kArmBuy;
    panel.State().pendingOrder.OrderID = 77;
    // The call returns while the menu is still open, so the test can read its entries, and it has
    // to close the menu itself.
    panel.ShowContextMenu(QPoint());
    QMenu* menu = panel.GetContextMenu();
    QMenu* styles = nullptr;
    std::vector<std::string> entries;
    for (QAction* action : menu->actions())
    {
        entries.push_back(action->text().toStdString());
        if (action->menu() != nullptr)
            styles = action->menu();
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Route Config", "Order Template",
                                                 "Trading Settings", "Style"}));
    ASSERT_NE(styles, nullptr);
    auto entry = [styles](const char* text) {
        for (QAction* action : styles->actions())
        {
            if (action->text() == text)
                return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_TRUE(entry("Default")->isChecked());
    EXPECT_FALSE(entry("Detail")->isChecked());
    ChooseAction(entry("Detail"));
    EXPECT_EQ(panel.GetStyle(), CTradePanel::kStyleDetail);
    // What the panel holds survives the new form.
    EXPECT_EQ(panel.GetPrepareWord(), OrderPanelState::kPrepareMode);
    EXPECT_EQ(panel.GetArmedWord(), OrderPanelState::kArmBid | OrderPanelState::kArmBuy);
    EXPECT_EQ(panel.GetPendingOrder().OrderID, 77);
    // The old form is really gone before the next entry is chosen, so the menu must not depend on
    // the form it was opened over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChooseAction(entry("Set as default"));
    menu->close();
    EXPECT_EQ(GetSystem().ReadCfgInt("TRADINGWND", "DefaultStyle"), CTradePanel::kStyleDetail);
    // A montage opened afterwards takes the stored default, which shows that the value is read at
    // opening and not just written.
    EXPECT_EQ(Open("XAB")->GetTradePanel()->GetStyle(), CTradePanel::kStyleDetail);
}

TEST_F(TradePanelTest, FieldHelpShowsTheControlsTextOnlyAfterTheHelpButton)
{
    CTradePanel& panel = Panel();
    // The clicks below need visible controls under them, so the window is shown first.
    frame->show();
    QWidget* shares = panel.Item(kIdShares);
    QHelpEvent plain(QEvent::WhatsThis, QPoint(2, 2), shares->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(shares, &plain);
    EXPECT_TRUE(prompts.Texts().empty()); // no help without the button

    const std::vector<int> ids = {kIdMsgLine,    kIdPrice,      kIdShareCap,     kIdTif,
                                  kIdAon,        kIdAccount,    kIdShares,       kIdRoute,
                                  kIdToPosition, kIdDefOrder,   kIdLock,         kIdPriceSide,
                                  kIdShowShares, kIdNoRouteOut, kIdNoDirectPlus, kIdPreference};
    for (int id : ids)
    {
        // The help text comes up as a prompt during the click, so its answer has to be queued
        // beforehand.
        prompts.Answer(IDOK);
        panel.OnCommand(kIdHelp);
        ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
        QWidget* item = panel.Item(id);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(3, 3));
        // Leaving the mode explicitly makes each round start outside it, so the assertion above
        // proves that the button switched it on.
        QWhatsThis::leaveWhatsThisMode();
    }
    const auto records = prompts.Records();
    // One click gives one record, in the order of the ids. Without equal sizes the pairing by
    // index below would compare the wrong texts or run past the end.
    ASSERT_EQ(records.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(records[i].text, CTradePanel::FieldHelpText(ids[i])) << ids[i];
        EXPECT_EQ(records[i].caption, "Control info");
    }
    EXPECT_EQ(std::string(CTradePanel::FieldHelpText(kIdAon)), "Minume Share");
}

TEST_F(TradePanelTest, TheRouteBoxStoresTheLettersRoutesAndRefillsTheRouteLists)
{
    CTradePanel& panel = Panel();
    ASSERT_FALSE(panel.HasRoute("ISLDL"));
    // OnCommand does not return until the box is closed, so the steps inside it are handed over
    // first and run while it is open. The box is then ended with IDCANCEL, which does not undo
    // what OK has stored.
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* dlg = static_cast<CRouteCfgDlg*>(dialog);
        auto* exchange =
            dynamic_cast<QComboBox*>(controls::GetDlgItem(dlg, CRouteCfgDlg::IDC_EXCHANGE));
        EXPECT_EQ(exchange->currentText(), "Q");
        auto* routes =
            dynamic_cast<QPlainTextEdit*>(controls::GetDlgItem(dlg, CRouteCfgDlg::IDC_ROUTES));
        EXPECT_EQ(routes->toPlainText(), "");
        routes->setPlainText("ARCAL\nISLDL\n");
        // OK stores the list for the letter shown and leaves the box open, so the exchange can be
        // switched right after it.
        dynamic_cast<QPushButton*>(controls::GetDlgItem(dlg, IDOK))->click();
        exchange->setCurrentText("Default");
        EXPECT_EQ(routes->toPlainText().left(12), "ARCAL\nARCAM\n");
    });
    panel.OnCommand(kIdRouteConfig);
    EXPECT_STREQ(GetSystem().ReadCfgStr("RouteEquity", "Q"), "ARCAL,ISLDL,");
    EXPECT_TRUE(panel.HasRoute("ISLDL"));
    // The list for 'Q' replaces the general one and is not added to it, so DOTL disappears from
    // the panel.
    EXPECT_FALSE(panel.HasRoute("DOTL"));
    // Blank lines and carriage returns are dropped, a name is cut to ten characters and each one
    // ends in a comma: "LONGROUTENAME12" becomes "LONGROUTEN,".
    EXPECT_EQ(CRouteCfgDlg::ValueOf("ARCAL\r\n\r\nLONGROUTENAME12\n"), "ARCAL,LONGROUTEN,");
}
