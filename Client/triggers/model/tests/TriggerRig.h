#pragma once
// The alert engine on a loop the test runs by hand, over the fixed alert stores, with trader1
// logged on (ACC2001, margin, 100 XAA cash and 200 margin, 50 XAB short), a recording order
// connection and quote link, recording sound and tone players, silent voices that keep what
// they are given, scripted message boxes and the default alert sound in the program folder.
// The managers are made by Start, once the test has seeded the configuration.

#include "../../../core/tests/AlertStores.h"
#include "../../../net/tests/OrderSessionFixture.h"
#include "AlertEngine.h"
#include "CPacket.h"
#include "CPerDefOrderManager.h"
#include "EventLogList.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"
#include "SoundPlayer.h"
#include "SpeechVoice.h"
#include "TempFolder.h"
#include "TonePlayer.h"
#include "st_AccAccess.h"
#include "st_Trader.h"
#include "st_TriggerSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The quote link's requests as "sub XAA 0" and "unsub  1" (an empty symbol is the news).
class RecordingQuoteLink : public net::QuoteManagerLink
{
public:
    int Subscribe(const char* symbol, int type) override
    {
        requests.push_back("sub " + std::string(symbol) + " " + std::to_string(type));
        return 0;
    }
    int Unsubscribe(const char* symbol, int type) override
    {
        requests.push_back("unsub " + std::string(symbol) + " " + std::to_string(type));
        if (auto run = std::exchange(onUnsubscribe, {}))
            run();
        return 0;
    }
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    std::vector<std::string> requests;
    // Runs once, at the next unsubscribe.
    std::function<void()> onUnsubscribe;
};

// A prompt service whose next question runs a hook first, as a timer tick or the trader
// acting elsewhere would inside a dialog's own event loop.
class HookedPrompts : public platform::ScriptedPrompts
{
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        if (auto run = std::exchange(hook, {}))
            run();
        return ScriptedPrompts::MessageBox(text, caption, type);
    }
    std::function<void()> hook;
};

// Posted calls and polls wait until the test runs them.
class ManualLoop : public AlertLoop
{
public:
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void Poll(std::function<bool()> poll) override { polls.push_back(std::move(poll)); }
    // Runs what was posted, and what that posted; their count.
    int RunPosted()
    {
        int count = 0;
        while (!posted.empty())
        {
            auto call = std::move(posted.front());
            posted.erase(posted.begin());
            call();
            ++count;
        }
        return count;
    }
    // Runs each poll once, dropping those that are done.
    void RunPolls()
    {
        std::erase_if(polls, [](auto& poll) { return !poll(); });
    }

    std::vector<std::function<void()>> posted;
    std::vector<std::function<bool()>> polls;
};

class TriggerRig : public AlertStores
{
protected:
    TriggerRig()
    {
        clock.SetTicks(1000);
        GetSystem().SetProgramFolder(program.Path());
        std::filesystem::copy_file(PELMORA_DEFAULT_ALERT_SOUND,
                                   GetSystem().GetPath(2, "DefAlert.wav"));
        net::SetOrderServerLink(&link);
        net::SetQuoteManagerLink(&quotes);
        platform::SetSoundPlayer(&sound);
        platform::SetTonePlayer(&tones);
        GetSystem().SetVoice(0, std::make_unique<platform::SpeechVoice>(
                                    platform::MakeSilentSink(8000), general.Synthesizer()));
        GetSystem().SetVoice(1, std::make_unique<platform::SpeechVoice>(
                                    platform::MakeSilentSink(8000), spoken.Synthesizer()));
        CAlertManager::SetEvaluator(&engine);
        GetSystem().GetSettings().defOrdFlag = 0;
        GetSymbol("XAA", 1)->m_type = 'Q';

        st_Trader* trader = NewTrader(101);
        std::snprintf(trader->LoginName, sizeof trader->LoginName, "trader1");
        trader->TraderFlags = 1;
        trader->BranchId = 1;
        GetSystem().GetLogonTrader() = *trader;
        Account(2001, "ACC2001", 0x11, 0)->Balance.BuyingPower = 1e6;
        st_AccAccess access{};
        access.TraderId = 101;
        access.AccountId = 2001;
        access.AccFlags = 0x9;
        AddAccAccess(access);
        Position(2001, "XAA", 1, 100);
        Position(2001, "XAA", 2, 200);
        Position(2001, "XAB", 3, 50);
        GetEventLogList().TakeAll();
    }
    ~TriggerRig() override
    {
        alerts.reset();
        orders.reset();
        CAlertManager::SetEvaluator(nullptr);
        CLockedIntMap<st_TriggerSet*>& sets = GetSystem().GetTriggerSets();
        for (auto* node = sets.GetFirst(); node; node = sets.GetNext(node))
            delete node->value;
        sets.RemoveAll();
        GetSystem().SetVoice(0, nullptr);
        GetSystem().SetVoice(1, nullptr);
        platform::SetTonePlayer(nullptr);
        platform::SetSoundPlayer(nullptr);
        net::SetQuoteManagerLink(nullptr);
        net::SetOrderServerLink(nullptr);
        FreeOrders();
        FreeAccAccess();
        FreePositions();
        FreeTraders();
        GetSystem().GetLogonTrader() = st_Trader{};
    }

    // The managers, loaded from the configuration as it is now.
    void Start()
    {
        orders = std::make_unique<CPerDefOrderManager>();
        alerts = std::make_unique<CAlertManager>();
    }

public:
    static void Position(int account, const char* symbol, int type, int shares)
    {
        auto* position = new st_Position{};
        position->AccountId = account;
        std::snprintf(position->Symbol, sizeof position->Symbol, "%s", symbol);
        position->PosType = static_cast<std::uint8_t>(type);
        position->Shares = shares;
        PositionStore.Add(account, position);
    }

protected:
    // An item entered in the manager and saved.
    st_Alert& AddItem(int id, const char* symbol, const char* condition, int flags,
                      int actionId = 0)
    {
        auto* item = new st_Alert(Item(symbol, condition, flags));
        item->id = id;
        item->actionId = actionId;
        std::snprintf(item->name, sizeof item->name, "item%d", id);
        alerts->m_items.Add(id, item);
        item->SaveCfg();
        return *item;
    }

    // A predefined order: ACC2001 buys 100 XAA on "ARCA" at 10.5 unless changed.
    st_PerDefOrder& AddOrder(int id, int flags = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy)
    {
        auto* order = new st_PerDefOrder;
        order->id = id;
        order->flags = flags;
        std::snprintf(order->name, sizeof order->name, "pdo%d", id);
        std::snprintf(order->symbol, sizeof order->symbol, "XAA");
        std::snprintf(order->account, sizeof order->account, "ACC2001");
        std::snprintf(order->route, sizeof order->route, "ARCA");
        order->shares = 100;
        order->price = 10.5;
        order->tif = st_Order::kTifDay;
        orders->m_orders.Add(id, order);
        order->SaveCfg();
        return *order;
    }

    // A basket entered in the manager and saved.
    st_PerDefOrderGroup& AddGroup(int id, const char* name)
    {
        auto* group = new st_PerDefOrderGroup;
        group->id = id;
        std::snprintf(group->name, sizeof group->name, "%s", name);
        orders->m_groups.Add(id, group);
        group->SaveCfg();
        return *group;
    }

    // A timer pass, then what it posted.
    void TimerPass()
    {
        alerts->CheckAll(CAlertManager::kEventTimer, nullptr);
        loop.RunPosted();
    }

    // The new orders the connection took.
    std::vector<st_Order> Sent() const
    {
        std::vector<st_Order> sent;
        for (const std::vector<char>& packet : link.sent)
        {
            CPacket in;
            in.Attach(packet.data(), 2);
            if (in.GetWord() != 1020 || in.GetByte() != 3)
                continue;
            st_Order order{};
            std::uint32_t mask = 0;
            order.Decode(in, mask);
            sent.push_back(order);
        }
        return sent;
    }

    bool HasSection(const std::string& id) const
    {
        return *GetSystem().ReadCfgStr(id.c_str(), "ALERTNAME") ||
               *GetSystem().ReadCfgStr(id.c_str(), "PDONAME") ||
               *GetSystem().ReadCfgStr(id.c_str(), "AlertIDs");
    }

    // The log lines written since the last call (or the rig's start).
    static std::vector<std::string> LogMessages()
    {
        std::vector<std::string> lines;
        for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
            lines.push_back(entry.message);
        return lines;
    }

    platform::TempFolder program;
    RecordingOrderLink link;
    RecordingQuoteLink quotes;
    platform::RecordingSoundPlayer sound;
    platform::RecordingTonePlayer tones;
    platform::SpokenTexts general;
    platform::SpokenTexts spoken;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scopedPrompts{prompts};
    ManualLoop loop;
    AlertEngine engine{loop};
    std::unique_ptr<CPerDefOrderManager> orders;
    std::unique_ptr<CAlertManager> alerts;
};
