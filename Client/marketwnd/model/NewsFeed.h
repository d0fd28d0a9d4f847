#pragma once
// The news service's client side: every received news packet is stored in NewsStore and
// shown in the news windows it is meant for (those of its request id; all of them for the
// live feed, request id 0), live headlines go to the alert manager, and ids the store lacks
// are asked for. GUI thread; owns nothing but the way to the open windows.

#include "pkgNews.h"

#include <cstdint>
#include <functional>
#include <vector>

struct st_News;

// An open news window as the news packets see it.
class NewsView
{
public:
    virtual ~NewsView() = default;
    // The request id of the window's latest query; 0 before its first.
    virtual std::uint32_t GetRequestId() const = 0;
    virtual bool PassesFilter(const st_News& item) const = 0;
    // Rewrites the item's row, or inserts one at the top.
    virtual void ShowItem(const st_News& item) = 0;
    virtual void ShowStory(const st_News* item) = 0;
    // Appends a row for each id without one, written when the item is stored.
    virtual void AppendListedRows(const std::vector<std::uint32_t>& ids) = 0;
};

class NewsFeed : public NewsReceiver
{
public:
    // The quote data type of the news feed (with the empty symbol).
    static constexpr int kNewsType = 1;

    using Views = std::function<std::vector<NewsView*>()>;
    explicit NewsFeed(Views views);

    // A received type-71 packet; 0.
    int OnPkgNews(const char* packet, int length);

    void OnNewsBody(st_News& item, std::uint32_t requestId, const char* bytes, std::uint32_t offset,
                    std::uint32_t length);
    void OnNewsHeadline(st_News& item, std::uint32_t requestId, std::int32_t time,
                        std::int32_t category, const char* headline, const char* symbols,
                        std::uint32_t bodySize);
    void RequestMissingNews(std::uint32_t requestId, const std::vector<std::uint32_t>& ids);

    // Queues a finished request on the quote server of the news feed and starts sending;
    // false when no server serves the feed.
    static bool Send(const char* packet);

private:
    void OnPiece(std::uint32_t requestId, std::uint32_t id, std::uint32_t offset, const char* bytes,
                 std::uint16_t length) override;
    void OnHeadline(std::uint32_t requestId, std::uint32_t id, std::int32_t time,
                    std::uint32_t bodySize, std::int32_t category, const char* headline,
                    const char* symbols) override;
    void OnIdList(std::uint32_t requestId, const std::vector<std::uint32_t>& ids) override;

    // The windows the request id reaches; all == true also reaches every window for id 0.
    std::vector<NewsView*> Matching(std::uint32_t requestId, bool liveReachesAll) const;

    Views m_views;
};
