/*
 * Checks a price-ordered list of book entries keyed by a code of up to four characters, with side
 * 1 for asks and side 0 for bids. Most tests feed Update with presence flags and then compare the
 * whole list as text, so order, price and size are checked together. A table of rows covers single
 * changes to known and unknown codes. The last test runs the list beside a plain vector and
 * compares both after every step.
 */
#include "CBookLevelList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFull = st_BookEntry::kFull;

// Packs the text with its first character in the lowest byte, so "LOW" gives 0x574F4C. Text past
// four characters is dropped, and shorter text leaves the high bytes zero.
uint32_t Code(const char* text)
{
    uint32_t code = 0;
    // Going through unsigned char keeps a character above 127 from sign-extending into the higher
    // bytes.
    for (int i = 0; i < 4 && text[i]; ++i)
        code |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return code;
}

// Reverses Code: reads from the low byte up and stops at the first zero byte, so short codes come
// back without padding.
std::string CodeText(uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4 && (code >> (8 * i)) & 0xFF; ++i)
        text += static_cast<char>((code >> (8 * i)) & 0xFF);
    return text;
}

// "CODE price size" per entry, in list order.
std::string Dump(const CBookLevelList& list)
{
    std::string out;
    for (const st_BookEntry* e = list.GetFirst(); e; e = e->next)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%s%s %.9g %d", out.empty() ? "" : ", ",
                      CodeText(e->code).c_str(), e->price, e->size);
        out += line;
    }
    return out;
}

} // namespace

TEST(BookLevelList, OrdersAsksUpBidsDownLargerSizeFirstAtEqualPrice)
{
    CBookLevelList asks;
    asks.Update(1, Code("AAAA"), kFull, 10.00, 300, 0);
    asks.Update(1, Code("BBBB"), kFull, 10.00, 500, 0);
    asks.Update(1, Code("LOW"), kFull, 9.99, 100, 0);
    asks.Update(1, Code("HIGH"), kFull, 10.01, 900, 0);
    // BBBB arrived after AAAA but stands before it, because 500 beats 300 at the same price.
    EXPECT_EQ(Dump(asks), "LOW 9.99 100, BBBB 10 500, AAAA 10 300, HIGH 10.01 900");
    // within 1e-8 counts as the same price, and a (re)inserted entry goes before equal sizes
    asks.Update(1, Code("CCCC"), kFull, 10.000000001, 500, 0);
    // Nine significant digits print 10.000000001 as 10, so CCCC's place here shows the price
    // tolerance, not a visible price difference.
    EXPECT_EQ(Dump(asks), "LOW 9.99 100, CCCC 10 500, BBBB 10 500, AAAA 10 300, "
                          "HIGH 10.01 900");

    CBookLevelList bids;
    bids.Update(0, Code("AAAA"), kFull, 10.00, 300, 0);
    bids.Update(0, Code("BBBB"), kFull, 10.02, 100, 0);
    bids.Update(0, Code("CCCC"), kFull, 10.00, 400, 0);
    EXPECT_EQ(Dump(bids), "BBBB 10.02 100, CCCC 10 400, AAAA 10 300");
    // moving an entry re-places it
    bids.Update(0, Code("BBBB"), st_BookEntry::kPrice, 9.5, 0, 0);
    // The size argument was 0, but without the size bit it is ignored and BBBB keeps its 100.
    EXPECT_EQ(Dump(bids), "CCCC 10 400, AAAA 10 300, BBBB 9.5 100");
}

struct Lv2Row
{
    const char* name;
    bool known;     // the code is in the list (AAAA 10.00 300, time 5, attribute 'A')
    uint32_t flags; // presence bits and attribute letter
    double price;
    int size;
    bool kept; // an entry is returned
    const char* dump;
};

// Holds no state; each row builds its own list in the test body.
class BookLevelListChange : public testing::TestWithParam<Lv2Row>
{
};

// ZZZZ at 11 is a fixed neighbour, so the dump shows whether AAAA landed before it, behind it or
// nowhere. Update must return null both when a change is ignored and when it deletes the entry.
TEST_P(BookLevelListChange, AppliesPresenceBits)
{
    const Lv2Row& row = GetParam();
    CBookLevelList list;
    list.Update(1, Code("ZZZZ"), kFull, 11.0, 100, 0);
    if (row.known)
        list.Update(1, Code("AAAA"), kFull | 'A', 10.0, 300, 5);
    st_BookEntry* entry = list.Update(1, Code("AAAA"), row.flags, row.price, row.size, 7);
    EXPECT_EQ(entry != nullptr, row.kept);
    EXPECT_EQ(Dump(list), row.dump);
}

// Zero means different things by case: a full entry with size 0 is ignored for an unknown code but
// replaces a known one, while a partial change to 0 deletes. A zero whose presence bit is missing
// has no effect. The lambda turns each name into the test's suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rows, BookLevelListChange,
    testing::Values(
        Lv2Row{"PartialForUnknownCodeIsIgnored", false, st_BookEntry::kPrice, 10.5, 0, false,
               "ZZZZ 11 100"},
        Lv2Row{"FullWithSizeZeroForUnknownCodeIsIgnored", false, kFull, 10.5, 0, false,
               "ZZZZ 11 100"},
        Lv2Row{"FullWithPriceZeroForUnknownCodeIsIgnored", false, kFull, 0, 100, false,
               "ZZZZ 11 100"},
        Lv2Row{"FullForUnknownCodeAdds", false, kFull, 10.5, 200, true,
               "AAAA 10.5 200, ZZZZ 11 100"},
        Lv2Row{"FullWithSizeZeroReplacesKnownEntry", true, kFull, 12.0, 0, true,
               "ZZZZ 11 100, AAAA 12 0"},
        Lv2Row{"SizeZeroDeletes", true, st_BookEntry::kSize, 0, 0, false, "ZZZZ 11 100"},
        Lv2Row{"PriceZeroDeletes", true, st_BookEntry::kPrice, 0, 0, false, "ZZZZ 11 100"},
        Lv2Row{"PriceZeroWithoutPriceBitKeeps", true, st_BookEntry::kSize, 0, 50, true,
               "AAAA 10 50, ZZZZ 11 100"},
        Lv2Row{"PriceOnlyMoves", true, st_BookEntry::kPrice, 11.5, 0, true,
               "ZZZZ 11 100, AAAA 11.5 300"}),
    [](const auto& row) { return std::string(row.param.name); });

// The letter in the flags changes only when the attribute bit comes with it: 'X' is dropped and
// 'C' stays, then 'A' is taken. The presence bits are replaced each time, which also clears the
// aged mark. The pointer from Find is read after later updates, so Update has to change the entry
// in place.
TEST(BookLevelList, KeepsAttributeUnlessPresentAndTakesPresenceByte)
{
    CBookLevelList list;
    list.Update(0, Code("AAAA"), kFull | 'C', 10.0, 100, 1);
    st_BookEntry* entry = list.Find(Code("AAAA"));
    entry->flags |= st_BookEntry::kAged;
    list.Update(0, Code("AAAA"), st_BookEntry::kTime | 'X', 0, 0, 9);
    EXPECT_EQ(entry->flags, st_BookEntry::kTime | 'C');
    EXPECT_EQ(entry->time, 9);
    EXPECT_FALSE(entry->IsLive());
    list.Update(0, Code("AAAA"), st_BookEntry::kAttribute | 'A', 0, 0, 0);
    EXPECT_EQ(entry->flags, st_BookEntry::kAttribute | 'A');
    EXPECT_TRUE(entry->IsLive());
}

// An entry is marked only if it is both too old and priced better than the quote. At time 100 with
// limit 10, OLD1 (age 100, 9.90 under 10.00) is marked, NEW1 (age 5) is not, and OLD2 is not
// because its price only equals the quote.
TEST(BookLevelList, MarksOnlyOldEntriesPricedThroughTheQuote)
{
    CBookLevelList asks;
    asks.Update(1, Code("OLD1"), kFull, 9.90, 100, 0);
    asks.Update(1, Code("NEW1"), kFull, 9.95, 100, 95);
    asks.Update(1, Code("OLD2"), kFull, 10.00, 100, 0);
    asks.MarkAged(1, 10.00, 100, 10);
    EXPECT_TRUE(asks.Find(Code("OLD1"))->flags & st_BookEntry::kAged);
    EXPECT_FALSE(asks.Find(Code("NEW1"))->flags & st_BookEntry::kAged);
    EXPECT_FALSE(asks.Find(Code("OLD2"))->flags & st_BookEntry::kAged);

    CBookLevelList bids;
    bids.Update(0, Code("OLD1"), kFull, 10.10, 100, 0);
    bids.Update(0, Code("OLD2"), kFull, 10.00, 100, 0);
    bids.MarkAged(0, 10.00, 100, 10);
    EXPECT_TRUE(bids.Find(Code("OLD1"))->flags & st_BookEntry::kAged);
    EXPECT_FALSE(bids.Find(Code("OLD2"))->flags & st_BookEntry::kAged);
}

// After Unlink the entry belongs to the caller, who must release it with FreeEntry; Clear no
// longer reaches it.
TEST(BookLevelList, UnlinkHandsTheEntryOverAndClearEmpties)
{
    CBookLevelList list;
    list.Update(0, Code("AAAA"), kFull, 10.0, 100, 0);
    list.Update(0, Code("BBBB"), kFull, 9.0, 100, 0);
    st_BookEntry* entry = list.Unlink(Code("AAAA"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->next, nullptr);
    EXPECT_EQ(Dump(list), "BBBB 9 100");
    EXPECT_EQ(list.Unlink(Code("AAAA")), nullptr);
    CBookLevelList::FreeEntry(entry);
    list.Clear();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

namespace {

// The book as a plain vector, changed by the list's rules: the entry leaves, takes the change
// and goes in front of the first entry it beats (better price, or same price and a size not
// below).
struct ModelEntry
{
    // Codes are unique within the vector. Time and attribute are not modelled, since the compared
    // text does not show them.
    uint32_t code;
    double price;
    int size;
};

void ModelUpdate(std::vector<ModelEntry>& book, int askSide, uint32_t code, uint32_t flags,
                 double price, int size)
{
    auto at =
        std::find_if(book.begin(), book.end(), [&](const ModelEntry& e) { return e.code == code; });
    ModelEntry entry{code, price, size};
    if (at == book.end())
    {
        // An unknown code is added only from a full entry with both price and size non-zero.
        if (!(flags & kFull) || price == 0.0 || size == 0)
            return;
    }
    else
    {
        // Copy before erasing, which invalidates the iterator. The entry must be out of the vector
        // before the search below, or it would be compared with itself.
        entry = *at;
        book.erase(at);
        // A full entry replaces a known one even with price or size 0, so no removal check applies
        // here.
        if (flags & kFull)
            entry = ModelEntry{code, price, size};
        else
        {
            bool remove = false;
            if (flags & st_BookEntry::kPrice)
            {
                entry.price = price;
                remove = price == 0.0;
            }
            if (flags & st_BookEntry::kSize)
            {
                entry.size = size;
                // Keeps an earlier verdict: price 0 with size 100 still removes the entry.
                remove = remove || size == 0;
            }
            if (remove)
                return;
        }
    }
    // With no entry beaten, the search gives end() and the insert appends. The >= puts a changed
    // entry before others of equal price and size.
    auto before = std::find_if(book.begin(), book.end(), [&](const ModelEntry& e) {
        if (std::fabs(entry.price - e.price) <= 1e-8)
            return entry.size >= e.size;
        return askSide ? entry.price < e.price : entry.price > e.price;
    });
    book.insert(before, entry);
}

} // namespace

// Whole entries are placed in one walk, partial changes and deletes in two: after a long mixed
// run both sides still hold every entry once, in the book's order, linked both ways.
TEST(BookLevelList, MixedChangesKeepTheOrderAndTheLinks)
{
    // A fixed seed makes a failing step repeatable.
    std::mt19937 random(11);
    for (int askSide : {0, 1})
    {
        CBookLevelList list;
        std::vector<ModelEntry> model;
        for (int step = 0; step < 3000; ++step)
        {
            // Only twelve codes, 'A' to 'L', so most steps hit a code already listed and exercise
            // changes rather than adds.
            const uint32_t code = 'A' + random() % 12;
            // One price in eight is 0; the others run from 10.00 to 10.19, close enough for
            // frequent ties.
            const double price = random() % 8 == 0 ? 0.0 : 10 + (random() % 20) / 100.0;
            const int size = random() % 10 == 0 ? 0 : 100 * static_cast<int>(1 + random() % 4);
            static const uint32_t kChanges[] = {kFull, kFull, st_BookEntry::kPrice,
                                                st_BookEntry::kSize,
                                                st_BookEntry::kPrice | st_BookEntry::kSize};
            const uint32_t flags = kChanges[random() % 5];
            list.Update(askSide, code, flags, price, size, step);
            ModelUpdate(model, askSide, code, flags, price, size);

            std::string expected;
            for (const ModelEntry& e : model)
            {
                char line[64];
                std::snprintf(line, sizeof line, "%s%s %.9g %d", expected.empty() ? "" : ", ",
                              CodeText(e.code).c_str(), e.price, e.size);
                expected += line;
            }
            ASSERT_EQ(Dump(list), expected) << "step " << step;
            // Dump follows next only, so a wrong back link would pass it; this walk also requires
            // the first entry's prev to be null.
            const st_BookEntry* prev = nullptr;
            for (const st_BookEntry* e = list.GetFirst(); e; e = e->next)
            {
                ASSERT_EQ(e->prev, prev) << "step " << step;
                prev = e;
            }
        }
    }
}
