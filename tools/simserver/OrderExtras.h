#pragma once

#include "SimRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace simserver {

// Trigger-order actions (message 4000).
constexpr uint8_t kTriggerAccept = 0, kTriggerUpdate = 1, kTriggerDelete = 2, kTriggerQuery = 3;

// A trigger order the server holds until its primary order fills (message 4000). 16-bit mask.
struct SimTriggerOrder
{
    static constexpr bool kWideMask = false;
    static constexpr uint32_t kAllFields = 0x01FF;
    std::string text, symbol, primary, orderText;
    int32_t status = 0, trader = 0, id = 0;
    std::string message;
    int32_t time = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, TextField{text, 20}), v(1, TextField{symbol, 20}), v(2, TextField{primary, 200});
        v(3, TextField{orderText, 200}), v(4, status), v(5, trader), v(6, id);
        v(7, TextField{message, 200}), v(8, time);
    }
};

// A manual order (message 1029): always carries every field behind its 32-bit mask.
struct SimManualOrder
{
    static constexpr bool kWideMask = true;
    static constexpr uint32_t kAllFields = 0x7FFFFFFF;
    int32_t id = 0, trader = 0, account = 0, kind = 0, int4 = 0, flags = 0;
    std::string secType, exchange;
    int32_t shares = 0, leftShares = 0;
    std::string priceText, symbol, currency, note;
    int32_t int14 = 0, int15 = 0, int16 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, id), v(1, trader), v(2, account), v(3, kind), v(4, int4), v(5, flags);
        v(6, TextField{secType, 12}), v(7, TextField{exchange, 12}), v(8, shares);
        v(9, leftShares), v(10, TextField{priceText, 12}), v(11, TextField{symbol, 12});
        v(12, TextField{currency, 8}), v(13, TextField{note, 256}), v(14, int14), v(15, int15);
        v(16, int16);
    }
};

// Manual order flag bits the simulator sets.
namespace manual_flag {
constexpr int32_t kSending = 0x1, kExecuted = 0x2, kCanceled = 0x4, kRejected = 0x8,
                  kAccepted = 0x10, kBuy = 0x40;
}

// An account's risk limits as the limits packet (message 1040, sub-code 2) carries them:
// account id, two ints, a double, four ints, a double, four ints.
struct SimAccRisk
{
    int32_t account = 0;
    std::array<int32_t, 2> a{};
    double maxLoss = 0;
    std::array<int32_t, 4> b{};
    double maxUnrealized = 0;
    std::array<int32_t, 4> c{};
    void Encode(WireWriter& w) const;
    void Decode(WireReader& r);
};

struct SimSymbolLimit
{
    std::string symbol;
    int32_t maxPosition = 0;
    double maxLoss = 0;
    int32_t maxOutstanding = 0;
};

// A symbol's shortable state; a symbol the server has no entry for is not shortable.
struct SimShortable
{
    int32_t flags = 0; // 1 = shortable
    uint8_t byte = 0;
    int32_t qty = 0;
};

// What the order server keeps for trigger orders, manual orders, risk limits, route status,
// shortable stocks, tradable lists and security information.
struct OrderExtras
{
    std::map<int32_t, SimTriggerOrder> triggerOrders;
    int32_t nextTriggerId = 40001;
    std::map<int32_t, SimManualOrder> manualOrders;
    int32_t nextManualId = 50001;
    std::map<int32_t, SimAccRisk> risk;
    std::map<int32_t, std::vector<SimSymbolLimit>> symbolLimits;
    std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> routeLimits;
    std::map<int32_t, std::vector<int32_t>> traderBranches;
    std::map<std::string, SimShortable> shortable;
    // Route name -> status word; bit 4 marks a route that is up.
    std::map<std::string, uint16_t> routeStatus{{"SIMX", 4}, {"SIMY", 1}, {"SIMZ", 4}};
    // List 0 the untradeable list, list 1 the tradeable list (XAA, XAB and 298 more).
    std::map<int, std::vector<std::string>> tradableLists{SeededTradableLists()};
    // (account id, symbol) -> the short size allocated to the account in the symbol.
    std::map<std::pair<int32_t, std::string>, int32_t> allocShort{{{1001, "XAA"}, 2000},
                                                                  {{1001, "XAB"}, 500}};

    static std::map<int, std::vector<std::string>> SeededTradableLists()
    {
        std::vector<std::string> tradeable{"XAA", "XAB"};
        for (int i = 1; tradeable.size() < 300; ++i)
            tradeable.push_back("T" + std::to_string(1000 + i));
        return {{0, {"XUA", "XUB", "XUC"}}, {1, tradeable}, {2, {"XAC"}}};
    }
};

} // namespace simserver
