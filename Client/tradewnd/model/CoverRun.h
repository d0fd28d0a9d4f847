#pragma once
// Covering the selected positions of one account: the cover command cancels the open orders of
// each chosen position and queues it; each cover tick then sends the closing order of every
// queued position whose orders are gone, until a tick sends nothing or 20 ticks passed; 5
// settling ticks follow, each refreshing the window. The window's timers only call Tick and
// SettleTick. Keeps the last route and strategy for the next command. GUI thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct st_Order;

// One position queued by the cover command.
struct st_CoverItem
{
    std::int32_t account; // -1 once its order was sent
    std::uint8_t type;    // 1 Cash, 2 Margin, 3 Short, 4 Bullet
    char symbol[20];
    char route[11];
    std::int32_t strategy; // flatten::CoverMode
};

static_assert(sizeof(st_CoverItem) == 40);

// A selected detail row as the cover command found it before asking anything.
struct CoverPick
{
    std::string symbol;
    int type = 0;
    int shares = 0; // signed: negative for a short position
};

class CoverRun
{
public:
    static constexpr int kCoverTimer = 111;
    static constexpr int kSettleTimer = 112;
    static constexpr int kIntervalMs = 1000;
    static constexpr int kCoverTicks = 20;
    static constexpr int kSettleTicks = 5;

    // What the run sends; the default goes through the order session.
    class Orders
    {
    public:
        virtual ~Orders() = default;
        virtual void Cancel(const st_Order& order);
        // 1 when sent.
        virtual int Send(std::int32_t account, const char* symbol, int shares, const char* route,
                         int strategy);
    };

    // The longest symbol a closing order (and the queue) carries whole.
    static constexpr std::size_t kMaxSymbol = sizeof(st_CoverItem::symbol) - 1;

    explicit CoverRun(Orders* orders = nullptr);

    // The position of the account behind a detail row (symbol without its mark), with its
    // signed shares; none when the account holds no shares of it.
    static bool Pick(std::int32_t accountId, std::string symbol, int type, CoverPick& pick);
    // The message for picks whose symbol is too long to cover, which are taken out of picks;
    // "" when there are none.
    static std::string RefuseLongSymbols(std::vector<CoverPick>& picks);

    bool IsRunning() const { return m_countdown > 0; }
    bool IsSettling() const { return m_settle > 0; }
    const std::string& LastRoute() const { return m_route; }
    int LastStrategy() const { return m_strategy; }
    const std::vector<st_CoverItem>& Queue() const { return m_queue; }

    // Keeps the route and strategy for the next command.
    void Remember(const std::string& route, int strategy);
    // Cancels the open orders of each pick and queues it on the last route and strategy (a
    // pick whose symbol is too long is never queued cut short); true when the run started
    // (the cover timer is to start).
    bool Start(std::int32_t accountId, const std::vector<CoverPick>& picks);

    struct TickResult
    {
        bool failed = false; // some closing order could not be sent
        bool ended = false;  // the run is over: the settling ticks start
    };
    TickResult Tick();
    // One settling tick; true when it was the last.
    bool SettleTick();

private:
    Orders m_defaultOrders;
    Orders* m_orders;
    int m_countdown = 0;
    int m_settle = 0;
    std::string m_route;
    int m_strategy = 0;
    std::vector<st_CoverItem> m_queue;
};
