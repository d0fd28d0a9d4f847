/*
 * Exercises the news store and its records: the category table read in both directions, the lookup
 * that creates items on request, the request id counter and the assembly of a story body from
 * pieces. Tests that file items in the global store run under a fixture that empties it, while the
 * piece tests work on local st_News objects. A story's size comes from the announced bodySize or,
 * when that is zero, from the end of the first piece stored, and later pieces have to fit within
 * it.
 */
#include "st_News.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class NewsStoreTest : public testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early, so items filed under 77 or 0xFFFFFFFF do not
    // reach the next test.
    ~NewsStoreTest() override { FreeNewsStore(); }
};

struct PieceRow
{
    const char* name;
    std::uint32_t announced; // the body size the headline announced
    std::uint32_t offset;
    std::uint32_t length;
    bool stored;
    std::uint32_t bodySize; // afterwards
};

class StoryPieces : public testing::TestWithParam<PieceRow>
{
};

} // namespace

TEST(NewsCategories, NameAndCodeLookUpBothWays)
{
    EXPECT_STREQ(NewsCategoryName(1), "Breaking News");
    EXPECT_STREQ(NewsCategoryName(16), "Earnings Estimates Change");
    EXPECT_STREQ(NewsCategoryName(18), "Positive Pre-announcement");
    for (int outside : {0, 19, -1})
        EXPECT_STREQ(NewsCategoryName(outside), "") << outside;
    EXPECT_EQ(NewsCategoryCode("Dividends"), 15);
    EXPECT_EQ(NewsCategoryCode("dividends"), 0) << "names are case-sensitive";
    EXPECT_EQ(NewsCategoryCode(""), 0);
    int rows = 0;
    // The table ends at a row with a null name. Codes have to run 1, 2, 3 without a gap, so a row
    // inserted in the middle without renumbering fails here.
    for (const NewsCategory* row = NewsCategories; row->name != nullptr; ++row)
        EXPECT_EQ(row->code, ++rows);
    EXPECT_EQ(rows, kNewsCategoryCount);

    st_News item;
    item.category = 9;
    EXPECT_STREQ(item.GetCategoryName(), "Upgrade");
}

TEST_F(NewsStoreTest, FindNewsMakesAnEmptyItemOnlyWhenAsked)
{
    EXPECT_EQ(FindNews(77, false), nullptr);
    st_News* item = FindNews(77, true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->id, 77u);
    EXPECT_EQ(item->flags, 0u);
    EXPECT_STREQ(item->headline, "");
    EXPECT_EQ(item->body, nullptr);
    EXPECT_EQ(FindNews(77, true), item);
    EXPECT_EQ(FindNews(0xFFFFFFFF, true)->id, 0xFFFFFFFFu) << "ids are unsigned keys";
    EXPECT_EQ(NewsStore.GetCount(), 2);
}

TEST(NewsRequestIds, NeverHandOutTheLiveFeedsZero)
{
    // Starts one id short of the largest, so the second call would wrap to 0 and has to skip on to
    // 1.
    NewsRequestCounter = 0xFFFFFFFE;
    EXPECT_EQ(NextNewsRequestId(), 0xFFFFFFFFu);
    EXPECT_EQ(NextNewsRequestId(), 1u);
    EXPECT_EQ(NextNewsRequestId(), 2u);
}

TEST_P(StoryPieces, StoreWithinTheStoryOrDrop)
{
    const PieceRow& row = GetParam();
    st_News item;
    item.bodySize = row.announced;
    const std::string bytes(row.length, 'x');
    EXPECT_EQ(item.StorePiece(bytes.data(), row.offset, row.length), row.stored);
    EXPECT_EQ(item.bodySize, row.bodySize);
    if (row.stored)
    {
        // Text is readable only from offset 0 on. A piece at offset 10 with length 30 leaves a gap
        // in front, so the text reads as empty although the piece was stored.
        EXPECT_EQ(std::strlen(item.GetBodyText()), row.offset == 0 ? row.length : 0u);
        // The terminator sits at index bodySize, so the buffer needs bodySize + 1 bytes.
        EXPECT_EQ(item.body[item.bodySize], '\0');
    }
}

// The hostile rows guard a story buffer that trusted the server: a size of 0xFFFFFFFF wrapped
// to a zero-byte buffer, huge sizes allocated gigabytes, negative offsets wrote before it.
INSTANTIATE_TEST_SUITE_P(
    Pieces, StoryPieces,
    testing::Values(PieceRow{"FirstPieceOfAnnouncedStory", 100, 0, 40, true, 100},
                    PieceRow{"FirstPieceSizesAnUnannouncedStory", 0, 10, 30, true, 40},
                    PieceRow{"PieceToTheLongestStory", 0, 102390, 10, true, 102400},
                    PieceRow{"PiecePastTheLongestStory", 0, 102391, 10, false, 0},
                    PieceRow{"PiecePastTheAnnouncedSize", 20, 10, 11, false, 20},
                    PieceRow{"AnnouncedSizeThatWrapsToZero", 0xFFFFFFFF, 0, 8, true, 102400},
                    PieceRow{"HugeAnnouncedSize", 0x7FFFFFFF, 0, 8, true, 102400},
                    PieceRow{"NegativeOffset", 100, 0xFFFFFFF0, 32, false, 100},
                    PieceRow{"OffsetWhoseEndWraps", 100, 0xFFFFFFFF, 1, false, 100}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StoryPieces, LaterPiecesLandAtTheirOffsetsOfTheFirstPiecesBuffer)
{
    st_News item;
    ASSERT_TRUE(item.StorePiece("Hello", 0, 5));
    EXPECT_EQ(item.bodySize, 5u);
    EXPECT_FALSE(item.StorePiece(", world", 5, 7)) << "beyond the end the first piece set";
    EXPECT_TRUE(item.StorePiece("J", 0, 1));
    EXPECT_STREQ(item.GetBodyText(), "Jello");

    st_News announced;
    // With 12 announced, the last piece may come first: 7 + 5 ends exactly on the limit.
    announced.bodySize = 12;
    ASSERT_TRUE(announced.StorePiece("world", 7, 5));
    EXPECT_STREQ(announced.GetBodyText(), "") << "shown up to the first gap";
    ASSERT_TRUE(announced.StorePiece("Hello, ", 0, 7));
    EXPECT_STREQ(announced.GetBodyText(), "Hello, world");
}
