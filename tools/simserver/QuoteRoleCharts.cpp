// The quote server's charts. A chart subscription (data type 4) only registers the symbol;
// bars are asked for with chart data requests (type 27), which this server captures and
// does not answer yet.
#include "QuoteRole.h"
#include "QuoteSessionState.h"

namespace simserver {

bool QuoteRole::ChartSnapshot(const Feed& feed)
{
    return feed.Plain() && feed.type == kChart;
}

bool QuoteRole::ChartPacket(Session& /*session*/, uint16_t type,
                            std::span<const uint8_t> /*packet*/)
{
    return type == 27;
}

} // namespace simserver
