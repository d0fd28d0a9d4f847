// Alerts and triggers in the running program against the simulated broker: items kept in the
// configuration fire once on a quote, on the server's time and on a live headline, play the
// default alert sound, speak and send their predefined order; an order sent with triggers
// sends them once it is filled, and nothing once it is cancelled.

#include "AppFixture.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "COrderSession.h"
#include "CPerDefOrderManager.h"
#include "Clock.h"
#include "SoundPlayer.h"
#include "SpeechVoice.h"
#include "st_Order.h"
#include "st_PerDefOrder.h"
#include "st_TriggerSet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using Strings = std::vector<std::string>;

class AlertsEndToEnd : public AppFixture
{
protected:
    AlertsEndToEnd()
    {
        platform::SetSoundPlayer(&sound);
        std::filesystem::copy_file(PELMORA_DEFAULT_ALERT_SOUND,
                                   GetSystem().GetPath(2, "DefAlert.wav"));
    }
    ~AlertsEndToEnd() override
    {
        app.reset();
        platform::SetSoundPlayer(nullptr);
    }

    // Starts the broker (its clock at fixedTime, 0 for the real one) and the program over the
    // configuration with the lines added, with voices that keep what they are given, and logs
    // on.
    void StartWith(const std::string& lines, int32_t fixedTime = 0)
    {
        ASSERT_NO_FATAL_FAILURE(StartBroker(fixedTime));
        {
            std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
            cfg << lines;
        }
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        GetSystem().SetVoice(0, std::make_unique<platform::SpeechVoice>(
                                    platform::MakeSilentSink(8000), general.Synthesizer()));
        GetSystem().SetVoice(1, std::make_unique<platform::SpeechVoice>(
                                    platform::MakeSilentSink(8000), spoken.Synthesizer()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    // Runs the program's event loop for a while (the alert timer's passes included).
    static void RunFor(std::chrono::milliseconds time)
    {
        RunUntil([] { return false; }, time);
    }

    static const char* Cfg(const std::string& section, const char* key)
    {
        return Tovalin_GetCfg()->Get(section.c_str(), key);
    }

    // The alert items whose names begin with prefix.
    static std::vector<const st_Alert*> Items(const char* prefix)
    {
        std::vector<const st_Alert*> items;
        CAlertManager* alerts = GetSystem().GetAlertManager();
        for (auto* node = alerts->m_items.GetFirst(); node; node = alerts->m_items.GetNext(node))
        {
            if (std::string(node->value->name).rfind(prefix, 0) == 0)
                items.push_back(node->value);
        }
        return items;
    }

    // Sends predefined order id as the basket window or an alert would.
    static void Send(int id)
    {
        st_PerDefOrder order = *GetSystem().GetPerDefOrderManager()->GetOrder(id);
        std::string error;
        EXPECT_EQ(order.Execute(error), 1) << error;
    }

    // The working order in the store that carries token; null until it is there.
    static st_Order* OrderOfToken(int token)
    {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->origoid == token && node->value->OrderID > 0 && node->value->IsOpen())
                return node->value;
        }
        return nullptr;
    }

    platform::RecordingSoundPlayer sound;
    platform::SpokenTexts general;
    platform::SpokenTexts spoken;
};

// A predefined order of ACC1001 on SIMX buying shares of XAA two dollars below the bid (so it
// rests), with the triggers given.
std::string PerDefOrder(int id, int shares, const char* triggers = "0")
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "PDO%d:PDONAME:Buy %d\r\n"
                  "PDO%d:SEC:0,ACC1001,XAA,%d,SIMX,,0\r\n"
                  "PDO%d:PRICE:%d,-2,0,0,65531,0\r\n"
                  "PDO%d:TRIGGERS:%s\r\n",
                  id, shares, id,
                  st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy | st_PerDefOrder::kPriceBid, id,
                  shares, id, triggers);
    return text;
}

} // namespace

TEST_F(AlertsEndToEnd, AQuoteAlertSoundsSpeaksAndSendsItsOrderOnce)
{
    const int flags =
        st_Alert::kEnable | st_Alert::kSound | st_Alert::kOrderAction | st_Alert::kSpeak;
    ASSERT_NO_FATAL_FAILURE(StartWith(PerDefOrder(1, 100) + "ALERT1:ALERTNAME:XAA bid\r\n" +
                                      "ALERT1:SEC:XAA," + std::to_string(flags) + ",1\r\n" +
                                      "ALERT1:CONDST:B50.01\r\n"));

    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    const simserver::SimOrder order = NewOrders()[0];
    EXPECT_EQ(order.symbol, "XAA");
    EXPECT_EQ(order.qty, 100);
    EXPECT_EQ(order.route, "SIMX");
    EXPECT_TRUE(order.status & st_Order::kBuy);
    EXPECT_GT(order.origOrderId, 0);
    EXPECT_NEAR(order.price, GetSymbol("XAA", 0)->m_bid - 2, 1);

    ASSERT_TRUE(RunUntil([&] { return !sound.Played().empty(); }));
    EXPECT_EQ(sound.Played(), Strings{GetSystem().GetPath(2, "DefAlert.wav")});
    ASSERT_TRUE(spoken.WaitFor(2, 10000));
    EXPECT_EQ(spoken.Texts(), (Strings{"XAA", "Bid 50.01"}));
    EXPECT_TRUE(RunUntil([] { return !GetSystem().GetVoice(0)->IsPaused(); }));
    EXPECT_STREQ(
        Cfg("ALERT1", "SEC"),
        ("XAA," + std::to_string(flags | st_Alert::kTriggered | st_Alert::kSounding) + ",1")
            .c_str());

    // Later passes, with the bid still above the value, leave it silent.
    RunFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(NewOrders().size(), 1u);
    EXPECT_EQ(sound.Played().size(), 1u);
    EXPECT_EQ(spoken.Texts().size(), 2u);
}

TEST_F(AlertsEndToEnd, TimeAndNewsAlertsFireOnTheServersClockAndALiveHeadline)
{
    brokerOptions.newsMs = 200;
    // The server's clock a minute past an hour twelve hours away from the local time of day,
    // so that the time item cannot hold on the local clock before the logon.
    const std::time_t now = platform::Now();
    const int hour = (platform::LocalTime(now).tm_hour + 12) % 24;
    const auto serverTime = static_cast<int32_t>(now - now % 86400 + hour * 3600 + 60);
    // The headline item's own sound, in the program folder.
    const std::string newsSound = GetSystem().GetPath(2, "news.wav");
    std::filesystem::copy_file(PELMORA_DEFAULT_ALERT_SOUND, newsSound);
    char lines[400];
    std::snprintf(lines, sizeof lines,
                  "ALERT1:ALERTNAME:Time\r\nALERT1:SEC:,%d,0\r\n"
                  "ALERT1:CONDST:T5%d:00:00,T1%d:30:00\r\n"
                  "ALERT2:ALERTNAME:Headline\r\nALERT2:SEC:,%d,0\r\nALERT2:CONDST:N3\r\n"
                  "ALERT2:SNDFILE:news.wav\r\n",
                  st_Alert::kEnable | st_Alert::kSound, hour, hour,
                  st_Alert::kEnable | st_Alert::kSound);
    ASSERT_NO_FATAL_FAILURE(StartWith(lines, serverTime));

    const std::string timeSound = GetSystem().GetPath(2, "DefAlert.wav");
    auto played = [&](const std::string& path) {
        const Strings all = sound.Played();
        return std::count(all.begin(), all.end(), path);
    };
    ASSERT_TRUE(RunUntil([&] { return played(timeSound) == 1; }));
    EXPECT_TRUE(GetSystem().GetAlertManager()->GetAlert(1)->flags & st_Alert::kTriggered);
    ASSERT_TRUE(RunUntil([&] { return played(newsSound) == 1; }));
    const auto requests = broker->QuoteServer1()->Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& r) { return r.text == "subscribe  type 1"; }),
              1)
        << "the news feed, for the headline item";
    RunFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(played(timeSound), 1);
    EXPECT_EQ(played(newsSound), 1);
}

TEST_F(AlertsEndToEnd, TriggersGoOutOnceTheirOrderIsFilledAndNeverAfterACancel)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(PerDefOrder(1, 100, "2,3") + PerDefOrder(2, 200) +
                                      PerDefOrder(3, 300) + PerDefOrder(4, 400, "2")));
    // The predefined orders' symbol is subscribed for them.
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* xaa = GetSymbol("XAA", 0);
        return xaa != nullptr && xaa->m_bid > 3;
    }));

    Send(1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    const int token = NewOrders()[0].origOrderId;
    ASSERT_TRUE(RunUntil([&] { return OrderOfToken(token) != nullptr; }));
    ASSERT_NE(GetSystem().GetTriggerSets().Find(token), nullptr);
    const std::vector<const st_Alert*> triggers = Items("_bsk_tg_1_");
    ASSERT_EQ(triggers.size(), 2u);
    const std::string section = "ALERT" + std::to_string(triggers[0]->id);
    EXPECT_STREQ(Cfg(section, "CONDST"), ("K3" + std::to_string(token)).c_str());

    const st_Order& primary = *OrderOfToken(token);
    const int32_t id = primary.OrderID;
    const double price = primary.price;
    broker->OrderServer()->Run([&] { broker->Orders()->FillOrder(id, 100, price); });
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 3; }));
    std::vector<int> shares{NewOrders()[1].qty, NewOrders()[2].qty};
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, (std::vector<int>{200, 300}));
    EXPECT_TRUE(RunUntil([&] { return Items("_bsk_tg_1_").empty(); }));
    EXPECT_STREQ(Cfg(section, "ALERTNAME"), "");

    // A cancelled primary loses its set and its trigger item, and sends nothing.
    Send(4);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 4; }));
    const int cancelled = NewOrders()[3].origOrderId;
    ASSERT_TRUE(RunUntil([&] { return OrderOfToken(cancelled) != nullptr; }));
    ASSERT_EQ(Items("_bsk_tg_4_").size(), 1u);
    EXPECT_EQ(COrderSession().CancelOrder(*OrderOfToken(cancelled), 0), 1);
    ASSERT_TRUE(RunUntil([&] { return GetSystem().GetTriggerSets().Find(cancelled) == nullptr; }));
    EXPECT_TRUE(Items("_bsk_tg_4_").empty());
    EXPECT_STREQ(Cfg("TriggerSet" + std::to_string(cancelled), "TRIGGERS"), "");
    RunFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(NewOrders().size(), 4u);
}
