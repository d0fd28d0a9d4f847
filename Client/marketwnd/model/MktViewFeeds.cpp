/*
 * Keeps one viewer's two server feeds in step with its list mode. Each feed pairs a subscription
 * with an event listener, and its flag records that both are held. Repeated calls therefore take a
 * feed once, and a release undoes just what was taken.
 */
#include "MktViewFeeds.h"

#include "MktViewListModes.h"
#include "QuoteManagerLink.h"

MktViewFeeds::MktViewFeeds(void* context, EventCallback callback)
    : m_context(context), m_callback(callback)
{
}

MktViewFeeds::~MktViewFeeds()
{
    ReleaseAll();
}

void MktViewFeeds::Apply(int mode)
{
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    if (MktViewListModes::ShowsTopLists(mode) && !m_topLists)
    {
        quotes.Subscribe("", kTopListType);
        AddEventListener(EvTopList, m_context, m_callback);
        m_topLists = true;
    }
    if (MktViewListModes::ShowsHits(mode) && !m_hits)
    {
        quotes.Subscribe("", kHiLowType);
        AddEventListener(EvHiLowHit, m_context, m_callback);
        m_hits = true;
    }
    // Mode 0 passes neither test above, so this call only releases.
    if (mode == MktViewListModes::kUserDefined)
        ReleaseAll();
}

void MktViewFeeds::ReleaseAll()
{
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    if (m_hits)
    {
        // Must name the same channel, context and callback as the registration in Apply.
        RemoveEventListener(EvHiLowHit, m_context, m_callback);
        quotes.Unsubscribe("", kHiLowType);
        m_hits = false;
    }
    if (m_topLists)
    {
        RemoveEventListener(EvTopList, m_context, m_callback);
        quotes.Unsubscribe("", kTopListType);
        m_topLists = false;
    }
}
