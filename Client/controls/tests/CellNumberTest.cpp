/*
 * Checks, row by row, how ClassifyCellText sorts a cell's text into number, non-finite or neither.
 * Each row holds a test name, the text and the expected figure, and one parameterised test runs
 * them all.
 */
#include "CellNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace controls;

namespace {

struct FigureCase
{
    const char* name;
    const char* text;
    CellFigure figure;
};

class CellFigures : public ::testing::TestWithParam<FigureCase>
{
};

TEST_P(CellFigures, AreToldFromWords)
{
    EXPECT_EQ(ClassifyCellText(GetParam().text), GetParam().figure) << GetParam().text;
}

// Signs, brackets, currency, times, dates and fractions still count as numbers. The non-finite
// words must be whole: "inf" and "INFINITY" match in any of the cases tried, while "infinit" and
// "info" are plain words. A lone dash, an empty text and a null pointer are no figure either. The
// names become test name suffixes, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, CellFigures,
    ::testing::Values(FigureCase{"Money", "614,085.00", CellFigure::kNumber},
                      FigureCase{"Change", "-0.12   (-0.5%)", CellFigure::kNumber},
                      FigureCase{"Negative", "(1,234.50)", CellFigure::kNumber},
                      FigureCase{"Dollars", "$12.25", CellFigure::kNumber},
                      FigureCase{"Time", "09:31:02", CellFigure::kNumber},
                      FigureCase{"Date", "01/01/70", CellFigure::kNumber},
                      FigureCase{"Fraction", "12 1/4", CellFigure::kNumber},
                      FigureCase{"NotANumber", "nan", CellFigure::kNonFinite},
                      FigureCase{"MinusInfinity", "-inf", CellFigure::kNonFinite},
                      FigureCase{"NonFiniteChange", "nan   (NaN%)", CellFigure::kNonFinite},
                      FigureCase{"UpperInfinity", "-INFINITY", CellFigure::kNonFinite},
                      FigureCase{"CutInfinity", "infinit", CellFigure::kNone},
                      FigureCase{"Account", "ACC1001", CellFigure::kNone},
                      FigureCase{"WordWithInf", "info", CellFigure::kNone},
                      FigureCase{"Empty", "", CellFigure::kNone},
                      FigureCase{"Dash", "-", CellFigure::kNone},
                      FigureCase{"Null", nullptr, CellFigure::kNone}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
