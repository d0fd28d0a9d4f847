/*
 * Decides which symbols a chart takes, copies level 1 values for the engine and sends its data
 * requests. SendRequest filters with Wanted, looks up a server, and either queues the packet from
 * BuildRequest or parks the request in one list shared by all charts. SendWaiting takes a symbol's
 * parked requests out and runs them through SendRequest again. The list and the cached minute
 * stamp are unguarded statics, so calls must stay on one thread.
 */
#include "ChartFeed.h"

#include "CPacket.h"
#include "CServerClock.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "QuoteManagerLink.h"

#include <cstring>
#include <vector>

namespace {

std::vector<platform::ChartDataRequest>& Waiting()
{
    static std::vector<platform::ChartDataRequest> waiting;
    return waiting;
}

bool SameSeries(const platform::ChartDataRequest& a, const platform::ChartDataRequest& b)
{
    // Flags and range are not compared: a newer request for the same symbol and period replaces
    // the older one even when its range differs.
    return a.period == b.period && std::strncmp(a.symbol, b.symbol, sizeof a.symbol) == 0;
}

} // namespace

bool ChartFeed::Accepts(const char* symbol)
{
    if (symbol == nullptr || symbol[0] == '+')
        return false;
    const size_t most = IsPseudo(symbol) ? platform::kChartSymbolSize - 1 : kMaxQuoteSymbol;
    // Looks at one character more than allowed, enough to tell a name that fits from one too long
    // without scanning the rest.
    return strnlen(symbol, most + 1) <= most;
}

void ChartFeed::FillLevel1(const CSymbolData& s, platform::ChartLevel1& block)
{
    CServerClock& clock = GetSystem().GetServerClock();
    // Without a print, or with one that has no time, the current server time stands in.
    const std::time_t sale =
        s.m_newestPrint && s.m_newestPrint->time ? s.m_newestPrint->time : clock.GetNow();
    // Every level 1 change of every symbol comes here: the local-time conversion is done once
    // a minute, as the minute of the wall clock only changes on whole epoch minutes.
    static std::time_t s_minute = -1;
    static uint32_t s_stamp = 0;
    const std::time_t wall = clock.ToServerWall(sale);
    // Rounds down for negative times too, where plain division would round towards zero: -1 gives
    // minute -1, not 0, and -61 gives -2. Otherwise the minutes on both sides of the epoch would
    // share one cached stamp.
    const std::time_t minute = wall >= 0 ? wall / 60 : (wall - 59) / 60;
    if (minute != s_minute)
    {
        s_stamp = CMinuteStamp::FromTime(wall);
        s_minute = minute;
    }
    block.type = s.m_type;
    block.bid = s.m_bid;
    block.bidSize = s.m_bidSize;
    block.ask = s.m_ask;
    block.askSize = s.m_askSize;
    block.lastTime = s_stamp;
    block.last = s.m_last;
    block.high = s.m_high;
    block.low = s.m_low;
    block.close = s.m_price2;
    block.volume = s.m_quantity;
    block.prevClose = s.m_prevClose;
    block.open = s.m_open;
    block.prevBid = s.m_prevBid;
    block.prevLast = s.m_prevLast;
}

bool ChartFeed::Wanted(const platform::ChartDataRequest& r)
{
    // One end of the range at 200 or more is enough: 0 to 500 is sent, 0 to 199 is not.
    return r.symbol[0] != '\0' && (r.from >= 200 || r.to >= 200);
}

const char* ChartFeed::BuildRequest(const platform::ChartDataRequest& r, char* buffer)
{
    char symbol[sizeof r.symbol];
    // The symbol is copied and terminated here, as a request may fill its whole array; at most the
    // last character is lost.
    const size_t n = strnlen(r.symbol, sizeof r.symbol - 1);
    std::memcpy(symbol, r.symbol, n);
    symbol[n] = '\0';
    const bool coarse = (r.flags & platform::kChartUnit2048) != 0;
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutByte(kPkgChartReq);
    packet.PutByte(r.flags);
    packet.PutInt(0);
    packet.PutStr(symbol);
    packet.PutByte(r.period);
    // With the 2048 flag the range goes out in units of 2048, rounded down: 5000 becomes 2. The
    // flags byte sent earlier in the packet tells the receiver which unit applies.
    packet.PutInt(static_cast<int32_t>(coarse ? r.from >> 11 : r.from));
    packet.PutInt(static_cast<int32_t>(coarse ? r.to >> 11 : r.to));
    return packet.Finish();
}

bool ChartFeed::SendRequest(const platform::ChartDataRequest& r)
{
    if (!Wanted(r))
        return false;
    char symbol[sizeof r.symbol];
    const size_t n = strnlen(r.symbol, sizeof r.symbol - 1);
    std::memcpy(symbol, r.symbol, n);
    symbol[n] = '\0';
    net::QuoteTarget* server = net::GetQuoteManagerLink().GetServerFor(symbol, kChartData);
    if (server == nullptr)
    {
        std::vector<platform::ChartDataRequest>& waiting = Waiting();
        // The older request of the series is removed before the new one is added, so the list
        // holds at most one per symbol and period.
        std::erase_if(waiting, [&](const auto& w) { return SameSeries(w, r); });
        waiting.push_back(r);
        return false;
    }
    char buffer[CPacket::kMaxPacket];
    const char* packet = BuildRequest(r, buffer);
    // A request that fails here is not parked: false then means it is lost unless the caller asks
    // again.
    if (packet == nullptr || !server->QueuePkg(packet))
        return false;
    server->Flush();
    return true;
}

void ChartFeed::SendWaiting(const char* symbol)
{
    std::vector<platform::ChartDataRequest>& waiting = Waiting();
    if (waiting.empty() || symbol == nullptr)
        return;
    // The matches are moved to a list of their own first, because SendRequest may add to the
    // waiting list, which must not change while it is being walked.
    std::vector<platform::ChartDataRequest> mine;
    std::erase_if(waiting, [&](const platform::ChartDataRequest& w) {
        if (std::strncmp(w.symbol, symbol, sizeof w.symbol) != 0)
            return false;
        mine.push_back(w);
        return true;
    });
    // One that still finds no server goes back to wait.
    for (const platform::ChartDataRequest& r : mine)
        SendRequest(r);
}

void ChartFeed::ClearWaiting()
{
    Waiting().clear();
}
