/*
 * Checks the alert items on timer, order and news events and carries out what fires. CheckAll
 * copies each event into a queue and runs the passes one at a time; RunPass compares the items
 * with the compact tables Store builds, so that most of the work is a scan over plain words.
 * Results are copied to m_fired, and RunActions, posted to the loop, shows, plays and orders after
 * the passes are done. Arm keeps the quote and news subscriptions and the order listener in step
 * with the armed items. Posted and polled calls reach the engine through a weak pointer to m_self,
 * so it may be destroyed before they run.
 */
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

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The engine made last. An older engine's destructor leaves it alone, as it clears the pointer
// only when it is its own.
AlertEngine* g_engine = nullptr;

// How many items ahead a pass fetches an item.
constexpr std::size_t kFetchAhead = 16;
// Distance in bytes between the two prefetches of an item in RunPass.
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

// The pass compares an item's symbol field and its condition with their copies in words: the
// symbol's three words masked to the bytes a look-up reads and its end, the condition's up to
// its end (none when it fills all it keeps).
static_assert(std::endian::native == std::endian::little);
constexpr std::size_t kSymbolAt = offsetof(st_Alert, symbol);
constexpr std::size_t kConditionAt = offsetof(st_Alert, condition);
static_assert(kSymbolAt % 8 == 0 && kConditionAt % 8 == 0);
// The symbol is read as three whole words, 24 bytes, which must end before the condition starts.
// The multiple of 8 required of the condition's size keeps its last word read inside the field.
static_assert(kSymbolAt + 24 <= kConditionAt);
static_assert(sizeof st_Alert::condition % 8 == 0);
static_assert(st_Alert::kMaxCondition < sizeof st_Alert::condition);

// Rounds up to whole words: 13 bytes take (13 + 7) / 8 = 2 words.
constexpr std::size_t CopyWords(std::size_t bytes)
{
    return (bytes + 7) / 8;
}
// The first bytes % 8 bytes of a word; all of it when bytes is a whole number of words.
constexpr std::uint64_t LastWordMask(std::size_t bytes)
{
    // For 13 bytes, 13 % 8 = 5 gives (1 << 40) - 1, the low five bytes, which on a little-endian
    // machine are the first five in memory. A multiple of 8 needs its own case: the shift would be
    // 0 and the mask 0, and the last word would go unchecked.
    return bytes % 8 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * (bytes % 8))) - 1;
}

// Goes through memcpy because reading chars through a word pointer would break the aliasing rules.
std::uint64_t WordAt(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether the item's condition is still the copy of bytes bytes and its symbol the copy's.
template <class Symbol>
bool SameCopy(const st_Alert& item, const std::uint64_t* copy, std::size_t bytes,
              const Symbol& symbol)
{
    // Differences are gathered with OR and tested once at the end, which keeps early exits out of
    // the scan. bytes must be at least 1, or last would wrap around; Store ensures it by counting
    // the end byte of an empty condition.
    const char* at = reinterpret_cast<const char*>(&item);
    std::uint64_t differs = 0;
    for (std::size_t i = 0; i < 3; ++i)
        differs |= (WordAt(at + kSymbolAt + 8 * i) & symbol.mask[i]) ^ symbol.text[i];
    const std::size_t last = CopyWords(bytes) - 1;
    differs |= (WordAt(at + kConditionAt + 8 * last) & LastWordMask(bytes)) ^ copy[last];
    for (std::size_t i = 0; i < last; ++i)
        differs |= WordAt(at + kConditionAt + 8 * i) ^ copy[i];
    return differs == 0;
}

// The level 1 price a price range reads, by its two bits.
constexpr double CSymbolData::*kPriceFields[4] = {&CSymbolData::m_bid, &CSymbolData::m_ask,
                                                  &CSymbolData::m_last, &CSymbolData::m_last};
// Gives the two-bit index into kPriceFields: 0 bid, 1 ask, 2 for any other member. The table's
// fourth entry only keeps index 3 within bounds.
unsigned PriceField(double CSymbolData::*quote)
{
    return quote == &CSymbolData::m_bid ? 0 : quote == &CSymbolData::m_ask ? 1 : 2;
}
// The most price ranges a row holds: two bits each in its fields.
constexpr std::size_t kMostPrices = 8;
static_assert(2 * kMostPrices <= 8 * sizeof(std::uint16_t));

// Whether a quote's level 1 prices lie in every range (low, high as words; the price each
// reads two bits of fields).
bool PricesHold(const CSymbolData* quote, const std::uint64_t* ranges, std::size_t count,
                unsigned fields)
{
    // Without a quote no range can hold.
    if (quote == nullptr)
        return false;
    for (std::size_t i = 0; i < count; ++i, fields >>= 2)
    {
        // The lowest two bits belong to the current range, and the loop shifts them out. With
        // fields = 4, binary 0100, range 0 reads the bid (00) and range 1 the ask (01).
        const double x = quote->*kPriceFields[fields & 3];
        // Written as a negated "inside" test so that a NaN price, for which both comparisons are
        // false, counts as outside.
        if (!(std::bit_cast<double>(ranges[2 * i]) <= x &&
              x <= std::bit_cast<double>(ranges[2 * i + 1])))
            return false;
    }
    return true;
}

// The flags of which one makes an enabled item take part in a pass of the kind; a timer pass
// takes every item.
int WatchesOf(int kind)
{
    switch (kind)
    {
    case st_AlertEvent::kOrderEvent:
        return st_Alert::kWatchesFills | st_Alert::kWatchesOrders;
    case st_AlertEvent::kNews:
        return st_Alert::kWatchesNews;
    default:
        return 0;
    }
}

// The default actions. A first firing gets the pop-up, the sound and the order, in that sequence;
// any other result only plays the sound again.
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

// News is one subscription for all items, with an empty symbol and the flag 1; a quote
// subscription passes its symbol and 0.
void Subscribe(net::QuoteManagerLink& link, const std::string& key, int kind, bool on)
{
    const bool news = kind == CAlertManager::kSubscribeNews;
    if (on)
        link.Subscribe(news ? "" : key.c_str(), news ? 1 : 0);
    else
        link.Unsubscribe(news ? "" : key.c_str(), news ? 1 : 0);
}

} // namespace

// Six decimals with the trailing zeros cut, but at least two decimals kept: 12.5 becomes
// "12.500000", then "12.50", while 1.2345 stays "1.2345".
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

// Reads the prices through item.quote, so it needs the live item: the copies kept in m_fired have
// that pointer cleared and would lose the price part.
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

// Empty until the item's P/L has been valued, and AlertFiringText then leaves the part out.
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

// Nulls the shared pointer first, so that a callback still holding it finds no engine. Then it
// undoes what may be left open: the order listener and the hold on the voice.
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

// Copies the event because a queued pass may run after the caller's data is gone. Null data leaves
// the copy empty, and EventOf then hands out null pointers.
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

// The result points into pass and is valid only as long as pass lives.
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
    // A check raised from inside a pass is only queued; the loop of the outer call runs it once
    // the current pass is finished.
    if (m_inPass)
    {
        m_passes.push_back(Capture(kind, data));
        return;
    }
    if (kind == st_AlertEvent::kTimer)
    {
        // The quote manager link can be replaced while the program runs. The timer pass notices
        // that the subscriptions were made through another link and makes them again, for the
        // alerts and for the predefined orders.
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
        // Taken out of the queue before it runs, as RunPass may lead to further passes being
        // queued.
        const Pass pass = std::move(m_passes.front());
        m_passes.pop_front();
        RunPass(manager, pass);
    }
    m_inPass = false;
    // One posted call empties the whole of m_fired, so no second one is posted while it is
    // pending.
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

// Rebuilds the tables when the manager or its change count differs, or when a pass met an edited
// item; otherwise only the quotes may need another look-up. The tables hold plain pointers to the
// items, so a change of the item list must show in GetChanges.
void AlertEngine::Store(CAlertManager& manager)
{
    const std::uint64_t changes = manager.m_items.GetChanges();
    if (m_itemsOf != &manager || m_itemsChanges != changes || m_storeStale)
    {
        m_rows.clear();
        m_rowTests.clear();
        m_words.clear();
        m_texts.clear();
        m_tokens.clear();
        m_tests.clear();
        // Symbol 0, no symbol: an empty field.
        m_symbols.assign(1, PassSymbol{});
        // Only the first byte is compared, with 0: an item without a symbol matches as long as its
        // field stays empty.
        m_symbols[0].mask[0] = 0xff;
        m_symbolNames.assign(1, std::string());
        std::unordered_map<std::string, std::uint32_t> symbolIndex;
        std::vector<std::uint32_t> textAt;
        const auto items = static_cast<std::size_t>(manager.m_items.GetCount());
        m_rows.reserve(items);
        m_rowTests.reserve(items);
        textAt.reserve(items + 1);
        for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
        {
            const st_Alert& item = *node->value;
            const std::size_t length = strnlen(item.condition, st_Alert::kMaxCondition);
            const std::size_t symbolLength = strnlen(item.symbol, kSymbolMost);
            std::uint32_t index = 0;
            if (symbolLength != 0)
            {
                std::string name(item.symbol, symbolLength);
                // Items with the same symbol share one entry, so each symbol is looked up once
                // however many items name it.
                const auto [at, added] = symbolIndex.try_emplace(name, m_symbols.size());
                if (added)
                {
                    PassSymbol& symbol = m_symbols.emplace_back();
                    // The end byte is compared too when the symbol is shorter than the limit, or
                    // "AB" would still match after an edit to "ABC". For "ABCD" that is 5 bytes:
                    // the first mask covers five bytes and the other two are 0.
                    const std::size_t compared = symbolLength + (symbolLength < kSymbolMost);
                    char text[24] = {};
                    std::memcpy(text, item.symbol, compared);
                    for (std::size_t i = 0; i < 3; ++i)
                    {
                        symbol.text[i] = WordAt(text + 8 * i);
                        symbol.mask[i] = compared >= 8 * (i + 1) ? ~std::uint64_t(0)
                                         : compared > 8 * i      ? LastWordMask(compared)
                                                                 : 0;
                    }
                    m_symbolNames.push_back(std::move(name));
                }
                index = at->second;
            }
            // Counts the end byte unless the condition fills the limit, so a text that grows is
            // noticed. An empty condition gives 1.
            const std::size_t bytes = length + (length < st_Alert::kMaxCondition);
            m_rows.push_back({node->value, index, static_cast<std::uint8_t>(bytes), 0, 0});
            m_rowTests.push_back({0, 0, node->key});
            // Offsets, not pointers, since m_texts may move while it grows.
            textAt.push_back(static_cast<std::uint32_t>(m_texts.size()));
            m_texts.insert(m_texts.end(), item.condition, item.condition + length);
        }
        // One more offset, the end of the last text, so that textAt[i + 1] exists for the last
        // row.
        textAt.push_back(static_cast<std::uint32_t>(m_texts.size()));
        // The tokens view the condition copies: read once every copy is in place.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
        {
            RowTests& tests = m_rowTests[i];
            tests.at = static_cast<std::uint32_t>(m_tokens.size());
            ReadAlertTokens(std::string_view(m_texts.data() + textAt[i], textAt[i + 1] - textAt[i]),
                            m_tokens);
            tests.count = static_cast<std::uint16_t>(m_tokens.size() - tests.at);
        }
        // The tests point at the tokens: made once every token is in place.
        m_tests.reserve(m_tokens.size());
        for (const AlertToken& token : m_tokens)
            m_tests.emplace_back(token);
        // Each row's copy, then its price ranges when its tokens are all level 1 prices.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
        {
            PassRow& row = m_rows[i];
            const char* at = reinterpret_cast<const char*>(row.item) + kConditionAt;
            const std::size_t words = CopyWords(row.bytes);
            for (std::size_t word = 0; word < words; ++word)
                m_words.push_back(WordAt(at + 8 * word));
            // Clears the bytes behind the condition, as SameCopy masks the item's last word the
            // same way.
            m_words.back() &= LastWordMask(row.bytes);
            const std::span<const AlertTest> tests(m_tests.data() + m_rowTests[i].at,
                                                   m_rowTests[i].count);
            // Such a row keeps prices at 0 and is always given to Check: it has no tests, too many
            // for the field bits, or one that is not a level 1 price.
            if (tests.empty() || tests.size() > kMostPrices ||
                std::any_of(tests.begin(), tests.end(),
                            [](const AlertTest& test) { return test.quote == nullptr; }))
                continue;
            for (std::size_t k = 0; k < tests.size(); ++k)
            {
                m_words.push_back(std::bit_cast<std::uint64_t>(tests[k].low));
                m_words.push_back(std::bit_cast<std::uint64_t>(tests[k].high));
                // Test k takes bits 2k and 2k + 1: a bid test followed by a last price test gives
                // 0 | (2 << 2) = 8.
                row.fields |= static_cast<std::uint16_t>(PriceField(tests[k].quote) << (2 * k));
            }
            row.prices = static_cast<std::uint8_t>(tests.size());
        }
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
    // Starts at 1, because entry 0 stands for no symbol and keeps its null quote.
    for (std::size_t i = 1; i < m_symbols.size(); ++i)
        m_symbols[i].quote = GetSymbol(m_symbolNames[i].c_str(), 0);
    // The count was read before the look-ups, so a change made during them leads to new look-ups
    // at the next pass.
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
    // These pointers hold for the whole loop: CheckAll queues a check raised meanwhile, so Store
    // cannot rebuild the vectors under it.
    const PassRow* rows = m_rows.data();
    const PassSymbol* symbols = m_symbols.data();
    const std::uint64_t* words = m_words.data();
    const std::size_t count = m_rows.size();
    const bool everyItem = pass.kind == st_AlertEvent::kTimer;
    const int watches = WatchesOf(pass.kind);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kFetchAhead < count)
        {
            // The item's lines the check reads, and the quote it compares.
            const PassRow& ahead = rows[i + kFetchAhead];
            const char* at = reinterpret_cast<const char*>(ahead.item);
            __builtin_prefetch(at);
            // The second line is fetched only when the condition reaches past the first.
            if (kConditionAt + ahead.bytes > kLine)
                __builtin_prefetch(at + kLine);
            if (const CSymbolData* quote = symbols[ahead.symbol].quote)
                __builtin_prefetch(&quote->m_bid);
        }
        const PassRow& row = rows[i];
        // m_words has no index: each row's words follow the previous row's, so the cursor must
        // move on before any continue. A condition of 13 bytes with two price ranges takes 2 + 4 =
        // 6 words.
        const std::uint64_t* copy = words;
        const std::uint64_t* ranges = copy + CopyWords(row.bytes);
        words = ranges + 2 * row.prices;
        st_Alert* item = row.item;
        const int flags = item->flags;
        // A disabled item is skipped in every kind of pass, the timer's included.
        if (!(flags & st_Alert::kEnable) || !(everyItem || (flags & watches) != 0))
            continue;
        // A condition is read again only once its text has changed (the tokens read only the
        // first kMaxCondition characters); the store follows at the next pass.
        int result = 0;
        const PassSymbol& symbol = symbols[row.symbol];
        if (SameCopy(*item, copy, row.bytes, symbol))
        {
            // An armed item of level 1 prices that do not all hold is not fired and has
            // nothing to save: only the evaluation's scratch would change.
            if (row.prices != 0 && !(flags & st_Alert::kTriggered) &&
                !PricesHold(symbol.quote, ranges, row.prices, row.fields))
                continue;
            const RowTests& tests = m_rowTests[i];
            result = item->Check(event,
                                 std::span<const AlertTest>(m_tests.data() + tests.at, tests.count),
                                 symbol.quote);
        }
        else
        {
            // The stored tests no longer fit the edited item, so its tokens are read afresh for
            // this check.
            result = item->Check(event, item->Tokens());
            m_storeStale = true;
        }
        if (result == 0)
            continue;
        // The copy outlives this pass, so it carries the pass with it. Its event pointer is
        // cleared because it would dangle; RunActions sets it again from the carried pass.
        Fired copyOf{*item, result, pass};
        copyOf.item.event = nullptr;
        copyOf.item.quote = nullptr;
        m_fired.push_back(std::move(copyOf));
        if (result == st_Alert::kFired)
        {
            GetSystem().WriteLog(0, LOG_TRIGGERLOG, "%s", AlertFiringText(*item).c_str());
            fired = true;
            // Only noted here: deleting now would pull items from under the rows still to be
            // checked.
            if (item->flags & st_Alert::kAutoDelete)
                deleted.push_back(m_rowTests[i].key);
        }
    }
    for (int id : deleted)
        manager.DeleteAlert(id);
    if (fired)
    {
        // Fired or deleted items may no longer be armed, so the subscriptions are worked out
        // again.
        manager.Arm();
        GetTriggerHooks().OnAlertsFired();
    }
}

void AlertEngine::RunActions()
{
    // Cleared first, so that a pass run while an action is busy can post the next call.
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
        // A copy, so that the function stays alive if the action replaces the actions or destroys
        // the engine.
        Actions actions = m_actions;
        actions(fired.item, event, fired.result);
        // The engine may have been destroyed by the action; no member may be touched then.
        if (auto engine = self.lock(); !engine || !*engine)
            return;
    }
    m_runningActions = false;
}

void AlertEngine::SetActions(Actions actions)
{
    // An empty function brings back the default actions.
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
    // What the armed items need, one entry per symbol however many items share it. The empty key
    // stands for news and cannot clash with a symbol, as empty symbols are not added.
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
    // Compares the old set with the wanted one so that subscriptions needed by both stay
    // untouched. With A and B held and B and C wanted, C is subscribed, B is struck from held, and
    // A, left over, is unsubscribed.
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

    // The order listener is added and removed only on a change, so it is never registered twice.
    if (watchesOrders && !m_listening)
        AddEventListener(EvOrderEvent, this, &AlertEngine::AlertOrderEventListener);
    else if (!watchesOrders && m_listening)
        RemoveEventListener(EvOrderEvent, this, &AlertEngine::AlertOrderEventListener);
    m_listening = watchesOrders;
}

// Each sounding item is saved with its flag cleared, and the configuration is committed once after
// the loop.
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
    // Only the waiting repeats are dropped. First firings stay queued, since they also carry a
    // pop-up and an order.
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

// Replaces whatever the alert voice is saying with the new phrases. The first call also takes hold
// of the voice and has WatchVoice polled; later calls during the hold only move the deadline.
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
    // An empty text with the purge flag cuts off current speech; the phrases then go without that
    // flag, or each would cut off the one before.
    system.SpeakAlert("", platform::SpeechVoice::kAsync | platform::SpeechVoice::kPurgeBeforeSpeak,
                      -1);
    for (const std::string& phrase : phrases)
        system.SpeakAlert(phrase.c_str(), platform::SpeechVoice::kAsync, -1);
}

// Answers true while the hold goes on. It ends when the voice is gone, has finished or has reached
// the deadline, so speech that never ends cannot keep the hold.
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
    // insert reports true only for a new path, so a sound that fails at every repeat is logged
    // once.
    if (m_unplayable.insert(path).second)
        GetSystem().WriteLog(0, LOG_ERROR, "The alert sound %s cannot be played", path.c_str());
}
