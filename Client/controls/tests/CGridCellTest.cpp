/*
 * Checks how a grid cell stores its text, its seldom set values and its font, and how it falls
 * back on a default cell where nothing was set. Tests of the fallback take their cells from a
 * CGridCtrl, which links them to its default cells; tests of storage alone use a bare CGridCell.
 * Expected text sizes are measured through a CDC with the cell's own font selected, so they hold
 * for whatever font the machine has.
 */
#include "CGridCell.h"

#include "CDC.h"
#include "CFont.h"
#include "CGridCtrl.h"
#include "CGridDefaultCell.h"

#include <gtest/gtest.h>

#include <string>

using namespace controls;

TEST(CGridCell, NewCellLeavesEverythingToTheDefaultCellAndHasNoneWithoutAGrid)
{
    CGridCell cell;
    EXPECT_STREQ(cell.GetText(), "");
    EXPECT_EQ(cell.GetData(), 0);
    EXPECT_EQ(cell.GetImage(), -1);
    EXPECT_EQ(cell.GetTextColour(), CLR_DEFAULT);
    EXPECT_EQ(cell.GetBackColour(), CLR_DEFAULT);
    EXPECT_EQ(cell.GetState(), 0u);
    EXPECT_EQ(cell.GetFormat(), 0u);
    EXPECT_EQ(cell.GetMargin(), 0);
    EXPECT_EQ(cell.GetFont(), nullptr);
    EXPECT_TRUE(cell.IsDefaultFont());

    CGridCtrl grid(2, 2, 1, 1);
    // Of the 2 x 2 cells, (0, 1) lies in the fixed row only and (1, 1) in neither fixed part, so
    // they must find different default cells.
    CGridCellBase* heading = grid.GetCell(0, 1);
    CGridCellBase* normal = grid.GetCell(1, 1);
    EXPECT_EQ(heading->GetDefaultCell(), grid.GetDefaultCell(true, false));
    EXPECT_EQ(normal->GetMargin(), grid.GetDefaultCell(false, false)->GetMargin());
    EXPECT_EQ(normal->GetFont(), grid.GetDefaultCell(false, false)->GetFont());
}

TEST(CGridCell, KeepsTextsOfEveryLengthAlsoWhenGivenItsOwnTextBack)
{
    // Short texts are kept in the cell and long ones apart; 15 bytes is the longest kept in
    // the cell, and a cell handed a part of its own text must copy it before letting go.
    for (std::size_t length : {0u, 1u, 14u, 15u, 16u, 40u})
    {
        SCOPED_TRACE(length);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + i % 26);
        CGridCell cell;
        cell.SetText(text.c_str());
        EXPECT_EQ(cell.GetText(), text);
        cell.SetText(cell.GetText());
        EXPECT_EQ(cell.GetText(), text);
        if (length > 0)
        {
            // Dropping the first byte of 16 leaves 15, so this text moves from outside the cell
            // into it. An empty text is left out because the pointer would pass its terminator.
            cell.SetText(cell.GetText() + 1);
            EXPECT_EQ(cell.GetText(), text.substr(1));
        }
        // The string is a temporary that dies with this statement, so the next check passes only
        // if the cell made its own copy. At 30 bytes it also gives Reset a long text to drop in
        // each round.
        cell.SetText(std::string(30, 'x').c_str());
        EXPECT_EQ(cell.GetText(), std::string(30, 'x'));
        cell.Reset();
        EXPECT_STREQ(cell.GetText(), "");
    }
}

// Guards the copy of a short text, made in words that overlap as its length needs: every
// length kept in the cell comes back whole, also when taken from the cell's own long text,
// which the copy reads before letting it go.
TEST(CGridCell, KeepsEveryShortLengthAlsoWhenTakenFromItsOwnLongText)
{
    const std::string longText = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t length = 0; length <= 15; ++length)
    {
        SCOPED_TRACE(length);
        // Takes the tail, so length 3 gives "789" and length 0 gives an empty string.
        const std::string text = longText.substr(longText.size() - length);
        CGridCell cell;
        // Exactly 15 bytes, so bytes left over from it would show behind a shorter text.
        cell.SetText("previous text..");
        cell.SetText(text.c_str());
        EXPECT_EQ(cell.GetText(), text);
        cell.SetText(longText.c_str());
        // Points at the same tail inside the cell: for length 3 the offset is 36 - 3 = 33.
        cell.SetText(cell.GetText() + longText.size() - length);
        EXPECT_EQ(cell.GetText(), text);
    }
}

TEST(CGridCell, ValuesFewCellsSetComeBackAndResetClearsThem)
{
    CGridCtrl grid(2, 2, 1, 1);
    // The cast is unchecked and relies on the grid making its cells as CGridCell.
    auto* cell = static_cast<CGridCell*>(grid.GetCell(1, 1));
    // A copy, so the new weight does not reach the default cell's font.
    LOGFONT font = *grid.GetDefaultCell(false, false)->GetFont();
    font.lfWeight = 700;
    cell->SetImage(3);
    cell->SetMargin(7);
    cell->SetFont(&font);
    EXPECT_EQ(cell->GetImage(), 3);
    EXPECT_EQ(cell->GetMargin(), 7);
    ASSERT_NE(cell->GetFont(), nullptr);
    EXPECT_EQ(cell->GetFont()->lfWeight, 700);
    EXPECT_FALSE(cell->IsDefaultFont());
    cell->SetFont(nullptr);
    EXPECT_TRUE(cell->IsDefaultFont());
    EXPECT_EQ(cell->GetImage(), 3) << "dropping the font keeps the rest";
    cell->Reset();
    EXPECT_EQ(cell->GetImage(), -1);
    EXPECT_EQ(cell->GetMargin(), 0) << "no grid after a reset, so no default margin";
    EXPECT_FALSE(cell->IsEditing());
    EXPECT_EQ(cell->GetEditWnd(), nullptr);
}

TEST(CGridDefaultCell, IgnoresDataAndStateAndIsReadOnly)
{
    CGridDefaultCell def;
    def.SetData(5);
    def.SetState(kCellSelected);
    EXPECT_EQ(def.GetData(), 0);
    EXPECT_EQ(def.GetState(), kCellReadOnly);
    EXPECT_EQ(def.GetFormat(), DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    CDC screen;
    screen.SelectFont(def.GetFontObject());
    EXPECT_EQ(def.GetMargin(), screen.GetTextExtent(" ").cx);
    EXPECT_EQ(def.GetHeight(), screen.GetTextExtent(" XXXXXXXXXXXX ").cy * 5 / 4);
}

TEST(CGridCell, TextExtentAddsFourMarginsAcrossAndTwoDown)
{
    CGridCtrl grid(1, 1);
    CGridCellBase* cell = grid.GetCell(0, 0);
    cell->SetMargin(2);
    CDC dc;
    dc.SelectFont(cell->GetFontObject());
    CSize text = dc.GetTextExtent("Quantity");
    // With a margin of 2 that is 4 * 2 = 8 across and 2 * 2 = 4 down.
    EXPECT_EQ(cell->GetTextExtent("Quantity"), CSize(text.cx + 8, text.cy + 4));
}

struct TextHeightCase
{
    const char* name;
    unsigned format;
    // In tenths of a degree, as in LOGFONT, so 900 is a quarter turn.
    int escapement;
    const char* text;
};

class TextHeight : public ::testing::TestWithParam<TextHeightCase>
{
};

// The height new rows take from their heading, measured without the width where it can be.
TEST_P(TextHeight, IsTheHeightOfTheTextExtent)
{
    const TextHeightCase& c = GetParam();
    CGridCtrl grid(1, 1);
    CGridCellBase* cell = grid.GetCell(0, 0);
    cell->SetMargin(3);
    cell->SetFormat(c.format);
    LOGFONT font = *cell->GetFont();
    font.lfEscapement = c.escapement;
    // Every case gives the cell a font of its own, also where the escapement is 0.
    cell->SetFont(&font);
    EXPECT_EQ(cell->GetTextHeight(c.text), cell->GetTextExtent(c.text).cy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextHeight,
    ::testing::Values(TextHeightCase{"OneLine", DT_SINGLELINE, 0, "Quantity"},
                      TextHeightCase{"NoWordBreak", 0, 0, "two\nlines"},
                      TextHeightCase{"WordBreakOneLine", DT_WORDBREAK, 0, "Quantity"},
                      TextHeightCase{"WordBreakTwoLines", DT_WORDBREAK, 0, "two\nlines"},
                      TextHeightCase{"Vertical", DT_SINGLELINE, 900, "Quantity"},
                      TextHeightCase{"Empty", DT_SINGLELINE, 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CGridCell, CellsWithOwnFontsShareOneFontObjectHoldingTheLastAsked)
{
    CGridCell a;
    CGridCell b;
    LOGFONT fa = CFont::MessageLogFont();
    LOGFONT fb = fa;
    fb.lfWeight = FW_BOLD;
    a.SetFont(&fa);
    b.SetFont(&fb);
    const CFont* first = a.GetFontObject();
    const CFont* second = b.GetFontObject();
    // Both pointers name one object, so after the second call the first also shows the bold font.
    // A caller must finish with the font before asking another such cell for its own.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetLogFont().lfWeight, FW_BOLD);
}
