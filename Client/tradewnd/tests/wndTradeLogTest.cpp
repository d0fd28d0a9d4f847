// The order event log: the order log file read at creation (whole records only), the access
// rule, the execution colours and the first column's width.
#include "wndTradeLog.h"

#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "Folders.h"
#include "LeWriter.h"
#include "st_OrderEvent.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

using tradewndtest::BlotterFixture;

// Supplies events for the hook that adds them live. The file test builds its records as raw bytes
// instead, so the reader is checked against the layout on disk and not against the struct.
class TradeLog : public BlotterFixture
{
public:
    static st_OrderEvent Event(int type, int flag, int account = 1001, const char* symbol = "XAA")
    {
        st_OrderEvent e{};
        e.Trader = kTrader;
        e.Account = account;
        // The event type and the side share one word, so a case picks them separately and they are
        // joined here. A flag of 0 sets no side bit, which the log colours as a sell.
        e.Flag = type | flag;
        e.OrderID = 5001;
        std::strcpy(e.symb, symbol);
        std::strcpy(e.route, "SIMX");
        e.price = 10.25;
        e.shares = 100;
        e.time = static_cast<std::int32_t>(kNow);
        std::strcpy(e.note, "n");
        return e;
    }
};

// One 88-byte record, written field by field as the file lays it out.
void PutRecord(platform::LeWriter& out, int type, const char* symbol, int shares)
{
    // The arrays start zeroed and are written at full size, so the bytes behind each short text
    // are zeros in the file.
    char symb[20] = {};
    char route[10] = {};
    char note[20] = {};
    std::strcpy(symb, symbol);
    std::strcpy(route, "SIMX");
    std::strcpy(note, "file");
    out.I32(101);
    out.I32(1001);
    out.I32(type | 0x100);
    // Gives each record its own number: 7100, 7200 and 7300 for the three written below.
    out.I32(7000 + shares);
    out.Bytes(symb, sizeof symb);
    out.Bytes(route, sizeof route);
    // Padding that puts the double on a multiple of 8: four integers, 20 and 10 bytes make 46, and
    // these two bring it to 48. The remaining 8 + 4 + 4 + 20 + 4 bytes complete the 88.
    out.Bytes("\0\0", 2);
    out.F64(9.5);
    out.I32(shares);
    out.I32(1700000000);
    out.Bytes(note, sizeof note);
    out.I32(0);
}

TEST_F(TradeLog, ReadsTheWholeRecordsOfTheOpenLogNewestFirst)
{
    // The log is opened first because the test needs its path, which must not be empty. The file
    // is then overwritten before the window is made, since the window reads it at creation.
    ASSERT_TRUE(GetSystem().OpenOrdLog());
    const std::string path = GetSystem().GetOrdLogPath();
    ASSERT_FALSE(path.empty());
    // Three records and half of a fourth, as a crash in the middle of a write leaves it.
    unsigned char bytes[3 * 88 + 44] = {};
    platform::LeWriter out(bytes, sizeof bytes);
    PutRecord(out, 1, "XAA", 100);
    PutRecord(out, 2, "XAB", 200);
    PutRecord(out, 9, "XAC", 300);
    // The half record is filled with a non-zero byte, so a reader that accepted it would add a
    // visible fourth row.
    std::memset(bytes + 3 * 88, 0x41, 44);
    // An ofstream does not create folders, so the log's folder has to exist first.
    platform::MakeFolders(path.substr(0, path.rfind('/')));
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the window reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);

    auto* wnd = Make<wndTradeLog>();
    EXPECT_EQ(wnd->Dump(), "Execute|Buy|XAC|300|9.5|SIMX|15:00:00|ACC1001|file\n"
                           "Accept|Buy|XAB|200|9.5|SIMX|15:00:00|ACC1001|file\n"
                           "Sending|Buy|XAA|100|9.5|SIMX|15:00:00|ACC1001|file\n");
    GrabShot(wnd, "-tradelog");
}

TEST_F(TradeLog, ShowsOnlyAccountsWithAccessAndColoursExecutionsBySide)
{
    auto* wnd = Make<wndTradeLog>();
    // Leaves only the heading row, so rows read from a log file at creation cannot disturb the
    // counts below.
    wnd->GetGrid()->SetRowCount(1);
    // ACC2001 has no access entry for trader1, even for his own order.
    GetTradingWindowHooks().AddOrderEvent(Event(1, st_OrderEvent::kBuy, 2001));
    EXPECT_EQ(wnd->Dump(), "");

    // Only executions get a side colour: the rejected buy keeps the plain text colour. Among
    // executions the buy bit alone decides, so both no flag and the short flag give the sell
    // colour.
    const struct
    {
        int type;
        int flag;
        const char* event;
        COLORREF text;
    } cases[] = {{3, st_OrderEvent::kBuy, "Send_Rej", wndTradeLog::kTextColour},
                 {9, 0, "Execute", wndTradeLog::kSellColour},
                 {9, st_OrderEvent::kShort, "Execute", wndTradeLog::kSellColour},
                 {9, st_OrderEvent::kBuy, "Execute", wndTradeLog::kBuyColour}};
    CGridCtrl* grid = wnd->GetGrid();
    for (const auto& c : cases)
    {
        GetTradingWindowHooks().AddOrderEvent(Event(c.type, c.flag));
        // Each new event goes in at row 1, right under the heading, so every case looks there.
        EXPECT_EQ(grid->GetItemText(1, 0), c.event);
        for (int column = 0; column < grid->GetColumnCount(); ++column)
        {
            EXPECT_EQ(grid->GetCell(1, column)->GetTextColour(), c.text) << c.event << column;
            EXPECT_EQ(grid->GetItemBkColour(1, column), wndTradeLog::kBackground);
        }
    }
    // The heading and the four cases; the event of ACC2001 added none.
    EXPECT_EQ(grid->GetRowCount(), 5);
}

TEST_F(TradeLog, TheEventColumnWidensToANewLongerName)
{
    auto* wnd = Make<wndTradeLog>();
    CGridCtrl* grid = wnd->GetGrid();
    // Starts the column too narrow for the name, so it has to grow.
    grid->SetColumnWidth(0, 10);
    GetTradingWindowHooks().AddOrderEvent(Event(12, 0));
    const int wide = grid->GetColumnWidth(0);
    EXPECT_GE(wide, grid->GetCellTextExtent(1, 0, "ReplaceRej").cx);
    // Type 2 shows the shorter "Accept", and the column must keep its width rather than shrink to
    // it.
    GetTradingWindowHooks().AddOrderEvent(Event(2, 0));
    EXPECT_EQ(grid->GetColumnWidth(0), wide);
}

} // namespace
