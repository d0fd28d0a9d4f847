/*
 * Tests the form that edits one predefined order: Fill turns the order into texts, a table row
 * changes some of them, and Apply either writes the form back or reports an error and leaves the
 * order untouched. A second test covers the groups such an order can belong to: adding, renaming
 * and deleting them, in memory and in the config.
 */
#include "PdoPrepareForm.h"

#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// In refused rows flags and price are 0 and not compared, because the test returns before it reads
// them.
struct PrepareCase
{
    const char* name;
    std::function<void(PdoPrepareForm&)> change;
    const char* error; // "" when OK passes
    int flags;         // the bits of 0x200 | 0x2000 | 0x4000 | 0x40 | 0x80 after OK
    double price;
};

// BUY goes with 0x40 and SHORT with 0x80; an order with neither shows as SELL. Flags outside this
// mask are not compared.
constexpr int kWatched = 0x200 | 0x2000 | 0x4000 | 0x40 | 0x80;

// An offset keeps its sign: "Ask-0.1" stores -0.1 and sets 0x4000. The market route ARCAM drops
// the typed 10.5 and stores 0 with 0x200.
const PrepareCase kCases[] = {
    {"ALimitRouteKeepsThePrice", [](PdoPrepareForm&) {}, "", 0x40, 10.5},
    {"AMarketRouteStoresPriceZero",
     [](PdoPrepareForm& f) {
         f.route = "ARCAM";
         f.price = "10.5";
     },
     "", 0x40 | 0x200, 0},
    {"BidPlusIsAnOffsetFromTheBid", [](PdoPrepareForm& f) { f.price = "Bid+0.05"; }, "",
     0x40 | 0x2000, 0.05},
    {"AskMinusIsAnOffsetFromTheAsk",
     [](PdoPrepareForm& f) {
         f.price = "Ask-0.1";
         f.action = "SHORT";
     },
     "", 0x80 | 0x4000, -0.1},
    {"AnUnknownGroupIsRefused",
     [](PdoPrepareForm& f) {
         f.basketId = -1;
         f.basketText = "Nope";
     },
     "Group doesn't exist!", 0, 0},
    {"AnEmptySymbolIsRefused", [](PdoPrepareForm& f) { f.symbol.clear(); },
     "Security symbol can't be empty!", 0, 0},
    {"ZeroSharesAreRefused", [](PdoPrepareForm& f) { f.shares = "0"; }, "Invaliad share!", 0, 0},
    // Faults guarded: the leading digits of a share count or an offset were taken.
    {"SharesWithLettersAreRefused", [](PdoPrepareForm& f) { f.shares = "12x"; }, "Invaliad share!",
     0, 0},
    {"AnOffsetThatIsNoNumberIsRefused", [](PdoPrepareForm& f) { f.price = "Bid+abc"; },
     "Invaliad price!", 0, 0},
    {"ARefusedRouteIsRefused", [](PdoPrepareForm& f) { f.route = "XY"; }, "Invalid Route", 0, 0},
    {"APriceOfOneTenThousandthIsRefused", [](PdoPrepareForm& f) { f.price = "0.0001"; },
     "Invaliad price!", 0, 0},
    // Regression: a basket template cut the name at the comma.
    {"ACommaInTheNameIsRefused", [](PdoPrepareForm& f) { f.name = "XAA,second"; },
     "Order name can't contain a comma!", 0, 0},
};

class OrderPrepare : public TriggerRig, public ::testing::WithParamInterface<PrepareCase>
{
};

TEST_P(OrderPrepare, AppliesTheFormOrChangesNothing)
{
    const PrepareCase& c = GetParam();
    Start();
    st_PerDefOrder& order = AddOrder(1);
    order.groupId = 0;
    // Copied before Apply so that a refusal can be checked over the whole struct: a field written
    // before a later check failed would differ.
    const st_PerDefOrder before = order;
    PdoPrepareForm form = PdoPrepareForm::Fill(order);
    EXPECT_EQ(form.action, "BUY");
    EXPECT_EQ(form.price, "10.5");
    EXPECT_EQ(form.shares, "100");
    c.change(form);
    std::string error;
    const bool applied = form.Apply(order, error);
    EXPECT_EQ(error, c.error);
    if (!applied)
    {
        EXPECT_EQ(std::memcmp(&order, &before, sizeof order), 0);
        return;
    }
    EXPECT_EQ(order.flags & kWatched, c.flags);
    EXPECT_DOUBLE_EQ(order.price, c.price);
    EXPECT_EQ(order.tif, 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(PdoPrepareForm, OrderPrepare, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

class PdoGroups : public TriggerRig
{
};

TEST_F(PdoGroups, FillShowsBasesAndGroupsAndGroupsAreEdited)
{
    Start();
    // The name is cut to its first 19 characters, and Fill later shows the cut form.
    st_PerDefOrderGroup& group = triggers::AddPdoGroup(*orders, "A basket name of 25 chars");
    EXPECT_STREQ(group.name, "A basket name of 25");
    // Without a buy or short flag the action reads SELL, and kPositionShares shows a word in place
    // of the share count.
    st_PerDefOrder& order = AddOrder(2, st_PerDefOrder::kEnabled | st_PerDefOrder::kPriceBid |
                                            st_PerDefOrder::kPositionShares);
    order.groupId = group.id;
    order.price = 0.05;
    PdoPrepareForm form = PdoPrepareForm::Fill(order);
    EXPECT_EQ(form.basketId, group.id);
    EXPECT_EQ(form.basketText, "A basket name of 25");
    EXPECT_EQ(form.price, "Bid+0.05");
    EXPECT_EQ(form.shares, "Position");
    EXPECT_EQ(form.action, "SELL");

    ASSERT_TRUE(triggers::RenamePdoGroup(*orders, group.id, "Renamed"));
    EXPECT_STREQ(orders->GetGroup(group.id)->name, "Renamed");
    // Copied because group refers to an entry that the delete takes out of the manager; the checks
    // after it need only the number.
    const int id = group.id;
    ASSERT_TRUE(triggers::DeletePdoGroup(*orders, id));
    EXPECT_EQ(orders->GetGroup(id), nullptr);
    EXPECT_EQ(*GetSystem().ReadCfgStr(("PDOGP" + std::to_string(id)).c_str(), "PDOGPNAME"), '\0');
    // Its orders keep the group id.
    EXPECT_EQ(orders->GetOrder(2)->groupId, id);
    EXPECT_FALSE(triggers::DeletePdoGroup(*orders, id));
}

} // namespace
