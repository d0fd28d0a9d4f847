/*
 * Checks the ways CTokenizer splits a text: typed tokens, quoted tokens, fields, lines and reading
 * up to stop characters. The tokenizer works on the caller's own buffer and moves forward through
 * it, so each call continues where the last one ended.
 */
#include "CTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins tokens as [text]type up to and including kEnd, so one comparison covers texts, types and
// order.
std::string Tokens(std::string text, bool quoted)
{
    CTokenizer tokenizer(text.data());
    std::string out;
    std::string token;
    for (;;)
    {
        int type = quoted ? tokenizer.NextTokenQuoted(token) : tokenizer.NextToken(token);
        out += "[" + token + "]" + std::to_string(type);
        if (type == CTokenizer::kEnd)
            return out;
    }
}

} // namespace

TEST(Tokenizer, NextTokenTypesWordsNumbersAndSymbols)
{
    EXPECT_EQ(Tokens("AB12 3.5,x", false), "[AB12]1[3.5]2[,]3[x]1[]0");
    EXPECT_EQ(Tokens("  \"q\\", false), "[\"]3[q]1[\\]3[]0");
    EXPECT_EQ(Tokens("", false), "[]0");
}

TEST(Tokenizer, NextTokenQuotedKeepsQuotedTextAndEscapes)
{
    EXPECT_EQ(Tokens("say \"a b\" x", true), "[say]1[a b]4[x]1[]0");
    EXPECT_EQ(Tokens("\"a\\\"b\"", true), "[a\"b]4[]0");
    EXPECT_EQ(Tokens("ab\"cd\"", true), "[ab]1[cd]4[]0");
    // The escaped space joins both parts into one word.
    EXPECT_EQ(Tokens("1.5 a\\ b", true), "[1.5]2[a b]1[]0");
    EXPECT_EQ(Tokens("\"open", true), "[open]4[]0");
}

// Cutting writes into text, so it must be writable and outlive the returned pointers. An empty
// field gives "", the end nullptr.
TEST(Tokenizer, FieldsAndLinesAreCutInPlace)
{
    std::string text = "a,,b\r\nc\rd";
    CTokenizer fields(text.data());
    EXPECT_STREQ(fields.NextField(','), "a");
    EXPECT_STREQ(fields.NextField(','), "");
    EXPECT_STREQ(fields.NextField(','), "b\r\nc\rd");
    EXPECT_EQ(fields.NextField(','), nullptr);

    text = "one\r\ntwo\rthree";
    CTokenizer lines(text.data());
    EXPECT_STREQ(lines.NextLine(), "one");
    EXPECT_STREQ(lines.NextLine(), "two");
    EXPECT_STREQ(lines.NextLine(), "three");
    EXPECT_EQ(lines.NextLine(), nullptr);
}

TEST(Tokenizer, ReadToStopsAtStopCharactersAndHonoursEscapes)
{
    std::string text = "a\\;b;c";
    CTokenizer tokenizer(text.data());
    std::string out;
    EXPECT_EQ(tokenizer.ReadTo(out, ";"), 1);
    EXPECT_EQ(out, "a;b");
    EXPECT_EQ(tokenizer.ReadTo(out, nullptr), 1);
    EXPECT_EQ(out, "c");
    EXPECT_EQ(tokenizer.ReadTo(out, ";"), 0);
    // All 6 characters are consumed, the backslash included.
    EXPECT_EQ(tokenizer.GetPosition(), 6);
}
