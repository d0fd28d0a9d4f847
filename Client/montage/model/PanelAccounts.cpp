/*
 * Translates between the text of an account field and the access entry behind it, which pairs one
 * trader with one account, and works out an account's shares in a symbol. ListAccounts and
 * AccessEntryLabel produce the texts, choosing what may be listed by the user's role, the
 * account's state and the permission bits. FindAccess and AccessFinder go the other way, taking
 * the text apart with SplitField and looking the names up. Both directions depend on the same
 * "trader:account" form, so a change to one needs the same change in the other.
 */
#include "PanelAccounts.h"

#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace panelaccounts {

namespace {

// A plain trader is one with no role bit set at all.
bool IsPlainTrader(const st_Trader& trader)
{
    return (trader.TraderFlags & st_Trader::kRoleMask) == 0;
}

// A role alone is not enough: a view-only user is offered no accounts but his own.
bool MaySeeOthers(const st_Trader& user)
{
    return !IsPlainTrader(user) && (user.TraderFlags & st_Trader::kViewOnly) == 0;
}

// The account's branch: the account record's third field.
std::int32_t BranchOf(const st_Account& account)
{
    return account.AccInt2;
}

// When the trader's record is not found, the number stands in for the name, as in "7:ABC". Text
// beyond 63 characters is cut.
std::string OtherTraderText(std::int32_t traderId, const st_Account& account)
{
    char text[64];
    if (const st_Trader* trader = GetTrader(traderId))
        std::snprintf(text, sizeof text, "%s:%s", trader->LoginName, account.AccName);
    else
        std::snprintf(text, sizeof text, "%d:%s", traderId, account.AccName);
    return text;
}

} // namespace

List ListAccounts()
{
    List list;
    const st_Trader& user = GetSystem().GetLogonTrader();
    // The lock covers both walks, since each follows nodes of the store. Nothing between here and
    // Unlock may return early, or the store would stay locked.
    AccAccessStore.Lock();
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_AccAccess& entry = *node->value;
        if (entry.TraderId != user.TraderId)
            continue;
        const st_Account* account = GetAccount(entry.AccountId);
        if (account == nullptr || !account->IsOpen() || (entry.AccFlags & kMayTrade) == 0)
            continue;
        list.entries.push_back({account->AccName, entry.AccountId, entry.TraderId});
        // Being listed takes only kMayTrade, being the default takes kMaySend too: an entry with
        // flags 0x1 is listed but passed over here, one with 0x9 qualifies. The first that
        // qualifies stays.
        if (list.defaultText.empty() &&
            (entry.AccFlags & (kMayTrade | kMaySend)) == (kMayTrade | kMaySend))
            list.defaultText = account->AccName;
    }
    if (MaySeeOthers(user))
    {
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            const st_AccAccess& entry = *node->value;
            if (entry.TraderId == user.TraderId)
                continue;
            const st_Account* account = GetAccount(entry.AccountId);
            if (account == nullptr)
                continue;
            // An administrator sees the open accounts of everyone; a manager every account of
            // the branch, open or not.
            if (user.IsAdmin() ? !account->IsOpen() : BranchOf(*account) != user.BranchId)
                continue;
            list.entries.push_back(
                {OtherTraderText(entry.TraderId, *account), entry.AccountId, entry.TraderId});
        }
    }
    AccAccessStore.Unlock();
    return list;
}

// The text is set before the verdict, so for a known account the caller gets the label even when 0
// says the entry may not be listed.
int AccessEntryLabel(const st_AccAccess& entry, std::string& text, int action)
{
    text.clear();
    const st_Account* account = GetAccount(entry.AccountId);
    if (account == nullptr)
        return 0;
    const st_Trader& user = GetSystem().GetLogonTrader();
    const bool permitted = (entry.AccFlags & (kMayTrade | kMaySend)) == (kMayTrade | kMaySend);
    // A removed entry arrives with its old flags: it is never listable.
    const bool present = action != 3;
    if (entry.TraderId == user.TraderId)
    {
        text = account->AccName;
        return present && account->IsOpen() && permitted ? 1 : 0;
    }
    text = OtherTraderText(entry.TraderId, *account);
    return present && account->IsOpen() && permitted && MaySeeOthers(user) &&
                   (user.IsAdmin() || BranchOf(*account) == user.BranchId)
               ? 1
               : 0;
}

namespace {

// The names in an account field: "account" for the logged-on trader, "trader:account" for
// another (anything after a second colon is not read).
struct FieldNames
{
    bool own = true;
    std::string trader;
    std::string account;
};

// "T1:A1:x" gives trader "T1" and account "A1"; "A1" alone leaves own set and the trader empty.
// Only the first 100 characters are looked at.
FieldNames SplitField(const std::string& text)
{
    const std::string field = text.substr(0, 100);
    FieldNames names;
    const size_t colon = field.find(':');
    if (colon == std::string::npos)
    {
        names.account = field;
        return names;
    }
    names.own = false;
    names.trader = field.substr(0, colon);
    const size_t second = field.find(':', colon + 1);
    // The length runs up to the second colon: in "T1:A1:x" the colons are at 2 and 5, so 5 - 2 - 1
    // = 2 characters are taken.
    names.account = field.substr(colon + 1, second == std::string::npos ? std::string::npos
                                                                        : second - colon - 1);
    return names;
}

// An unknown name gives 0, which the callers pass on to the access lookup without a test of their
// own.
std::int32_t AccountIdNamed(const std::string& name)
{
    const st_Account* account = GetAccountByName(name.c_str());
    return account != nullptr ? account->AccountId : 0;
}

std::int32_t TraderIdNamed(const std::string& name)
{
    const st_Trader* trader = GetTraderByName(name.c_str());
    return trader != nullptr ? trader->TraderId : 0;
}

} // namespace

st_AccAccess* FindAccess(const std::string& text)
{
    const FieldNames names = SplitField(text);
    const std::int32_t traderId =
        names.own ? GetSystem().GetTraderID() : TraderIdNamed(names.trader);
    return GetAccAccess(traderId, AccountIdNamed(names.account));
}

// Reuses the kept ids only for an unchanged text, and checks account and trader separately, so one
// can be looked up again while the other is kept.
st_AccAccess* AccessFinder::Find(const std::string& text)
{
    if (text.empty())
        return nullptr;
    const FieldNames names = SplitField(text);
    const st_Account* account = GetAccount(m_accountId);
    // The record is checked as well as the text, because the account behind a kept id can be
    // deleted or renamed while the field stays the same.
    const bool accountHolds =
        text == m_text && account != nullptr && !account->IsDeleted() &&
        std::strncmp(account->AccName, names.account.c_str(), sizeof account->AccName) == 0;
    if (!accountHolds)
        m_accountId = AccountIdNamed(names.account);
    // For an own account m_traderId keeps its old value, which is not used. A later
    // "trader:account" text differs from m_text and so replaces it.
    if (!names.own)
    {
        const st_Trader* trader = GetTrader(m_traderId);
        const bool traderHolds =
            text == m_text && trader != nullptr && !trader->IsDeleted() &&
            std::strncmp(trader->LoginName, names.trader.c_str(), sizeof trader->LoginName) == 0;
        if (!traderHolds)
            m_traderId = TraderIdNamed(names.trader);
    }
    // Must come after both comparisons; stored any earlier, the new text would always match and
    // the old ids would be kept for it.
    m_text = text;
    // The logged-on trader's id is asked for on each call and not kept.
    return GetAccAccess(names.own ? GetSystem().GetTraderID() : m_traderId, m_accountId);
}

int LongShares(std::int32_t accountId, const char* symbol)
{
    long shares = 0;
    for (int type : {1, 2})
    {
        // A position type the account does not hold adds nothing.
        if (const st_Position* position = GetPosition(accountId, symbol, type))
            shares += position->Shares;
    }
    return static_cast<int>(std::clamp<long>(shares, INT32_MIN, INT32_MAX));
}

int NetShares(const st_AccAccess* entry, const char* symbol)
{
    if (entry == nullptr || symbol == nullptr || symbol[0] == '\0')
        return 0;
    const long longShares = LongShares(entry->AccountId, symbol);
    const st_Position* shortPosition = GetPosition(entry->AccountId, symbol, 3);
    const long shortShares = shortPosition != nullptr ? shortPosition->Shares : 0;
    // The two sides are not netted: 300 long and 100 short give 300, 100 long and 300 short give
    // -300. Equal sides count as short, so 100 and 100 give -100.
    return static_cast<int>(longShares > shortShares ? longShares : -shortShares);
}

} // namespace panelaccounts
