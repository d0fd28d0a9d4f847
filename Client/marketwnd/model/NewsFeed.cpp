/*
 * Stores what news packets bring and passes it to the windows concerned. OnPkgNews gives the
 * packet to the parser with this object as the receiver, and the private overrides forward each
 * part to the public handlers. For headlines and story pieces these update the stored item first,
 * then the windows that Matching picks by request id. Listed ids that the store lacks are
 * requested from the server through Send.
 */
#include "NewsFeed.h"

#include "CAlertManager.h"
#include "CPacket.h"
#include "QuoteManagerLink.h"
#include "ServerLinks.h"
#include "TextHelpers.h"
#include "st_News.h"

NewsFeed::NewsFeed(Views views) : m_views(std::move(views)) {}

int NewsFeed::OnPkgNews(const char* packet, int length)
{
    if (packet == nullptr || length < 3)
        return 0;
    pkgNews::Read(packet, *this);
    return 0;
}

std::vector<NewsView*> NewsFeed::Matching(std::uint32_t requestId, bool liveReachesAll) const
{
    // The open windows are asked for anew on each call; an unset function gives an empty list.
    std::vector<NewsView*> views = m_views ? m_views() : std::vector<NewsView*>{};
    if (liveReachesAll && requestId == 0)
        return views;
    // A window that has since made a newer query carries another id, so a late answer to its older
    // one does not reach it.
    std::erase_if(views, [requestId](NewsView* v) { return v->GetRequestId() != requestId; });
    return views;
}

void NewsFeed::OnPiece(std::uint32_t requestId, std::uint32_t id, std::uint32_t offset,
                       const char* bytes, std::uint16_t length)
{
    // With true, FindNews is relied on to give an item for a new id as well, so a piece may arrive
    // before its headline.
    OnNewsBody(*FindNews(id, true), requestId, bytes, offset, length);
}

void NewsFeed::OnHeadline(std::uint32_t requestId, std::uint32_t id, std::int32_t time,
                          std::uint32_t bodySize, std::int32_t category, const char* headline,
                          const char* symbols)
{
    OnNewsHeadline(*FindNews(id, true), requestId, time, category, headline, symbols, bodySize);
}

void NewsFeed::OnIdList(std::uint32_t requestId, const std::vector<std::uint32_t>& ids)
{
    RequestMissingNews(requestId, ids);
}

void NewsFeed::OnNewsBody(st_News& item, std::uint32_t requestId, const char* bytes,
                          std::uint32_t offset, std::uint32_t length)
{
    if (!item.StorePiece(bytes, offset, length))
        return;
    // Each piece shows the story as far as it has arrived.
    for (NewsView* view : Matching(requestId, true))
        view->ShowStory(&item);
}

void NewsFeed::OnNewsHeadline(st_News& item, std::uint32_t requestId, std::int32_t time,
                              std::int32_t category, const char* headline, const char* symbols,
                              std::uint32_t bodySize)
{
    item.time = time;
    item.category = category;
    CopyText(item.headline, sizeof item.headline, headline);
    CopyText(item.symbols, sizeof item.symbols, symbols);
    // Once a body exists its size is left alone, so a repeated headline cannot change the length
    // recorded for it.
    if (!item.body)
        item.bodySize = bodySize;
    for (NewsView* view : Matching(requestId, true))
    {
        // An answer to a window's query is shown whatever its filters; the live feed only
        // where it passes them.
        if (requestId != 0 || view->PassesFilter(item))
            view->ShowItem(item);
    }
    // Stands outside the loop: alerts are checked once per live headline, even if no window's
    // filter lets it pass.
    if (requestId == 0)
    {
        if (CAlertManager* alerts = CAlertManager::GetInstance())
            alerts->CheckAll(CAlertManager::kEventNews, &item);
    }
}

void NewsFeed::RequestMissingNews(std::uint32_t requestId, const std::vector<std::uint32_t>& ids)
{
    std::vector<std::uint32_t> missing;
    for (std::uint32_t id : ids)
    {
        // The lookup passes false so that an unknown id stays null; that null is what marks it as
        // missing.
        if (FindNews(id, false) == nullptr)
            missing.push_back(id);
    }
    // Here request id 0 reaches only the windows that have not asked anything yet.
    for (NewsView* view : Matching(requestId, false))
        view->AppendListedRows(ids);
    if (missing.empty())
        return;
    char buffer[CPacket::kMaxPacket];
    // The windows were given rows for the whole list above; only the missing ids are requested,
    // under the list's own request id.
    Send(pkgNewsReq::BuildItemRequest(buffer, pkgNewsReq::kListed, requestId, missing));
}

bool NewsFeed::Send(const char* packet)
{
    net::QuoteTarget* server = net::GetQuoteManagerLink().GetServerFor("", kNewsType);
    // A null packet or a refusal by the queue also gives false, and Flush is then skipped.
    if (server == nullptr || packet == nullptr || !server->QueuePkg(packet))
        return false;
    server->Flush();
    return true;
}
