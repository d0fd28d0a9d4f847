#include "AlertEngine.h"

#include "CPerDefOrderManager.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "NumberFormat.h"
#include "QuoteManagerLink.h"
#include "SoundPlayer.h"
#include "SpeechVoice.h"
#include "TextHelpers.h"
#include "WindowHooks.h"
#include "st_Account.h"
#include "st_News.h"

#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <utility>

namespace {

AlertEngine* g_engine = nullptr;

// How many items ahead a pass fetches an item.
constexpr std::size_t kFetchAhead = 16;
constexpr std::size_t kLine = 64;

// The headline of a news pass without its story, which no alert reads.
std::shared_ptr<const st_News> CopyHeadline(const st_News& news)
{
    auto copy = std::make_shared<st_News>();
    copy->flags = news.flags;
    copy->id = news.id;
    copy->time = news.time;
    copy->category = news.category;
    std::memcpy(copy->symbols, news.symbols, sizeof copy->symbols);
    std::memcpy(copy->headline, news.headline, sizeof copy->headline);
    copy->bodySize = news.bodySize;
    return copy;
}

// The characters of a symbol a look-up reads.
constexpr std::size_t kSymbolMost = sizeof st_Alert::symbol - 1;

// Whether what was read from a copy of a field (length characters; at most most are read) is
// what would be read from the field now: the same characters, then the field's end or the
// last character read.
bool SameText(const char* field, const char* copy, std::size_t length, std::size_t most)
{
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        std::uint64_t a, b;
        std::memcpy(&a, field + i, 8);
        std::memcpy(&b, copy + i, 8);
        if (a != b)
            return false;
    }
    for (; i < length; ++i)
    {
        if (field[i] != copy[i])
            return false;
    }
    return length == most || field[length] == '\0';
}

bool TakesPart(const st_Alert& item, int kind)
{
    switch (kind)
    {
    case st_AlertEvent::kTimer:
        return true;
    case st_AlertEvent::kOrderEvent:
        return (item.flags & (st_Alert::kWatchesFills | st_Alert::kWatchesOrders)) != 0;
    case st_AlertEvent::kNews:
        return (item.flags & st_Alert::kWatchesNews) != 0;
    default:
        return false;
    }
}

void RunItemActions(const st_Alert& item, const st_AlertEvent& event, int result)
{
    if (result == st_Alert::kFired)
    {
        item.ShowPopup();
        item.PlaySound(event);
        item.RunOrder();
    }
    else
    {
        item.PlaySound(event);
    }
}

void Subscribe(net::QuoteManagerLink& link, const std::string& key, int kind, bool on)
{
    const bool news = kind == CAlertManager::kSubscribeNews;
    if (on)
        link.Subscribe(news ? "" : key.c_str(), news ? 1 : 0);
    else
        link.Unsubscribe(news ? "" : key.c_str(), news ? 1 : 0);
}

} // namespace

std::string AlertPriceText(double price)
{
    std::string text = core::FormatDouble(price, 'f', 6);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    std::size_t end = text.size();
    while (end > point + 3 && text[end - 1] == '0')
        --end;
    text.resize(end);
    return text;
}

std::string AlertFiringText(const st_Alert& item)
{
    std::string text = "Alert " + std::string(FieldText(item.name)) + " fired";
    if (item.symbol[0] != '\0')
        text += " on " + std::string(FieldText(item.symbol));
    text += ": " + item.GetConditionText();
    if (const CSymbolData* quote = item.quote)
        text += " (Bid:" + AlertPriceText(quote->m_bid) + " Ask:" + AlertPriceText(quote->m_ask) +
                " Last:" + AlertPriceText(quote->m_last) + ")";
    const std::string pl = AlertPLText(item);
    if (!pl.empty())
        text += " (" + pl + ")";
    return text;
}

std::string AlertPLText(const st_Alert& item)
{
    if (!item.plValued)
        return {};
    char name[24];
    GetAccountName(item.plAccount, name);
    return std::string("P/L of ") + name + ": " + core::FormatMoney(item.plValue);
}

AlertEngine::AlertEngine(AlertLoop& loop)
    : m_loop(loop), m_actions(&RunItemActions), m_self(std::make_shared<AlertEngine*>(this))
{
    g_engine = this;
}

AlertEngine::~AlertEngine()
{
    *m_self = nullptr;
    if (g_engine == this)
        g_engine = nullptr;
    if (m_listening)
        RemoveEventListener(EvOrderEvent, this, &AlertEngine::AlertOrderEventListener);
    if (m_holdingVoice)
        GetSystem().Speak("", 0, 1);
}

AlertEngine* AlertEngine::Get()
{
    return g_engine;
}

AlertEngine::Pass AlertEngine::Capture(int kind, void* data)
{
    Pass pass;
    pass.kind = kind;
    if (kind == st_AlertEvent::kOrderEvent && data != nullptr)
        pass.event = *static_cast<const st_OrderEvent*>(data);
    else if (kind == st_AlertEvent::kNews && data != nullptr)
        pass.news = CopyHeadline(*static_cast<const st_News*>(data));
    return pass;
}

st_AlertEvent AlertEngine::EventOf(const Pass& pass)
{
    st_AlertEvent event;
    event.kind = pass.kind;
    event.event = pass.event ? &*pass.event : nullptr;
    event.news = pass.news.get();
    return event;
}

void AlertEngine::CheckAll(CAlertManager& manager, int kind, void* data)
{
    if (m_inPass)
    {
        m_passes.push_back(Capture(kind, data));
        return;
    }
    if (kind == st_AlertEvent::kTimer)
    {
        const void* link = &net::GetQuoteManagerLink();
        if (manager.m_subscribedThrough != link)
            manager.Arm();
        CPerDefOrderManager* orders = CPerDefOrderManager::GetInstance();
        if (orders != nullptr && orders->m_subscribedThrough != link)
            orders->Resubscribe();
    }
    m_inPass = true;
    m_passes.push_back(Capture(kind, data));
    while (!m_passes.empty())
    {
        const Pass pass = std::move(m_passes.front());
        m_passes.pop_front();
        RunPass(manager, pass);
    }
    m_inPass = false;
    if (!m_fired.empty() && !m_actionsPosted)
    {
        m_actionsPosted = true;
        std::weak_ptr<AlertEngine*> self = m_self;
        m_loop.Post([self] {
            if (auto engine = self.lock(); engine && *engine)
                (*engine)->RunActions();
        });
    }
}

void AlertEngine::Store(CAlertManager& manager)
{
    const std::uint64_t changes = manager.m_items.GetChanges();
    if (m_itemsOf != &manager || m_itemsChanges != changes || m_storeStale)
    {
        m_slots.clear();
        m_texts.clear();
        m_tokens.clear();
        m_slots.reserve(static_cast<std::size_t>(manager.m_items.GetCount()));
        for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
        {
            const st_Alert& item = *node->value;
            const std::size_t length = strnlen(item.condition, st_Alert::kMaxCondition);
            const std::size_t symbolLength = strnlen(item.symbol, kSymbolMost);
            const auto textEnd = static_cast<std::size_t>(item.condition + length + 1 -
                                                          reinterpret_cast<const char*>(&item));
            m_slots.push_back({node->value, nullptr, node->key,
                               static_cast<std::uint32_t>(m_texts.size()), 0,
                               static_cast<std::uint16_t>(length), 0,
                               static_cast<std::uint8_t>(symbolLength), textEnd > kLine});
            m_texts.insert(m_texts.end(), item.condition, item.condition + length);
            m_texts.insert(m_texts.end(), item.symbol, item.symbol + symbolLength);
            m_texts.push_back('\0');
        }
        // The tokens view the copies: read once every copy is in place.
        for (ItemSlot& slot : m_slots)
        {
            slot.tokens = static_cast<std::uint32_t>(m_tokens.size());
            ReadAlertTokens(std::string_view(m_texts.data() + slot.text, slot.length), m_tokens);
            slot.count = static_cast<std::uint16_t>(m_tokens.size() - slot.tokens);
        }
        // The tests point at the tokens: made once every token is in place.
        m_tests.clear();
        m_tests.reserve(m_tokens.size());
        for (const AlertToken& token : m_tokens)
            m_tests.emplace_back(token);
        m_itemsOf = &manager;
        m_itemsChanges = changes;
        m_storeStale = false;
        m_symbolsRead = false;
    }
    // The symbols are looked up again only once the symbol store has changed: until then each
    // look-up would find what it found before.
    const std::uint64_t symbols = SymbolStore.GetChanges();
    if (m_symbolsRead && m_symbolChanges == symbols)
        return;
    for (ItemSlot& slot : m_slots)
    {
        const char* symbol = m_texts.data() + slot.text + slot.length;
        slot.quote = slot.symbolLength != 0 ? GetSymbol(symbol, 0) : nullptr;
    }
    m_symbolChanges = symbols;
    m_symbolsRead = true;
}

void AlertEngine::RunPass(CAlertManager& manager, const Pass& pass)
{
    st_AlertEvent event = EventOf(pass);
    // The checks run over a list of their own: a check only decides and saves, so no item
    // goes away before the list is done.
    std::vector<int> deleted;
    bool fired = false;
    Store(manager);
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kFetchAhead < count)
        {
            // The item's lines the check reads, and the quote it compares.
            const ItemSlot& ahead = m_slots[i + kFetchAhead];
            const char* at = reinterpret_cast<const char*>(ahead.item);
            __builtin_prefetch(at);
            if (ahead.farText)
                __builtin_prefetch(at + kLine);
            if (ahead.quote != nullptr)
                __builtin_prefetch(&ahead.quote->m_bid);
        }
        const ItemSlot& slot = m_slots[i];
        st_Alert* item = slot.item;
        if (!(item->flags & st_Alert::kEnable) || !TakesPart(*item, pass.kind))
            continue;
        // A condition is read again only once its text has changed (the tokens read only the
        // first kMaxCondition characters); the store follows at the next pass.
        int result = 0;
        const char* copy = m_texts.data() + slot.text;
        if (SameText(item->condition, copy, slot.length, st_Alert::kMaxCondition) &&
            SameText(item->symbol, copy + slot.length, slot.symbolLength, kSymbolMost))
        {
            result = item->Check(
                event, std::span<const AlertTest>(m_tests.data() + slot.tokens, slot.count),
                slot.quote);
        }
        else
        {
            result = item->Check(event, item->Tokens());
            m_storeStale = true;
        }
        if (result == 0)
            continue;
        Fired copyOf{*item, result, pass};
        copyOf.item.event = nullptr;
        copyOf.item.quote = nullptr;
        m_fired.push_back(std::move(copyOf));
        if (result == st_Alert::kFired)
        {
            GetSystem().WriteLog(0, LOG_TRIGGERLOG, "%s", AlertFiringText(*item).c_str());
            fired = true;
            if (item->flags & st_Alert::kAutoDelete)
                deleted.push_back(slot.id);
        }
    }
    for (int id : deleted)
        manager.DeleteAlert(id);
    if (fired)
    {
        manager.Arm();
        GetTriggerHooks().OnAlertsFired();
    }
}

void AlertEngine::RunActions()
{
    m_actionsPosted = false;
    // A modal box of an action runs a nested event loop: the actions fired meanwhile are
    // taken by the loop below once it returns.
    if (m_runningActions)
        return;
    m_runningActions = true;
    std::weak_ptr<AlertEngine*> self = m_self;
    while (!m_fired.empty())
    {
        Fired fired = std::move(m_fired.front());
        m_fired.pop_front();
        st_AlertEvent event = EventOf(fired.pass);
        fired.item.event = event.event;
        Actions actions = m_actions;
        actions(fired.item, event, fired.result);
        if (auto engine = self.lock(); !engine || !*engine)
            return;
    }
    m_runningActions = false;
}

void AlertEngine::SetActions(Actions actions)
{
    m_actions = actions ? std::move(actions) : Actions(&RunItemActions);
}

void AlertEngine::Arm(CAlertManager& manager)
{
    net::QuoteManagerLink& link = net::GetQuoteManagerLink();
    // Subscriptions made through another link (the default one, before the quote manager
    // was installed) are not held by this one.
    if (manager.m_subscribedThrough != &link)
    {
        manager.m_subscriptions.clear();
        manager.m_subscribedThrough = &link;
    }
    std::map<std::string, int> wanted;
    bool watchesOrders = false;
    for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
    {
        st_Alert& item = *node->value;
        if (!item.IsArmed())
            continue;
        if (item.flags & st_Alert::kWatchesNews)
            wanted.emplace("", CAlertManager::kSubscribeNews);
        if (item.symbol[0] != '\0')
            wanted.emplace(item.symbol, CAlertManager::kSubscribeQuote);
        if (item.flags & (st_Alert::kWatchesFills | st_Alert::kWatchesOrders))
            watchesOrders = true;
    }
    std::map<std::string, int> held = std::move(manager.m_subscriptions);
    for (const auto& [key, kind] : wanted)
    {
        auto it = held.find(key);
        if (it != held.end() && it->second == kind)
            held.erase(it);
        else
            Subscribe(link, key, kind, true);
    }
    for (const auto& [key, kind] : held)
        Subscribe(link, key, kind, false);
    manager.m_subscriptions = std::move(wanted);

    if (watchesOrders && !m_listening)
        AddEventListener(EvOrderEvent, this, &AlertEngine::AlertOrderEventListener);
    else if (!watchesOrders && m_listening)
        RemoveEventListener(EvOrderEvent, this, &AlertEngine::AlertOrderEventListener);
    m_listening = watchesOrders;
}

void AlertEngine::TurnOffSound(CAlertManager& manager)
{
    for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
    {
        st_Alert& item = *node->value;
        if (item.flags & st_Alert::kSounding)
        {
            item.flags &= ~st_Alert::kSounding;
            item.SaveState();
        }
    }
    GetSystem().CommitCfg();
    std::erase_if(m_fired, [](const Fired& fired) { return fired.result == st_Alert::kRepeats; });
    platform::GetSoundPlayer().Stop();
    GetSystem().SpeakAlert(
        "", platform::SpeechVoice::kAsync | platform::SpeechVoice::kPurgeBeforeSpeak, -1);
}

int AlertEngine::AlertOrderEventListener(int, void*, void* data, int)
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        manager->CheckAll(st_AlertEvent::kOrderEvent, data);
    return 0;
}

void AlertEngine::SpeakPhrases(const std::vector<std::string>& phrases)
{
    CSystem& system = GetSystem();
    if (phrases.empty() || system.GetVoice(1) == nullptr)
        return;
    if (!m_holdingVoice)
    {
        system.Speak("", 0, 0);
        m_holdingVoice = true;
        std::weak_ptr<AlertEngine*> self = m_self;
        m_loop.Poll([self] {
            auto engine = self.lock();
            return engine && *engine && (*engine)->WatchVoice();
        });
    }
    m_voiceDeadline = platform::TickCount() + kVoiceHoldMs;
    system.SpeakAlert("", platform::SpeechVoice::kAsync | platform::SpeechVoice::kPurgeBeforeSpeak,
                      -1);
    for (const std::string& phrase : phrases)
        system.SpeakAlert(phrase.c_str(), platform::SpeechVoice::kAsync, -1);
}

bool AlertEngine::WatchVoice()
{
    CSystem& system = GetSystem();
    const platform::SpeechVoice* voice = system.GetVoice(1);
    if (voice != nullptr && voice->IsSpeaking() && platform::TickCount() < m_voiceDeadline)
        return true;
    system.Speak("", 0, 1);
    m_holdingVoice = false;
    return false;
}

void AlertEngine::NoteUnplayable(const std::string& path)
{
    if (m_unplayable.insert(path).second)
        GetSystem().WriteLog(0, LOG_ERROR, "The alert sound %s cannot be played", path.c_str());
}
