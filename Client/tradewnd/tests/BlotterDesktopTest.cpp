// The blotters' desktop blocks: the window base's block, then the column count and widths in
// grid order; golden bytes, a round trip, and blocks that end early or count wrong.
#include "AppDesktop.h"
#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "CWndMdiFrm.h"

#include <string>
#include <vector>

namespace {

using tradewndtest::BlotterFixture;

struct BlotterKind
{
    const char* name;
    const WndClass* cls;
    int iconId;
    int columns;
};

// Runs each test once per blotter kind, with the window class, icon id and column count taken from
// the parameter.
class BlotterDesktop : public BlotterFixture, public ::testing::WithParamInterface<BlotterKind>
{
protected:
    // Finds the window restored for one layout by its number; null when that layout opened no
    // window, which the callers do not check.
    static BlotterWnd* ByNumber(int wndNumber)
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered(GetParam().cls))
        {
            if (wnd->GetWndNumber() == wndNumber)
                return static_cast<BlotterWnd*>(wnd);
        }
        return nullptr;
    }
    // Numbers the layouts from 50 in the order given, so a test can address the window of the
    // third entry as 52. Each own string is the blotter's part that follows the base block.
    static std::string Desktop(const std::vector<std::string>& owns)
    {
        std::vector<std::string> layouts;
        int number = 50;
        for (const std::string& own : owns)
            layouts.push_back(
                desktopfile::Layout(GetParam().iconId, 0, number++, own, CRect(10, 20, 610, 220)));
        return desktopfile::Desktop(GetParam().cls->name, layouts);
    }
};

TEST_P(BlotterDesktop, TheBlockIsTheBaseThenTheWidthsInGridOrder)
{
    const BlotterKind& kind = GetParam();
    MakeFrame();
    CWndFrm* wnd = kind.cls->create();
    ASSERT_EQ(wnd->CreateWnd(kind.iconId, false), 1);
    // A width of 600 and a height of 200 from (10, 20) match the edges 10, 20, 610, 220 of the
    // CRect expected below.
    wnd->GetHostFrame()->setGeometry(10, 20, 600, 200);
    wnd->SetWndNumber(7);
    CGridCtrl* grid = static_cast<BlotterWnd*>(wnd)->GetGrid();
    ASSERT_EQ(grid->GetColumnCount(), kind.columns);
    std::vector<int> widths;
    for (int column = 0; column < kind.columns; ++column)
    {
        // Every column gets a different width, 30, 31 and so on, so that swapped or skipped
        // columns change the bytes.
        grid->SetColumnWidth(column, 30 + column);
        widths.push_back(30 + column);
    }
    std::string expected = desktopfile::Layout(kind.iconId, 0, 7, "", CRect(10, 20, 610, 220));
    platform::LeAppender w(expected);
    w.I32(kind.columns);
    for (int width : widths)
        w.I32(width);
    char block[256] = {};
    // The blotter adds one count and one integer per column: 4 + 4 * 14 = 60 bytes for the orders
    // window, 44 for the trades window.
    const int size = CWndFrm::kLayoutSize + 4 + 4 * kind.columns;
    ASSERT_EQ(wnd->SaveLayout(block, sizeof block), size);
    EXPECT_EQ(std::string(block, static_cast<size_t>(size)), expected);
    // One byte too few must yield 0, not a truncated block.
    EXPECT_EQ(wnd->SaveLayout(block, size - 1), 0);
}

TEST_P(BlotterDesktop, WidthsComeBackAndShortOrMiscountedBlocksKeepTheirWidths)
{
    MakeFrame();
    AppDesktop desktop;
    // The five entries are a short list, no block at all, a negative count, a count of 1000 with
    // two widths behind it, and a good list. The good one comes last to prove that the bad ones
    // did not upset the reading of what follows.
    ASSERT_EQ(desktop.LoadDesktop(
                  Desktop({desktopfile::Widths(3, {70, 71, 72}), "", desktopfile::Widths(-1, {}),
                           desktopfile::Widths(1000, {80, 81}), desktopfile::Widths(2, {90, 91})})),
              1);
    ASSERT_EQ(CWndFrm::GetRegistered(GetParam().cls).size(), 5u)
        << "every block was read to its end";
    // Window 51 had no widths stored, so it supplies the default widths that the others are
    // compared with.
    CGridCtrl* plain = ByNumber(51)->GetGrid();
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(2), 72);
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(3), plain->GetColumnWidth(3));
    EXPECT_EQ(ByNumber(52)->GetGrid()->GetColumnWidth(0), plain->GetColumnWidth(0));
    EXPECT_EQ(ByNumber(53)->GetGrid()->GetColumnWidth(0), plain->GetColumnWidth(0));
    EXPECT_EQ(ByNumber(54)->GetGrid()->GetColumnWidth(1), 91);

    std::string written;
    desktop.WriteDesktop(written);
    // Removes the first set of windows, so that the numbers looked up below can only belong to
    // windows made by the second load.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        delete wnd->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    EXPECT_EQ(ByNumber(50)->GetGrid()->GetColumnWidth(1), 71);
    EXPECT_EQ(ByNumber(54)->GetGrid()->GetColumnWidth(0), 90);
}

INSTANTIATE_TEST_SUITE_P(
    Blotters, BlotterDesktop,
    ::testing::Values(BlotterKind{"Orders", &wndOrders::kClass, wndOrders::kIconId, 14},
                      BlotterKind{"Trades", &wndTrades::kClass, wndTrades::kIconId, 10}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
