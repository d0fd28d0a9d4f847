#pragma once
// News items of the quote server's news service: the headline and, once a piece of it has
// arrived, the story. Every item lives in the one NewsStore from its first mention (a
// headline, a story piece, an id list) until exit; the news windows and the alert manager
// read it there. GUI thread.

#include "CLockedIntMap.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct st_News
{
    // Set once the item was opened in a news window; rows of read items show the read colour.
    static constexpr std::uint32_t kRead = 0x10;
    // The longest story kept; pieces that would end past it are dropped.
    static constexpr std::uint32_t kMaxBody = 102400;

    std::uint32_t flags = 0;
    std::uint32_t id = 0; // the server's key of the item; compared unsigned
    std::int32_t time = 0;
    std::int32_t category = 0; // a NewsCategories code; others show as no category
    char symbols[50] = {};     // one or several, comma-separated
    char headline[255] = {};
    // The story length the headline announced, or the end of the first piece when it
    // announced none; never more than kMaxBody once the story buffer exists.
    std::uint32_t bodySize = 0;
    // bodySize + 1 bytes, zero-filled, null until the first piece arrives.
    std::unique_ptr<char[]> body;

    // The name of the item's category; "" for a code outside the table.
    const char* GetCategoryName() const;
    // Copies one story piece to its offset, making the buffer on the first piece. False when
    // the piece was dropped: it would end past kMaxBody or past the story's size.
    bool StorePiece(const char* bytes, std::uint32_t offset, std::uint32_t length);
    // The story as far as it has arrived: up to its first zero byte; "" without a body.
    const char* GetBodyText() const { return body ? body.get() : ""; }
};

// One row of the category table.
struct NewsCategory
{
    int code;
    const char* name;
};

// The 18 categories in code order, ended by a row with a null name.
extern const NewsCategory NewsCategories[];
constexpr int kNewsCategoryCount = 18;

// The name of a code; "" when the table has no such code.
const char* NewsCategoryName(int code);
// The code of an exact (case-sensitive) name; 0 when the table has no such name.
int NewsCategoryCode(const char* name);

// The store of every news item by id. Owns the items; they are freed only at exit.
class NewsItemMap : public CLockedIntMap<st_News*, std::uint32_t>
{
public:
    NewsItemMap();
    ~NewsItemMap() override;
    NewsItemMap(const NewsItemMap&) = delete;
    NewsItemMap& operator=(const NewsItemMap&) = delete;

    // Deletes every item.
    void Free();
};

extern NewsItemMap NewsStore;

// The item of an id; with create, a new empty item is made and stored when there is none.
st_News* FindNews(std::uint32_t id, bool create);
// At exit, after the news windows closed.
void FreeNewsStore();

// The request ids of the news windows' queries; 0 is the live feed's and never handed out.
extern std::atomic<std::uint32_t> NewsRequestCounter;
std::uint32_t NextNewsRequestId();

// The logged-on trader's news rights (first rights word): headlines and queries, stories.
constexpr std::int32_t kNewsRight = 0x2000;
constexpr std::int32_t kNewsBodyRight = 0x4000;
bool HasNewsRight();
bool HasNewsBodyRight();
