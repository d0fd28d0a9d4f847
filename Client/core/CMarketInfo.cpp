/*
 * Stores market data by symbol or name and passes changes on to the order server link and the
 * window hooks. Shortable records come from the member pool, whereas security records are
 * allocated one by one and freed by the destructor or by ClearPendingSecInfo. GetSecInfo sends a
 * request and leaves a pending record in the map; StoreSecInfo hands out that same record by key,
 * and GetSecInfo returns it once pending is 0. UpdateBulkFeed keeps a count per symbol and sends
 * just the names whose count starts or ends.
 */
#include "CMarketInfo.h"

#include "CCfgFile.h"
#include "MarketLink.h"
#include "WindowHooks.h"

#include <cmath>
#include <cstring>
#include <vector>

CMarketInfo* MarketInfoStore = nullptr;

void st_Shortable::Notify() const
{
    GetTradingWindowHooks().UpdateSymbolRow(*this);
    GetAdminHooks().OnShortableChanged(*this);
}

CMarketInfo::CMarketInfo() = default;

CMarketInfo::~CMarketInfo()
{
    // Shortable records live in m_pool and go with it.
    for (auto* node = m_secInfo.GetFirst(); node; node = m_secInfo.GetNext(node))
        delete node->value;
}

char* CMarketInfo::GetTopListTitle(int id)
{
    return id >= 1 && id <= kTopLists ? m_topLists[id - 1] : nullptr;
}

void CMarketInfo::LoadSpecMain()
{
    CCfgFile* cfg = Tovalin_GetCfg();
    if (!cfg)
        return;
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition pos = cfg->EnumFirst(&id, &key, &value); pos;
         pos = cfg->EnumNext(pos, &id, &key, &value))
    {
        if (std::strcmp(id, "SpecMain") == 0)
            m_specMain.Add(key, 0);
    }
}

bool CMarketInfo::IsSpecMain(const char* symbol) const
{
    return symbol && m_specMain.Find(symbol) != nullptr;
}

st_Shortable* CMarketInfo::FindShortable(const char* symbol)
{
    if (!symbol)
        return nullptr;
    auto* node = m_shortable.Find(symbol);
    return node ? node->value : nullptr;
}

st_Shortable* CMarketInfo::NewShortable()
{
    static_assert(sizeof(st_Shortable) <= 32, "shortable records are 32-byte pool items");
    auto* record = static_cast<st_Shortable*>(m_pool.Alloc());
    if (record)
        *record = st_Shortable{};
    return record;
}

st_Shortable* CMarketInfo::GetShortable(const char* symbol)
{
    if (st_Shortable* found = FindShortable(symbol))
        return found;
    if (!symbol)
        return nullptr;
    st_Shortable* record = NewShortable();
    if (!record)
        return nullptr;
    // The record is cleared, so copying at most 19 characters leaves its terminator in place; the
    // map cuts its key to 19 as well.
    std::strncpy(record->symbol, symbol, sizeof record->symbol - 1);
    m_shortable.Add(symbol, record);
    return record;
}

namespace {

// The key of a '#' name: without the '#' and its last two characters; false for names that
// are not '#' names longer than 3 characters.
bool SecInfoKey(const char* name, char (&key)[20])
{
    if (!name || name[0] != '#')
        return false;
    std::size_t length = std::strlen(name);
    if (length <= 3)
        return false;
    // Leaves out the '#' and the last two characters: "#ABCDM5" has length 7, so n is 4 and the
    // key is "ABCD". Names that differ just in those two characters share a record.
    std::size_t n = length - 3;
    if (n > sizeof key - 1)
        n = sizeof key - 1;
    std::memcpy(key, name + 1, n);
    key[n] = '\0';
    return true;
}

} // namespace

st_SecInfo* CMarketInfo::GetSecInfo(const char* name)
{
    char key[20];
    if (!SecInfoKey(name, key))
        return nullptr;
    // A pending record reads as unknown, but its presence keeps repeated calls from sending the
    // request again.
    if (auto* node = m_secInfo.Find(key))
        return node->value->pending ? nullptr : node->value;
    MarketLink& link = GetMarketLink();
    // The record is added after the request was accepted, so a failed one leaves nothing behind
    // and the next call asks again.
    if (!link.IsOrderLoggedOn() || !link.RequestSecInfo(name))
        return nullptr;
    auto* record = new st_SecInfo{};
    std::memcpy(record->key, key, sizeof key);
    record->pending = 1;
    m_secInfo.Add(key, record);
    return nullptr;
}

st_SecInfo* CMarketInfo::StoreSecInfo(const char* name)
{
    char key[20];
    if (!SecInfoKey(name, key))
        return nullptr;
    if (auto* node = m_secInfo.Find(key))
        return node->value;
    auto* record = new st_SecInfo{};
    std::memcpy(record->key, key, sizeof key);
    m_secInfo.Add(key, record);
    return record;
}

int CMarketInfo::ClearPendingSecInfo()
{
    // Gathered first and removed after the walk, so the walk never steps on from a node already
    // taken out.
    std::vector<st_SecInfo*> pending;
    {
        ScopedLock<CLockedStrMap<st_SecInfo*>> hold(m_secInfo);
        for (auto* node = m_secInfo.GetFirst(); node; node = m_secInfo.GetNext(node))
        {
            if (node->value->pending)
                pending.push_back(node->value);
        }
        for (st_SecInfo* record : pending)
        {
            m_secInfo.RemovePair(record->key, record);
            delete record;
        }
    }
    return static_cast<int>(pending.size());
}

int CMarketInfo::UpdateBulkFeed(const CLockedStrMap<int>& changes, int flags)
{
    // These hold pointers to the keys inside changes, not copies, so the lock on changes stays
    // held until the names are sent.
    std::vector<const char*> adds;
    std::vector<const char*> removes;
    ScopedLock<const CLockedStrMap<int>> hold(changes);
    for (auto* change = changes.GetFirst(); change; change = changes.GetNext(change))
    {
        if (change->value != 1)
            continue;
        auto* node = m_bulkFeed.Find(change->key);
        if (!node)
            node = m_bulkFeed.Add(change->key, 0);
        if (node && ++node->value == 1)
            adds.push_back(change->key);
    }
    // Removals come after additions: a symbol at count 1 with both a +1 and a -1 goes to 2 and
    // back to 1, and nothing is sent for it.
    for (auto* change = changes.GetFirst(); change; change = changes.GetNext(change))
    {
        if (change->value != -1)
            continue;
        auto* node = m_bulkFeed.Find(change->key);
        // A -1 for a symbol without a count is ignored, so this step does not take a count below
        // 0.
        if (!node || node->value <= 0)
            continue;
        if (--node->value == 0)
        {
            m_bulkFeed.Remove(change->key);
            removes.push_back(change->key);
        }
    }
    if (!adds.empty() || !removes.empty() || (flags & 0xFF) != 0)
        GetMarketLink().SendBulkFeed(adds, removes, flags & 0xFF);
    return 0;
}

int CMarketInfo::GetBulkFeedCount(const char* symbol) const
{
    auto* node = symbol ? m_bulkFeed.Find(symbol) : nullptr;
    return node ? node->value : 0;
}

int RequestShortable(const char* const* names, int count)
{
    if (!names || count <= 0)
        return 0;
    return GetMarketLink().RequestShortable({names, static_cast<std::size_t>(count)}) ? 1 : 0;
}

int SendShortable(const st_Shortable& record)
{
    GetMarketLink().SendShortable(record);
    return 1;
}

namespace {

double ValueOr(double value, double fallback)
{
    // NaN and infinity fail the finite test, and 0 or less fails the other, so a cleared record
    // gives 2000.0 and 1.0.
    return std::isfinite(value) && value > 0 ? value : fallback;
}

} // namespace

double st_SecInfo::GetValuationPrice() const
{
    return ValueOr(values[0], kDefaultPrice);
}

double st_SecInfo::GetMultiplier() const
{
    return ValueOr(values[1], kDefaultMultiplier);
}
