/*
 * Pins down the text forms of prices, money, counts and addresses, and the reading of typed prices
 * back into numbers. Fixed examples cover the special forms, such as binary fractions, blanks for
 * non-finite values and zeros without a sign. Larger sets, partly random with fixed seeds, are
 * compared with what snprintf writes for the same value. Most functions write into a buffer
 * supplied by the caller, which the tests size with kNumTextSize.
 */
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One case for PriceToStr: a price and the exact text expected. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct PriceRow
{
    const char* name;
    double price;
    const char* text;
};

class PriceToStrRows : public ::testing::TestWithParam<PriceRow>
{
};

} // namespace

TEST_P(PriceToStrRows, WritesTheTraderText)
{
    char buffer[kNumTextSize];
    EXPECT_STREQ(PriceToStr(GetParam().price, buffer), GetParam().text);
}

// The fraction counted in 256ths picks the form. For 12.0625 that is 16, a whole number but no
// multiple of 32, so it reads "12 1/16". For 12.5 it is 128, a multiple of 32, and for 12.1 it is
// 25.6, so both stay decimal. A negative price below one keeps its sign on the zero whole part.
INSTANTIATE_TEST_SUITE_P(
    Prices, PriceToStrRows,
    ::testing::Values(PriceRow{"Half", 12.5, "12.5"}, PriceRow{"Sixteenth", 12.0625, "12 1/16"},
                      PriceRow{"TwoFiftySixth", 12.00390625, "12 1/256"},
                      PriceRow{"Decimal", 12.1, "12.1"}, PriceRow{"Tiny", 0.0000001, "0"},
                      PriceRow{"Whole", 7, "7"}, PriceRow{"NegativeWhole", -7, "-7"},
                      PriceRow{"NegativeFraction", -12.0625, "-12 1/16"},
                      PriceRow{"NegativeBelowOne", -0.0625, "-0 1/16"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StrToPrice, ReadsFractionsDecimalsAndRefusesTrailingText)
{
    EXPECT_EQ(StrToPrice("12 1/16"), 12.0625);
    EXPECT_EQ(StrToPrice("12.5"), 12.5);
    EXPECT_EQ(StrToPrice(" 12.5 "), 12.5);
    EXPECT_EQ(StrToPrice("12.5x"), kBadPrice);
    // A fraction needs a whole part and a gap before it; a bare "12/16" is refused.
    EXPECT_EQ(StrToPrice("12/16"), kBadPrice);
    // Text that does not begin with a number reads as 0, like empty text, and not as kBadPrice.
    EXPECT_EQ(StrToPrice("abc"), 0);
    EXPECT_EQ(StrToPrice(""), 0);
    // A zero denominator gives kBadPrice instead of a division result.
    EXPECT_EQ(StrToPrice("1 1/0"), kBadPrice);
}

// Fault guarded: a fraction's trailing text, or a whole part past 32 bits, was read as far as it
// went.
TEST(StrToPrice, RefusesFractionsWithMoreOrLessThanAFraction)
{
    // Covers a value too large for a double, text after the fraction, a whole part past 32 bits,
    // signs inside the fraction, and a missing gap.
    for (const char* text :
         {"1e999", "12 1/16x", "12 1/16 5", "99999999999 1/2", "12 -1/16", "12 1/-16", "121/16"})
        EXPECT_EQ(StrToPrice(text), kBadPrice) << text;
    EXPECT_EQ(StrToPrice("+12 1/2"), 12.5);
    EXPECT_EQ(StrToPrice(" 12\t1/4 "), 12.25);
}

// Guards the sign of negative fractions: it applies to the whole value, both ways.
TEST(StrToPrice, NegativeFractionsRoundTripThroughPriceToStr)
{
    char buffer[kNumTextSize];
    // -0.0625 is the critical case: it is written "-0 1/16", and an integer whole part of -0 would
    // lose the sign. The values are exact in binary, so they can be compared for equality.
    for (double price : {-12.0625, -0.0625, -3.00390625, 5.5, -5.5})
        EXPECT_EQ(StrToPrice(PriceToStr(price, buffer)), price) << buffer;
}

TEST(NumberFormat, IgnoresTheProcessLocale)
{
    // German number rules use a decimal comma, which would break both reading and writing if the
    // process locale were consulted. setlocale returns null when that locale is not installed, and
    // the test then goes on with C.UTF-8.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!previous)
        previous = std::setlocale(LC_NUMERIC, "C.UTF-8");
    char buffer[kNumTextSize];
    EXPECT_EQ(StrToPrice("12.5"), 12.5);
    EXPECT_STREQ(PriceToStr(12.1, buffer), "12.1");
    FmtDecimals(buffer, 1.25, 2);
    EXPECT_STREQ(buffer, "1.25");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberFormat, IntegersDecimalsAndAddresses)
{
    char buffer[kNumTextSize];
    EXPECT_STREQ(IntToStrComma(-1234567, buffer), "-1,234,567");
    EXPECT_STREQ(IntToStrComma(1000, buffer), "1,000");
    EXPECT_STREQ(IntToStrComma(999, buffer), "999");
    // Zero is written as an empty text, not as "0".
    EXPECT_STREQ(IntToStrComma(0, buffer), "");
    // The smallest int has no positive counterpart, so simply negating it would overflow. It is
    // spelled as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_STREQ(IntToStrComma(-2147483647 - 1, buffer), "-2,147,483,648");

    // The return value is the length of the text written.
    EXPECT_EQ(FmtDecimals(buffer, 1.23456, 2), 4);
    EXPECT_STREQ(buffer, "1.23");
    // Zero decimals does not round to a whole number here: 1.5 keeps its digit.
    EXPECT_STREQ(FmtDecimalsS(1.5, 0), "1.5");
    EXPECT_STREQ(FmtDecimalsS(2, 5), "2.00000");

    EXPECT_EQ(DoubleToCStr(12.5), "12.5");
    EXPECT_EQ(DoubleToCStr(3), "3");
    char zeros[] = "120";
    // Without a decimal point the trailing zero is part of the number and has to stay.
    EXPECT_STREQ(StripZeros(zeros), "120");

    // The lowest byte comes first: 0x7F is 127. A null buffer yields an empty text.
    EXPECT_STREQ(IpToStr(0x0100007F, buffer), "127.0.0.1");
    EXPECT_STREQ(IpToStr(0x0100007F, nullptr), "");
}

TEST(NumberFormat, FiguresThatAreNotFiniteShowBlank)
{
    // guards "-nan" and "inf" in the money and price columns of the trading windows
    char buffer[kNumTextSize];
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    {
        EXPECT_EQ(core::FormatMoney(value), "");
        EXPECT_EQ(core::FormatDouble(value, 'g', 6), "");
        EXPECT_EQ(DoubleToCStr(value), "");
        EXPECT_STREQ(PriceToStr(value, buffer), "");
        EXPECT_STREQ(FmtDecimalsS(value, 2), "");
    }
    EXPECT_EQ(core::FormatMoney(-1234.565), "-1234.57");
    EXPECT_EQ(core::FormatMoney(0.5, 3), "0.500");
}

// The short form of "%.15g" for typed prices: every whole number of ten-thousandths below 1e9
// reads as printf writes it; anything else is left to the general conversion.
TEST(NumberFormat, ShortPricesReadAsPrintfWritesThem)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(106);
    std::vector<long long> wholes = {0,       1,         9,         10,       99,       100,
                                     9999,    10000,     10001,     123456,   99999999, 999999999,
                                     1000000, 500000000, 314159265, 271828182};
    for (int i = 0; i < 2000; ++i)
        wholes.push_back(static_cast<long long>(random() % 1000000000));
    const double scales[] = {1, 10, 100, 1000, 10000};
    for (long long whole : wholes)
    {
        // Dividing by up to 10000 gives at most four decimals: 123456 becomes 12.3456 at the last
        // scale.
        for (double scale : scales)
        {
            for (double value : {whole / scale, -(whole / scale)})
            {
                // Negating 0 gives -0.0, which FormatG15Short turns down, as the second list below
                // checks.
                if (value == 0 && std::signbit(value))
                    continue;
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.15g", value);
                char text[kNumTextSize];
                const char* end = core::FormatG15Short(value, text);
                ASSERT_NE(end, nullptr) << expected;
                // The text is taken up to the returned end pointer, so the comparison does not
                // rely on a terminator.
                EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), expected);
            }
        }
    }
    char text[kNumTextSize];
    // Values outside the short form return null: 1e9 is the first one too large, 0.00015 is one
    // and a half ten-thousandths, and 0.1 + 0.2 differs from 0.3 in its last bits.
    for (double value :
         {1e9, -1e9, 1e-5, 0.00015, 0.1 + 0.2, 1.0 / 3, -0.0, 1e300,
          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(core::FormatG15Short(value, text), nullptr) << value;
}

// Decimal prices are written as "%.10g" writes them, also past ten significant digits.
TEST(NumberFormat, DecimalPricesAreWrittenAsPrintfsTenDigits)
{
    std::mt19937_64 random(1006);
    const double scales[] = {10, 100, 1000, 10000};
    std::vector<double> values = {0.0001,      0.5,         12.25,       999999999.9999,
                                  123456.7891, 1234567.891, 12345678.12, 0.1 + 0.2,
                                  1.0 / 3,     3e9 + 0.5,   1.0 / 1024};
    for (int i = 0; i < 4000; ++i)
    {
        // Up to ten significant digits, and up to thirteen.
        const unsigned long long range = i % 3 ? 10000000000ULL : 10000000000000ULL;
        const double value = static_cast<double>(random() % range) / scales[i % 4];
        values.push_back(i % 2 ? value : -value);
    }
    for (double value : values)
    {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.10g", value);
        char text[kNumTextSize];
        const double whole = std::trunc(value);
        const double f = std::fabs(value - whole) * 256;
        // Exact eighths and finer binary fractions are written as fractions ("12 1/16").
        if (f != std::floor(f) || std::fabs(value) > 2e9 || std::fmod(f, 32) == 0)
        {
            EXPECT_STREQ(PriceToStr(value, text), std::fabs(value) < 0.000001 ? "0" : expected);
        }
    }
}

// The montage's message line writes its bid and ask as "%g" wrote them.
TEST(NumberFormat, ShortFormIsPrintfsG)
{
    // Six significant digits is the default of "%g", so 1234567 becomes 1.23457e+06 in both.
    for (double value :
         {10.0, 10.01, 0.0625, 123456.0, 1234567.0, 0.00001234, -3.5, 99.99999, 1e21, 12 + 1.0 / 3})
    {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%g", value);
        EXPECT_EQ(core::FormatDouble(value, 'g', 6), printed);
    }
}

// guards "-0.00" of a loss that rounds away, and "-0" in the position windows
TEST(NumberFormat, AZeroHasNoSign)
{
    EXPECT_EQ(core::FormatMoney(-0.0), "0.00");
    EXPECT_EQ(core::FormatMoney(-0.004), "0.00");
    // The sign depends on the rounded digits: -0.005 keeps it at three places, while -0.004 above
    // rounds to zero at two and loses it.
    EXPECT_EQ(core::FormatMoney(-0.005, 3), "-0.005");
    EXPECT_EQ(core::FormatDouble(-0.0, 'g', 6), "0");
    EXPECT_EQ(core::FormatDouble(-0.0004, 'f', 3), "0.000");
    EXPECT_EQ(DoubleToCStr(-0.0000001), "0");
    EXPECT_STREQ(FmtDecimalsS(-0.001, 2), "0.00");
}

TEST(FmtChange, WritesDifferenceAndPercentByMode)
{
    char buffer[kNumTextSize];
    // Mode 3 writes the difference with the percentage, 2 the percentage alone, 1 the difference
    // alone. From 20 to 21 is 1, or 5% of 20. The return value is the direction of the change.
    EXPECT_EQ(FmtChange(20, 21, 3, buffer), 1);
    EXPECT_STREQ(buffer, "1(5%)");
    EXPECT_EQ(FmtChange(20, 19.9, 2, buffer), -1);
    EXPECT_STREQ(buffer, "-0.5%");
    EXPECT_EQ(FmtChange(20, 19.9, 1, buffer), -1);
    EXPECT_STREQ(buffer, "-0.1");
    // A fall that rounds away shows a zero, never "-0".
    EXPECT_EQ(FmtChange(94.7, 94.6996, 3, buffer), -1);
    EXPECT_STREQ(buffer, "0(0%)");
    // With a starting price of 0 the result is 0 and the text empty, even in mode 1, which needs
    // no percentage.
    EXPECT_EQ(FmtChange(0, 5, 1, buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FmtChange(20, 20, 9, buffer), 0);
    EXPECT_STREQ(buffer, "");
}
