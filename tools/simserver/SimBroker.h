#pragma once

#include "FixtureBroker.h"
#include "Market.h"
#include "NoticeRole.h"
#include "OrderRole.h"
#include "QuoteRole.h"
#include "SimServer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simserver {

struct SimBrokerOptions
{
    bool order = true, quote1 = true, quote2 = false, notice = true;
    // 0 picks a free port.
    uint16_t orderPort = 0, quotePort1 = 0, quotePort2 = 0, noticePort = 0;
    uint64_t seed = 1;
    int symbols = 50;
    int optionChains = 3;
    uint32_t quoteRate = 200;
    // Imbalance items per second pushed to every quote connection; 0 pushes none.
    uint32_t noiiRate = 0;
    int32_t fixedTime = 0;
    // How often subscribed top lists are sent again.
    uint32_t topListMs = 2000;
    // How often the news desk publishes a live headline, and whether it mixes in hostile
    // packets.
    uint32_t newsMs = 5000;
    bool hostileNews = false;
    // Orders a minute the fixture traders send by themselves; 0 sends none.
    uint32_t flowPerMinute = 0;
    // Per role ("order", "quote", "quote2", "notice"): a packet, whatever its bytes, sent on
    // every connection right after its logon is accepted.
    std::map<std::string, std::vector<uint8_t>> afterLogon;
    // The order server's version (major * 256 + minor).
    uint16_t orderServerVersion = 560;
};

// The whole simulated broker: the servers of the chosen roles over one fixture broker and
// one market, the order server announcing the quote servers' ports. The program runs one;
// integration tests start one on free ports.
class SimBroker
{
public:
    explicit SimBroker(SimBrokerOptions options = {});
    ~SimBroker();

    // False when a port is taken; whatever started is stopped again.
    bool Start();
    void Stop();

    const FixtureBroker& Fixture() const { return *m_fixture; }
    // The fixture to change before Start (its servers read it on their threads).
    FixtureBroker& EditFixture() { return *m_fixture; }
    Market& GetMarket() { return *m_market; }
    // Null for roles not run.
    SimServer* OrderServer() { return m_order.get(); }
    SimServer* QuoteServer1() { return m_quote1.get(); }
    SimServer* QuoteServer2() { return m_quote2.get(); }
    SimServer* NoticeServer() { return m_notice.get(); }
    OrderRole* Orders() { return m_order ? static_cast<OrderRole*>(&m_order->GetRole()) : nullptr; }

private:
    SimBrokerOptions m_options;
    std::shared_ptr<FixtureBroker> m_fixture;
    std::shared_ptr<Market> m_market;
    std::unique_ptr<SimServer> m_order, m_quote1, m_quote2, m_notice;
};

} // namespace simserver
