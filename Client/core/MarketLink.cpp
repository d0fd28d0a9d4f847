/*
 * Stores one process-wide link pointer without owning it, with a do-nothing fallback.
 */
#include "MarketLink.h"

namespace {

MarketLink*& Installed()
{
    static MarketLink* link = nullptr;
    return link;
}

} // namespace

void SetMarketLink(MarketLink* link)
{
    Installed() = link;
}

MarketLink& GetMarketLink()
{
    static MarketLink none;
    MarketLink* link = Installed();
    // A reference kept by a caller does not follow a later SetMarketLink.
    return link ? *link : none;
}
