/*
 * Checks the account filter of the risk window, which is kept as a text with one account name a
 * line. The table feeds raw text to Parse; the file test sends names through Save and Load and
 * looks at the bytes in between.
 */
#include "RiskAccFilter.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct FilterCase
{
    const char* name;
    std::string text;
    std::vector<std::string> names;
};

class RiskAccFilterParse : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(RiskAccFilterParse, TakesTheFirstTokenOfEachLine)
{
    EXPECT_EQ(RiskAccFilter::Parse(GetParam().text), GetParam().names);
}

// Blank, tab, colon and hash all separate. Those in front of a name are skipped and the next one
// ends it, so "  ACC1:comment here" gives "ACC1". A line of separators alone gives no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskAccFilterParse,
    ::testing::Values(FilterCase{"CrLf", "ACC1001\r\nACC2001\r\n", {"ACC1001", "ACC2001"}},
                      FilterCase{"LfAndNoEnd", "ACC1001\nACC2001", {"ACC1001", "ACC2001"}},
                      FilterCase{"HashIsASeparator", "#ACC\r\n", {"ACC"}},
                      FilterCase{"RestOfLineIgnored", "  ACC1:comment here\tx\r\n", {"ACC1"}},
                      FilterCase{"SeparatorsOnly", " \t:#\r\n\r\n\n", {}},
                      // A long line stays one line: its tail must not become a name of its own.
                      FilterCase{"LongLineIsOneLine",
                                 std::string(1200, ' ') + "ACC9\r\n" + "ACC1 " +
                                     std::string(1000, 'x') + "ACC2\r\n",
                                 {"ACC9", "ACC1"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RiskAccFilterFile, RoundTripsThroughTheConfigurationFolder)
{
    platform::TempFolder temp;
    // Must come before Load and Save, which find the file through the configuration folder.
    GetSystem().SetConfigFolder(temp.Path().c_str());
    // No file has been saved yet, and that reads as an empty filter.
    EXPECT_TRUE(RiskAccFilter::Load().empty());
    ASSERT_TRUE(RiskAccFilter::Save({"ACC2001", "ACC1002"}));
    // Opened as binary so that the CR LF line ends reach the check untranslated.
    std::ifstream file(GetSystem().GetPath(0, "RiskAccFilter.txt"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ACC2001\r\nACC1002\r\n");
    // The names come back in the order they were saved, not sorted.
    EXPECT_EQ(RiskAccFilter::Load(), (std::vector<std::string>{"ACC2001", "ACC1002"}));
}

} // namespace
