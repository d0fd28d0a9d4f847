// The order-entry panel's field texts: change and percent, the market letter, the shortable
// tooltip, an option's fields, and the stock fields written only when their value changed.
#include "OrderEntryFields.h"

#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "OrderEntryIds.h"
#include "st_Option.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace orderentry;

// A price pair and what ChangeText must make of it: last 10.5 against close 10.0 is a move of 0.5,
// and 0.5 / 10.0 gives the 5%.
struct ChangeRow
{
    const char* name;
    double last;
    double close;
    const char* text;
    std::uint32_t colour;
};

class ChangeTexts : public ::testing::TestWithParam<ChangeRow>
{
};

struct TipRow
{
    const char* name;
    char market;
    int info;
    int flags; // -1: no shortable record
    int qty;
    const char* tip;
};

class ShortableTips : public ::testing::TestWithParam<TipRow>
{
};

// The writes as "id=text/colour" items, for comparing whole updates.
std::string Dump(const std::vector<FieldWrite>& writes)
{
    // A write may carry a text, a colour or both. A missing text prints as "-" and a missing
    // colour prints nothing, so a colour-only write of the bid reads "1522=-/255". Colours print
    // in decimal.
    std::string out;
    for (const FieldWrite& w : writes)
    {
        out += std::to_string(w.id) + "=" + (w.text ? *w.text : "-");
        if (w.colour)
            out += "/" + std::to_string(*w.colour);
        out += " ";
    }
    return out;
}

// The bid stands above the previous bid, so its field gets the rise colour, and m_info 0x2 makes
// the market text "Qr". The stock tests change single members from this start.
void Quote(CSymbolData& s)
{
    s.m_type = 'Q';
    s.m_info = 0x2;
    s.m_prevBid = 10.0;
    s.m_bid = 10.01;
    s.m_ask = 10.02;
    s.m_high = 10.5;
    s.m_low = 9.75;
    s.m_prevClose = 10.0;
    s.m_last = 10.5;
    s.m_quantity = 1234567;
}

} // namespace

TEST_P(ChangeTexts, ShowTheMoveFromThePreviousClose)
{
    // Seeded with a value that no row expects, so a ChangeText that returns without setting the
    // colour fails, also in the row whose text is empty.
    std::uint32_t colour = 0x123456;
    EXPECT_EQ(ChangeText(GetParam().last, GetParam().close, colour), GetParam().text);
    EXPECT_EQ(colour, GetParam().colour);
}

// The colour follows the unrounded move: 94.6996 against 94.7 is -0.0004, which prints as an
// unsigned 0 but keeps the fall colour. A last price of 0 is not special and counts as a fall of
// the whole close. A close of 0 gives an empty text, since there is nothing to take a percentage
// of.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeTexts,
    ::testing::Values(ChangeRow{"RiseWithOneDecimal", 10.5, 10.0, "0.5   (5%)", kRiseColour},
                      ChangeRow{"SmallRiseWithTwoDecimals", 10.01, 10.0, "0.01   (0.1%)",
                                kRiseColour},
                      ChangeRow{"Fall", 9.5, 10.0, "-0.5   (-5%)", kFallColour},
                      ChangeRow{"Unchanged", 10.0, 10.0, "0   (0%)", kFlatColour},
                      ChangeRow{"FallBelowTheDecimalsShowsAnUnsignedZero", 94.6996, 94.7,
                                "0   (0%)", kFallColour},
                      ChangeRow{"NoTradeYet", 0, 10.0, "-10   (-100%)", kFallColour},
                      ChangeRow{"NoPreviousClose", 10.5, 0, "", kFlatColour}),
    [](const auto& row) { return std::string(row.param.name); });

// 0x2 adds "r" and 0x4 adds "s", in that order, while 0x8 adds no letter. Without a market letter
// the flags are dropped too.
TEST(OrderEntryFields, TheMarketLetterCarriesTheFlagsItIsGiven)
{
    EXPECT_EQ(MarketText('Q', 0), "Q");
    EXPECT_EQ(MarketText('N', 0x2), "Nr");
    EXPECT_EQ(MarketText('Q', 0x4 | 0x8), "Qs");
    EXPECT_EQ(MarketText('Q', 0x6), "Qrs");
    EXPECT_EQ(MarketText(0, 0x6), "");
}

TEST_P(ShortableTips, NameTheQuantityAndTheNasdaqRule)
{
    CSymbolData symbol("XAA");
    symbol.m_type = GetParam().market;
    symbol.m_info = GetParam().info;
    st_Shortable record{};
    std::strcpy(record.symbol, "XAA");
    record.flags = GetParam().flags;
    record.qty = GetParam().qty;
    EXPECT_EQ(ShortableTip(&symbol, GetParam().flags < 0 ? nullptr : &record), GetParam().tip);
    if (GetParam().flags >= 0)
    {
        // Both conditions are needed: 5000 shares with bit 0 clear, or the bit with quantity 0,
        // leave the mark empty.
        const bool shortable = GetParam().qty > 0 && (GetParam().flags & 1);
        EXPECT_STREQ(ShortableMark(record), shortable ? "S" : "");
    }
}

// Bit 0x8 of m_info adds the downtick line for market 'Q' but not for 'N'. That line brings its
// own leading line break, so without a record the tip begins with "\r\n".
INSTANTIATE_TEST_SUITE_P(Table, ShortableTips,
                         ::testing::Values(TipRow{"NoRecord", 'Q', 0, -1, 0, ""},
                                           TipRow{"QuantityZero", 'Q', 0, 1, 0, "Not shortable"},
                                           TipRow{"NotShortableFlag", 'N', 0, 0, 5000,
                                                  "Not shortable"},
                                           TipRow{"Quantity", 'N', 0x8, 1, 5000, "Shortable:5000"},
                                           TipRow{"NasdaqNoDowntickRule", 'Q', 0x8, 1, 5000,
                                                  "Shortable:5000\r\nNo downtick short rule!"},
                                           TipRow{"NasdaqRuleWithoutRecord", 'Q', 0x8, -1, 0,
                                                  "\r\nNo downtick short rule!"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OrderEntryFields, NoSymbolShowsNoTooltip)
{
    st_Shortable record{};
    record.flags = 1;
    record.qty = 5000;
    EXPECT_EQ(ShortableTip(nullptr, &record), "");
}

TEST(OrderEntryFields, AnOptionWritesEveryFieldWithItsExchangeLetter)
{
    st_Option option;
    option.rootByte = 'C';
    option.bid = 1.25;
    option.ask = 1.3;
    option.high = 1.5;
    option.low = 1;
    option.prevClose = 1.25;
    option.last = 1.3;
    option.volume = 2500;
    EXPECT_EQ(Dump(OrderEntryFields::Option(option)),
              "1521=1.3 1522=1.25/0 1064=H 1.5 - L 1 1065=1.25 1066=1.3 "
              "1067=0.05   (4%)/16711680 1068=2,500 1069=CO ");

    // Without a letter, or without a last sale, the option shows "?O" and no change.
    option.rootByte = 0;
    option.last = 0;
    const auto writes = OrderEntryFields::Option(option);
    // The option's writes come in a fixed order, so index 5 is the change and index 7 the market
    // text. No last sale gives an empty change, not the -100% that ChangeText shows for a last
    // price of 0.
    EXPECT_EQ(writes[5], (FieldWrite{kIdChange, "", kFlatColour}));
    EXPECT_EQ(writes[7], (FieldWrite{kIdMarket, "?O", {}}));
}

TEST(OrderEntryFields, AStockWritesOnlyWhatChanged)
{
    CSymbolData symbol("XAA");
    Quote(symbol);
    // The object remembers what it last wrote, so the steps below build on each other and their
    // order matters: an identical second call writes nothing.
    OrderEntryFields fields;
    EXPECT_EQ(Dump(fields.Stock(symbol)),
              "1521=10.02 1522=10.01/16711680 1064=H 10.5 - L 9.75 1065=10 1066=10.5 "
              "1067=0.5   (5%)/16711680 1068=1,234,567 1069=Qr ");
    EXPECT_EQ(Dump(fields.Stock(symbol)), "");

    // A new bid of an unchanged tick writes the bid's text only; a new tick its colour only.
    symbol.m_bid = 10.015;
    EXPECT_EQ(Dump(fields.Stock(symbol)), "1522=10.015 ");
    // The previous bid now lies above the bid of 10.015, which turns the colour from rise to fall
    // while the text stays the same.
    symbol.m_prevBid = 10.02;
    EXPECT_EQ(Dump(fields.Stock(symbol)), "1522=-/255 ");
    symbol.m_info = 0x6;
    EXPECT_EQ(Dump(fields.Stock(symbol)), "1069=Qrs ");

    fields.Forget();
    EXPECT_EQ(fields.Stock(symbol).size(), 8u);
}

// The change follows a previous close that arrives after the last sale; it used to wait for
// the next sale.
TEST(OrderEntryFields, ALatePreviousCloseUpdatesTheChange)
{
    CSymbolData symbol("XAA");
    Quote(symbol);
    symbol.m_prevClose = 0;
    OrderEntryFields fields;
    // The result is dropped on purpose; the call only records a state with no close and an empty
    // change, against which the next call is compared.
    fields.Stock(symbol);
    symbol.m_prevClose = 10.0;
    EXPECT_EQ(Dump(fields.Stock(symbol)), "1065=10 1067=0.5   (5%)/16711680 ");
}

TEST(OrderEntryFields, TheTickIsTakenWhenItChanges)
{
    OrderEntryFields fields;
    // A new object already holds tick 0, so taking 0 is no change.
    EXPECT_FALSE(fields.TakeTick(0));
    EXPECT_TRUE(fields.TakeTick(3));
    EXPECT_FALSE(fields.TakeTick(3));
    EXPECT_EQ(fields.GetTick(), 3);
    EXPECT_EQ(TickColour(1), kRiseColour);
    EXPECT_EQ(TickColour(4), kFallColour);
    EXPECT_EQ(TickColour(0), kFlatColour);
}
