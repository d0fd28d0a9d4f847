#include "ChartGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using platform::ChartGeometry;

struct SplitCase
{
    const char* name;
    int width;
    int leftWanted;
    int leftMin;
    int rightWanted;
    int left;
    int right;
};

class HeaderSplit : public ::testing::TestWithParam<SplitCase>
{
};

// Guards against the chart's own text and its quote drawn over each other in a narrow chart.
TEST_P(HeaderSplit, NeverOverlapsTheTwoTexts)
{
    const SplitCase& c = GetParam();
    const ChartGeometry::HeaderSplit split =
        ChartGeometry::SplitHeader(c.width, c.leftWanted, c.leftMin, c.rightWanted, 10);
    EXPECT_EQ(split.left, c.left);
    EXPECT_EQ(split.right, c.right);
    EXPECT_LE(split.left + (split.right > 0 ? 10 + split.right : 0), std::max(c.width, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderSplit,
    ::testing::Values(SplitCase{"BothFit", 600, 300, 80, 200, 390, 200},
                      SplitCase{"NoQuote", 600, 700, 80, 0, 600, 0},
                      // The bar's values are elided; the name and the whole quote stay.
                      SplitCase{"BarValuesGiveWay", 400, 300, 80, 200, 190, 200},
                      // Not even the name fits beside the quote: the quote is cut instead.
                      SplitCase{"QuoteGivesWayToTheName", 250, 300, 80, 200, 80, 160},
                      SplitCase{"OnlyTheNameFits", 85, 300, 80, 200, 85, 0},
                      SplitCase{"NoWidth", -4, 300, 80, 200, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
