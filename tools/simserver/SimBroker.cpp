/*
 * Builds the chosen servers over one shared fixture and market and starts them in order of
 * dependency. The quote servers come first because the order server is given their ports, and the
 * notice server comes last because it lists the order server's. The first failure keeps the
 * remaining servers from being created and stops those already there.
 */
#include "SimBroker.h"

namespace simserver {

SimBroker::SimBroker(SimBrokerOptions options)
    : m_options(options), m_fixture(std::make_shared<FixtureBroker>(options.seed)),
      m_market(std::make_shared<Market>(options.seed, options.symbols, options.optionChains,
                                        options.fixedTime))
{
}

SimBroker::~SimBroker()
{
    Stop();
}

bool SimBroker::Start()
{
    QuoteServerOptions q;
    q.rate = m_options.quoteRate;
    q.noiiRate = m_options.noiiRate;
    q.topListInterval = std::chrono::milliseconds(m_options.topListMs);
    q.fixedTime = m_options.fixedTime;
    q.newsInterval = std::chrono::milliseconds(m_options.newsMs);
    q.newsSeed = m_options.seed;
    q.hostileNews = m_options.hostileNews;
    auto startOne = [this](const char* name, std::unique_ptr<SimServer>& server,
                           std::unique_ptr<Role> role, uint16_t port) {
        server = std::make_unique<SimServer>(std::move(role));
        // The extra packet is set before the server starts, so even the first connection gets it.
        if (auto raw = m_options.afterLogon.find(name); raw != m_options.afterLogon.end())
            server->SetAfterLogon(raw->second);
        return server->Start(port);
    };
    bool ok = true;
    if (m_options.quote1)
        ok = ok && startOne("quote", m_quote1, std::make_unique<QuoteRole>(m_fixture, m_market, q),
                            m_options.quotePort1);
    if (m_options.quote2)
        ok = ok && startOne("quote2", m_quote2, std::make_unique<QuoteRole>(m_fixture, m_market, q),
                            m_options.quotePort2);
    if (ok && m_options.order)
    {
        OrderServerOptions o;
        o.fixedTime = m_options.fixedTime;
        // Read from the running server, not from the options, where 0 only asks for a free port. A
        // quote server that is not run is announced as port 0.
        o.quotePort1 = m_quote1 ? m_quote1->Port() : 0;
        o.quotePort2 = m_quote2 ? m_quote2->Port() : 0;
        o.flowPerMinute = m_options.flowPerMinute;
        o.serverVersion = m_options.orderServerVersion;
        o.flowSeed = m_options.seed;
        o.routeStatusAfterLogon = true;
        ok = startOne("order", m_order, std::make_unique<OrderRole>(m_fixture, m_market, o),
                      m_options.orderPort);
    }
    if (ok && m_options.notice)
    {
        NoticeServerOptions n;
        uint16_t orderPort = m_order ? m_order->Port() : 0;
        n.firms = {{"SIM", "127.0.0.1", orderPort}};
        n.notices = {{1, "Simulator", "You are connected to the simulated broker."}};
        ok = startOne("notice", m_notice, std::make_unique<NoticeRole>(n), m_options.noticePort);
    }
    if (!ok)
        Stop();
    return ok;
}

// Servers that hand out ports stop before the ones they point to. The destructor calls this again
// after an explicit Stop, and the server objects stay in place, so SimServer::Stop has to accept a
// second call.
void SimBroker::Stop()
{
    for (auto* s : {&m_notice, &m_order, &m_quote1, &m_quote2})
        if (*s)
            (*s)->Stop();
}

} // namespace simserver
