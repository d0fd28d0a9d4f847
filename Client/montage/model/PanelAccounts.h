#pragma once
// Which accounts a trade panel offers and what its account field names: the logged-on trader's
// own accounts by name, and for managers and administrators the accounts of other traders as
// "trader:account". Reads the account, trader and access stores; GUI thread.

#include <cstdint>
#include <string>
#include <vector>

struct st_AccAccess;

namespace panelaccounts {

struct Entry
{
    std::string text;
    std::int32_t accountId = 0;
    std::int32_t traderId = 0;
};

struct List
{
    std::vector<Entry> entries; // in store order; the panel's list sorts them
    std::string defaultText;    // the first own account the trader may send orders for
};

// Permission bits of an access entry: the trader may trade the account, and send orders for it.
constexpr std::int32_t kMayTrade = 0x1;
constexpr std::int32_t kMaySend = 0x8;

// The entries of a freshly filled account field.
List ListAccounts();
// The field text of an access entry and whether it may be listed; 0 for an unknown account
// (and then text is empty). action 3 (the entry was removed) is never listable.
int AccessEntryLabel(const st_AccAccess& entry, std::string& text, int action = 2);
// The access entry that an account field text names: "account" for the logged-on trader,
// "trader:account" for another; null when a name matches nothing.
st_AccAccess* FindAccess(const std::string& text);

// FindAccess for one account field, asked again and again (the order panel asks on every
// quote of its symbol): it keeps the ids its last text named, and takes them again while
// their records are undeleted and still carry those names, since finding a name walks the
// whole store. An empty field names no account.
class AccessFinder
{
public:
    st_AccAccess* Find(const std::string& text);

private:
    std::string m_text;
    std::int32_t m_traderId = 0; // 0: the text names no trader, the logged-on one is meant
    std::int32_t m_accountId = 0;
};
// The account's cash and margin shares in symbol.
int LongShares(std::int32_t accountId, const char* symbol);
// The signed position of the entry's account in symbol: the cash and margin shares when they
// exceed the short shares, else minus the short shares; 0 without an entry or symbol.
int NetShares(const st_AccAccess* entry, const char* symbol);

} // namespace panelaccounts
