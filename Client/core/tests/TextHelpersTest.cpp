/*
 * Checks the text helpers, the font description and the compact option code on literal inputs.
 * Each case compares both the return value and what was written into the caller's buffers, since
 * several parsers report failure or a count through one and the data through the other. The inputs
 * sit mostly at the edges: blanks, overflow, too many fields and codes cut short.
 */
#include "TextHelpers.h"

#include "FontDesc.h"
#include "OptionCode.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TextHelpers, TrimSplitSpreadAndSignedInts)
{
    char text[] = " \t a b \r\n";
    EXPECT_STREQ(TrimStr(text), "a b");
    EXPECT_EQ(Trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(Trimmed(" \r\n"), "");
    char out[8];
    // Takes the first five characters, "AB" and three blanks, and then drops the blanks; "xyz" is
    // never reached.
    CopyTrimRight(out, "AB   xyz", 5);
    EXPECT_STREQ(out, "AB");

    // Letters are skipped and later digits still count, so "-12a3" gives -123. A minus after a
    // nonzero value is not taken as a sign, but after a leading 0 it is.
    EXPECT_EQ(ParseSignedInt("-12a3"), -123);
    EXPECT_EQ(ParseSignedInt("12-3"), 12);
    EXPECT_EQ(ParseSignedInt("0-5"), -5);
    // atoi's reading, held to the int range.
    EXPECT_EQ(AtoiC(" -42abc"), -42);
    EXPECT_EQ(AtoiC("5Min"), 5);
    EXPECT_EQ(AtoiC("x5"), 0);
    EXPECT_EQ(AtoiC("99999999999"), 2147483647);
    EXPECT_EQ(AtoiC("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(AtoiC(nullptr), 0);

    char list[] = "a,b,c,d";
    char* parts[3];
    // The count goes in as the room in parts and comes out as the number filled. The last part
    // keeps the unsplit rest, separators included.
    int count = 3;
    SplitInPlace(list, ',', parts, count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(parts[0], "a");
    EXPECT_STREQ(parts[2], "c,d");

    char spread[16];
    EXPECT_STREQ(SpreadChars("ABC", spread), "A B C");
}

TEST(TextHelpers, IntListsRoundTripAndStayInsideTheArray)
{
    int values[] = {1, -20, 300};
    char text[64];
    EXPECT_STREQ(IntListToStr(values, 3, text), "1,-20,300,");
    int back[3] = {};
    EXPECT_EQ(StrToIntList(text, back, 3), 3);
    EXPECT_EQ(back[1], -20);
    // More fields than room: the rest is left unread, not written past the array.
    int two[2] = {};
    EXPECT_EQ(StrToIntList("5,6,7,8", two, 2), 2);
    EXPECT_EQ(two[1], 6);
    EXPECT_EQ(StrToIntList("", two, 2), 0);
}

TEST(FontDesc, ParsesTheDefaultAndRefusesShortSpecs)
{
    FontDesc font{};
    // An empty spec succeeds with the default font. A spec that is too short returns 0 but has
    // already overwritten the name and height, so the font is not left as it was.
    EXPECT_EQ(ParseFontDesc(font, ""), 1);
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(ParseFontDesc(font, "Tahoma,-12"), 0);
    EXPECT_STREQ(font.faceName, "Tahoma");
    EXPECT_EQ(font.height, -12);

    // The last number does not survive the round trip: 5 goes in and 0 comes out.
    ASSERT_EQ(ParseFontDesc(font, "Courier New,-13,0,700,1,0,5"), 1);
    char text[100];
    FormatFontDesc(font, text, sizeof text);
    EXPECT_STREQ(text, "Courier New,-13,0,700,1,0,0");
}

TEST(OptionCode, BuildsAndParsesTheCompactCode)
{
    char code[32];
    // After '+' and the root, '^' stands for side 1 and '*' for side 0. Year, month and day take
    // one character each, 0-9 and then A-Z for 10 to 35, with the year counted from 2010: '0',
    // 'B', 'K' is 2010-11-20. 2045 is 35, or 'Z', so 2046 does not fit.
    ASSERT_EQ(BuildOptionCode(code, sizeof code, "IBM", 1, 2010, 11, 20, 105), 1);
    EXPECT_STREQ(code, "+IBM^0BK105");
    ASSERT_EQ(BuildOptionCode(code, sizeof code, "QQ", 0, 2045, 9, 31, 12.5), 1);
    EXPECT_STREQ(code, "+QQ*Z9V12.5");
    EXPECT_EQ(BuildOptionCode(code, sizeof code, "QQ", 0, 2046, 9, 31, 12.5), 0);

    char root[8];
    int side = -1, year = 0, month = 0, day = 0;
    double strike = 0;
    ASSERT_EQ(ParseOptionCode("+IBM^0BK105", root, sizeof root, side, year, month, day, strike), 1);
    EXPECT_STREQ(root, "IBM");
    EXPECT_EQ(side, 1);
    EXPECT_EQ(year, 2010);
    EXPECT_EQ(month, 11);
    EXPECT_EQ(day, 20);
    EXPECT_EQ(strike, 105);
    EXPECT_TRUE(IsOptionSymbol("+X"));
    EXPECT_FALSE(IsOptionSymbol("X"));
}

// Guards against reading past the end of short codes and writing past the root buffer.
TEST(OptionCode, RefusesShortMalformedOrOversizedCodes)
{
    // Room for three letters and the terminator: "IBM" fits, "LONGROOT" does not.
    char root[4];
    int side = 0, year = 0, month = 0, day = 0;
    double strike = 0;
    // Besides the cut-off codes, 'D' is month 13, the second '0' in "0B0" is day 0, and the month
    // letter 'b' is lower case.
    for (const char* code : {"IBM^0BK1", "+IBM", "+IBM^", "+IBM^0B", "+IBM^0DK1", "+IBM^0B0",
                             "+LONGROOT^0BK1", "+A^0b11"})
        EXPECT_EQ(ParseOptionCode(code, root, sizeof root, side, year, month, day, strike), 0)
            << code;
    // A code may end after the day: 'A' is 10, so the year is 2020, and the strike reads as 0.
    EXPECT_EQ(ParseOptionCode("+A*A11", root, sizeof root, side, year, month, day, strike), 1);
    EXPECT_EQ(year, 2020);
    EXPECT_EQ(strike, 0);
}
