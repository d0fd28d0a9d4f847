/*
 * Tests which orders pass the filter band. For each case a filter reads an OrderFilterInput, and
 * the fixture's order, changed if the case says so, is put to PassesFilter. Read has to succeed
 * first, as it turns the typed texts into the values that are compared. The last test covers
 * inputs that Read refuses, and that a refusal leaves the earlier filter in force.
 */
#include "OrderMgmtFilter.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;

struct FilterCase
{
    const char* name;
    OrderFilterInput input;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(st_Order& order); // null: the fixture's open buy order as it is
    bool passes;
};

// Starts from a default input, which passes everything, and lets the case set just the fields it
// is about.
OrderFilterInput Input(void (*set)(OrderFilterInput&))
{
    OrderFilterInput input;
    set(input);
    return input;
}

class OrderFilterPasses : public AdminModelFixture, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(OrderFilterPasses, AsTheBandSays)
{
    const FilterCase& c = GetParam();
    OrderMgmtFilter filter;
    // A refused input would leave the filter at its defaults and make the check below meaningless,
    // so the case stops here.
    ASSERT_TRUE(filter.Read(c.input));
    st_Order order = MakeOrder(9001);
    if (c.change)
        c.change(order);
    EXPECT_EQ(filter.PassesFilter(order), c.passes);
}

// Texts are tidied before they are compared: " trader1 " finds trader1, a branch of one space
// means any, and "  EST:East Desk" finds branch 2 by the code before the colon. Ids and tokens
// must match in full, so 900 does not match 9001.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderFilterPasses,
    ::testing::Values(
        FilterCase{"EmptyBandPassesAll", {}, nullptr, true},
        // "Open" is the open bit, whatever the status text shows.
        FilterCase{"OpenMatchesAccepted", Input([](auto& i) { i.status = "Open"; }), nullptr, true},
        FilterCase{"OpenMatchesHold", Input([](auto& i) { i.status = "Open"; }),
                   [](st_Order& o) { o.OrderOpts = 0; }, true},
        FilterCase{"OpenMatchesSending", Input([](auto& i) { i.status = "Open"; }),
                   [](st_Order& o) { o.StatusBit &= ~st_Order::kAccepted; }, true},
        FilterCase{"OpenRefusesCanceled", Input([](auto& i) { i.status = "Open"; }),
                   [](st_Order& o) { o.StatusBit = st_Order::kCanceled; }, false},
        FilterCase{"AcceptedIsTheStatusText", Input([](auto& i) { i.status = "Accepted"; }),
                   nullptr, true},
        FilterCase{"CanceledIsTheStatusText", Input([](auto& i) { i.status = "Canceled"; }),
                   [](st_Order& o) {
                       // Assigned, not added by OR, so the accepted and open bits are gone as
                       // well.
                       o.StatusBit = st_Order::kCanceled;
                       o.lvsqty = 0;
                   },
                   true},
        FilterCase{"ExecutedRefusesAccepted", Input([](auto& i) { i.status = "Executed"; }),
                   nullptr, false},
        FilterCase{"FiveMinutesTyped", Input([](auto& i) { i.tifText = "5Min"; }),
                   [](st_Order& o) { o.Tif = 5; }, true},
        FilterCase{"FiveMinutesPicked", Input([](auto& i) {
                       // The same text as in the typed case above, now with a list index. It still
                       // means 5 minutes, so an order of 10 is refused.
                       i.tifIndex = 8;
                       i.tifText = "5Min";
                   }),
                   [](st_Order& o) { o.Tif = 10; }, false},
        FilterCase{"DayPickedIsCode0xFFFF", Input([](auto& i) {
                       // The index is a place in the list and not the code itself: entry 0 is DAY
                       // with code 0xFFFF, while code 0 belongs to entry 1, IOC.
                       i.tifIndex = 0;
                       i.tifText = "DAY";
                   }),
                   [](st_Order& o) { o.Tif = 0xFFFF; }, true},
        FilterCase{"DayPickedRefusesCode0xFFFB", Input([](auto& i) {
                       // The fixture's order is used unchanged; its time in force is not 0xFFFF,
                       // so DAY refuses it.
                       i.tifIndex = 0;
                       i.tifText = "DAY";
                   }),
                   nullptr, false},
        FilterCase{"IocPickedIsCode0", Input([](auto& i) {
                       // Code 0 is a real time in force, so it cannot stand for "any"; an empty
                       // text does that.
                       i.tifIndex = 1;
                       i.tifText = "IOC";
                   }),
                   [](st_Order& o) { o.Tif = 0; }, true},
        FilterCase{"EmptyTifTextIsAny", Input([](auto& i) { i.tifText = ""; }), nullptr, true},
        FilterCase{"RealRefusesTraining", Input([](auto& i) { i.category = 1; }),
                   [](st_Order& o) { o.StatusBit |= st_Order::kTraining; }, false},
        FilterCase{"TrainingRefusesReal", Input([](auto& i) { i.category = 2; }), nullptr, false},
        FilterCase{"TrainingTakesTraining", Input([](auto& i) { i.category = 2; }),
                   [](st_Order& o) { o.StatusBit |= st_Order::kTraining; }, true},
        FilterCase{"InHouseIsBranch0", Input([](auto& i) { i.branch = "In House"; }),
                   [](st_Order& o) { o.Branch = 0; }, true},
        FilterCase{"InHouseRefusesABranch", Input([](auto& i) { i.branch = "In House"; }), nullptr,
                   false},
        FilterCase{"BranchByItsCode", Input([](auto& i) { i.branch = "  EST:East Desk"; }),
                   [](st_Order& o) { o.Branch = 2; }, true},
        FilterCase{"BlankBranchIsAny", Input([](auto& i) { i.branch = " "; }), nullptr, true},
        FilterCase{"OrderId", Input([](auto& i) { i.orderId = "9001"; }), nullptr, true},
        FilterCase{"OtherOrderId", Input([](auto& i) { i.orderId = "9002"; }), nullptr, false},
        FilterCase{"Token", Input([](auto& i) { i.token = "9001"; }), nullptr, true},
        FilterCase{"TokenIsExact", Input([](auto& i) { i.token = "900"; }), nullptr, false},
        FilterCase{"Symbol", Input([](auto& i) { i.symbol = "XAB"; }), nullptr, false},
        FilterCase{"Route", Input([](auto& i) { i.route = "SIMX"; }), nullptr, true},
        FilterCase{"TraderByName", Input([](auto& i) { i.trader = " trader1 "; }), nullptr, true},
        FilterCase{"AccountByName", Input([](auto& i) { i.account = "TRN1003"; }), nullptr, false}),
    [](const auto& row) { return row.param.name; });

// Read takes the whole input or none of it. XAB is a usable symbol but comes with an unknown
// trader, so the filter keeps XAA, and its trader stays at kAnyId.
TEST_F(AdminModelFixture, AnUnknownTraderOrAccountLeavesTheFilterAsItWas)
{
    OrderMgmtFilter filter;
    OrderFilterInput input;
    input.symbol = "XAA";
    ASSERT_TRUE(filter.Read(input));
    input.symbol = "XAB";
    input.trader = "nobody";
    EXPECT_FALSE(filter.Read(input));
    // Cleared so that the unknown account alone causes the next refusal.
    input.trader.clear();
    input.account = "NOACC";
    EXPECT_FALSE(filter.Read(input));
    EXPECT_EQ(filter.symbol, "XAA");
    EXPECT_EQ(filter.trader, OrderMgmtFilter::kAnyId);

    // A time in force that is none used to filter nothing out, silently.
    input.account.clear();
    std::string refusal;
    // The four texts are wrong in different ways: no number, a wrong unit, a letter too many after
    // Min, and a negative number.
    for (const char* tif : {"soon", "12x", "5Minx", "-5Min"})
    {
        // The symbol in the input is still XAB, so the check after the loop shows that none of
        // these refusals let it through.
        input.tifText = tif;
        EXPECT_FALSE(filter.Read(input, &refusal)) << tif;
        EXPECT_EQ(refusal, OrderMgmtFilter::kTifRefusal) << tif;
    }
    EXPECT_EQ(filter.symbol, "XAA");
    // A valid time makes the same input acceptable, and the filter holds it as the number of
    // minutes, 15.
    input.tifText = "15Min";
    ASSERT_TRUE(filter.Read(input));
    EXPECT_EQ(filter.tif, 15);
}

} // namespace
