/*
 * Drives montage windows in a test frame and checks what they subscribe to, draw, show as title
 * and pass to their panels. A test usually makes a symbol record with Quote, opens a montage, then
 * fires an event, sends a panel code or calls the window, and reads the title, the panel fields or
 * the recorded calls. Tests that read a book's log call RecordBooks before the first Open. Opening
 * on a symbol already subscribes and draws, so logs are cleared before the step being measured.
 * Level-1 updates reach the title at an idle pass, which tests run by hand, while company names
 * and option quotes show at once.
 */
#include "frmTrade.h"

#include "AppDesktop.h"
#include "CMarketInfo.h"
#include "CMontageCfgDlg.h"
#include "CMsgLine.h"
#include "COrderEntryPanel.h"
#include "CQuoteBridge.h"
#include "Clock.h"
#include "EventBuses.h"
#include "Lv1Panel.h"
#include "MontageFixture.h"
#include "OptionCode.h"
#include "OrderEntryIds.h"
#include "PanelHost.h"
#include "TradePanelIds.h"
#include "st_Option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// One row of the subscription table. The expected text lists source numbers in call order with a
// space after each, the last included, and name becomes part of the test's name, so it must hold
// letters and digits without spaces.
struct BookRow
{
    const char* name;
    int mode;
    int depth; // every depth, 0 hides every source
    const char* subscribed;
};

class MontageBooks : public MontageFixture, public ::testing::WithParamInterface<BookRow>
{
};

} // namespace

TEST_P(MontageBooks, SubscribeWhatTheModeAndDepthsAskFor)
{
    RecordBooks();
    frmTrade* montage = Open();
    st_Lv2Settings& settings = montage->GetLv2Panel()->Settings();
    settings.Mode = GetParam().mode;
    // One depth goes to six sources at once, and it must be in place before SetSymbol, which works
    // out the subscriptions from the settings.
    settings.Lv2Tier = settings.InetTier = settings.BrutTier = settings.ArcaTier =
        settings.IncaTier = settings.OpenBookTier = GetParam().depth;
    quotes.calls.clear();
    montage->SetSymbol("XAA");
    std::string subscribed;
    // Cuts the 8 characters of "sub XAA " so that "sub XAA 8" adds "8 ". A stray release would
    // still show: "unsub XAA 0" would add "A 0 ".
    for (const std::string& call : quotes.calls)
        subscribed += call.substr(std::strlen("sub XAA ")) + " ";
    EXPECT_EQ(subscribed, GetParam().subscribed);
}

// Source 0 is subscribed in each row. Depth 0 drops the other sources in merged mode, but the rows
// for modes 1 and 3 still get their one book at depth 0, so there the mode alone decides.
INSTANTIATE_TEST_SUITE_P(Table, MontageBooks,
                         ::testing::Values(BookRow{"MergedEverySource", 0, 5, "0 1 3 7 8 9 10 "},
                                           BookRow{"MergedNoSource", 0, 0, "0 "},
                                           BookRow{"SingleVenueBook", 1, 0, "0 3 "},
                                           BookRow{"ArcaBook", 2, 5, "0 8 "},
                                           BookRow{"OpenBook", 3, 0, "0 10 "}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MontageFixture, ANewSymbolReleasesTheOldAndEmptyReleasesAll)
{
    RecordBooks();
    Quote("XAA", 10.5, 10.75);
    frmTrade* montage = Open("XAA");
    EXPECT_EQ(Title(*montage), "XAA     10.5 -- 10.75     ");
    RecordingLv2Panel& book = Book(*montage);
    EXPECT_EQ(book.log.back(), "book 0 XAA");

    quotes.calls.clear();
    book.log.clear();
    // The 14 calls expected are seven releases for XAA followed by seven subscriptions for XAB.
    montage->SetSymbol("XAB");
    // Every old subscription goes (in the window's own order), then the new ones come.
    ASSERT_EQ(quotes.calls.size(), 14u);
    Calls released(quotes.calls.begin(), quotes.calls.begin() + 7);
    // Sorted because the order of release is not fixed. The sort is by text, which puts source 10
    // before source 3. The new subscriptions are compared unsorted, so their order does count.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (Calls{"unsub XAA 0", "unsub XAA 1", "unsub XAA 10", "unsub XAA 3",
                               "unsub XAA 7", "unsub XAA 8", "unsub XAA 9"}));
    EXPECT_EQ(Calls(quotes.calls.begin() + 7, quotes.calls.end()),
              (Calls{"sub XAB 0", "sub XAB 1", "sub XAB 3", "sub XAB 7", "sub XAB 8", "sub XAB 9",
                     "sub XAB 10"}));
    EXPECT_EQ(book.log, (Calls{"clear", "text XAB"}));
    // No record yet: the title waits for the first quote, the panel holds no instrument.
    EXPECT_EQ(Title(*montage), "Trading");
    EXPECT_STREQ(montage->GetTradePanel()->GetSymbolText(), "");

    // The same symbol again changes nothing but the side buttons.
    quotes.calls.clear();
    montage->SetSymbol("XAB");
    EXPECT_TRUE(quotes.calls.empty());

    montage->SetSymbol("");
    // Seven releases and no new subscription: an empty symbol asks for nothing.
    EXPECT_EQ(quotes.calls.size(), 7u);
    EXPECT_STREQ(montage->GetSymbolText(), "");
    EXPECT_EQ(Title(*montage), "Trading");
}

// The order-entry panel used to keep the old stock until the new one's first quote: its "S"
// and tooltip stood beside the new symbol, and its prints still reached the strip.
TEST_F(MontageFixture, ASymbolWithoutARecordYetTakesTheOldStockOffTheOrderEntryPanel)
{
    CMarketInfo info;
    // The global store points at a local of this test, so it has to be reset before the test ends
    // and info is destroyed.
    MarketInfoStore = &info;
    st_Shortable* record = info.GetShortable("XAA");
    record->flags = 1;
    record->qty = 5000;
    CSymbolData* xaa = Quote("XAA", 10.5, 10.75);
    frmTrade* montage = Open("XAA");
    // A cast to a reference throws if the panel is of another type, so the test fails here and not
    // on a null pointer later.
    auto& panel = dynamic_cast<COrderEntryPanel&>(*montage->GetOrderEntryPanel());
    EXPECT_EQ(panel.GetText(orderentry::kIdShortable), "S");
    EXPECT_EQ(panel.GetSymbolName(), "XAA");

    montage->SetSymbol("XAB");
    EXPECT_EQ(panel.GetText(orderentry::kIdShortable), "");
    EXPECT_EQ(panel.GetSymbolName(), "");
    EXPECT_EQ(panel.GetShortableTip(), "");
    st_TmSale print{10.6, 100, 0, 1, 0, nullptr, nullptr};
    // The print belongs to the old stock and is fired after the switch; a count of 0 proves that
    // the strip no longer listens to it.
    FireTmSale(xaa, &print);
    EXPECT_EQ(panel.GetTicker().GetActivity().GetCount(), 0u);
    MarketInfoStore = nullptr;
}

TEST_F(MontageFixture, TheBridgeHearsOfEverySymbolButAnEmptyOne)
{
    CQuoteBridge* bridge = LoadQuoteBridge(TEST_BRIDGE);
    ASSERT_NE(bridge, nullptr);
    SetQuoteBridge(bridge);
    // The loader's library is the test library: its log through a handle of our own.
    void* library = dlopen(TEST_BRIDGE, RTLD_NOW | RTLD_LOCAL);
    auto log = reinterpret_cast<const char* (*)()>(dlsym(library, "TestBridgeLog"));
    frmTrade* montage = Open("XAA");
    montage->SetSymbol("");
    montage->SetSymbol("XAB");
    // Copied into a string before the bridge is released and the handle closed, because the text
    // belongs to the library and may go with it.
    const std::string sent = log();
    SetQuoteBridge(nullptr);
    dlclose(library);
    // The first line of the log is skipped, since it is not about symbols. Between the two lines
    // left there is none for the empty symbol set in between.
    EXPECT_EQ(sent.substr(sent.find('\n') + 1), "Symbol XAA\nSymbol XAB\n");
}

TEST_F(MontageFixture, TheTitleFollowsLevelOneAtIdleTimeAndTakesTheCompanyName)
{
    CSymbolData* xaa = Quote("XAA", 10.5, 10.75);
    frmTrade* montage = Open("XAA");
    EXPECT_EQ(Title(*montage), "XAA     10.5 -- 10.75     ");

    // A burst of level-1 updates is collected and shown once, at idle time.
    xaa->m_bid = 10.6;
    FireLv1(xaa, CSymbolData::kBid);
    xaa->m_ask = 10.8;
    FireLv1(xaa, CSymbolData::kAsk);
    EXPECT_EQ(montage->GetPendingMask(), CSymbolData::kBid | CSymbolData::kAsk);
    EXPECT_EQ(Title(*montage), "XAA     10.5 -- 10.75     ");
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(montage->GetPendingMask(), 0);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.8     ");

    std::strcpy(xaa->m_companyName, "Simulated XAA Inc");
    FireEvent(EvCompanyName, xaa, 0);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.8     Simulated XAA Inc");

    // Another symbol's updates and names pass the montage by.
    CSymbolData* xab = Quote("XAB", 1, 2);
    FireLv1(xab, CSymbolData::kBid);
    FireEvent(EvCompanyName, xab, 0);
    EXPECT_EQ(montage->GetPendingMask(), 0);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.8     Simulated XAA Inc");

    // A montage without company names, and an index.
    montage->SetShowCompanyName(0);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.8     ");
    // A name that arrives is appended all the same.
    FireEvent(EvCompanyName, xaa, 0);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.8     Simulated XAA Inc");
    CSymbolData* index = Quote("$XIX", 0, 0, 'I');
    // Both prices are set before the symbol because the title is built when it is set. An index
    // shows its last price and its change: 1200.5 - 1201 = -0.5.
    index->m_last = 1200.5;
    index->m_prevClose = 1201;
    montage->SetSymbol("$XIX");
    EXPECT_EQ(Title(*montage), "    $XIX 1200.5[-0.5]");
}

TEST_F(MontageFixture, QuoteTitlesComeAtMostEveryIntervalAndTheNewestOneStays)
{
    platform::FixedClock clock(0);
    clock.SetTicks(1000);
    platform::ScopedClock scoped(clock);
    CSymbolData* xaa = Quote("XAA", 10.5, 10.75);
    frmTrade* montage = Open("XAA");
    // One complete quote: the record changes, the event marks it pending, and the idle pass tries
    // to show it.
    auto bid = [&](double price) {
        xaa->m_bid = price;
        FireLv1(xaa, CSymbolData::kBid);
        CWndFrm::ProcessIdleUpdates(1);
    };
    // Shows at once although the clock still stands at the tick of opening, so the title set on
    // opening does not start the interval.
    bid(10.6);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.75     ");

    // Quotes within the interval wait; the newest shows when it is up.
    clock.AdvanceTicks(frmTrade::kQuoteTitleMs / 2);
    bid(10.7);
    bid(10.8);
    EXPECT_EQ(Title(*montage), "XAA     10.6 -- 10.75     ");
    // The test does not move its clock here; the event loop has to run for the waiting title to
    // come, and it must carry 10.8, with 10.7 passed over.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Title(*montage) == "XAA     10.8 -- 10.75     "; }, 10000))
        << Title(*montage);

    // After a whole interval a quote shows at once.
    clock.AdvanceTicks(frmTrade::kQuoteTitleMs);
    bid(10.9);
    EXPECT_EQ(Title(*montage), "XAA     10.9 -- 10.75     ");

    // A company name never waits, and comes with the newest prices.
    bid(11.0);
    EXPECT_EQ(Title(*montage), "XAA     10.9 -- 10.75     ");
    std::strcpy(xaa->m_companyName, "Simulated XAA Inc");
    FireEvent(EvCompanyName, xaa, 0);
    EXPECT_EQ(Title(*montage), "XAA     11 -- 10.75     Simulated XAA Inc");
}

TEST_F(MontageFixture, AMontageWaitingForItsFirstQuoteAdoptsTheRecordFromIt)
{
    frmTrade* montage = Open("XAC");
    EXPECT_EQ(Title(*montage), "Trading");
    // The record is made after the montage opened. The first event hands it over at once, while
    // the title and the trade panel are checked after the idle pass.
    CSymbolData* xac = Quote("XAC", 3, 4);
    FireLv1(xac, CSymbolData::kBid | CSymbolData::kAsk);
    EXPECT_EQ(montage->GetSymbolData(), xac);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(Title(*montage), "XAC     3 -- 4     ");
    EXPECT_STREQ(montage->GetTradePanel()->GetSymbolText(), "XAC");
}

struct ToggleRow
{
    const char* name;
    int style;
    // The style expected afterwards. Argument 0 swaps 1 and 3 and leaves 2 and 4 alone, 1 gives
    // style 1, 2 gives style 3, and 7 changes nothing.
    int argument;
    int after;
};

class MontageOrderEntryToggle : public MontageFixture,
                                public ::testing::WithParamInterface<ToggleRow>
{
};

TEST_P(MontageOrderEntryToggle, SwitchesBetweenStylesOneAndThree)
{
    frmTrade* montage = Open();
    // The style shares its number with other flags, and the 0x100 must survive the switch:
    // flipping 0x101 gives 0x103.
    montage->SetWindowFlags(0x100 | GetParam().style);
    EXPECT_EQ(PanelHost::Send(montage->GetTradePanel(), PanelHost::kOrderEntryToggle,
                              GetParam().argument),
              0);
    EXPECT_EQ(montage->GetWindowFlags(), 0x100 | GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, MontageOrderEntryToggle,
                         ::testing::Values(ToggleRow{"FlipOne", 1, 0, 3},
                                           ToggleRow{"FlipThree", 3, 0, 1},
                                           ToggleRow{"FlipLeavesTwo", 2, 0, 2},
                                           ToggleRow{"FlipLeavesFour", 4, 0, 4},
                                           ToggleRow{"Show", 3, 1, 1}, ToggleRow{"Hide", 2, 2, 3},
                                           ToggleRow{"OtherArgument", 1, 7, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MontageFixture, PanelCodesSetTheSymbolRedrawResubscribeAndSwitch)
{
    RecordBooks();
    Quote("XAA", 1, 2);
    frmTrade* first = Open("XAA");
    frmTrade* second = Open();
    QWidget* panel = second->GetTradePanel();

    // Posted codes run after the current event, and not at all once their montage is gone.
    PanelHost::Post(panel, PanelHost::kSetSymbol, 0, "XAB");
    EXPECT_STREQ(second->GetSymbolText(), "");
    QCoreApplication::processEvents();
    EXPECT_STREQ(second->GetSymbolText(), "XAB");
    // The pointer clears itself when the montage is destroyed. Deleting the host frame takes the
    // montage with it while its code is still queued, and running the queue must then not touch
    // it.
    QPointer<frmTrade> gone = Open();
    PanelHost::Post(gone->GetTradePanel(), PanelHost::kSetSymbol, 0, "XAC");
    delete gone->GetHostFrame();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());

    Book(*first).log.clear();
    PanelHost::Send(first->GetTradePanel(), PanelHost::kRedrawLv2);
    // Both sides are redrawn, side 1 before side 0.
    EXPECT_EQ(Book(*first).log, (Calls{"book 1 XAA", "book 0 XAA"}));

    quotes.calls.clear();
    // Changing the mode in the settings sends nothing by itself; the code below makes the montage
    // act on it. Source 0 is not asked for again, and the order of the calls differs from that of
    // a first subscription.
    first->GetLv2Panel()->Settings().Mode = 0;
    PanelHost::Send(first->GetTradePanel(), PanelHost::kResubscribe);
    EXPECT_EQ(quotes.calls, (Calls{"resub XAA 1", "resub XAA 3", "resub XAA 9", "resub XAA 7",
                                   "resub XAA 8", "resub XAA 10"}));

    // The next occupied slot, wrapping past the last.
    PanelHost::Send(first->GetTradePanel(), PanelHost::kNextMontage);
    EXPECT_EQ(frame->GetMdiClient()->activeSubWindow(), second->GetHostFrame());
    PanelHost::Send(second->GetTradePanel(), PanelHost::kNextMontage);
    EXPECT_EQ(frame->GetMdiClient()->activeSubWindow(), first->GetHostFrame());
}

TEST_F(MontageFixture, SlotsGoToTheFirstTenAndARestoredMontageKeepsItsSlotWhenTheStoredOneIsTaken)
{
    GetSystem().WriteCfgInt("DEFORDFLG", "0", 0x10);
    GetSystem().WriteCfgInt("DEFORDFLG", "7", 0x3);
    std::vector<frmTrade*> montages;
    // Eleven windows for ten slots: the last one gets -1 and takes its default order flags from
    // the key of slot 0.
    for (int i = 0; i < 11; ++i)
        montages.push_back(Open());
    EXPECT_EQ(montages[0]->GetSlot(), 0);
    EXPECT_EQ(montages[9]->GetSlot(), 9);
    EXPECT_EQ(montages[10]->GetSlot(), -1);
    EXPECT_EQ(montages[10]->GetTradePanel()->GetDefOrdFlags(), 0x10); // key "0"
    EXPECT_EQ(frmTrade::GetFirstMontage(), montages[0]);

    delete montages[7]->GetHostFrame();
    // Slot 3 is occupied, so the montage stays without a slot. Slot 7 was freed by the deletion
    // above and is granted, and the trade panel then takes over the slot number and the flags
    // stored under "7".
    EXPECT_EQ(montages[10]->SetSlot(3), -1);
    EXPECT_EQ(montages[10]->SetSlot(7), 7);
    EXPECT_EQ(montages[10]->GetTradePanel()->GetMontageSlot(), 7);
    EXPECT_EQ(montages[10]->GetTradePanel()->GetDefOrdFlags(), 0x3);
    EXPECT_EQ(MontageTable.At(7), montages[10]);

    // With slot 0 empty, the first montage is the one in the lowest occupied slot, here slot 1.
    // The base class must give the same answer.
    delete montages[0]->GetHostFrame();
    EXPECT_EQ(frmTrade::GetFirstMontage(), montages[1]);
    EXPECT_EQ(CWndFrm::GetFirstMontage(), montages[1]);
}

TEST_F(MontageFixture, AClickOnAVenueRowSetsRouteAndPriceButNotTheShares)
{
    // Two routes begin with the venue's name; the click on ARCA is expected to take the first of
    // them in the list.
    GetSystem().WriteCfgStr("RouteEquity", "", "ARCAL,ARCAM,INETL,SNET,");
    Quote("XAA", 10.25, 10.5);
    frmTrade* montage = Open("XAA");
    CTradePanel* panel = montage->GetTradePanel();
    panel->SetText(tradepanel::kIdShares, "100");
    montage->OnLv2Click(14, "ARCA", 10.25, 1200);
    EXPECT_EQ(panel->GetText(tradepanel::kIdRoute), "ARCAL");
    EXPECT_EQ(panel->GetText(tradepanel::kIdPrice), "10.25");
    EXPECT_EQ(panel->GetText(tradepanel::kIdShares), "100");
    // The same 1200 shares are passed in both clicks. The venue row leaves the 100 typed before,
    // while this market maker row replaces it.
    montage->OnLv2Click(12, "MMA1", 10.5, 1200);
    EXPECT_EQ(panel->GetText(tradepanel::kIdShares), "1200");
}

TEST_F(MontageFixture, TheStylesStackThePanels)
{
    frmTrade* montage = Open();
    // These two values serve as the heights of the order-entry strip and the trade panel; the book
    // gets what is left of the window.
    const int top = montage->GetOrderEntryPanel()->GetTickerRect();
    const int trade = montage->GetTradePanel()->GetTickerRect();
    ASSERT_GT(top, 0);
    ASSERT_GT(trade, 0);
    // Gives each panel as "y+height", or "-" if hidden, in the order strip, book, trade panel,
    // whatever their order on screen.
    auto geometry = [&] {
        auto rect = [](QWidget* w) {
            return w->isVisible() ? std::to_string(w->y()) + "+" + std::to_string(w->height())
                                  : std::string("-");
        };
        return rect(montage->GetOrderEntryPanel()) + " " + rect(montage->GetLv2Panel()) + " " +
               rect(montage->GetTradePanel());
    };
    const int h = montage->height();
    const std::string all = std::to_string(h);
    const std::string strip = std::to_string(top);
    const std::string book = std::to_string(h - top - trade);
    const std::string panel = std::to_string(trade);
    const std::string below = std::to_string(top + trade);
    // With a height of 400, a strip of 50 and a trade panel of 100, style 1 gives "0+50 50+250
    // 300+100". Style 2 puts the trade panel at 50 and the book at 150, style 3 stretches the book
    // to 350, and style 4 gives it the whole 400.
    montage->SetWindowFlags(1);
    EXPECT_EQ(geometry(), "0+" + strip + " " + strip + "+" + book + " " +
                              std::to_string(h - trade) + "+" + panel);
    montage->SetWindowFlags(7); // as style 1
    EXPECT_EQ(geometry(), "0+" + strip + " " + strip + "+" + book + " " +
                              std::to_string(h - trade) + "+" + panel);
    montage->SetWindowFlags(2);
    EXPECT_EQ(geometry(), "0+" + strip + " " + below + "+" + book + " " + strip + "+" + panel);
    montage->SetWindowFlags(3);
    EXPECT_EQ(geometry(), "0+" + strip + " " + strip + "+" + std::to_string(h - top) + " -");
    montage->SetWindowFlags(4);
    EXPECT_EQ(geometry(), "- 0+" + all + " -");
}

TEST_F(MontageFixture, TheConfigDialogSetsTheStyleAndFetchesTheCompanyNameAfterAWhile)
{
    CSymbolData* xaa = Quote("XAA", 1, 2);
    frmTrade* montage = Open();
    montage->SetShowCompanyName(0);
    montage->SetSymbol("XAA");
    ASSERT_EQ(Title(*montage), "    XAA        1 -- 2");
    // Written without firing an event, so the title can get the name only from the fetch that the
    // dialog sets off.
    std::strcpy(xaa->m_companyName, "Simulated XAA Inc");

    // The answer is registered before the command because the dialog is modal: it runs while
    // OnCommand is still waiting. List index 3 stands for style 4.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CMontageCfgDlg*>(dialog);
        auto* styles = dlg->findChild<QComboBox*>(QString::number(CMontageCfgDlg::kStyleId));
        EXPECT_EQ(styles->currentText(), "1 :Level1--level2--trading");
        styles->setCurrentIndex(3);
        dlg->findChild<QCheckBox*>(QString::number(CMontageCfgDlg::kCompanyNameId))
            ->setChecked(true);
        dlg->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    montage->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_EQ(montage->GetWindowStyle(), 4);
    EXPECT_EQ(montage->GetShowCompanyName(), 1);
    // The name comes later and not within OnCommand, so the event loop has to run until it is
    // there.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Title(*montage).find("Inc") != std::string::npos; }, 10000));
    EXPECT_EQ(Title(*montage), "    XAA        1 -- 2   Simulated XAA Inc");

    // A style number typed beyond the list is taken up to 9; others leave the style alone.
    for (const char* typed : {"7", "12"})
    {
        prompts.AnswerModal(IDOK, [typed](void* dialog) {
            auto* dlg = static_cast<CMontageCfgDlg*>(dialog);
            dlg->findChild<QComboBox*>(QString::number(CMontageCfgDlg::kStyleId))
                ->setEditText(typed);
            dlg->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        montage->OnCommand(CWndFrm::ID_WND_CONFIG);
        EXPECT_EQ(montage->GetWindowStyle(), 7);
    }

    // Switched off, the name leaves the title.
    montage->SetShowCompanyName(0);
    // The three spaces put before the name stay behind when it is removed.
    EXPECT_EQ(Title(*montage), "    XAA        1 -- 2   ");
}

TEST_F(MontageFixture, APositionRowsAccountGoesToThePanelWithItsShares)
{
    TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
    TradingStores::Account(1001, "ACC1001", 0x11);
    TradingStores::Account(1002, "ACC1002", 0x11);
    TradingStores::Access(101, 1001);
    TradingStores::Access(101, 1002);
    // The position is in the second of the trader's two accounts, so the account shown must come
    // from the row and not from the first in the list.
    TradingStores::Position(1002, "XAA", 3, 300);
    Quote("XAA", 1, 2);
    frmTrade* montage = Open();
    // The command carries no arguments; it reads the symbol and account stored here, so this call
    // has to come first.
    montage->SetContext("XAA", 1002);
    montage->OnCommand(CWndFrm::ID_LINK_MONTAGE);
    CTradePanel* panel = montage->GetTradePanel();
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    EXPECT_EQ(panel->GetText(tradepanel::kIdAccount), "ACC1002");
    EXPECT_EQ(panel->GetText(tradepanel::kIdShares), "300-");
}

TEST_F(MontageFixture, BookChangesReachTheMontagesOfTheirSymbol)
{
    RecordBooks();
    CSymbolData* xaa = Quote("XAA", 1, 2);
    frmTrade* montage = Open("XAA");
    frmTrade* other = Open("XAB");
    Book(*montage).log.clear();
    Book(*other).log.clear();
    xaa->NotifyLv2(0, nullptr); // the bid side
    xaa->NotifyLv2(1, nullptr);
    // The two numberings are opposite: side 0 of the notice, the bid, is logged by the panel as
    // book 1, and side 1 as book 0.
    EXPECT_EQ(Book(*montage).log, (Calls{"book 1 XAA", "book 0 XAA"}));
    EXPECT_TRUE(Book(*other).log.empty());
}

TEST_F(MontageFixture, AnOptionMontageShowsTheContractAndItsQuote)
{
    InitOptionStore();
    char code[20];
    ASSERT_EQ(BuildOptionCode(code, sizeof code, "XAA", 0, 2024, 3, 15, 20), 1);
    st_Option* option = GetOptionFor(code, "XAA");
    // The strike is held in thousandths, so 20000 appears as 20 in the title.
    option->strike = 20000;
    option->bid = 1.25;
    option->ask = 1.5;
    option->high = 1.75;
    option->low = 1;
    option->last = 1.3;
    option->prevClose = 1.2;
    option->volume = 12345;
    option->rootByte = 'C';
    frmTrade* montage = Open(code);
    EXPECT_EQ(Title(*montage), "XAA 20PUT20240315 1.25 -- 1.5");
    CTradePanel& panel = *montage->GetTradePanel();
    EXPECT_STREQ(panel.GetSymbolText(), code);
    EXPECT_EQ(panel.GetMarket(), 'O');
    EXPECT_EQ(panel.GetText(tradepanel::kIdHighLow), "H 1.75 - L 1");
    EXPECT_EQ(panel.GetText(tradepanel::kIdClose), "1.2");
    // The change is 1.3 - 1.2 = 0.1, and 0.1 / 1.2 gives 8.3 percent of the previous close.
    EXPECT_EQ(panel.GetText(tradepanel::kIdChange), "0.1   (8.3%)");
    EXPECT_EQ(panel.GetText(tradepanel::kIdVolume), "12,345");
    EXPECT_EQ(panel.GetText(tradepanel::kIdMarket), "CO");

    // A quote change reaches the montage showing the option.
    option->bid = 1.3;
    // The hook updates the title directly; unlike a stock's level-1 event it needs no idle pass.
    GetMontageHooks().SetOptionQuote(*option, 0x20);
    EXPECT_EQ(Title(*montage), "XAA 20PUT20240315 1.3 -- 1.5");
    FreeOptionStore();
}
