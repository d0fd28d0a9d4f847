// What a news window decides without a widget: its filters, caption and montage symbol, the
// spacing of its queries, its story document and spoken text, its looks in the configuration
// and its desktop block.
#include "CSystem.h"
#include "NewsBlock.h"
#include "NewsFilter.h"
#include "NewsModelFixture.h"
#include "NewsSettings.h"
#include "NewsStory.h"
#include "NewsThrottle.h"

#include <cstring>

namespace {

using newstest::Bytes;
using NewsLooks = newstest::NewsFixture;

// Sets just the two fields that the filter rows vary. The symbols text must fit the item's array,
// since strcpy does not check.
st_News Item(const char* symbols, int category)
{
    st_News item;
    std::strcpy(item.symbols, symbols);
    item.category = category;
    return item;
}

// One filter setting (symbol, category) against one item (symbols, itemCategory), with the verdict
// expected.
struct FilterRow
{
    const char* name;
    const char* symbol;
    int category;
    const char* symbols;
    int itemCategory;
    bool passes;
};

class NewsFilterPasses : public ::testing::TestWithParam<FilterRow>
{
};

// The caption is compared whole, so its trailing blank and dashes count.
struct CaptionRow
{
    const char* name;
    const char* symbol;
    int category;
    const char* caption;
};

class NewsCaption : public ::testing::TestWithParam<CaptionRow>
{
};

struct StoryRow
{
    const char* name;
    const char* body;
    const char* shown; // the text inside <pre>
};

class NewsStoryHtml : public ::testing::TestWithParam<StoryRow>
{
};

// Web addresses are links (the window's rule also takes https and mailto).
bool IsWebAddress(std::string_view address)
{
    // Passed to NewsStory::Html as the rule that decides whether a full story address becomes a
    // link. An address it refuses stays plain text.
    return address.starts_with("http://");
}

// Finds the end of the opening pre tag, whatever its style attribute says, and returns what stands
// before the closing tag. A story's own "</pre>" cannot end the cut early as long as the body is
// escaped, which is what the rows check.
std::string Pre(const std::string& html)
{
    const std::size_t open = html.find('>', html.find("<pre"));
    return html.substr(open + 1, html.find("</pre>") - open - 1);
}

} // namespace

TEST_P(NewsFilterPasses, OnCategoryAndSymbolText)
{
    // Both conditions have to hold for an item to pass. An empty symbol or a category of 0
    // switches its own condition off.
    const FilterRow& row = GetParam();
    NewsFilter filter;
    filter.SetSymbol(row.symbol);
    filter.category = row.category;
    EXPECT_EQ(filter.Passes(Item(row.symbols, row.itemCategory)), row.passes);
}

// The symbol is matched as a case-sensitive piece of the item's symbol text, not as a list entry:
// "IBM" passes "IBMX", while "ibm" does not pass "IBM".
INSTANTIATE_TEST_SUITE_P(
    Filters, NewsFilterPasses,
    ::testing::Values(FilterRow{"EmptyPassesAll", "", 0, "IBM", 5, true},
                      FilterRow{"SymbolInTheList", "MSFT", 0, "IBM,MSFT", 5, true},
                      FilterRow{"SymbolAsPartOfAnother", "IBM", 0, "IBMX", 5, true},
                      FilterRow{"SymbolCaseMatters", "ibm", 0, "IBM", 5, false},
                      FilterRow{"OtherCategory", "", 9, "IBM", 10, false},
                      FilterRow{"BothMatch", "IBM", 10, "IBM", 10, true},
                      FilterRow{"SymbolMatchesCategoryNot", "IBM", 9, "IBM", 10, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(NewsCaption, NamesSymbolAndCategory)
{
    NewsFilter filter;
    filter.SetSymbol(GetParam().symbol);
    filter.category = GetParam().category;
    EXPECT_EQ(filter.Caption(), GetParam().caption);
}

// The caption is "News ", then the symbol with "--" if there is one, then the category's name.
// Category 19 has no name and adds nothing, so it reads like category 0.
INSTANTIATE_TEST_SUITE_P(Captions, NewsCaption,
                         ::testing::Values(CaptionRow{"Nothing", "", 0, "News "},
                                           CaptionRow{"CategoryOnly", "", 10, "News Downgrade"},
                                           CaptionRow{"UnknownCategory", "", 19, "News "},
                                           CaptionRow{"SymbolOnly", "IBM", 0, "News IBM--"},
                                           CaptionRow{"Both", "IBM", 2, "News IBM--Top Story"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(NewsFilter, KeepsTwentyNineCharactersOfASymbol)
{
    NewsFilter filter;
    // 35 characters go in and 29 stay. With the terminator they fill the 30 bytes that NewsBlock
    // gives the symbol, from offset 8 to 38.
    filter.SetSymbol(std::string(35, 'A').c_str());
    EXPECT_EQ(std::string(filter.symbol), std::string(29, 'A'));
}

TEST(NewsFilter, PicksTheMontageSymbolBeforeTheFirstComma)
{
    // Blanks around the text are trimmed and the part before the first comma is taken. A list that
    // starts with a comma gives an empty symbol, not the next entry.
    EXPECT_EQ(NewsFilter::MontageSymbol("ABC,DEF"), "ABC");
    EXPECT_EQ(NewsFilter::MontageSymbol("  XYZ  "), "XYZ");
    EXPECT_EQ(NewsFilter::MontageSymbol(",ABC"), "");
    EXPECT_EQ(NewsFilter::MontageSymbol(" ,ABC"), "") << "trimmed first";
    EXPECT_EQ(NewsFilter::MontageSymbol(""), "");
}

// Times are passed in, so no real waiting is needed. The query at 50 starts a spacing of 3000: at
// 3050 exactly 3000 have passed and the query is still refused, at 3051 it may go. RetryDue only
// answers and does not use up the turn, as TryQuery succeeds at the same 3051. That query restarts
// the spacing, so 3052 is refused.
TEST(NewsThrottle, SpacesQueriesAndRetriesOnceTheSpacingPassed)
{
    NewsThrottle throttle;
    EXPECT_FALSE(throttle.RetryDue(50)) << "nothing asked yet";
    EXPECT_TRUE(throttle.TryQuery(50)) << "the first query goes at once";
    EXPECT_FALSE(throttle.TryQuery(3050));
    EXPECT_FALSE(throttle.RetryDue(3050));
    EXPECT_TRUE(throttle.RetryDue(3051));
    EXPECT_TRUE(throttle.TryQuery(3051));
    EXPECT_FALSE(throttle.TryQuery(3052));
}

// Markup characters and quotes in the body come out as entities, and entities already in it are
// escaped again, so "&amp;" shows as "&amp;amp;". "\r\n" becomes "\n", and control characters are
// dropped except for the tab. The only tag that may appear inside the text is the link made for an
// accepted full story address.
TEST_P(NewsStoryHtml, ShowsServerTextOnlyAsText)
{
    const std::string html = NewsStory::Html(GetParam().body, NewsSettings{}, &IsWebAddress);
    EXPECT_EQ(Pre(html), GetParam().shown);
    // Searches the whole document, not just the part Pre cuts out, so a tag that landed outside
    // the pre element would be caught too.
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// Regression rows: stories were rendered as HTML, so their markup, images and links (local
// files included) took effect, and the "full story" address was navigated to.
INSTANTIATE_TEST_SUITE_P(
    Stories, NewsStoryHtml,
    ::testing::Values(
        StoryRow{"PlainText", "Shares rose.\r\nVolume was high.", "Shares rose.\nVolume was high."},
        StoryRow{"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        StoryRow{"ImageOfALocalFile", "<img src=\"file:///etc/passwd\">",
                 "&lt;img src=&quot;file:///etc/passwd&quot;&gt;"},
        StoryRow{"LinkToALocalFile", "<a href='/etc/hosts'>x</a> &amp;",
                 "&lt;a href=&#39;/etc/hosts&#39;&gt;x&lt;/a&gt; &amp;amp;"},
        StoryRow{"FullStoryAddressBecomesALink",
                 "Read more. please view full story at: http://news.example/a?b=1&c=2\r\nEnd",
                 "Read more. please view full story at: <a "
                 "href=\"http://news.example/a?b=1&amp;c=2\">http://news.example/a?b=1&amp;c=2</"
                 "a>\nEnd"},
        StoryRow{"FullStoryAddressTheRuleRefuses", "please view full story at: file:///etc/passwd",
                 "please view full story at: file:///etc/passwd"},
        StoryRow{"MarkerWithoutAnAddress",
                 "please view full story at:", "please view full story at:"},
        StoryRow{"ControlCharactersDropped", "a\x01\x1b[31mb\tc", "a[31mb\tc"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NewsStory, AppliesTheStoryColoursAndFont)
{
    NewsSettings looks;
    // Colours hold red in the lowest byte, the reverse of HTML: 0x0000FF becomes #ff0000 and
    // 0x102030 becomes #302010.
    looks.storyText = 0x0000FF;
    looks.storyBack = 0x102030;
    // The font text is split at commas: height -14 gives 14px, 700 the weight and 1 italic. The
    // quote and angle brackets are removed from the name, leaving Courierx, since they could
    // otherwise end the quoted family name or the tag.
    looks.storyFont = "Courier'<x>,-14,0,700,1,0,0";
    const std::string html = NewsStory::Html("x", looks, &IsWebAddress);
    EXPECT_EQ(html, "<body bgcolor=\"#302010\"><pre "
                    "style=\"white-space:pre-wrap;color:#ff0000;font-family:'Courierx';"
                    "font-size:14px;font-weight:700;font-style:italic;\">x</pre></body>");
    // Line ends and blanks after the marker are skipped, and the address stops at the next blank,
    // so "/c d" yields "/c".
    EXPECT_EQ(NewsStory::FullStoryAddress("at please view full story at:\r\n http://a.b/c d"),
              "http://a.b/c");
    EXPECT_EQ(NewsStory::FullStoryAddress("no marker"), "");
}

TEST(NewsStory, ReadsAloudWithoutTheVendorsLeadInAndFooter)
{
    // The footer and everything behind it are cut, so "more" is not spoken. The blank after the
    // lead-in and the line end before the footer remain.
    const std::string body =
        std::string(NewsStory::kLeadIn) + " Shares rose.\r\n" + NewsStory::kFooter + "\r\nmore";
    EXPECT_EQ(NewsStory::SpeechText(body.c_str()), " Shares rose.\r\n");
    EXPECT_EQ(NewsStory::SpeechText("Shares (Tidings) - rose."), "Shares (Tidings) - rose.")
        << "the lead-in only where the story starts with it";
    EXPECT_EQ(NewsStory::SpeechText(""), "");
}

TEST_F(NewsLooks, ComeFromAndGoToTheNewsSection)
{
    NewsSettings looks;
    looks.Load();
    EXPECT_EQ(looks, NewsSettings{}) << "defaults without entries";

    // COLOR lists headline back, new text, read text, story back and story text in that order.
    // Three values are given here, so the last two stay at what the first Load left.
    GetSystem().WriteCfgStr("NEWS", "COLOR", "1,2,3");
    looks.Load();
    EXPECT_EQ(looks.headlineBack, 1u);
    EXPECT_EQ(looks.newText, 2u);
    EXPECT_EQ(looks.readText, 3u);
    EXPECT_EQ(looks.storyBack, 0xFFFFFFu) << "missing values keep the defaults";
    EXPECT_EQ(looks.storyText, 0u);

    looks.storyBack = 4;
    // The largest unsigned 32-bit value, which a signed conversion on the way out or in would not
    // carry through.
    looks.storyText = 4294967295u;
    looks.gridFont = "Arial,-12,0,400,0,0,0";
    // Longer than a font text may be: 60 characters are saved and 49 come back.
    looks.storyFont = std::string(60, 'f');
    looks.Save();
    EXPECT_STREQ(GetSystem().ReadCfgStr("NEWS", "COLOR"), "1,2,3,4,4294967295");
    EXPECT_STREQ(GetSystem().ReadCfgStr("NEWS", "GRIDFONT"), "Arial,-12,0,400,0,0,0");
    // A fresh object, so what it holds can only come from the defaults or the saved entries.
    NewsSettings again;
    again.Load();
    EXPECT_EQ(again.storyText, 4294967295u);
    EXPECT_EQ(again.storyFont, std::string(49, 'f'));
}

TEST(NewsBlock, MatchesItsGoldenBytesAndReadsBack)
{
    NewsBlock block;
    block.filter.SetSymbol("IBM");
    block.filter.category = 10;
    block.widths = {10, 100};
    block.looks.headlineBack = 0x01020304;
    block.looks.gridFont = "Arial";
    char buffer[200];
    // 174 bytes are 8 of header, 30 of symbol, 4 of category, 4 of column count, 8 for two widths,
    // 20 for five colours and 100 for the fonts. One byte less and Write returns 0 rather than a
    // partial block.
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 174u);
    EXPECT_EQ(block.Write(buffer, 173), 0u) << "does not fit";

    // Numbers are little-endian. The symbol starts at 8 and is padded with zeros up to 38, where
    // the category begins.
    Bytes expected = {100, 0, 0, 0, 100, 0, 0, 0, 'I', 'B', 'M'};
    expected.resize(38);
    // Read text comes before new text here, the opposite of their order in the COLOR entry. The
    // two orders have to be kept apart, or saved desktops would swap the colours.
    for (std::uint8_t b : std::initializer_list<std::uint8_t>{
             10,   0,    0,    0,   2,  0, 0, 0, 10, 0, 0, 0, 100, 0, 0, 0, // category, widths
             4,    3,    2,    1,                                           // headline back
             0x80, 0x80, 0x80, 0,                                           // read text
             0,    0,    0xFF, 0,                                           // new text
             0,    0,    0,    0,                                           // story text
             0xFF, 0xFF, 0xFF, 0,                                           // story back
             'A',  'r',  'i',  'a', 'l'})
        expected.push_back(b);
    expected.resize(174);
    EXPECT_EQ(Bytes(buffer, buffer + 174), expected);

    NewsBlock read;
    EXPECT_EQ(read.Read(buffer, 174), 174u);
    EXPECT_EQ(read.filter, block.filter);
    EXPECT_EQ(read.widths, block.widths);
    EXPECT_TRUE(read.hasLooks);
    EXPECT_EQ(read.looks, block.looks);
}

// Five widths make the block 186 bytes: 46 up to and including the column count, 20 of widths and
// 120 of looks. Read returns how many bytes it used, so size - 120 is 66, the end of the widths.
TEST(NewsBlock, TakesWhatAShortOrHostileBlockHolds)
{
    NewsBlock block;
    block.filter.SetSymbol("MSFT");
    block.widths = {10, 20, 30, 40, 50};
    char buffer[200];
    const std::size_t size = block.Write(buffer, sizeof buffer);

    NewsBlock read;
    EXPECT_EQ(read.Read(buffer, size - 120), size - 120) << "ends after the widths";
    EXPECT_EQ(read.widths, block.widths);
    EXPECT_FALSE(read.hasLooks);
    // With one byte of the looks missing, none of them are taken and the 120 bytes are not counted
    // as used.
    EXPECT_EQ(read.Read(buffer, size - 1), size - 120) << "the looks are all there or not";
    EXPECT_FALSE(read.hasLooks);
    // The column count occupies bytes 42 to 45, so at least 46 bytes are needed for any result.
    EXPECT_EQ(read.Read(buffer, 45), 0u) << "the column count missing";

    // Regression: the column count was believed, and widths were read past the block.
    for (std::int32_t count : {6, 1000000, -1, 0x7FFFFFFF})
    {
        // Overwrites the count in place while offering 20 bytes of widths. Six columns would need
        // 24, -1 is no count, and 0x7FFFFFFF times 4 overflows 32 bits. Each time Read stops right
        // after the count at 46, keeps the symbol and leaves no widths, although the same object
        // held five before.
        std::memcpy(buffer + 42, &count, 4);
        EXPECT_EQ(read.Read(buffer, 46 + 20), 46u) << count;
        EXPECT_TRUE(read.widths.empty()) << count;
        EXPECT_FALSE(read.hasLooks) << count;
        EXPECT_STREQ(read.filter.symbol, "MSFT") << count;
    }
}
