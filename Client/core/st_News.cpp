/*
 * Looks up news categories, assembles stories from pieces and owns the news items by id. FindNews
 * gives or creates an item, whose StorePiece then fills the story buffer piece by piece. The rest
 * hands out request ids and tests the logged-on trader's rights.
 */
#include "st_News.h"

#include "CSystem.h"

#include <cstring>

// Both lookups stop at the null name, so that row must stay last. Its code 0 is also the answer
// for an unknown name, so no real category may use it.
const NewsCategory NewsCategories[] = {
    {1, "Breaking News"},
    {2, "Top Story"},
    {3, "Commentary"},
    {4, "IPO Info"},
    {5, "Momentum"},
    {6, "Stock Alert"},
    {7, "Small Stock"},
    {8, "Sector Alert"},
    {9, "Upgrade"},
    {10, "Downgrade"},
    {11, "Coverage Initiated"},
    {12, "Coverage Reiterated"},
    {13, "Stock Split"},
    {14, "Stock Buyback"},
    {15, "Dividends"},
    {16, "Earnings Estimates Change"},
    {17, "Negative Pre-announcement"},
    {18, "Positive Pre-announcement"},
    {0, nullptr},
};

const char* NewsCategoryName(int code)
{
    for (const NewsCategory* row = NewsCategories; row->name != nullptr; ++row)
    {
        if (row->code == code)
            return row->name;
    }
    return "";
}

int NewsCategoryCode(const char* name)
{
    for (const NewsCategory* row = NewsCategories; name != nullptr && row->name != nullptr; ++row)
    {
        if (std::strcmp(row->name, name) == 0)
            return row->code;
    }
    return 0;
}

const char* st_News::GetCategoryName() const
{
    return NewsCategoryName(category);
}

bool st_News::StorePiece(const char* bytes, std::uint32_t offset, std::uint32_t length)
{
    // In 64 bits: a server's offset and length must not wrap round to a small end.
    const std::uint64_t end = std::uint64_t{offset} + length;
    // For example, offset 4,294,967,295 with length 2 ends at 4,294,967,297 and is refused; in 32
    // bits the end would be 1.
    if (end > kMaxBody)
        return false;
    if (!body)
    {
        if (bodySize == 0)
            bodySize = static_cast<std::uint32_t>(end);
        // An announced size past the longest story could never be filled beyond it.
        if (bodySize > kMaxBody)
            bodySize = kMaxBody;
        // The extra byte is never written by a piece, so the text stays terminated even when the
        // story is full. Zero-filling makes a gap between pieces read as the end of the text.
        body = std::make_unique<char[]>(std::size_t{bodySize} + 1);
    }
    if (end > bodySize)
        return false;
    // An empty piece may come with a null pointer, which memcpy must not be given.
    if (length > 0)
        std::memcpy(body.get() + offset, bytes, length);
    return true;
}

NewsItemMap NewsStore;

NewsItemMap::NewsItemMap() : CLockedIntMap(1000) {}

NewsItemMap::~NewsItemMap()
{
    Free();
}

void NewsItemMap::Free()
{
    // The lock covers deletion and removal together, because in between the nodes still point to
    // deleted items.
    Lock();
    for (Node* node = GetFirst(); node != nullptr; node = GetNext(node))
        delete node->value;
    RemoveAll();
    Unlock();
}

st_News* FindNews(std::uint32_t id, bool create)
{
    if (NewsItemMap::Node* node = NewsStore.Find(id))
        return node->value;
    if (!create)
        return nullptr;
    auto* item = new st_News;
    item->id = id;
    NewsStore.Add(id, item);
    return item;
}

void FreeNewsStore()
{
    NewsStore.Free();
}

std::atomic<std::uint32_t> NewsRequestCounter{0};

std::uint32_t NextNewsRequestId()
{
    // After 4,294,967,295 the counter wraps to 0, which the loop skips, so the next id is 1.
    std::uint32_t id = ++NewsRequestCounter;
    while (id == 0)
        id = ++NewsRequestCounter;
    return id;
}

bool HasNewsRight()
{
    return (GetSystem().GetLogonTrader().TraderRights[0] & kNewsRight) != 0;
}

bool HasNewsBodyRight()
{
    return (GetSystem().GetLogonTrader().TraderRights[0] & kNewsBodyRight) != 0;
}
