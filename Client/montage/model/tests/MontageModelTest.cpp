// The montage's small rules: its slot table, its title line, click-to-trade and the steps of
// the trade panel's spin buttons.
#include "CCfgFile.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Lv2Click.h"
#include "MontageTitle.h"
#include "OptionCode.h"
#include "SlotTable.h"
#include "TradeSteps.h"
#include "st_Option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Table = SlotTable<int, 10>;

} // namespace

// Take returns the index it assigned, 0 to 9, or -1 when all ten slots are occupied. Items are
// told apart by address, so the zeros in the array do not matter.
TEST(SlotTable, NewItemsTakeTheFirstFreeSlotAndTheTenthIsTheLast)
{
    Table table;
    int items[11] = {};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table.Take(&items[i]), i);
    EXPECT_EQ(table.Take(&items[10]), -1);
    table.Free(&items[3], 3);
    table.Free(&items[4], 3); // not its slot: nothing
    EXPECT_EQ(table.At(3), nullptr);
    EXPECT_EQ(table.Take(&items[10]), 3);
}

// A montage restored from a desktop asks for its stored slot: it moves there when the slot is
// free and keeps its own when the slot is taken (it used to lose it).
TEST(SlotTable, MovingToATakenSlotKeepsTheOldOne)
{
    Table table;
    int a = 0, b = 0;
    EXPECT_EQ(table.Take(&a), 0);
    EXPECT_EQ(table.Take(&b), 1);
    // Move returns the slot the item ends up in, so a refusal shows as the old number. Slot 0
    // belongs to a, hence 1; slot 7 is free, hence 7 and an empty slot 1; 10 and -1 lie outside
    // the table and leave b at 7.
    EXPECT_EQ(table.Move(&b, 1, 0), 1);
    EXPECT_EQ(table.At(1), &b);
    EXPECT_EQ(table.Move(&b, 1, 7), 7);
    EXPECT_EQ(table.At(1), nullptr);
    EXPECT_EQ(table.At(7), &b);
    EXPECT_EQ(table.Move(&b, 7, 10), 7);
    EXPECT_EQ(table.Move(&b, 7, -1), 7);
    int c = 0;
    EXPECT_EQ(table.Move(&c, -1, 4), 4); // a montage without a slot takes a free one
}

// With items in slots 2 and 8, the search after 8 wraps round to 2, and a start of -1 begins at
// slot 0 and also reaches 2. An empty table gives null.
TEST(SlotTable, NextAfterWrapsAndFirstFindsTheLowestSlot)
{
    Table table;
    EXPECT_EQ(table.First(), nullptr);
    EXPECT_EQ(table.NextAfter(0), nullptr);
    int a = 0, b = 0;
    table.Move(&a, -1, 2);
    table.Move(&b, -1, 8);
    EXPECT_EQ(table.First(), &a);
    EXPECT_EQ(table.NextAfter(2), &b);
    EXPECT_EQ(table.NextAfter(8), &a);
    EXPECT_EQ(table.NextAfter(-1), &a);
    table.Free(&b, 8);
    EXPECT_EQ(table.NextAfter(2), &a); // only itself
}

// Take remembers the values shown and returns true when a new title is due; its second argument
// forces that even without a change.
TEST(MontageTitle, ShowsBidAndAskOrAnIndexsLastAndChangeOnlyWhenTheyMove)
{
    CSymbolData stock("XAA");
    stock.m_bid = 10.5;
    stock.m_ask = 10.75;
    MontageTitle title;
    ASSERT_TRUE(title.Take(stock, false));
    EXPECT_EQ(title.Text(stock, nullptr), "    XAA        10.5 -- 10.75");
    EXPECT_EQ(title.Text(stock, "Simulated XAA Inc"),
              "XAA     10.5 -- 10.75     Simulated XAA Inc");
    EXPECT_FALSE(title.Take(stock, false));
    EXPECT_TRUE(title.Take(stock, true));
    stock.m_last = 11; // not in a stock's title
    EXPECT_FALSE(title.Take(stock, false));
    stock.m_ask = 10.8;
    EXPECT_TRUE(title.Take(stock, false));

    CSymbolData index("$XIX");
    // This type switches the title to the last price and its change from the previous close,
    // 1200.5 - 1201 = -0.5, and leaves out the name.
    index.m_type = 'I';
    index.m_last = 1200.5;
    index.m_prevClose = 1201;
    MontageTitle indexTitle;
    ASSERT_TRUE(indexTitle.Take(index, false));
    EXPECT_EQ(indexTitle.Text(index, "ignored"), "    $XIX 1200.5[-0.5]");
    index.m_bid = 3; // not in an index's title
    EXPECT_FALSE(indexTitle.Take(index, false));
}

TEST(MontageTitle, NamesAnOptionByItsContract)
{
    st_Option option;
    char code[20];
    ASSERT_EQ(BuildOptionCode(code, sizeof code, "XAA", 1, 2024, 3, 15, 20), 1);
    // The contract in the title comes from this key: strike 20, call and 15 March 2024 appear as
    // 20CALL20240315.
    std::strcpy(option.symbol, OptionKey(code));
    std::strcpy(option.underlying, "XAA");
    option.bid = 1.25;
    option.ask = 1.5;
    EXPECT_EQ(MontageTitle::OptionText(&option), "XAA 20CALL20240315 1.25 -- 1.5");
    EXPECT_EQ(MontageTitle::OptionText(nullptr), "Trading");
}

namespace {

// The trade panel as click-to-trade sees it, logging each change.
struct ClickPanel : Lv2ClickTarget
{
    int SetRoute(const char* name) override
    {
        // A one-letter name only turns a trailing M of the current route into L. A longer name
        // selects a route and clears the preference, so a preference set before the route would be
        // lost.
        if (std::strlen(name) == 1)
        {
            if (!route.empty() && route.back() == 'M')
                route.back() = 'L';
            return 1;
        }
        route = name;
        pref.clear(); // selecting a route refills the preference box
        return 1;
    }
    bool HasRoute(const char* name) const override { return std::string(name) == "EDGX"; }
    int SetPref(const char* text) override
    {
        pref = text;
        return 1;
    }
    void SetPrice(double value) override { price = value; }
    void SetClickShares(int value) override { shares = value; }
    char GetMarket() const override { return market; }
    void TakeFocus() override { ++focus; }

    std::string Dump() const
    {
        // Price and shares show as - while they are still 0, meaning not set. The price text is
        // cut to four characters, so 10.25 appears as 10.2.
        return route + "|" + pref + "|" + (price ? std::to_string(price).substr(0, 4) : "-") + "|" +
               (shares ? std::to_string(shares) : "-");
    }

    std::string route = "ARCAM";
    std::string pref;
    double price = 0;
    int shares = 0;
    char market = 'Q';
    int focus = 0;
};

struct ClickRow
{
    const char* name;
    int flags;
    const char* code;
    char market;
    const char* result; // route|preference|price|shares
};

class Lv2ClickTable : public ::testing::TestWithParam<ClickRow>
{
protected:
    // LoadEcnList takes its list from the configuration, so the key has to be written before the
    // call.
    Lv2ClickTable()
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().WriteCfgStr("ECNLST", "ECN", "EDGXX,BTRD,");
        GetSystem().LoadEcnList();
    }
    ~Lv2ClickTable() override { Tovalin_GetCfg()->RmAll(); }
};

} // namespace

TEST_P(Lv2ClickTable, SetsRouteAndFieldsByCodeFlagsAndMarket)
{
    const ClickRow& row = GetParam();
    ClickPanel panel;
    panel.market = row.market;
    lv2click::Apply(panel, row.flags, row.code, 10.25, 1200);
    EXPECT_EQ(panel.Dump(), row.result);
    EXPECT_EQ(panel.focus, 1);
}

// Flag 2 routes by the row's code and takes the price, 4 takes the price alone and 8 adds the
// shares, so 12 is price with shares. In the venue row, with 14, the routing prevails and the
// shares stay unset. EDGXX gets EDGX because HasRoute knows that name; BTRD has no route and
// becomes the preference on SNET.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2ClickTable,
    ::testing::Values(
        // A venue row selects its limit route and takes the price, but neither more nor the
        // shares.
        ClickRow{"VenueWithEveryFlag", 14, "ARCA", 'Q', "ARCAL||10.2|-"},
        ClickRow{"InetBook", 2, "ISB", 'N', "INETL||10.2|-"},
        ClickRow{"BatsY", 2, "BYX", 'Q', "BATSYL||10.2|-"},
        ClickRow{"EcnWithItsOwnRoute", 2, "EDGXX", 'Q', "EDGX||10.2|-"},
        ClickRow{"EcnWithoutARoute", 2, "BTRD", 'Q', "SNET|BTRD|10.2|-"},
        ClickRow{"MarketMakerOnNyse", 2, "MMA1", 'N', "DOTL||10.2|-"},
        ClickRow{"MarketMakerOnOptions", 2, "MMA1", 'O', "ABNL|MMA1|10.2|-"},
        ClickRow{"MarketMakerOnNasdaq", 2, "MMA1", 'Q', "SNET|MMA1|10.2|-"},
        ClickRow{"PriceTurnsAMarketRouteIntoItsLimitTwin", 4, "MMA1", 'Q', "ARCAL||10.2|-"},
        ClickRow{"SizeTakesPriceAndShares", 12, "MMA1", 'Q', "ARCAL||10.2|1200"},
        ClickRow{"NothingButFocus", 0, "MMA1", 'Q', "ARCAM||-|-"}),
    [](const auto& row) { return std::string(row.param.name); });

struct ShareStepRow
{
    const char* name;
    const char* symbol;
    const char* field;
    int mode;
    int count;
    const char* result;
};

class ShareSteps : public ::testing::TestWithParam<ShareStepRow>
{
};

TEST_P(ShareSteps, WriteShortQuantitiesWithATrailingMinus)
{
    const ShareStepRow& row = GetParam();
    // The preset text shows whether StepShares wrote anything at all.
    std::string out = "unchanged";
    tradesteps::StepShares(row.field, row.mode, row.count, tradesteps::ShareStep(row.symbol), out);
    EXPECT_EQ(out, row.result);
}

// Mode 1 adds one step, -1 subtracts one and 0 writes the given count. A stock steps by 100, an
// option or a future by 1. A result of zero is written as an empty text, and an empty field counts
// as 0, so an option's step down from it gives -1, written 1-.
INSTANTIATE_TEST_SUITE_P(
    Table, ShareSteps,
    ::testing::Values(ShareStepRow{"StockUp", "XAA", "200", 1, 0, "300"},
                      ShareStepRow{"StockDownToNothing", "XAA", "100", -1, 0, ""},
                      ShareStepRow{"OptionDownFromOne", "+XAA^ECJ20", "1", -1, 0, ""},
                      ShareStepRow{"OptionDownFromEmpty", "+XAA^ECJ20", "", -1, 0, "1-"},
                      ShareStepRow{"FutureStepsOneShare", "#ES", "5", 1, 0, "6"},
                      ShareStepRow{"SetShort", "XAA", "", 0, -300, "300-"},
                      ShareStepRow{"SetZero", "XAA", "400", 0, 0, ""},
                      ShareStepRow{"OtherModeWritesNothing", "XAA", "400", 2, 0, "unchanged"}),
    [](const auto& row) { return std::string(row.param.name); });

// The first flag means up, the second a fine step. Upward starts from the bid and downward from
// the ask: 10.5 + 0.1 = 10.6, and 10.75 - 0.01 = 10.74.
TEST(PriceSteps, StartFromTheQuoteAndKeepFractions)
{
    using tradesteps::StepPrice;
    EXPECT_EQ(StepPrice("", true, false, 10.5, 10.75), "10.6");
    EXPECT_EQ(StepPrice("", false, true, 10.5, 10.75), "10.74");
    // Fractions step by 1/8, or by 1/32 when fine: 10 1/8 + 1/8 = 10.25, and 10 1/8 - 1/32 = 10
    // 3/32.
    EXPECT_EQ(StepPrice("10 1/8", true, false, 0, 0), "10.25");
    EXPECT_EQ(StepPrice("10 1/8", false, true, 0, 0), "10 3/32");
    // 0.05 - 0.1 would be negative, so the price stops at 0.
    EXPECT_EQ(StepPrice("0.05", false, false, 0, 0), "0");
    // A text that is no price steps from the quote, as an empty one does.
    EXPECT_EQ(StepPrice("12x", true, false, 1, 2), "1.1");
    // The C library's number parsing accepts inf, yet here it must count as no price.
    EXPECT_EQ(StepPrice("inf", true, false, 1, 2), "1.1");
}
