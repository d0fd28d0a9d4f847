/*
 * Exercises the field tables of four trading records and the copy and compare functions that read
 * them. The parameterised tests treat a record as a raw byte buffer and reach its fields only
 * through the table, so the same checks serve each record type. Bit i of a mask stands for field i
 * of the table, both when choosing what to copy and when reporting what differs. The plain tests
 * then pin down how texts and doubles compare through the records' own methods.
 */
#include "RecordFields.h"

#include "RecordSamples.h"
#include "st_ManualOrder.h"
#include "st_Order.h"
#include "st_Ticket.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

struct Family
{
    const char* name;
    const core::RecordFields& (*fields)();
    std::size_t size;
    // Written by hand, so adding or removing a table entry must be matched here. It cannot exceed
    // 32, because the masks are 32 bits wide.
    int fieldCount;
};

const Family kFamilies[] = {
    {"Order", &st_Order::Fields, sizeof(st_Order), 31},
    {"Trade", &st_Trade::Fields, sizeof(st_Trade), 27},
    {"Ticket", &st_Ticket::Fields, sizeof(st_Ticket), 20},
    {"ManualOrder", &st_ManualOrder::Fields, sizeof(st_ManualOrder), 17},
};

class RecordFamily : public ::testing::TestWithParam<Family>
{
};

} // namespace

TEST_P(RecordFamily, FieldsTileTheRecordInOrderWithoutOverlap)
{
    const core::RecordFields& fields = GetParam().fields();
    ASSERT_EQ(fields.Count(), GetParam().fieldCount);
    std::size_t end = 0;
    for (int i = 0; i < fields.Count(); ++i)
    {
        // Only overlap or wrong order fails; gaps are allowed, since alignment padding may lie
        // between fields.
        EXPECT_GE(fields.At(i).offset, end) << "field " << i;
        end = fields.At(i).offset + fields.At(i).width;
    }
    EXPECT_LE(end, GetParam().size);
}

TEST_P(RecordFamily, CopyUnderRandomMasksMovesExactlyTheMaskedFields)
{
    const core::RecordFields& fields = GetParam().fields();
    std::mt19937 random(7);
    std::vector<char> source(GetParam().size), target(GetParam().size), before(GetParam().size);
    for (int round = 0; round < 200; ++round)
    {
        FillRandomRecord(fields, source.data(), random);
        FillRandomRecord(fields, target.data(), random);
        before = target;
        std::uint32_t mask = random();
        if (round == 0)
            mask = 0xFFFFFFFF;
        if (round == 1)
            mask = 0;
        fields.CopyFields(target.data(), source.data(), mask);

        // A random mask also sets bits that have no field, such as bits 17 to 31 for the 17 fields
        // of ManualOrder.
        std::uint32_t masked = mask & fields.FullMask();
        EXPECT_EQ(fields.Compare(target.data(), source.data()) & masked, 0u);
        // Fields left out of the mask must still hold what the target had before the copy.
        EXPECT_EQ(fields.Compare(target.data(), before.data()) & ~masked, 0u);
    }
}

TEST_P(RecordFamily, CompareFlagsEachChangedFieldAlone)
{
    const core::RecordFields& fields = GetParam().fields();
    std::mt19937 random(11);
    std::vector<char> a(GetParam().size), b(GetParam().size);
    FillRandomRecord(fields, a.data(), random);
    EXPECT_EQ(fields.Compare(a.data(), a.data()), 0u);
    for (int i = 0; i < fields.Count(); ++i)
    {
        // Starting again from a leaves one difference at a time, so exactly bit i is expected.
        b = a;
        const core::Field& f = fields.At(i);
        // Flip a byte that matters: a text's first character, a number's lowest byte.
        b[f.offset + (f.kind == core::FieldKind::Double ? 7 : 0)] ^= 0x21;
        EXPECT_EQ(fields.Compare(a.data(), b.data()), 1u << i) << "field " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordFamily, ::testing::ValuesIn(kFamilies),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RecordFields, TextsCompareAsTextsNotAsBytesAfterTheTerminator)
{
    st_Trade a{}, b{};
    std::strcpy(a.Cloid, "AB");
    std::strcpy(b.Cloid, "ABC");
    b.Cloid[2] = '\0'; // same text, a stale byte behind the terminator
    b.Cloid[3] = 'Z';
    EXPECT_EQ(a.Compare(b), 0u);
    std::strcpy(b.Cloid, "AC");
    // Cloid is entry 15 of the trade table, so reordering the table changes this bit.
    EXPECT_EQ(a.Compare(b), 1u << 15);
}

TEST(RecordFields, CopiedTextStaysTerminatedWhenTheSourceFillsItsField)
{
    st_Order source{}, target{};
    std::memset(source.bkrsym, 'X', sizeof source.bkrsym); // no terminator
    target.CopyFields(source, 1u << 8);
    EXPECT_STREQ(target.bkrsym, "XXXX");
}

// Guards against an unchanged NaN price being reported as a changed field.
TEST(RecordFields, DoublesCompareByValueAndIdenticalBitsNeverDiffer)
{
    st_Trade a{}, b{};
    // NaN is unequal to itself by value, while 0.0 and -0.0 differ in their bits; both pairs must
    // count as unchanged.
    a.price = std::numeric_limits<double>::quiet_NaN();
    b.price = a.price;
    a.askprice = 0.0;
    b.askprice = -0.0;
    EXPECT_EQ(a.Compare(b), 0u);
    b.price = 1.0;
    EXPECT_EQ(a.Compare(b), 1u << 17);
}
