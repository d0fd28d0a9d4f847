/*
 * Holds the installed link and falls back to a default object, so callers need no null check.
 */
#include "OrderServerLink.h"

namespace net {

namespace {

OrderServerLink g_noOrderServer;
OrderServerLink* g_installed = nullptr;

} // namespace

OrderServerLink& GetOrderServerLink()
{
    return g_installed ? *g_installed : g_noOrderServer;
}

void SetOrderServerLink(OrderServerLink* link)
{
    g_installed = link;
}

} // namespace net
