// Price and share step keys: which rows of the hotkey list become step slots, what the slots
// show and write back, and which keys they refuse.
#include "StepKeys.h"

#include <gtest/gtest.h>

namespace {

int Slot(StepKeySlots::Group group, int step, char dir)
{
    return StepKeySlots::SlotIndex(group, step, dir);
}

constexpr auto kPrice = StepKeySlots::kPrice;
constexpr auto kShare = StepKeySlots::kShare;

TEST(StepKeys, ValuesAreFormattedAsWritten)
{
    struct Case
    {
        char dir;
        const char* combo;
        const char* price;
        const char* share;
    } cases[] = {
        // Fault guarded: a text that is no step was written as a step of 0 or of the position.
        {'+', "0.105", "FPrice=Price+0.105", ""},
        {'-', "0.10", "FPrice=Price-0.1", ""},
        {'+', "5", "FPrice=Price+5", "FShare=Share+5"},
        {'+', "0.25 (1/4)", "FPrice=Price+0.25", ""},
        {'-', "Pos", "", "FShare=Share-Pos"},
        {'+', "100", "FPrice=Price+100", "FShare=Share+100"},
        {'+', "12x", "", ""},
        {'+', "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PriceStepScript(c.dir, c.combo), c.price) << c.combo;
        EXPECT_EQ(ShareStepScript(c.dir, c.combo), c.share) << c.combo;
    }
}

TEST(StepKeys, RecognisesStepStatements)
{
    StepStatement both = ParseStepScript("  fprice=price+0.01;FShare=Share-pos ");
    EXPECT_TRUE(both.price);
    EXPECT_EQ(both.priceDir, '+');
    EXPECT_DOUBLE_EQ(both.priceValue, 0.01);
    EXPECT_TRUE(both.share);
    EXPECT_EQ(both.shareDir, '-');
    EXPECT_EQ(both.shareValue, 0);
    EXPECT_FALSE(ParseStepScript("FShare=Share+abc").share);
    EXPECT_FALSE(ParseStepScript("FPrice=Bid").price);
    // A step that is not wholly a number is no step (it was read as its leading number).
    EXPECT_FALSE(ParseStepScript("FPrice=Price+0.05x").price);
    EXPECT_FALSE(ParseStepScript("FShare=Share+12x").share);
    EXPECT_DOUBLE_EQ(ParseStepScript("FPrice=Price-0.05;BUY").priceValue, 0.05);

    EXPECT_TRUE(IsStepOnlyScript("FPrice=Price+0.01;FShare=Share+100;"));
    EXPECT_FALSE(IsStepOnlyScript("PRICE=BID;FPrice=Price+0.01;BUY"));
    EXPECT_FALSE(IsStepOnlyScript(""));
}

TEST(StepKeys, ClassifiesIntoStepsAndLeavesOtherRowsAlone)
{
    std::vector<HotKeyRow> list = {
        {"up", "Ctrl+KeyUp", "FPrice=Price+0.01"},
        {"mixed", "F9", "PRICE=BID;FPrice=Price+0.01;BUY"}, // not only steps: untouched
        {"down2", "Ctrl+KeyDown", "FPrice=Price-0.02"},     // cannot pair with +0.01
        {"both", "F5", "FPrice=Price+0.05;FShare=Share+100"},
        {"p3", "F6", "FPrice=Price+0.1"},
        {"p4", "F7", "FPrice=Price+0.2"},
        {"p5", "F8", "FPrice=Price+0.3"}, // a fifth + step: not shown, kept
    };
    StepKeySlots slots;
    slots.Classify(list);
    EXPECT_EQ(slots.At(Slot(kPrice, 0, '+')).row, 0);
    EXPECT_EQ(slots.At(Slot(kPrice, 0, '-')).row, -1);
    EXPECT_EQ(slots.At(Slot(kPrice, 1, '-')).row, 2);
    EXPECT_EQ(slots.At(Slot(kPrice, 1, '+')).row, -1); // 0.05 does not pair with -0.02
    EXPECT_EQ(slots.At(Slot(kPrice, 2, '+')).row, 3);
    EXPECT_EQ(slots.At(Slot(kShare, 0, '+')).row, 3);
    EXPECT_EQ(slots.At(Slot(kPrice, 3, '+')).row, 4);
    EXPECT_EQ(slots.ValueText(Slot(kPrice, 1, '-')), "0.02");
    EXPECT_EQ(slots.ValueText(Slot(kShare, 0, '+')), "100");
    EXPECT_EQ(slots.Rows(), (std::vector<int>{4, 3, 2, 0}));

    // OK with the values unchanged rebuilds the held rows after the untouched ones; the
    // price and share slots under F5 become one row again.
    for (int i = 0; i < StepKeySlots::kSlots; ++i)
    {
        const auto& slot = slots.At(i);
        slots.SetFromEdits(i, slots.ValueText(i), slot.key);
    }
    slots.WriteBack(list);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].script, "PRICE=BID;FPrice=Price+0.01;BUY");
    EXPECT_EQ(list[1].name, "p4"); // rows beyond the fourth step stay as they were
    EXPECT_EQ(list[2].name, "p5");
    EXPECT_EQ(list[3].script, "FPrice=Price+0.01");
    EXPECT_EQ(list[4].script, "FPrice=Price-0.02");
    EXPECT_EQ(list[5].key, "F5");
    EXPECT_EQ(list[5].name, "both");
    EXPECT_EQ(list[5].script, "FPrice=Price+0.05;FShare=Share+100");
    EXPECT_EQ(list[6].script, "FPrice=Price+0.1");
}

TEST(StepKeys, ARowWithAStatementNoSlotTakesStaysWhole)
{
    std::vector<HotKeyRow> list = {
        {"p1", "F1", "FPrice=Price+0.1"},
        {"p2", "F2", "FPrice=Price+0.2"},
        {"p3", "F3", "FPrice=Price+0.3"},
        {"p4", "F4", "FPrice=Price+0.4"},
        {"both", "F5", "FPrice=Price+0.5;FShare=Share+100"}, // no + price step left
        {"bad share", "F6", "FPrice=Price-0.1;FShare=Share+abc"},
        {"two", "F7", "FPrice=Price-0.2;FPrice=Price-0.3"},
    };
    StepKeySlots slots;
    slots.Classify(list);
    EXPECT_EQ(slots.Rows(), (std::vector<int>{3, 2, 1, 0}));
    for (int i = 0; i < StepKeySlots::kSlots; ++i)
        slots.SetFromEdits(i, slots.ValueText(i), slots.At(i).key);
    slots.WriteBack(list);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].script, "FPrice=Price+0.5;FShare=Share+100");
    EXPECT_EQ(list[1].script, "FPrice=Price-0.1;FShare=Share+abc");
    EXPECT_EQ(list[2].script, "FPrice=Price-0.2;FPrice=Price-0.3");
}

// Guards against keys cut to 49 characters at OK: two held rows whose keys differ only past
// that came back as one key running two scripts.
TEST(StepKeys, LongKeysComeBackWholeAndDistinct)
{
    const std::string stem(49, 'K');
    std::vector<HotKeyRow> list = {{"step", stem + "-one", "FPrice=Price+0.01"},
                                   {"step", stem + "-two", "FPrice=Price-0.01"}};
    StepKeySlots slots;
    slots.Classify(list);
    for (int i = 0; i < StepKeySlots::kSlots; ++i)
        slots.SetFromEdits(i, slots.ValueText(i), slots.At(i).key);
    slots.WriteBack(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, stem + "-one");
    EXPECT_EQ(list[1].key, stem + "-two");
}

TEST(StepKeys, EmptyComboOrResetKeyRemovesTheRow)
{
    std::vector<HotKeyRow> list = {{"up", "F1", "FPrice=Price+0.01"},
                                   {"down", "F2", "FPrice=Price-0.01"}};
    StepKeySlots slots;
    slots.Classify(list);
    EXPECT_EQ(slots.ResetKey(Slot(kPrice, 0, '-')), 1);
    slots.SetFromEdits(Slot(kPrice, 0, '+'), "", "F1");
    slots.SetFromEdits(Slot(kPrice, 0, '-'), "0.01", "");
    slots.WriteBack(list);
    EXPECT_TRUE(list.empty());
}

TEST(StepKeys, KeysAreRefusedWithinAGroupButSharedAcrossGroups)
{
    std::vector<HotKeyRow> list = {{"up", "F1", "FPrice=Price+0.01"},
                                   {"shares", "F2", "FShare=Share+100"},
                                   {"buy", "F3", "BUY"},
                                   {"mixed", "F4", "PRICE=BID;FShare=Share+100;BUY"}};
    StepKeySlots slots;
    slots.Classify(list);
    int price2 = Slot(kPrice, 1, '+');
    EXPECT_STREQ(slots.AssignKey(list, price2, "F1"), StepKeySlots::kUsedText);
    EXPECT_STREQ(slots.AssignKey(list, price2, "F3"), StepKeySlots::kUsedText);
    // A share step the dialog does not rewrite would keep F4 beside the new price row.
    EXPECT_STREQ(slots.AssignKey(list, price2, "F4"), StepKeySlots::kUsedText);
    EXPECT_EQ(slots.AssignKey(list, price2, "F2"), nullptr); // a share-only row's key
    EXPECT_EQ(slots.AssignKey(list, price2, "F5"), nullptr);
    EXPECT_STREQ(slots.AssignKey(list, Slot(kPrice, 2, '-'), "F5"), StepKeySlots::kUsedText);
    EXPECT_EQ(slots.AssignKey(list, Slot(kShare, 2, '-'), "F5"), nullptr);
    EXPECT_EQ(slots.AssignKey(list, price2, "F6"), nullptr); // F5 released
    EXPECT_EQ(slots.AssignKey(list, Slot(kPrice, 3, '-'), "F5"), nullptr);
}

} // namespace
