/*
 * Checks the model behind a book window in three parts: orders turned into grouped rows, the
 * caption built from the best bid and ask, and the desktop block that stores a symbol and five
 * widths. Side builds the linked orders that SideRows walks, and Groups flattens the resulting
 * rows into one string, so a whole grouping compares in one line. Bytes builds the expected block
 * independently of IsldBookBlock, so a mistake shared by Write and Read would still show. The
 * parameterised tables hold the edge cases of grouping and of short or odd blocks.
 */
#include "IsldBookModel.h"

#include "CSymbolData.h"
#include "LeAppender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A side of the prices given, in that order.
struct Side
{
    explicit Side(const std::vector<double>& prices, int shares = 100)
    {
        // The comparison runs before the decrement, so the unsigned index stops cleanly at 0 and
        // an empty list makes no pass. Inserting at the front while counting down leaves the
        // prices in the order given.
        for (size_t i = prices.size(); i-- > 0;)
            orders.insert(orders.begin(), st_IsldBookEntry{static_cast<int32_t>(i), prices[i],
                                                           shares, 'B', 0, nullptr});
        // The links are set only once the vector is full, because each insert moves the elements
        // and would leave earlier pointers wrong. The last order keeps its null pointer, which
        // ends the chain.
        for (size_t i = 0; i + 1 < orders.size(); ++i)
            orders[i].next = &orders[i + 1];
    }
    // The pointer is good only while this Side lives and its vector is unchanged.
    const st_IsldBookEntry* First() const { return orders.empty() ? nullptr : &orders.front(); }
    std::vector<st_IsldBookEntry> orders;
};

// Every row adds a trailing space, so the expected strings end in one too, and no rows give an
// empty string.
std::string Groups(const std::vector<IsldBookRow>& rows)
{
    std::string text;
    for (const IsldBookRow& row : rows)
        text += row.price + "/" + std::to_string(row.group) + " ";
    return text;
}

struct GroupCase
{
    const char* name;
    double groupSize;
    std::vector<double> prices;
    const char* groups;
};

class PriceGroups : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(PriceGroups, BandTheOrdersByTheirGroupsFirstPrice)
{
    const Side side(GetParam().prices);
    EXPECT_EQ(Groups(IsldBookModel::SideRows(side.First(), GetParam().groupSize)),
              GetParam().groups);
}

// A group is measured from its first price, not from the previous row: with 0.05, 9.95 is still in
// the group of 10.0 and 9.94 opens group 2. In doubles 10.0 - 9.95 comes out slightly above 0.05,
// so a bare comparison would split them.
INSTANTIATE_TEST_SUITE_P(Table, PriceGroups,
                         ::testing::Values(GroupCase{"NoGroupingStartsAGroupAtEveryPrice",
                                                     0,
                                                     {10.0, 10.0, 9.98, 9.95, 9.95, 9.94},
                                                     "10/1 10/1 9.98/2 9.95/3 9.95/3 9.94/4 "},
                                           GroupCase{"FiveCentsKeepNineNinetyFiveWithTen",
                                                     0.05,
                                                     {10.0, 9.98, 9.95, 9.94},
                                                     "10/1 9.98/1 9.95/1 9.94/2 "},
                                           GroupCase{"AsksGroupUpwards",
                                                     0.05,
                                                     {10.5, 10.55, 10.56, 10.7},
                                                     "10.5/1 10.55/1 10.56/2 "
                                                     "10.7/3 "},
                                           GroupCase{"AnEmptySideHasNoRows", 0.05, {}, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IsldBookRows, ShowFractionsAndShares)
{
    // 10.0625 is 10 + 1/16 and is shown as a fraction, while 10.25 stays decimal.
    const Side side({10.0625, 10.25}, 250);
    const auto rows = IsldBookModel::SideRows(side.First(), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].price, "10 1/16");
    EXPECT_EQ(rows[0].size, "250");
    EXPECT_EQ(rows[1].price, "10.25");
    EXPECT_EQ(IsldBookModel::GroupBack(1, 0x111111, 0x222222), 0x111111u);
    EXPECT_EQ(IsldBookModel::GroupBack(2, 0x111111, 0x222222), 0x222222u);
}

TEST(IsldBookCaption, ShowsTheBestOfEachSideInHundreds)
{
    CSymbolData xyz("XYZ");
    EXPECT_EQ(IsldBookModel::Caption("XYZ", nullptr), " XYZ");
    EXPECT_EQ(IsldBookModel::Caption("XYZ", &xyz), " XYZ -(-)--(-)");
    // Shares are shown in whole hundreds, rounded down: 300 gives 3, 250 gives 2 and 99 gives 0. A
    // side without orders shows "-(-)".
    xyz.m_isldAsk.Insert(1, 'S', 10.5, 300, 0);
    EXPECT_EQ(IsldBookModel::Caption("XYZ", &xyz), " XYZ -(-)-10.5(3)");
    xyz.m_isldBid.Insert(2, 'B', 10.0625, 250, 0);
    EXPECT_EQ(IsldBookModel::Caption("XYZ", &xyz), " XYZ 10 1/16(2)-10.5(3)");
    xyz.m_isldBid.Insert(3, 'B', 10.25, 99, 0);
    EXPECT_EQ(IsldBookModel::Caption("XYZ", &xyz), " XYZ 10.25(0)-10.5(3)");
}

// The symbol is padded with zeros, or cut, to symbolSize; the widths follow as 32-bit
// little-endian values.
std::string Bytes(const std::string& symbol, std::initializer_list<int> widths, size_t symbolSize)
{
    std::string out;
    platform::LeAppender w(out);
    std::string field = symbol;
    field.resize(symbolSize, '\0');
    w.Bytes(field.data(), field.size());
    for (int width : widths)
        w.I32(width);
    return out;
}

TEST(IsldBookBlock, WritesTheSymbolFieldAndFiveWidths)
{
    IsldBookBlock block;
    std::strcpy(block.symbol, "MSFT");
    block.widths = {40, 50, 8, 41, 51};
    char buffer[64];
    // 20 bytes of symbol and five widths of 4 bytes make 40; a buffer of 39 gets nothing and 0 is
    // returned.
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 40);
    EXPECT_EQ(std::string(buffer, 40), Bytes("MSFT", {40, 50, 8, 41, 51}, 20));
    EXPECT_EQ(block.Write(buffer, 39), 0);

    IsldBookBlock read;
    ASSERT_EQ(read.Read(buffer, 40, 14), 40);
    EXPECT_STREQ(read.symbol, "MSFT");
    EXPECT_EQ(read.widths, block.widths);
}

struct BlockCase
{
    const char* name;
    std::string bytes;
    int version;
    // Bytes consumed, counting whole fields only.
    int used;
    const char* symbol;
    std::array<int, 5> widths;
};

class BookBlockReads : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BookBlockReads, StayWithinTheBlock)
{
    const BlockCase& c = GetParam();
    IsldBookBlock block;
    // The block is read out of a copy of exactly its length, so a read past it shows.
    const std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(block.Read(bytes.data(), bytes.size(), c.version), c.used);
    EXPECT_STREQ(block.symbol, c.symbol);
    EXPECT_EQ(block.widths, c.widths);
}

// A symbol field that is cut short uses 0 bytes. After it each complete width counts, so 20 + 2 *
// 4 = 28 and the stray "xy" is left over. Widths outside 0 to 4000 read as -1 but are still
// consumed, and 20 letters without a terminator keep 19. Version 13 has an 11-byte symbol, so its
// block is 11 + 20 = 31 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, BookBlockReads,
    ::testing::Values(
        BlockCase{"Empty", "", 14, 0, "", {-1, -1, -1, -1, -1}},
        BlockCase{"SymbolCut", std::string("IBM\0\0", 5), 14, 0, "", {-1, -1, -1, -1, -1}},
        BlockCase{"SymbolOnly", Bytes("IBM", {}, 20), 14, 20, "IBM", {-1, -1, -1, -1, -1}},
        BlockCase{"TwoWidthsAndAHalf",
                  Bytes("IBM", {30, 31}, 20) + "xy",
                  14,
                  28,
                  "IBM",
                  {30, 31, -1, -1, -1}},
        BlockCase{"UnterminatedSymbol",
                  std::string(20, 'A'),
                  14,
                  20,
                  "AAAAAAAAAAAAAAAAAAA",
                  {-1, -1, -1, -1, -1}},
        BlockCase{"HostileWidths",
                  Bytes("IBM", {-5, 1 << 30, 0, 4000, 4001}, 20),
                  14,
                  40,
                  "IBM",
                  {-1, -1, 0, 4000, -1}},
        BlockCase{"OldDesktopsKeepElevenBytes",
                  Bytes("IBMCORP", {60, 61, 62, 63, 64}, 11),
                  13,
                  31,
                  "IBMCORP",
                  {60, 61, 62, 63, 64}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
