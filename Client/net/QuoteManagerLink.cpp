/*
 * Hands out the installed quote manager, or a default without servers, so callers need no null
 * check.
 */
#include "QuoteManagerLink.h"

namespace net {

namespace {

QuoteManagerLink g_noQuoteManager;
QuoteManagerLink* g_installed = nullptr;

} // namespace

QuoteManagerLink& GetQuoteManagerLink()
{
    return g_installed ? *g_installed : g_noQuoteManager;
}

void SetQuoteManagerLink(QuoteManagerLink* link)
{
    g_installed = link;
}

} // namespace net
