// The short list: typed symbols and their requests, erasing rows, and shortable records
// rewriting every row of their symbol.
#include "wndSymbol.h"

#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "CMarketInfo.h"
#include "MarketLink.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using tradewndtest::BlotterFixture;

// Keeps the names of every shortable request.
class RecordingLink : public MarketLink
{
public:
    bool RequestShortable(std::span<const char* const> names) override
    {
        std::vector<std::string> request(names.begin(), names.end());
        requests.push_back(request);
        return true;
    }
    std::vector<std::vector<std::string>> requests;
};

class ShortList : public BlotterFixture
{
protected:
    ShortList() { SetMarketLink(&link); }
    ~ShortList() override { SetMarketLink(nullptr); }

    static void Type(wndSymbol& wnd, int row, const char* text)
    {
        wnd.GetGrid()->EditCellText(row, 0, text);
    }

    RecordingLink link;
};

TEST_F(ShortList, ATypedSymbolIsTrimmedUpperCasedRequestedAloneAndOpensANewRow)
{
    auto* wnd = Make<wndSymbol>();
    Type(*wnd, 1, "xaa ");
    EXPECT_EQ(wnd->Dump(), "XAA|||\n|||\n");
    ASSERT_EQ(link.requests.size(), 1u);
    EXPECT_EQ(link.requests[0], std::vector<std::string>{"XAA"});
    // Only the symbol column takes typing; the new last row too.
    CGridCtrl* grid = wnd->GetGrid();
    EXPECT_TRUE(grid->IsCellEditable(2, 0));
    for (int column = 1; column < 4; ++column)
        EXPECT_FALSE(grid->IsCellEditable(2, column)) << column;

    // A symbol longer than the request carries is cut.
    Type(*wnd, 2, "  abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(grid->GetItemText(2, 0), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(ShortList, ErasingAMiddleRowDeletesItAndErasingTheLastEmptiesIt)
{
    auto* wnd = Make<wndSymbol>();
    Type(*wnd, 1, "XAA");
    Type(*wnd, 2, "XAB");
    Type(*wnd, 3, "XAC");
    Type(*wnd, 2, "  ");
    EXPECT_EQ(wnd->Dump(), "XAA|||\nXAC|||\n|||\n");

    // The last row again holds a symbol and its cells; erasing it keeps the empty row.
    CGridCtrl* grid = wnd->GetGrid();
    grid->SetItemText(3, 0, "XAD");
    grid->SetItemText(3, 3, "500");
    Type(*wnd, 3, "");
    EXPECT_EQ(wnd->Dump(), "XAA|||\nXAC|||\n|||\n");
}

TEST_F(ShortList, TheEntryRowStaysLastWhateverTheSort)
{
    // guards a heading click sorting the empty row to the top, after which no new row came
    auto* wnd = Make<wndSymbol>();
    Type(*wnd, 1, "XBB");
    Type(*wnd, 2, "XAA");
    CGridCtrl* grid = wnd->GetGrid();
    grid->OnFixedRowClick(CGridCellPos(0, 0));
    EXPECT_EQ(wnd->Dump(), "XAA|||\nXBB|||\n|||\n");
    grid->OnFixedRowClick(CGridCellPos(0, 0));
    EXPECT_EQ(wnd->Dump(), "XBB|||\nXAA|||\n|||\n");
    Type(*wnd, 3, "XCC");
    EXPECT_EQ(wnd->Dump(), "XBB|||\nXAA|||\nXCC|||\n|||\n");
}

TEST_F(ShortList, ARecordRewritesEveryRowOfItsSymbol)
{
    auto* wnd = Make<wndSymbol>();
    Type(*wnd, 1, "XAA");
    Type(*wnd, 2, "XAB");
    Type(*wnd, 3, "XAA");
    st_Shortable record{};
    std::strcpy(record.symbol, "XAA");
    record.flags = 1 | 0x40;
    record.value = 'N';
    record.qty = 5000;
    GetTradingWindowHooks().UpdateSymbolRow(record);
    EXPECT_EQ(wnd->Dump(), "XAA|N|Y|5000\nXAB|||\nXAA|N|Y|5000\n|||\n");

    // Not shortable: no quantity, whatever the record carries.
    record.flags = 0;
    EXPECT_EQ(wnd->UpdateSymbolRow(record), 1);
    EXPECT_EQ(wnd->Dump(), "XAA|N|N|0\nXAB|||\nXAA|N|N|0\n|||\n");
    GrabShot(wnd, "-shortlist");
}

} // namespace
