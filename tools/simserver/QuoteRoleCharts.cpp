// The quote server's charts. A chart subscription (data type 4) only registers the symbol;
// bars are asked for with chart data requests (type 27): period code 1 for minute bars and
// 100 for daily bars (times in units of 2,048 seconds), answered from the market's history
// with chart data (type 28) split into packets of at most 2,048 bytes.
#include "QuoteRole.h"
#include "QuoteSessionState.h"
#include "WireReader.h"
#include "WireWriter.h"

namespace simserver {

namespace {

// The most one bar can take: four prices in their longest form and two wide deltas.
constexpr std::size_t kMaxBarBytes = 4 * 9 + 2 * 5;

struct ChartRequest
{
    uint8_t flags = 0;
    std::string symbol;
    uint8_t period = 0;
    int32_t from = 0;
    int32_t to = 0;
};

bool ReadChartRequest(std::span<const uint8_t> packet, ChartRequest& r)
{
    WireReader in(packet, 3);
    r.flags = in.Byte();
    in.Int();
    r.symbol = in.Str();
    r.period = in.Byte();
    r.from = in.Int();
    r.to = in.Int();
    return !in.Bad();
}

} // namespace

std::vector<std::vector<uint8_t>> QuoteRole::ChartData(const std::string& symbol, uint8_t timeScale,
                                                       int32_t from, int32_t to, uint8_t mask,
                                                       const std::vector<SimBar>& bars)
{
    std::vector<std::vector<uint8_t>> packets;
    std::size_t next = 0;
    do
    {
        WireWriter w = WireWriter::ByteType(28);
        w.Byte(timeScale).Int(0).Int(from).Int(to).Byte(mask).Byte(1).Str(symbol);
        const std::size_t countAt = w.Size();
        w.Word(0);
        uint16_t count = 0;
        int32_t volume = 0;
        int32_t time = 0;
        while (next < bars.size() && w.Size() + kMaxBarBytes <= WireWriter::kMaxPacket &&
               count < 0xFFFF)
        {
            const SimBar& bar = bars[next++];
            if (mask & 0x02)
                w.Price(bar.high);
            if (mask & 0x04)
                w.Price(bar.low);
            if (mask & 0x08)
                w.Price(bar.open);
            if (mask & 0x10)
                w.Price(bar.close);
            if (mask & 0x20)
            {
                w.WideDelta(static_cast<int32_t>(bar.volume), volume);
                volume = static_cast<int32_t>(bar.volume);
            }
            const int32_t t =
                timeScale ? static_cast<int32_t>(static_cast<uint32_t>(bar.time) >> 11) : bar.time;
            w.WideDelta(t, time);
            time = t;
            ++count;
        }
        w.PatchWord(countAt, count);
        packets.push_back(w.Finish());
    } while (next < bars.size());
    return packets;
}

std::string QuoteRole::DescribeChartRequest(std::span<const uint8_t> packet)
{
    ChartRequest r;
    if (!ReadChartRequest(packet, r))
        return "chart request, damaged";
    return "chart request " + r.symbol + " flags " + std::to_string(r.flags) + " period " +
           std::to_string(r.period) + " from " + std::to_string(static_cast<uint32_t>(r.from)) +
           " to " + std::to_string(static_cast<uint32_t>(r.to));
}

bool QuoteRole::ChartSnapshot(const Feed& feed)
{
    return feed.Plain() && feed.type == kChart;
}

bool QuoteRole::ChartPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 27)
        return false;
    ChartRequest r;
    if (!ReadChartRequest(packet, r) || r.symbol.empty() || r.symbol[0] == '+' ||
        (r.period != 1 && r.period != 100))
        return true;
    const bool coarse = (r.flags & 0x01) != 0;
    // Coarse times are in units of 2,048 seconds; the answer keeps the request's range.
    auto seconds = [coarse](int32_t t) {
        return static_cast<int32_t>(coarse ? static_cast<uint32_t>(t) << 11
                                           : static_cast<uint32_t>(t));
    };
    const int32_t from = seconds(r.from);
    const int32_t to = seconds(r.to) + (coarse ? 2047 : 0);
    const std::vector<SimBar> bars = r.period == 100
                                         ? m_market->DailyBars(r.symbol, from, to, Now())
                                         : m_market->MinuteBars(r.symbol, from, to, Now());
    for (auto& bytes : ChartData(r.symbol, coarse ? 1 : 0, r.from, r.to, 0x3E, bars))
        session.Send(std::move(bytes));
    return true;
}

} // namespace simserver
