/*
 * Tests the rows shown for online traders and the request that refreshes them. AddRow gets raw
 * numbers and its cell texts are read back from the TextSink, while Refresh is judged by the bytes
 * the fixture's link recorded.
 */
#include "OnlineTraderRows.h"

#include "AdminModelFixture.h"
#include "CSystem.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;
using admintest::TextSink;

class OnlineTraders : public AdminModelFixture
{
protected:
    // The row's cells but the local logon time.
    std::string Row(int row) const
    {
        // Rows count from 1 here but from 0 in sink.rows; at() throws if the row was not added.
        std::vector<std::string> cells = sink.rows.at(static_cast<std::size_t>(row - 1)).cells;
        if (cells.size() > 4)
            cells[4] = "t";
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? "|" : "") + cells[i];
        return out;
    }

    TextSink sink;
};

TEST_F(OnlineTraders, RowsShowNameBranchRoleVersionAndAddressesLowByteFirst)
{
    // The version's high byte comes first, each byte in decimal: 0x0305 is 3.5 and 0x0A00 is 10.0.
    // Addresses go the other way: 0x0100007F gives 7F, 00, 00, 01.
    OnlineTraderRows::AddRow(sink, kTrader, 1700000000, 0x0305, 0x0100007F, 0x0403020A);
    OnlineTraderRows::AddRow(sink, kAdmin, 0, 0x0A00, 0xFFFFFFFF, 0);
    OnlineTraderRows::AddRow(sink, 999, 1700000000, 0x0305, 0x0100007F, 0);
    EXPECT_EQ(Row(1), "trader1|HQ|Trader|3.5|t|127.0.0.1|10.2.3.4");
    EXPECT_EQ(Row(2), "admin1||Admin|10.0|t|255.255.255.255|0.0.0.0");
    EXPECT_EQ(Row(3), "") << "an unknown trader leaves its row empty";
    EXPECT_FALSE(sink.rows[1].cells.at(4).empty()) << "a time of 0 shows the current time";
}

TEST_F(OnlineTraders, RefreshEmptiesTheRowsAndAsksForTheTradersBranch)
{
    OnlineTraderRows::AddRow(sink, kTrader, 0, 0x0305, 0, 0);
    EXPECT_EQ(OnlineTraderRows::Refresh(sink), 1);
    EXPECT_EQ(sink.GetRowCount(), 1);
    // The branch id fills the message's last four bytes, low byte first, so 2 becomes 02 00 00 00.
    GetSystem().GetLogonTrader().BranchId = 2;
    OnlineTraderRows::Refresh(sink);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(Hex(link.sent[0]), "08 00 0B 00 00 00 00 00");
    EXPECT_EQ(Hex(link.sent[1]), "08 00 0B 00 02 00 00 00");
}

} // namespace
