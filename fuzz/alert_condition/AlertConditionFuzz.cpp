// Reads the input as an alert's symbol and condition (the first line and the rest) through
// every kind of check pass against a fixed store, takes each token through its captions and
// back, and then runs it as a script of check passes over a small item map whose actions add
// and delete items and ask for passes of their own. Nothing may crash, a token made from a
// token's captions must read back the same, and the map must hold only live items under
// their own ids.
#include "../SilentPrompts.h"
#include "AlertEngine.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_News.h"
#include "st_Order.h"
#include "st_OrderEvent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Holds posted calls until Run, so deferred work happens at a point the script chooses. Poll drops
// its callback, so nothing runs on a timer.
class StubLoop : public AlertLoop
{
public:
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void Poll(std::function<bool()>) override {}
    void Run()
    {
        while (!posted.empty())
        {
            // The call is moved out and erased before it runs, because it may Post again and so
            // reallocate the vector. Calls posted that way run in the same loop.
            auto call = std::move(posted.front());
            posted.erase(posted.begin());
            call();
        }
    }
    std::vector<std::function<void()>> posted;
};

// The store every input is read against: XAA quoted, ACC1001 with a loss limit, a filled,
// a cancelled and a rejected order, and a headline.
struct FixedStore
{
    FixedStore()
    {
        InitSymbolStore(16);
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 10.5;
        xaa->m_ask = 10.75;
        xaa->m_last = 10.6;
        xaa->m_volume = 5000;
        auto* account = new st_Account{};
        account->AccountId = 1001;
        std::snprintf(account->AccName, sizeof account->AccName, "ACC1001");
        account->AccFlags = 0x11;
        account->Balance.RealizedPL = -600;
        account->Risk = new st_AccRisk{};
        account->Risk->AccountId = 1001;
        account->Risk->MaxNetLoss = 500;
        AccountStore.Add(1001, account);
        // The columns go to OrderID, origoid, StatusBit and TriggerTag; only the cancelled order
        // has a nonzero last value.
        const int states[][4] = {{501, 7001, st_Order::kExecuted, 0},
                                 {502, 7002, st_Order::kCanceled, 300},
                                 {503, 7003, st_Order::kRejected, 0}};
        for (const auto& [id, token, status, cancelled] : states)
        {
            st_Order order;
            order.Clear();
            order.OrderID = id;
            order.origoid = token;
            order.Account = 1001;
            order.StatusBit = status;
            order.TriggerTag = cancelled;
            std::snprintf(order.symb, sizeof order.symb, "XAA");
            StoreOrder(order, st_Order::kFullMask);
        }
        std::snprintf(news.symbols, sizeof news.symbols, "XAAB, XAB");
        std::snprintf(news.headline, sizeof news.headline, "Shares of XAB rise");
        news.category = 2;
        // Type 9 describes the filled order 501 and type 5 the cancelled order 502, so the events
        // agree with the orders stored above.
        for (int type : {9, 5})
        {
            st_OrderEvent& event = type == 9 ? fill : cancel;
            event.Clear();
            event.Flag = type;
            event.OrderID = type == 9 ? 501 : 502;
            event.Account = 1001;
            std::snprintf(event.symb, sizeof event.symb, "XAA");
        }
    }
    ~FixedStore()
    {
        FreeOrders();
        FreeAccountObjects();
        FreeSymbolStore();
    }
    st_News news;
    st_OrderEvent fill;
    st_OrderEvent cancel;
};

// Cuts the condition at commas and skips tokens that SplitToken or MakeToken refuses.
// "B410.5,A110.8" gives two tokens: the second starts at 7, and the next start, 14, is past the
// size of 13. An empty condition still gives one empty token.
void RoundTripTokens(const char* condition)
{
    std::string text = condition;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string token = text.substr(start, end - start);
        start = end + 1;
        std::string item, op, value, made;
        if (!st_Alert::SplitToken(token.c_str(), item, op, value) ||
            !st_Alert::MakeToken(item.c_str(), op.c_str(), value.c_str(), made))
            continue;
        std::string item2, op2, value2;
        Check(st_Alert::SplitToken(made.c_str(), item2, op2, value2));
        // The parts are compared, not the token text, and for the item "Acc" the operator may come
        // back different.
        Check(item2 == item && value2 == value && (op2 == op || item == "Acc"));
    }
}

const char* const kConditions[] = {
    "B510.5",     "B410.5,A110.8",    "F",      "C",     "N3", "K37001", "O3501",
    "T500:00:00", "a3ACC1001,P1-500", "L310.6", "V55000"};

// The script: each byte an operation on a small map of items.
void RunScript(const FixedStore& store, const std::uint8_t* data, std::size_t size)
{
    StubLoop loop;
    AlertEngine engine(loop);
    CAlertManager::SetEvaluator(&engine);
    {
        // The inner block destroys the manager while the engine is still its evaluator and the
        // loop still exists.
        CAlertManager manager;
        int nextId = 1;
        // Shared by the whole script. An action adds an item and starts a nested pass, which may
        // fire again, so without this limit the recursion might not end.
        int budget = 64; // the items actions may still add
        auto add = [&](const char* condition, int flags, bool symbol) {
            if (manager.m_items.GetCount() >= 24)
                return;
            auto* item = new st_Alert;
            // Ids only grow and are not reused after a deletion, so a stale id cannot match a
            // newer item.
            item->id = nextId++;
            item->flags = flags | st_Alert::kEnable;
            std::snprintf(item->symbol, sizeof item->symbol, "%s", symbol ? "XAA" : "");
            std::snprintf(item->condition, sizeof item->condition, "%s", condition);
            manager.m_items.Add(item->id, item);
            item->SaveCfg();
            manager.Arm();
        };
        engine.SetActions([&](const st_Alert& item, const st_AlertEvent&, int result) {
            if (result != st_Alert::kFired || budget <= 0)
                return;
            --budget;
            // A fired item's id is below nextId, so this asks for the id after it: item 2 deletes
            // 3, and the newest item names an id not yet given out. The fired item is not the one
            // deleted, so its condition can still be copied below.
            manager.DeleteAlert(item.id % nextId + 1);
            add(item.condition, item.flags & (st_Alert::kAutoDelete | st_Alert::kAutoReset),
                item.symbol[0] != '\0');
            manager.CheckAll(st_AlertEvent::kTimer, nullptr);
        });
        CSymbolData* xaa = GetSymbol("XAA", 0);
        // Takes bytes in pairs, operation then argument, for at most 48 operations; an odd last
        // byte is ignored.
        for (std::size_t i = 0; i + 1 < size && i < 96; i += 2)
        {
            const std::uint8_t arg = data[i + 1];
            switch (data[i] % 6)
            {
            case 0:
                manager.CheckAll(st_AlertEvent::kTimer, nullptr);
                break;
            case 1:
                manager.CheckAll(st_AlertEvent::kOrderEvent,
                                 const_cast<st_OrderEvent*>(arg & 1 ? &store.fill : &store.cancel));
                break;
            case 2:
                manager.CheckAll(st_AlertEvent::kNews, const_cast<st_News*>(&store.news));
                break;
            case 3:
                // The same byte picks both the condition and the flags. For 0x25, 37 % 11 is 4,
                // giving "N3"; bit 0x20 adds kAutoReset, and the clear top bit keeps the symbol
                // XAA.
                add(kConditions[arg % std::size(kConditions)],
                    (arg & 0x10 ? st_Alert::kAutoDelete : 0) |
                        (arg & 0x20 ? st_Alert::kAutoReset : 0) |
                        (arg & 0x40 ? st_Alert::kLoop | st_Alert::kSound : 0),
                    (arg & 0x80) == 0);
                break;
            case 4:
                // The range runs from 0 to nextId, so ids that were never given out are tried as
                // well as used ones.
                manager.DeleteAlert(arg % (nextId + 1));
                break;
            default:
                // Only the stored bid changes here; a later pass has to pick it up.
                xaa->m_bid = arg & 1 ? 10.5 : 10.4;
                break;
            }
            // Deferred calls finish first, so the map is checked with their changes in it.
            loop.Run();
            for (auto* node = manager.m_items.GetFirst(); node;
                 node = manager.m_items.GetNext(node))
                Check(node->value->id == node->key);
        }
        // The store outlives this input, so a bid left at 10.4 would make the next result depend
        // on the one before.
        xaa->m_bid = 10.5;
    }
    // The engine is a local, so the static evaluator pointer must be cleared before it goes away.
    CAlertManager::SetEvaluator(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::SilentPrompts prompts;
    platform::SetPrompts(&prompts);
    // Built once, on the first input, and shared by later ones, so a run must leave it as it found
    // it.
    static FixedStore store;
    Tovalin_GetCfg()->RmAll();

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    st_Alert item;
    // Without a newline the symbol is empty and the whole input is the condition. Both are cut at
    // a zero byte or at the field's size.
    std::snprintf(item.symbol, sizeof item.symbol, "%s",
                  input.substr(0, line == std::string::npos ? 0 : line).c_str());
    std::snprintf(item.condition, sizeof item.condition, "%s",
                  line == std::string::npos ? input.c_str() : input.c_str() + line + 1);
    item.flags = st_Alert::kEnable;
    for (int kind : {st_AlertEvent::kTimer, st_AlertEvent::kOrderEvent, st_AlertEvent::kNews})
    {
        st_AlertEvent pass;
        pass.kind = kind;
        // Only the matching kind gets its pointer; a timer pass carries neither an event nor news.
        pass.event = kind == st_AlertEvent::kOrderEvent ? &store.fill : nullptr;
        pass.news = kind == st_AlertEvent::kNews ? &store.news : nullptr;
        const int holds = item.Evaluate(pass);
        Check(holds == 0 || holds == 1);
    }
    item.IsArmed();
    item.GetConditionText();
    RoundTripTokens(item.condition);
    // The script reads the raw input from its first byte, so the bytes of the symbol and condition
    // also serve as operations.
    RunScript(store, data, size);

    // Removes what SaveCfg stored for the script's items, so it does not reach the next input.
    Tovalin_GetCfg()->RmAll();
    platform::SetPrompts(nullptr);
    return 0;
}
