#include "AlertEngine.h"

#include "EventBuses.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr int kOn = st_Alert::kEnable;

class AlertEngineTest : public TriggerRig
{
protected:
    // The engine's decisions, as "<id> fired" and "<id> repeats", in place of the actions.
    void RecordDecisions()
    {
        engine.SetActions([this](const st_Alert& item, const st_AlertEvent&, int result) {
            decisions.push_back(std::to_string(item.id) +
                                (result == st_Alert::kFired ? " fired" : " repeats"));
        });
    }
    Strings TakeDecisions() { return std::exchange(decisions, {}); }

    void Bid(double bid) { GetSymbol("XAA", 0)->m_bid = bid; }
    std::string Sec(int id) const
    {
        return GetSystem().ReadCfgStr(("ALERT" + std::to_string(id)).c_str(), "SEC");
    }

    Strings decisions;
};

TEST_F(AlertEngineTest, ItemsFireOnceWhenTheConditionBecomesTrueAndAutoResetReArms)
{
    Start();
    AddItem(1, "XAA", "B510.5", kOn);
    AddItem(2, "XAA", "B510.5", kOn | st_Alert::kAutoReset);
    RecordDecisions();

    TimerPass();
    EXPECT_EQ(TakeDecisions(), (Strings{"1 fired", "2 fired"}));
    EXPECT_EQ(Sec(1),
              "XAA," + std::to_string(kOn | st_Alert::kTriggered | st_Alert::kSounding) + ",0");
    TimerPass(); // still true: silent
    EXPECT_TRUE(TakeDecisions().empty());

    Bid(10.4); // false for one pass: only the auto-reset item re-arms, and says so at once
    TimerPass();
    EXPECT_TRUE(TakeDecisions().empty());
    EXPECT_EQ(alerts->GetAlert(2)->flags, kOn | st_Alert::kAutoReset);
    EXPECT_EQ(Sec(2), "XAA," + std::to_string(kOn | st_Alert::kAutoReset) + ",0");
    EXPECT_TRUE(alerts->GetAlert(1)->flags & st_Alert::kTriggered);

    Bid(10.5);
    TimerPass();
    EXPECT_EQ(TakeDecisions(), Strings{"2 fired"});
}

TEST_F(AlertEngineTest, APassOnlyTakesTheItemsThatWatchItsKind)
{
    Start();
    AddItem(1, "", "T500:00:00", kOn);
    AddItem(2, "", "N3", kOn);
    AddItem(3, "", "F", kOn);
    alerts->Arm();
    RecordDecisions();
    st_OrderEvent fill = Event(9, 501);
    alerts->CheckAll(CAlertManager::kEventOrder, &fill);
    alerts->CheckAll(CAlertManager::kEventNews, &news);
    loop.RunPosted();
    EXPECT_EQ(TakeDecisions(), (Strings{"3 fired", "2 fired"}));
    TimerPass();
    EXPECT_EQ(TakeDecisions(), Strings{"1 fired"});
}

TEST_F(AlertEngineTest, ALoopingItemSoundsEveryPassUntilTheSoundIsTurnedOff)
{
    Start();
    AddItem(1, "XAA", "B510.5", kOn | st_Alert::kSound | st_Alert::kLoop);
    const std::string defaultSound = GetSystem().GetPath(2, "DefAlert.wav");

    TimerPass();
    TimerPass();
    EXPECT_EQ(sound.Played(), (Strings{defaultSound, defaultSound}));

    // A repeat decided but not run yet is dropped with the rest.
    alerts->CheckAll(CAlertManager::kEventTimer, nullptr);
    alerts->TurnOffSound();
    loop.RunPosted();
    TimerPass();
    EXPECT_EQ(sound.Played().size(), 2u);
    EXPECT_EQ(sound.Stops(), 1);
    const int flags = alerts->GetAlert(1)->flags;
    EXPECT_TRUE(flags & st_Alert::kTriggered);
    EXPECT_FALSE(flags & st_Alert::kSounding);
    EXPECT_EQ(Sec(1), "XAA," + std::to_string(flags) + ",0");
}

// Guards against firings nobody could follow: each one writes a TriggerLog line with the item,
// its symbol, its condition and the quote, prices as the quote windows print them.
TEST_F(AlertEngineTest, EachFiringIsLoggedWithItsConditionAndQuote)
{
    Start();
    AddItem(1, "XAA", "B510,A510", kOn);
    AddItem(2, "XAA", "B520", kOn);
    GetSymbol("XAA", 0)->m_last = 10.625;
    TimerPass();
    EXPECT_EQ(LogMessages(),
              Strings{"Alert item1 fired on XAA: L1 BID>=10,L1 ASK>=10 (Bid:10.50 Ask:10.75 "
                      "Last:10.625)"});
    EXPECT_EQ(AlertPriceText(94.7), "94.70");
    EXPECT_EQ(AlertPriceText(0.0123), "0.0123");
    EXPECT_EQ(AlertPriceText(12), "12.00");
}

// guards a P/L alert whose pop-up and log line never said what the P/L was
TEST_F(AlertEngineTest, APLFiringSaysTheProfitThatFiredIt)
{
    Start();
    st_Account* account = GetAccount(2001);
    account->Balance.RealizedPL = -612.5;
    account->Balance.Commission = 10;
    AddItem(1, "", "a3ACC2001,P1-500", kOn);
    TimerPass();
    EXPECT_EQ(LogMessages(),
              Strings{"Alert item1 fired: " + alerts->GetAlert(1)->GetConditionText() +
                      " (P/L of ACC2001: -622.50)"});
    EXPECT_TRUE(alerts->GetAlert(1)->flags & st_Alert::kTriggered);
}

// The pass keeps each item's tokens and its list of items between passes: a condition
// written anew, an item added and an item removed are all seen by the next pass.
TEST_F(AlertEngineTest, APassSeesTheItemsAndConditionsAsTheyAreNow)
{
    Start();
    st_Alert& first = AddItem(1, "XAA", "B520", kOn);
    RecordDecisions();
    TimerPass();
    EXPECT_TRUE(TakeDecisions().empty());

    std::snprintf(first.condition, sizeof first.condition, "B510");
    AddItem(2, "XAA", "A510", kOn);
    AddItem(3, "XAA", "L510", kOn);
    ASSERT_TRUE(alerts->DeleteAlert(3));
    TimerPass();
    EXPECT_EQ(TakeDecisions(), (Strings{"1 fired", "2 fired"}));
}

// A condition written anew in place, the items staying as they are, is read again: the
// same length, a longer text that starts as the old one, a shorter one, and a change in the
// last character a condition keeps. The pass after keeps deciding on the new texts.
TEST_F(AlertEngineTest, AConditionEditedInPlaceIsReadAgain)
{
    Start();
    const std::string commas(st_Alert::kMaxCondition - 5, ',');
    struct Edit
    {
        std::string before, after;
        bool fires;
    };
    const std::vector<Edit> edits = {
        {"B520", "B510", true},
        {"B510", "B510,A520", false},
        {"B510,A520", "B510", true},
        {"B510" + commas + "N", "B510" + commas + "a", true},
    };
    for (std::size_t i = 0; i < edits.size(); ++i)
        AddItem(static_cast<int>(i + 1), "XAA", edits[i].before.c_str(), kOn);
    RecordDecisions();
    Bid(5);
    GetSymbol("XAA", 0)->m_ask = 10.6;
    TimerPass();
    ASSERT_TRUE(TakeDecisions().empty());

    Strings expected;
    for (std::size_t i = 0; i < edits.size(); ++i)
    {
        st_Alert* item = alerts->GetAlert(static_cast<int>(i + 1));
        ASSERT_EQ(std::strlen(item->condition), edits[i].before.size());
        std::snprintf(item->condition, sizeof item->condition, "%s", edits[i].after.c_str());
        if (edits[i].fires)
            expected.push_back(std::to_string(i + 1) + " fired");
    }
    Bid(10.5);
    TimerPass();
    EXPECT_EQ(TakeDecisions(), expected);
    for (std::size_t i = 0; i < edits.size(); ++i)
        alerts->GetAlert(static_cast<int>(i + 1))->Reset();
    TimerPass();
    EXPECT_EQ(TakeDecisions(), expected);
}

// The pass keeps what each item's symbol looked up: a symbol that appears in the store later,
// and a symbol written anew in place, are both seen by the next pass.
TEST_F(AlertEngineTest, APassSeesSymbolsAsTheyAreNow)
{
    Start();
    AddItem(1, "XQN", "B510", kOn);
    st_Alert& moved = AddItem(2, "XQM", "B510", kOn);
    RecordDecisions();
    TimerPass();
    EXPECT_TRUE(TakeDecisions().empty());

    GetSymbol("XQN", 1)->m_bid = 10.5;
    TimerPass();
    EXPECT_EQ(TakeDecisions(), Strings{"1 fired"});

    Bid(10.5);
    std::snprintf(moved.symbol, sizeof moved.symbol, "XAA");
    TimerPass();
    EXPECT_EQ(TakeDecisions(), Strings{"2 fired"});
}

// Items of one symbol, items whose symbol has no record and items the pass cannot decide on
// price ranges alone each decide as their own condition reads, before and after edits made
// between passes.
TEST_F(AlertEngineTest, EachItemDecidesAsItsConditionReadsOverItsSymbolsQuote)
{
    Start();
    CSymbolData* zeroBid = GetSymbol("XRZ", 1);
    zeroBid->m_bid = 0;
    zeroBid->m_ask = 5;
    std::string nineTokens = "B510";
    for (int i = 1; i < 9; ++i)
        nineTokens += ",B510";
    struct Row
    {
        const char* symbol;
        std::string condition;
    };
    // XAA: bid 10.5, ask 10.75, last 10.6. XRQ has no record yet, nor has XA.
    const std::vector<Row> rows = {
        {"XAA", "B510.5"},          // 1: fires
        {"XAA", "B410.5"},          // 2
        {"XAA", "A310.75"},         // 3: fires
        {"XAA", "L210.6,A110.76"},  // 4: fires
        {"XAA", "L410.6"},          // 5
        {"XAA", "B120,A520"},       // 6
        {"XRQ", "B5-1"},            // 7
        {"XAA", "B5-1,T500:00:00"}, // 8: fires
        {"XAA", nineTokens},        // 9: fires
        {"XRZ", "A54,B5-1"},        // 10: a bid of 0 is no price
        {"XA", "B5-1"},             // 11
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddItem(static_cast<int>(i + 1), rows[i].symbol, rows[i].condition.c_str(), kOn);
    RecordDecisions();
    TimerPass();
    EXPECT_EQ(TakeDecisions(), (Strings{"1 fired", "3 fired", "4 fired", "8 fired", "9 fired"}));

    GetSymbol("XRQ", 1)->m_bid = 3;
    st_Alert* edited = alerts->GetAlert(2);
    std::snprintf(edited->condition, sizeof edited->condition, "B410.4");
    std::snprintf(alerts->GetAlert(11)->symbol, sizeof edited->symbol, "XAA");
    alerts->GetAlert(1)->Reset();
    st_Alert* disabled = alerts->GetAlert(5);
    disabled->flags = 0;
    std::snprintf(disabled->condition, sizeof disabled->condition, "L410.5");
    ASSERT_TRUE(alerts->DeleteAlert(6));
    AddItem(12, "XRQ", "B53", kOn);
    TimerPass();
    EXPECT_EQ(TakeDecisions(), (Strings{"1 fired", "2 fired", "7 fired", "11 fired", "12 fired"}));
}

// Past 64 items the map gets more buckets: every item is still found, and a pass decides on
// each once.
TEST_F(AlertEngineTest, AMapOfManyItemsFindsAndChecksEachOnce)
{
    Start();
    constexpr int kCount = 300;
    for (int id = 1; id <= kCount; ++id)
        AddItem(id, "XAA", id % 2 ? "B510" : "B520", kOn);
    alerts->Arm();
    RecordDecisions();
    Bid(10.5);
    TimerPass();
    Strings fired = TakeDecisions();
    std::sort(fired.begin(), fired.end());
    Strings expected;
    for (int id = 1; id <= kCount; ++id)
    {
        ASSERT_NE(alerts->GetAlert(id), nullptr);
        if (id % 2)
            expected.push_back(std::to_string(id) + " fired");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fired, expected);
}

// Guards against the actions that ran inside the walk: an auto-deleted item was freed under
// it, and questions and new items ran inside the packet handler that asked for the pass.
TEST_F(AlertEngineTest, ActionsRunAfterThePassOnACopyOfTheFiredItem)
{
    Start();
    AddOrder(1);
    AddItem(1, "XAA", "B510", kOn | st_Alert::kAutoDelete | st_Alert::kOrderAction, 1);

    alerts->CheckAll(CAlertManager::kEventTimer, nullptr);
    EXPECT_EQ(alerts->GetAlert(1), nullptr);
    EXPECT_FALSE(HasSection("ALERT1"));
    EXPECT_TRUE(Sent().empty()) << "nothing is sent inside the pass";
    ASSERT_EQ(loop.posted.size(), 1u);
    loop.RunPosted();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_STREQ(Sent()[0].symb, "XAA");
}

TEST_F(AlertEngineTest, APassDuringAnActionsQuestionRunsAndItsActionsFollowInTurn)
{
    HookedPrompts hooked;
    platform::ScopedPrompts installed{hooked};
    Start();
    AddOrder(1).price = 20; // far above the market: the pre-check asks
    AddItem(1, "XAA", "B510", kOn | st_Alert::kAutoDelete | st_Alert::kOrderAction, 1);
    AddItem(2, "XAA", "B510", kOn | st_Alert::kSound | st_Alert::kLoop);
    hooked.Answer(IDYES);
    hooked.hook = [this] { alerts->CheckAll(CAlertManager::kEventTimer, nullptr); };

    TimerPass();
    EXPECT_EQ(hooked.Messages(), Strings{"Price out of range!!!, Send Order?"});
    EXPECT_EQ(Sent().size(), 1u);
    // Item 2 sounded when it fired and again for the pass the question ran.
    EXPECT_EQ(sound.Played().size(), 2u);
    EXPECT_EQ(alerts->GetAlert(1), nullptr);
}

// Guards against a pass run inside another: a pass asked for meanwhile waits until the
// first is over.
TEST_F(AlertEngineTest, APassAskedForDuringAnotherWaitsItsTurn)
{
    Start();
    AddItem(1, "XAA", "B510", kOn);
    AddItem(2, "", "F", kOn);
    alerts->Arm();
    quotes.Take();
    RecordDecisions();
    st_OrderEvent fill = Event(9, 501);
    bool triggeredInside = true;
    // Item 1 fires and is no longer armed: arming releases XAA, and the link asks for a pass.
    quotes.onUnsubscribe = [&] {
        alerts->CheckAll(CAlertManager::kEventOrder, &fill);
        triggeredInside = alerts->GetAlert(2)->flags & st_Alert::kTriggered;
    };
    TimerPass();
    EXPECT_EQ(quotes.Take(), Strings{"unsub XAA 0"});
    EXPECT_FALSE(triggeredInside);
    EXPECT_TRUE(alerts->GetAlert(2)->flags & st_Alert::kTriggered);
    EXPECT_EQ(TakeDecisions(), (Strings{"1 fired", "2 fired"}));
}

TEST_F(AlertEngineTest, AFiredItemKeepsItsActionIdAfterARestart)
{
    Start();
    AddItem(1, "XAA", "B510", kOn | st_Alert::kOrderAction, 9);
    TimerPass();
    alerts.reset();
    alerts = std::make_unique<CAlertManager>();
    const st_Alert* item = alerts->GetAlert(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->actionId, 9);
    EXPECT_TRUE(item->flags & st_Alert::kTriggered);
    EXPECT_EQ(alerts->NextId(), 2);
}

TEST_F(AlertEngineTest, ArmingSubscribesWhatTheArmedItemsNeedAndListensForOrderEvents)
{
    Start();
    AddItem(1, "XAA", "B510", kOn);
    AddItem(2, "", "N3", kOn);
    AddItem(3, "XAB", "T510:00:00", kOn); // time only: no feed
    AddItem(4, "XAC", "F", kOn);
    alerts->Arm();
    EXPECT_EQ(quotes.Take(), (Strings{"sub  1", "sub XAA 0", "sub XAC 0"}));
    EXPECT_TRUE(HasEventListener(EvOrderEvent));

    alerts->GetAlert(1)->flags = 0;
    alerts->DeleteAlert(4);
    alerts->Arm();
    EXPECT_EQ(quotes.Take(), (Strings{"unsub XAA 0", "unsub XAC 0"}));
    EXPECT_FALSE(HasEventListener(EvOrderEvent));
    alerts->Arm();
    EXPECT_TRUE(quotes.Take().empty());

    // A trigger item listens; an order event on the channel is a pass of its own.
    AddItem(5, "XAA", "K37001", kOn | st_Alert::kAutoDelete);
    alerts->Arm();
    EXPECT_TRUE(HasEventListener(EvOrderEvent));
    st_OrderEvent fill = Event(9, 501);
    FireEvent(EvOrderEvent, &fill, 0);
    EXPECT_EQ(alerts->GetAlert(5), nullptr);
    EXPECT_FALSE(HasEventListener(EvOrderEvent));

    // A quote link installed later (the program's quote manager) is given the feeds at the
    // next timer pass.
    RecordingQuoteLink later;
    net::SetQuoteManagerLink(&later);
    TimerPass();
    EXPECT_EQ(later.Take(), (Strings{"sub  1"}));
    net::SetQuoteManagerLink(&quotes);
}

struct PhraseRow
{
    const char* name;
    const char* symbol;
    const char* condition;
    int kind;
    int eventType;
    Strings phrases;
};

class AlertPhrases : public TriggerRig, public ::testing::WithParamInterface<PhraseRow>
{
};

TEST_P(AlertPhrases, SayTheSymbolThenEachToken)
{
    const PhraseRow& row = GetParam();
    Start();
    AddItem(1, row.symbol, row.condition, kOn | st_Alert::kSpeak);
    alerts->Arm();
    st_OrderEvent event = Event(row.eventType, row.eventType == 9 ? 501 : 502);
    void* data = row.kind == st_AlertEvent::kOrderEvent ? static_cast<void*>(&event)
                 : row.kind == st_AlertEvent::kNews     ? static_cast<void*>(&news)
                                                        : nullptr;
    alerts->CheckAll(row.kind, data);
    loop.RunPosted();
    ASSERT_TRUE(spoken.WaitFor(row.phrases.size(), 10000)) << spoken.Texts().size();
    EXPECT_EQ(spoken.Texts(), row.phrases);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, AlertPhrases,
    ::testing::Values(
        PhraseRow{"Quote", "XAA", "B510,A110.8", 0, 0, {"XAA", "Bid 510", "Ask 110.8"}},
        PhraseRow{"Fill", "XAA", "F", 1, 9, {"XAA", "Got Filled on XAA"}},
        PhraseRow{"Cancel", "", "C", 1, 5, {"Canceled Canceled Buy 100 XAA 10.5 "}},
        PhraseRow{"AccountAndProfit",
                  "",
                  "a3ACC1001,P1-500",
                  0,
                  0,
                  {"Account, ,A C C 1 0 0 1", "profit 1-500"}},
        PhraseRow{"NewsOfACategory", "", "N3Top Story", 2, 0, {"News Shares of XAB rise"}},
        PhraseRow{"AnyNews", "", "N3", 2, 0, {"Shares of XAB rise"}},
        PhraseRow{"Time", "", "T514:30:15", 0, 0, {"Time 514:30:15"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AlertEngineTest, SpeechHoldsTheGeneralVoiceUntilTheAlertVoiceIsDone)
{
    Start();
    AddItem(1, "XAA", "B510", kOn | st_Alert::kSpeak);
    TimerPass();
    EXPECT_TRUE(GetSystem().GetVoice(0)->IsPaused());
    ASSERT_EQ(loop.polls.size(), 1u);
    ASSERT_TRUE(spoken.WaitFor(2, 10000));
    ASSERT_TRUE(GetSystem().GetVoice(1)->WaitUntilDone(10000));
    loop.RunPolls();
    EXPECT_TRUE(loop.polls.empty());
    EXPECT_FALSE(GetSystem().GetVoice(0)->IsPaused());
}

// Guards against the unbounded wait for the voice: the general voice comes back after 30
// seconds however long the alert speaks, and nothing waits on the GUI thread meanwhile.
TEST_F(AlertEngineTest, TheGeneralVoiceIsHeldThirtySecondsAtMost)
{
    GetSystem().SetVoice(1, std::make_unique<platform::SpeechVoice>(
                                platform::MakeSilentSink(8000),
                                [](std::string_view) { return std::vector<int16_t>(8000 * 60); }));
    Start();
    AddItem(1, "XAA", "B510", kOn | st_Alert::kSpeak);
    TimerPass();
    loop.RunPolls();
    clock.AdvanceTicks(AlertEngine::kVoiceHoldMs - 1);
    loop.RunPolls();
    EXPECT_EQ(loop.polls.size(), 1u);
    EXPECT_TRUE(GetSystem().GetVoice(0)->IsPaused());
    clock.AdvanceTicks(1);
    loop.RunPolls();
    EXPECT_TRUE(loop.polls.empty());
    EXPECT_FALSE(GetSystem().GetVoice(0)->IsPaused());
}

TEST_F(AlertEngineTest, SoundsAreSkippedWhileAnotherPlaysAndBeepsWhileTheyStillSound)
{
    Start();
    AddItem(1, "XAA", "B510", kOn | st_Alert::kSound | st_Alert::kBeep | st_Alert::kLoop);
    const std::vector<platform::Tone> beeps{{1200, 200}, {600, 200}, {900, 100}};
    sound.SetPlaying(true);
    TimerPass();
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_EQ(tones.Played(), std::vector<std::vector<platform::Tone>>{beeps});
    tones.SetPlaying(true);
    sound.SetPlaying(false);
    TimerPass();
    EXPECT_EQ(sound.Played(), Strings{GetSystem().GetPath(2, "DefAlert.wav")});
    EXPECT_EQ(tones.Played().size(), 1u);
}

TEST_F(AlertEngineTest, AFileThatCannotBePlayedIsLoggedOncePerPath)
{
    Start();
    std::snprintf(AddItem(1, "XAA", "B510", kOn | st_Alert::kSound | st_Alert::kLoop).soundFile,
                  sizeof st_Alert::soundFile, "missing.wav");
    TimerPass();
    TimerPass();
    EXPECT_TRUE(sound.Played().empty());
    const std::string expected =
        "The alert sound " + GetSystem().GetPath(2, "missing.wav") + " cannot be played";
    EXPECT_EQ(LogMessages(), (Strings{"Alert item1 fired on XAA: L1 BID>=10 (Bid:10.50 "
                                      "Ask:10.75 Last:10.60)",
                                      expected}));
}

TEST_F(AlertEngineTest, OrderAndGroupActionsSendAndARefusalShowsItsReason)
{
    Start();
    AddOrder(1).flags |= st_PerDefOrder::kAutoDelete;
    std::snprintf(AddOrder(2).account, sizeof st_PerDefOrder::account, "NOSUCH");
    AddOrder(3).groupId = 7;
    AddOrder(4).groupId = 7;
    auto* group = new st_PerDefOrderGroup;
    group->id = 7;
    orders->m_groups.Add(7, group);
    AddItem(1, "XAA", "B510", kOn | st_Alert::kOrderAction, 1);
    AddItem(2, "XAA", "B510", kOn | st_Alert::kOrderAction, 2);
    AddItem(3, "XAA", "B510", kOn | st_Alert::kGroupAction, 7);
    AddItem(4, "XAA", "B510", kOn | st_Alert::kOrderAction, 99); // deleted: sends nothing
    TimerPass();

    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_EQ(orders->GetOrder(1), nullptr);
    EXPECT_FALSE(HasSection("PDO1"));
    EXPECT_NE(orders->GetOrder(3), nullptr);
    EXPECT_EQ(prompts.Messages(), Strings{"No Account!"});
    EXPECT_TRUE(alerts->GetAlert(2)->flags & st_Alert::kTriggered);
}

} // namespace
