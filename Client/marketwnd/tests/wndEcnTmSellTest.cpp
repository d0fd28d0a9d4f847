// The venue time and sale window: its subscription, execution rows and their colours, the
// cut to 200 rows, the settings dialog and the desktop block.
#include "wndEcnTmSell.h"

#include "CEcnTmSellDlg.h"
#include "CFontSample.h"
#include "CGridCtrl.h"
#include "TmSaleFixture.h"

#include <QCheckBox>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using tmsaletest::TmSaleFixture;

// Shared helpers for the window tests. Executions enter through the event bus rather than by
// calling AddExe, so the window's own symbol filter runs in these tests too.
class EcnTimeSale : public TmSaleFixture
{
protected:
    static wndEcnTmSell* MakeWindow(const char* symbol = "IBM")
    {
        auto* wnd = new wndEcnTmSell;
        wnd->show();
        wnd->SetSymbol(symbol);
        return wnd;
    }
    static void Exe(const char* symbol, int book, int flags, double price = 10.5, int shares = 250)
    {
        // The fixed time lets a test work out the expected time text with the same server clock,
        // whatever the zone.
        FireEcnExe(GetSymbol(symbol, 1), static_cast<uint8_t>(book), static_cast<uint8_t>(flags),
                   price, shares, 1700000000);
    }
    // Joins the row's cells with a bar after each column, so one comparison covers the texts and
    // their order. An empty cell still leaves its bar, as in "|10.5|250|" for a book without a
    // name.
    static std::string Row(wndEcnTmSell* wnd, int row)
    {
        std::string text;
        for (int column = 0; column < wndEcnTmSell::kColumns; ++column)
            text += wnd->GetGrid()->GetItemText(row, column) + "|";
        return text;
    }
};

// One case: the book and flags go in, and the rest is what the row must show. ecnBack is the
// background of the book cell, text the colour of the side.
struct ExeRow
{
    const char* name;
    int book;
    int flags;
    const char* ecn;
    const char* side;
    uint32_t ecnBack;
    uint32_t text;
};

class ExecutionRows : public EcnTimeSale, public ::testing::WithParamInterface<ExeRow>
{
};

TEST_P(ExecutionRows, NameTheBookAndTheSideInTheirColours)
{
    wndEcnTmSell* wnd = MakeWindow();
    const ExeRow& row = GetParam();
    Exe("IBM", row.book, row.flags);
    CGridCtrl* grid = wnd->GetGrid();
    // Row 0 is the heading, so the first execution stands in row 1.
    EXPECT_EQ(Row(wnd, 1), std::string(row.ecn) + "|10.5|250|" +
                               GetSystem().GetServerClock().FmtTime(1700000000) + "|" + row.side +
                               "|");
    EXPECT_EQ(grid->GetItemBkColour(1, wndEcnTmSell::kColEcn), row.ecnBack);
    // The book colour belongs to the first column alone; the price cell keeps the plain
    // background.
    EXPECT_EQ(grid->GetItemBkColour(1, wndEcnTmSell::kColPrice), 0xFFFFFFu);
    EXPECT_EQ(grid->GetCell(1, wndEcnTmSell::kColSide)->GetTextColour(), row.text);
}

// Colours as 0x00BBGGRR: ISLD (200,200,128), INCA (128,200,200), BRUT (200,128,200),
// ARCA (128,255,255); executions at the ask blue, at the bid red.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecutionRows,
    ::testing::Values(ExeRow{"IsldBid", 1, 0, "ISB", "B", 0x80C8C8, 0x0000FF},
                      ExeRow{"IncaHiddenAsk", 2, 3, "INB", "Sh", 0xC8C880, 0xFF0000},
                      ExeRow{"Brut", 3, 1, "BUB", "S", 0xC880C8, 0xFF0000},
                      ExeRow{"Arca", 4, 2, "ACB", "Bh", 0xFFFF80, 0x0000FF},
                      ExeRow{"OpenBookOnTheBackground", 5, 0, "OPB", "B", 0xFFFFFF, 0x0000FF},
                      ExeRow{"UnknownBookIsEmpty", 6, 0, "", "B", 0xFFFFFF, 0x0000FF}),
    [](const auto& row) { return std::string(row.param.name); });

// Checks both sides of the cut. The row count includes the heading, so 210 executions make 211
// rows and nothing is dropped yet.
TEST_F(EcnTimeSale, NewestOnTopAndCutToTwoHundredRows)
{
    wndEcnTmSell* wnd = MakeWindow();
    // The record shows a subscription as plus, symbol and the number given to SubscribeSymbol.
    EXPECT_EQ(quotes.Take(), "+IBM/6");
    EXPECT_EQ(wnd->windowTitle(), "EcnTmSell IBM");
    Exe("MSFT", 1, 0);
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 1) << "another symbol's execution";
    for (int i = 1; i <= 210; ++i)
        Exe("IBM", 1, 0, i);
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 211);
    EXPECT_EQ(wnd->GetGrid()->GetItemText(1, wndEcnTmSell::kColPrice), "210");
    EXPECT_EQ(wnd->GetGrid()->GetItemText(210, wndEcnTmSell::kColPrice), "1");
    // This insert finds 211 rows, which is more than 210, so the grid is cut to 200. The 199 rows
    // left run from price 211 down to 211 - 198 = 13.
    Exe("IBM", 1, 0, 211);
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 200) << "199 executions below the heading";
    EXPECT_EQ(wnd->GetGrid()->GetItemText(1, wndEcnTmSell::kColPrice), "211");
    EXPECT_EQ(wnd->GetGrid()->GetItemText(199, wndEcnTmSell::kColPrice), "13");

    wnd->SetSymbol("MSFT");
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 1);
    // The old symbol must be released before the new one is taken; leaving it subscribed would
    // show here as a missing minus entry.
    EXPECT_EQ(quotes.Take(), "-IBM/6 +MSFT/6");
    wnd->close();
    EXPECT_EQ(quotes.Take(), "-MSFT/6");
}

TEST_F(EcnTimeSale, TheDialogRewritesTheSharesAndColoursButNotTheBookColour)
{
    wndEcnTmSell* wnd = MakeWindow();
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<CEcnTmSellDlg*>(d);
        dialog.GetStyleCheck(EcnTmSellSettings::kShare100)->setChecked(true);
        dialog.GetStyleCheck(EcnTmSellSettings::kHorzLines)->setChecked(true);
        dialog.TakeValues();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_EQ(wnd->GetGrid()->GetGridLines(), 1);
    Exe("IBM", 1, 1);
    // 250 shares shown in hundreds give "2": the remainder is dropped, not rounded.
    EXPECT_EQ(wnd->GetGrid()->GetItemText(1, wndEcnTmSell::kColShares), "2");

    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<CEcnTmSellDlg*>(d);
        // The second dialog must open with what the first one saved, which proves that OnConfig
        // stored the settings and passes them in.
        EXPECT_TRUE(dialog.GetStyleCheck(EcnTmSellSettings::kShare100)->isChecked());
        dialog.GetStyleCheck(EcnTmSellSettings::kShare100)->setChecked(false);
        dialog.GetSample(CEcnTmSellDlg::IDC_COLOUR_FIRST + EcnTmSellSettings::kBackground)
            ->SetBkColor(0x101010);
        dialog.GetSample(CEcnTmSellDlg::IDC_COLOUR_FIRST + EcnTmSellSettings::kExeAtAsk)
            ->SetBkColor(0x00FF00);
        dialog.TakeValues();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    CGridCtrl* grid = wnd->GetGrid();
    // The full count returns, not 200, because the row keeps the raw share count beside its text.
    EXPECT_EQ(grid->GetItemText(1, wndEcnTmSell::kColShares), "250");
    // Restyling paints the background over all columns, and the book colour is set just when a row
    // is inserted, so the older ISLD cell now has the new background.
    EXPECT_EQ(grid->GetItemBkColour(1, wndEcnTmSell::kColEcn), 0x101010u);
    // Flags 1 is an execution at the ask, so the existing row takes the new ask colour from its
    // stored flags.
    EXPECT_EQ(grid->GetCell(1, wndEcnTmSell::kColShares)->GetTextColour(), 0x00FF00u);

    prompts.AnswerModal(IDCANCEL, [](void* d) {
        static_cast<CEcnTmSellDlg*>(d)
            ->GetStyleCheck(EcnTmSellSettings::kShare100)
            ->setChecked(true);
    });
    // A cancelled dialog returns before the settings are copied, so the ticked box has no effect
    // on the rows.
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_EQ(grid->GetItemText(1, wndEcnTmSell::kColShares), "250");
}

class EcnTimeSaleDesktop : public EcnTimeSale
{
protected:
    // The window's own part, written by hand: widths, flags, font and colours.
    static std::string OwnBlock(const char* symbol, int columns, const char* font = "Arial")
    {
        // The symbol fills a fixed field of 20 bytes padded with zeros. The width count therefore
        // starts at offset 20 of this part, which the test of damaged blocks relies on.
        std::string out(20, '\0');
        std::memcpy(out.data(), symbol, std::strlen(symbol));
        platform::LeAppender w(out);
        w.I32(columns);
        for (int i = 0; i < columns; ++i)
            w.I32(40 + i);
        w.I32(EcnTmSellSettings::kShare100);
        w.Text(font);
        // White background, blue for the ask, red for the bid, then the book colours of ISLD,
        // INCA, BRUT and ARCA. Seven values of four bytes make the last 28 bytes of the block.
        for (int colour : {0xFFFFFF, 0xFF0000, 0x0000FF, 0x80C8C8, 0xC8C880, 0xC880C8, 0xFFFF80})
            w.I32(colour);
        return out;
    }
};

// Compares the saved bytes with a block built by hand, so a mistake shared by the writer and the
// reader cannot hide. A round trip through a desktop then checks the reading side.
TEST_F(EcnTimeSaleDesktop, TheBlockCarriesWidthsStyleFontAndColoursInTheirOrder)
{
    MakeFrame();
    wndEcnTmSell* wnd = MakeWindow();
    // A different width per column, 40 to 44, makes swapped or shifted columns visible.
    for (int column = 0; column < wndEcnTmSell::kColumns; ++column)
        wnd->GetGrid()->SetColumnWidth(column, 40 + column);
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<CEcnTmSellDlg*>(d);
        dialog.GetStyleCheck(EcnTmSellSettings::kShare100)->setChecked(true);
        dialog.GetSample(CEcnTmSellDlg::IDC_FONT)->SetFontDesc("Arial");
        dialog.TakeValues();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    char block[500];
    const std::string own = OwnBlock("IBM", 5);
    // For IBM with five columns and "Arial" the own part is 20 + 4 + 20 + 4 + 6 + 28 = 82 bytes,
    // placed directly after the base layout.
    ASSERT_EQ(wnd->SaveLayout(block, sizeof block),
              CWndFrm::kLayoutSize + static_cast<int>(own.size()));
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, own.size()), own);

    AppDesktop desktop;
    std::string written;
    wnd->CreateWnd(wndEcnTmSell::kIconId, false);
    desktop.WriteDesktop(written);
    // The first window must be gone before loading, or the search below could find it instead of
    // the restored one.
    delete wnd->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    ASSERT_EQ(Windows<wndEcnTmSell>().size(), 1u);
    wndEcnTmSell* back = Windows<wndEcnTmSell>().front();
    EXPECT_EQ(back->GetSymbol(), "IBM");
    EXPECT_EQ(back->GetGrid()->GetColumnWidth(4), 44);
    EXPECT_EQ(back->GetSettings().flags, EcnTmSellSettings::kShare100);
    EXPECT_EQ(back->GetSettings().font, "Arial");
}

// Feeds damaged blocks between good ones and checks how far loading gets: windows made before the
// bad block stay, and a refused block makes none.
TEST_F(EcnTimeSaleDesktop, HostileBlocksLoseNothingAlreadyLoaded)
{
    MakeFrame();
    AppDesktop desktop;
    const std::string base = BaseLayout(wndEcnTmSell::kIconId, 2);
    std::string huge = base + OwnBlock("IBM", 2);
    const int32_t count = 0x7FFFFFFF;
    // Overwrites the width count, right after the 20 symbol bytes, with the largest positive
    // value, far more widths than the block holds.
    std::memcpy(huge.data() + CWndFrm::kLayoutSize + 20, &count, 4);
    const std::string good = base + OwnBlock("IBM", 9); // more widths than columns
    // Cuts 29 bytes: the 28 of the colours and the zero that ends the font name, so the name runs
    // up to the end of the block.
    const std::string noTerminator = good.substr(0, good.size() - 29);
    desktop.LoadDesktop(Desktop({{"wndEcnTmSell", good},
                                 {"wndEcnTmSell", base + OwnBlock("MSFT", 0)},
                                 {"wndEcnTmSell", huge},
                                 {"wndEcnTmSell", good}}));
    // The first two blocks load. The third is refused with one message and ends the load, so the
    // good fourth block makes no third window.
    EXPECT_EQ(Windows<wndEcnTmSell>().size(), 2u);
    EXPECT_EQ(Messages().size(), 1u);
    desktop.LoadDesktop(Desktop({{"wndEcnTmSell", noTerminator}}));
    EXPECT_EQ(Windows<wndEcnTmSell>().size(), 2u);
    EXPECT_EQ(Messages().size(), 2u);
    // Both survivors carry the flags of their blocks, so nine widths or none do not shift the
    // fields that follow.
    for (wndEcnTmSell* wnd : Windows<wndEcnTmSell>())
        EXPECT_EQ(wnd->GetSettings().flags, EcnTmSellSettings::kShare100);
}

} // namespace
