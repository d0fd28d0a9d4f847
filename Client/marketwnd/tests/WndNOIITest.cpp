// The NOII list: items from channel 24 into rows by symbol and lines of "NOIIData.txt", the
// configuration command and the desktop block.
#include "WndNOII.h"

#include "CGridCtrl.h"
#include "EventBuses.h"
#include "EventLogList.h"
#include "MarketWndFixture.h"

#include <sys/stat.h>

namespace {

using marketwndtest::MarketWndFixture;

// Drives a real NOII window through the event bus: an item is written into the symbol's stored
// record and fired, and the tests then compare the grid as text through Rows, or the log in the
// temporary configuration folder through File.
class NoiiWindow : public MarketWndFixture
{
protected:
    WndNOII* MakeWindow()
    {
        // Created without a parent, so the base fixture's destructor deletes it along with the
        // other registered top-level windows.
        auto* wnd = new WndNOII;
        wnd->resize(700, 200);
        wnd->show();
        QApplication::processEvents();
        return wnd;
    }
    // An item as the NOII handler stores it and tells the channel.
    static void Item(const char* symbol, double reference, double nearPrice, int64_t imbalance,
                     char variation = ' ')
    {
        CSymbolData* q = GetSymbol(symbol, 1);
        // Derived from the near price so that each item carries three distinct prices: a near
        // price of 10.05 gives 10.55 here, and a swapped column or log field would show.
        q->m_noiiPrices[0] = nearPrice + 0.5;
        q->m_noiiPrices[1] = nearPrice;
        q->m_noiiPrices[2] = reference;
        q->m_noiiShares = 5000;
        q->m_imbalance = imbalance;
        // The side follows the sign of the imbalance: -700 gives S, while zero counts as B.
        q->m_noiiFlags[0] = imbalance < 0 ? 'S' : 'B';
        q->m_noiiFlags[1] = 'C';
        q->m_noiiFlags[2] = variation;
        // Fired only after the whole record is filled, since the event carries just the pointer to
        // it.
        FireEvent(EvNOII, q, 0);
    }
    static std::string Rows(WndNOII* wnd)
    {
        CGridCtrl* grid = wnd->GetGrid();
        std::string text;
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            // The last column, Time, is left out because its text depends on the local zone. The
            // nine others end in a line break after column 8.
            for (int column = 0; column < grid->GetColumnCount() - 1; ++column)
                text += grid->GetItemText(row, column) + (column < 8 ? "," : "\n");
        }
        return text;
    }
    std::string File() const { return platform::ReadWholeFile(temp / "NOIIData.txt"); }
};

TEST_F(NoiiWindow, ItemsFillARowPerSymbolAlsoAfterASort)
{
    WndNOII* wnd = MakeWindow();
    EXPECT_EQ(wnd->windowTitle(), WndNOII::kCaption);
    Item("IBM", 10.00, 10.05, 20000);
    Item("MSFT", 30, 29.9, -700);
    Item("IBM", 10.00, 10.10, 25000);
    // The second IBM item overwrites the first one's row, so 25000 replaces 20000. The last figure
    // is the distance between reference and near price without its sign: 30 and 29.9 give 0.1.
    EXPECT_EQ(Rows(wnd), "IBM,B,25000,5000,10,10.1,10.6,C,0.1\n"
                         "MSFT,S,-700,5000,30,29.9,30.4,C,0.1\n");
    EXPECT_EQ(wnd->GetAddedRows(), 2);
    // Worked out at run time so the test holds in any zone. The fixed clock and the server's
    // 15:00:00 differ even in their seconds, so a window showing server time would fail.
    const std::tm local = platform::LocalTime(kNow);
    char shown[16];
    std::strftime(shown, sizeof shown, "%H:%M:%S", &local);
    EXPECT_EQ(wnd->GetGrid()->GetItemText(1, wnd->FindColumn("Time")), shown) << "local time";
    EXPECT_EQ(wnd->FindColumn("Variation"), -1);

    // Ascending order puts MSFT's -700 above IBM's 25000, swapping the rows. Items that relied on
    // a remembered row number would now land in the other symbol's row.
    wnd->GetGrid()->SortItems(wnd->FindColumn("ImblShares"), true);
    Item("MSFT", 30, 29.95, -800);
    Item("IBM", 10.00, 10.05, 1);
    EXPECT_EQ(Rows(wnd), "MSFT,S,-800,5000,30,29.95,30.45,C,0.05\n"
                         "IBM,B,1,5000,10,10.05,10.55,C,0.05\n");
    Grab(wnd, "-noii");
}

TEST_F(NoiiWindow, EveryItemIsLoggedWithItsPriceVariationIndicator)
{
    // The old file ends in a line without a line break; the first new item has to close that line,
    // or it would be glued to TORN:1.
    platform::WriteWholeFile(temp / "NOIIData.txt", "OLD:1:1:1:1:1:B:C:L\r\nTORN:1");
    WndNOII* wnd = MakeWindow();
    Item("IBM", 10.00, 10.05, 20000, 'A');
    // Same figures again: the grid would keep one row, but the log gets a second line, with the
    // zero indicator written as a space.
    Item("IBM", 10.00, 10.05, 20000, '\0');
    EXPECT_EQ(File(), "OLD:1:1:1:1:1:B:C:L\r\nTORN:1\r\n"
                      "IBM:10:10.05:10.55:5000:20000:B:C:A\r\n"
                      "IBM:10:10.05:10.55:5000:20000:B:C: \r\n");
    for (int column = 0; column < wnd->GetGrid()->GetColumnCount(); ++column)
        EXPECT_NE(wnd->GetGrid()->GetItemText(1, column), "A") << "shown in the file only";
}

// Fault: the log file was opened in whatever folder the program was started from.
TEST_F(NoiiWindow, TheLogLivesInTheConfigurationFolderAndItsLossIsReportedOnce)
{
    ::mkdir((temp / "NOIIData.txt").c_str(), 0700); // a folder where the file should be
    // Empties the list of earlier entries, so the count at the end covers this test's two failed
    // writes alone.
    GetEventLogList().TakeUnshown();
    WndNOII* wnd = MakeWindow();
    Item("IBM", 10.00, 10.05, 20000);
    Item("IBM", 10.00, 10.05, 20000);
    EXPECT_EQ(wnd->GetAddedRows(), 1) << "the window works on";
    EXPECT_EQ(GetEventLogList().TakeUnshown().size(), 1u);
}

TEST_F(NoiiWindow, ConfigHasNothingToConfigure)
{
    WndNOII* wnd = MakeWindow();
    EXPECT_TRUE(wnd->OnCommand(CWndFrm::ID_WND_CONFIG));
    EXPECT_EQ(Messages(), std::vector<std::string>{WndNOII::kNoConfig});
}

class NoiiDesktop : public NoiiWindow
{
protected:
    static std::string Desktop(const std::vector<std::string>& owns)
    {
        std::vector<std::string> layouts;
        // Windows are numbered from 50 in the order of the given blocks, which is how the tests
        // find each one again.
        int number = 50;
        for (const std::string& own : owns)
            layouts.push_back(Layout(WndNOII::kIconId, 0, number++, own, CRect(10, 10, 610, 210)));
        return MarketWndFixture::Desktop("WndNOII", layouts);
    }
    // The count is passed apart from the widths so that a block can announce more than it holds,
    // or a negative number.
    static std::string Widths(int count, std::initializer_list<int> widths)
    {
        return desktopfile::Widths(count, widths);
    }
    static WndNOII* ByNumber(int wndNumber)
    {
        return MarketWndFixture::ByNumber<WndNOII>(wndNumber);
    }
};

TEST_F(NoiiDesktop, TheBlockCarriesTheColumnWidths)
{
    WndNOII* wnd = MakeWindow();
    for (int column = 0; column < 10; ++column)
        wnd->GetGrid()->SetColumnWidth(column, 30 + column);
    char block[128] = {};
    // 44 bytes are a four-byte count and ten four-byte widths.
    ASSERT_EQ(wnd->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 44);
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 44),
              Widths(10, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    // One byte too few for the block makes the save return 0.
    EXPECT_EQ(wnd->SaveLayout(block, CWndFrm::kLayoutSize + 43), 0);
}

TEST_F(NoiiDesktop, WidthsComeBackAndBadCountsKeepTheDefaults)
{
    MakeFrame();
    AppDesktop desktop;
    // Five blocks, windows 50 to 54: fewer widths than columns, no block at all, a count of 2 with
    // one width, more widths than columns, and a negative count. The load still returns 1 and
    // creates all five windows.
    ASSERT_EQ(desktop.LoadDesktop(
                  Desktop({Widths(3, {70, 71, 72}), "", Widths(2, {80}),
                           Widths(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), Widths(-4, {})})),
              1);
    ASSERT_EQ(CWndFrm::GetRegistered(&WndNOII::kClass).size(), 5u);
    // Window 51 had no widths of its own, so it supplies the default that the others are measured
    // against.
    const int defaultWidth = ByNumber(51)->GetGrid()->GetColumnWidth(0);
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(2), 72);
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(3),
              ByNumber(51)->GetGrid()->GetColumnWidth(3));
    EXPECT_EQ(ByNumber(52)->GetGrid()->GetColumnWidth(0), defaultWidth)
        << "two widths announced, one there";
    EXPECT_EQ(ByNumber(53)->GetGrid()->GetColumnWidth(9), 10) << "widths past the columns unused";
    EXPECT_EQ(ByNumber(54)->GetGrid()->GetColumnWidth(0), defaultWidth);

    std::string written;
    desktop.WriteDesktop(written);
    // The first set must go before the reload; otherwise two windows would bear number 50 and
    // ByNumber, which returns the first match, could pass on the old one.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        delete wnd->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(1), 71);
}

} // namespace
