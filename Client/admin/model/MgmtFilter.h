#pragma once
// What the filters of the administrator management windows share: the branch, trader and
// account the band names, looked up in the stores, and the symbol it types, each at its "any"
// value until read; and the tests a record's fields pass against them. Each window's filter
// adds its own fields and its pass rule. GUI thread (reading looks the stores up).

#include <cstddef>
#include <cstdint>
#include <string>

// The band fields every filter but the position window's reads, as typed or selected (-1:
// no category selected).
struct MgmtFilterInput
{
    std::string status;
    std::string branch;
    std::string symbol;
    std::string route;
    std::string trader;
    std::string account;
    int category = -1;
};

struct MgmtFilter
{
    static constexpr int kAnyId = -1;
    // Categories.
    static constexpr int kBoth = 0;
    static constexpr int kReal = 1;
    static constexpr int kTraining = 2;
    // What the band's text boxes hold at most (their records' fields less the terminator).
    static constexpr std::size_t kMaxStatus = 19;
    static constexpr std::size_t kMaxSymbol = 19;
    static constexpr std::size_t kMaxRoute = 9;

    // What reading the names found.
    enum class Names
    {
        Found,
        NoTrader,
        NoAccount,
    };

    int branch = kAnyId;
    std::string symbol;
    int trader = kAnyId;
    int account = kAnyId;

    // The branch by the code the box shows (blank: any; unknown: 0), then the trader and the
    // account by name (blank: any). Stops at the first name that matches no record.
    Names ReadNames(const std::string& branchText, const std::string& traderName,
                    const std::string& accountName);
    // The category of a "Cat." selection: Real, Training, or else Both.
    static int CategoryOf(int index);

    bool PassesTraderAccount(std::int32_t traderId, std::int32_t accountId) const
    {
        return (trader == kAnyId || trader == traderId) &&
               (account == kAnyId || account == accountId);
    }
    bool PassesBranch(std::int32_t branchId) const
    {
        return branch == kAnyId || branch == branchId;
    }
    static bool PassesCategory(int category, bool training)
    {
        return !(category == kReal && training) && !(category == kTraining && !training);
    }
    // "Open" or "Canceled" by the record's open bit; empty passes all.
    static bool PassesOpenStatus(const std::string& status, bool open)
    {
        return status.empty() || status == (open ? "Open" : "Canceled");
    }
    // An empty wanted text passes every field; else the field's text must equal it.
    static bool Matches(const std::string& wanted, const char* field, std::size_t size);
};
