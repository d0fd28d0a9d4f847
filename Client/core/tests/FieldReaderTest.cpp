/*
 * Tests the rules that turn typed text into whole numbers, amounts, times, codes, symbols, prices
 * and ids, and the FieldReader that applies them to a form. A table runs each text through four
 * rules at once, so a text accepted by one can be seen refused by another. The remaining tests
 * take the rules with other shapes of result, then the reader, which stops at its first refusal
 * and keeps a message for the user. A recurring requirement is that refused text leaves the
 * caller's value as it was.
 */
#include "FieldReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using core::FieldReader;

// What each rule makes of one text: the value read, or "-" when refused.
struct FieldRow
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A std::string and not a char pointer, so that a text can hold a NUL byte inside.
    std::string text;
    const char* whole;  // 0 to 2147483647
    const char* signd;  // any 32-bit value
    const char* number; // -kMaxAmount to kMaxAmount
    const char* time;   // seconds of the day
};

class FieldTexts : public ::testing::TestWithParam<FieldRow>
{
};

// With min 0 this gives the row's whole column, and with the smallest 32-bit value its signd
// column. "-5" is refused by the first and read by the second.
std::string Whole(const std::string& text, std::int32_t min)
{
    std::int32_t value = 0;
    return core::ReadWhole(text, min, core::kMaxWhole, value) ? std::to_string(value) : "-";
}

std::string Number(const std::string& text)
{
    double value = 0;
    if (!core::ReadNumber(text, -core::kMaxAmount, core::kMaxAmount, value))
        return "-";
    // Ten significant digits are enough to show 9999999999 in full instead of with an exponent,
    // and trailing zeros are dropped, so 75.50 shows as 75.5.
    char out[40];
    std::snprintf(out, sizeof out, "%.10g", value);
    return out;
}

std::string Time(const std::string& text)
{
    // The result is seconds since midnight: 09:30:15 is 9 * 3600 + 30 * 60 + 15 = 34215.
    std::int32_t seconds = 0;
    return core::ReadTime(text, seconds) ? std::to_string(seconds) : "-";
}

} // namespace

// Each row is tried against all four readings, so a change that makes one rule more lenient shows
// up even for texts meant for another.
TEST_P(FieldTexts, ReadOrRefuseTheText)
{
    const FieldRow& row = GetParam();
    EXPECT_EQ(Whole(row.text, 0), row.whole);
    EXPECT_EQ(Whole(row.text, std::numeric_limits<std::int32_t>::min()), row.signd);
    EXPECT_EQ(Number(row.text), row.number);
    EXPECT_EQ(Time(row.text), row.time);
}

// The rows sit on both sides of each limit: 2147483647 is a whole number and 2147483648 only an
// amount, 23:59:59 is the last time and 24:00 is refused. A time needs a colon, so "555" is a
// number but no time. Blanks around a text are dropped, while anything left over behind the value
// refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldTexts,
    ::testing::Values(FieldRow{"Empty", "", "-", "-", "-", "-"},
                      FieldRow{"Blanks", "   ", "-", "-", "-", "-"},
                      FieldRow{"Letters", "abc", "-", "-", "-", "-"},
                      FieldRow{"TrailingLetter", "12x", "-", "-", "-", "-"},
                      FieldRow{"DecimalComma", "75,50", "-", "-", "-", "-"},
                      FieldRow{"NotANumber", "nan", "-", "-", "-", "-"},
                      FieldRow{"Infinity", "inf", "-", "-", "-", "-"},
                      FieldRow{"MinusInfinity", "-inf", "-", "-", "-", "-"},
                      FieldRow{"HugeExponent", "1e999", "-", "-", "-", "-"},
                      FieldRow{"ElevenDigits", "99999999999", "-", "-", "-", "-"},
                      FieldRow{"Negative", "-5", "-", "-5", "-5", "-"},
                      FieldRow{"BlanksAround", " 42\t", "42", "42", "42", "-"},
                      FieldRow{"Plus", "+7", "7", "7", "7", "-"},
                      FieldRow{"Decimal", "75.50", "-", "-", "75.5", "-"},
                      FieldRow{"Exponent", "1e3", "-", "-", "1000", "-"},
                      FieldRow{"Hex", "0x10", "-", "-", "-", "-"},
                      FieldRow{"IntMax", "2147483647", "2147483647", "2147483647", "2147483647",
                               "-"},
                      FieldRow{"PastIntMax", "2147483648", "-", "-", "2147483648", "-"},
                      FieldRow{"LargestAmount", "9999999999", "-", "-", "9999999999", "-"},
                      FieldRow{"NulInside", std::string("12\0x", 4), "-", "-", "-", "-"},
                      FieldRow{"HoursMinutes", "9:30", "-", "-", "-", "34200"},
                      FieldRow{"HoursMinutesSeconds", "09:30:15", "-", "-", "-", "34215"},
                      FieldRow{"ShownZeroTime", "0:0:0", "-", "-", "-", "0"},
                      FieldRow{"LastSecond", " 23:59:59 ", "-", "-", "-", "86399"},
                      FieldRow{"PastTheDay", "25:99:99", "-", "-", "-", "-"},
                      FieldRow{"Hour24", "24:00", "-", "-", "-", "-"},
                      FieldRow{"Minute60", "9:60", "-", "-", "-", "-"},
                      FieldRow{"DigitsOnly", "555", "555", "555", "555", "-"},
                      FieldRow{"NegativeTime", "-9:00:00", "-", "-", "-", "-"},
                      FieldRow{"ThreeDigitHour", "123:00", "-", "-", "-", "-"},
                      FieldRow{"TrailingColon", "9:30:", "-", "-", "-", "-"},
                      FieldRow{"TrailingTextAfterTime", "9:30:5x", "-", "-", "-", "-"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FieldRules, NumbersIgnoreTheProcessLocale)
{
    // The German locale writes decimals with a comma, which would change what strtod accepts. It
    // may not be installed, in which case setlocale returns null and another locale is used.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!previous)
        previous = std::setlocale(LC_NUMERIC, "C.UTF-8");
    double value = 0;
    EXPECT_TRUE(core::ReadNumber("75.5", 0, 100, value));
    EXPECT_EQ(value, 75.5);
    EXPECT_FALSE(core::ReadNumber("75,5", 0, 100, value));
    // The locale belongs to the whole process, so it is put back to the one a program starts with
    // before other tests run.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(FieldRules, CodesAndSymbolsHaveNoBlanksOrCommasAndFitTheirField)
{
    std::string code;
    // Blanks at the ends are dropped and the case is kept. The 9 is the largest length, which the
    // 11 letters of TOOLONGCODE exceed.
    EXPECT_TRUE(core::ReadCode("  Acc.1 ", 9, code));
    EXPECT_EQ(code, "Acc.1");
    for (const char* bad : {"", "  ", "A B", "A,B", "TOOLONGCODE", "A\tB", "A\x7F"})
        EXPECT_FALSE(core::ReadCode(bad, 9, code)) << bad;
    std::string symbol;
    // Unlike a code, a symbol is turned into capitals.
    EXPECT_TRUE(core::ReadSymbol("xac", 19, symbol));
    EXPECT_EQ(symbol, "XAC");
    EXPECT_FALSE(core::ReadSymbol("A B,C", 19, symbol));
    EXPECT_EQ(symbol, "XAC") << "a refused symbol leaves the value alone";
}

TEST(FieldReader, KeepsTheFirstRefusalNamingItsField)
{
    FieldReader read;
    std::int32_t shares = 7;
    double loss = 0;
    std::int32_t start = 0;
    EXPECT_TRUE(read.Number("MaxLoss", "1500.25", loss));
    EXPECT_FALSE(read.Whole("MaxShare", "99999999999", shares));
    // The text is a valid time, but the refusal of MaxShare before it makes this read return false
    // without touching start.
    EXPECT_FALSE(read.Time("StartTime", "9:30", start)) << "reads stop at the first refusal";
    EXPECT_EQ(shares, 7);
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Refusal(), "MaxShare: a whole number from 0 to 2147483647");

    // Pairs a read that must fail with the exact message it must leave. Each pair gets a fresh
    // reader, since a reader that has refused once keeps its first message.
    const std::pair<std::function<bool(FieldReader&)>, const char*> refusals[] = {
        {[](FieldReader& r) {
             double v;
             // The limits in the message are the ones passed in, so the lower limit 0.00001
             // appears as 1e-05.
             return r.Number("Price", "inf", v, 0.00001);
         },
         "Price: a number from 1e-05 to 9999999999"},
        {[](FieldReader& r) {
             double v;
             return r.Number("Adj", "abc", v, -core::kMaxAmount);
         },
         "Adj: a number from -9999999999 to 9999999999"},
        {[](FieldReader& r) {
             std::int32_t v;
             // A message passed by the caller replaces the built one entirely, without the field
             // name in front.
             return r.Whole("Share", "0", v, 1, core::kMaxWhole, "Invalid share");
         },
         "Invalid share"},
        {[](FieldReader& r) {
             std::int32_t v;
             return r.Time("StopTime", "26:40", v);
         },
         "StopTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
        {[](FieldReader& r) {
             std::string v;
             return r.Symbol("Symbol", "A B", v, 19);
         },
         "Symbol: a symbol of 1 to 19 characters, without blanks or commas"},
        {[](FieldReader& r) {
             std::string v;
             return r.Code("Short", "", v, 4);
         },
         "Short: 1 to 4 characters, without blanks or commas"},
        {[](FieldReader& r) { return r.Check(false, "Short: BR1 is already used"); },
         "Short: BR1 is already used"},
        {[](FieldReader& r) {
             double v;
             return r.Price("Price", "12x", v);
         },
         "Price: a price from 0 to 9999999999"},
    };
    for (const auto& [refuse, message] : refusals)
    {
        FieldReader reader;
        EXPECT_FALSE(refuse(reader));
        EXPECT_EQ(reader.Refusal(), message);
    }
}

TEST(FieldRules, CommaListsAndIdsAreWholeNumbersOrNothing)
{
    int v[4] = {};
    // Four numbers are asked for, so the text behind the fourth comma is not looked at. In
    // "1,2,3,4x" the x belongs to the fourth number and refuses the list.
    EXPECT_TRUE(core::ReadWholeList("10,-20,30,40,rest", v, 4));
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{10, -20, 30, 40}));
    for (const char* bad : {"10,20,30", "10,20,x,40", "99999999999,1,2,3", "1,2,3,4x"})
        EXPECT_FALSE(core::ReadWholeList(bad, v, 4)) << bad;
    // An id has no separate success result: 0 stands for refused text.
    EXPECT_EQ(core::ReadId("10234"), 10234);
    for (const char* bad : {"", "12x", "-5", "ID"})
        EXPECT_EQ(core::ReadId(bad), 0) << bad;
}

TEST(FieldRules, PricesAreDecimalsOrWholeNumbersWithAFraction)
{
    // The sign covers the whole number and its fraction together: "-12 1/2" is -(12 + 0.5) =
    // -12.5, and "-0 1/16" keeps its sign although the whole part is zero.
    const std::pair<const char*, double> prices[] = {{"12.5", 12.5},        {"12 1/16", 12.0625},
                                                     {" +12\t1/4 ", 12.25}, {"-0 1/16", -0.0625},
                                                     {"-12 1/2", -12.5},    {"0", 0}};
    for (const auto& [text, price] : prices)
    {
        double value = 99;
        EXPECT_TRUE(core::ReadPrice(text, -100, 100, value)) << text;
        EXPECT_EQ(value, price) << text;
    }
    // A fraction needs a whole number before it, so "12/16" is refused. The last two texts are
    // well formed but lie outside -100 to 100.
    for (const char* bad :
         {"", "12/16", "12 1/0", "12 1/2x", "12 /2", "12 1 /2", "--1 1/2", "1e999 1/2", "12x",
          "75,50", "nan", "inf", "1 -1/2", "1 1/-2", "101", "-101 1/2"})
    {
        double value = 7;
        EXPECT_FALSE(core::ReadPrice(bad, -100, 100, value)) << bad;
        EXPECT_EQ(value, 7) << "a refused price leaves the value alone: " << bad;
    }
    double none = 7;
    // A blank text is accepted here and sets the value to 0, where ReadPrice would refuse it and
    // leave the 7.
    EXPECT_TRUE(core::ReadPriceOrNone("  ", 0, 100, none));
    EXPECT_EQ(none, 0);
}
