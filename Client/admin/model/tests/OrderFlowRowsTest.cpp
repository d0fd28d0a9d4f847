/*
 * Tests the order event list as it is filled from a log file, fed single events and emptied by a
 * refresh. Event builds the sample for all three; the log test writes such events to a temporary
 * file as stored records. New rows go to the front of the sink, and Refresh depends on who is
 * logged on, so its test changes the logon between calls.
 */
#include "OrderFlowRows.h"

#include "AdminModelFixture.h"
#include "CSystem.h"
#include "LeWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::TextSink;

// Fields not set here are zero. The type and the side share Flag, so the side is combined with the
// type by OR.
st_OrderEvent Event(int type, std::int32_t side, std::int32_t orderId)
{
    st_OrderEvent event{};
    event.Trader = 101;
    event.Account = 1001;
    event.Flag = type | side;
    event.OrderID = orderId;
    std::strcpy(event.symb, "XAA");
    std::strcpy(event.route, "SIMX");
    event.price = 10.25;
    event.shares = 100;
    std::strcpy(event.note, "n");
    return event;
}

class OrderFlow : public AdminModelFixture
{
protected:
    TextSink sink;
};

TEST_F(OrderFlow, TheLogShowsItsWholeRecordsNewestOnTop)
{
    platform::TempFolder folder;
    std::string bytes;
    for (int i = 1; i <= 10; ++i)
    {
        std::uint8_t record[st_OrderEvent::kRecordSize];
        platform::LeWriter out(record, sizeof record);
        Event(2, st_OrderEvent::kBuy, 9000 + i).WriteRecord(out);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    // These 30 bytes are too few for a record, like a write cut short; the count must stay at 10.
    bytes.append(30, 'x');
    platform::WriteWholeFile(folder / "OrdLog.LOA", bytes);

    EXPECT_EQ(OrderFlowRows::LoadOrderLog(sink, folder / "OrdLog.LOA"), 10);
    ASSERT_EQ(sink.rows.size(), 10u);
    EXPECT_EQ(sink.rows.front().cells.at(10), "9010");
    EXPECT_EQ(sink.rows.back().cells.at(10), "9001");
    auto texts = OrderFlowRows::RowTexts(Event(2, st_OrderEvent::kBuy, 9001));
    texts[6] = "t";
    EXPECT_EQ(texts, (std::array<std::string, 11>{"Accept", "Buy", "XAA", "100", "10.25", "SIMX",
                                                  "t", "ACC1001", "trader1", "n", "9001"}));
    // A file that does not exist counts as an empty log.
    EXPECT_EQ(OrderFlowRows::LoadOrderLog(sink, folder / "none.LOA"), 0);
}

TEST_F(OrderFlow, ExecutionsAreColouredBySideAndEveryOtherEventIsBlack)
{
    struct Case
    {
        int type;
        std::int32_t side;
        COLORREF colour;
    };
    // In a COLORREF the low byte is red, so 0xFF0000 is blue and 0x0000C8 a dark red. Only type 9
    // is coloured: blue with the buy bit, red without it.
    const Case cases[] = {
        {9, st_OrderEvent::kBuy, 0xFF0000}, {9, 0, 0x0000C8}, {9, st_OrderEvent::kShort, 0x0000C8},
        {2, st_OrderEvent::kBuy, 0},        {1, 0, 0},        {12, st_OrderEvent::kShort, 0},
    };
    for (const Case& c : cases)
    {
        OrderFlowRows::AddEvent(sink, Event(c.type, c.side, c.type));
        EXPECT_EQ(sink.rows.front().text, c.colour) << c.type << " " << c.side;
        EXPECT_EQ(sink.rows.front().back, RGB(255, 255, 255));
    }
}

TEST_F(OrderFlow, RefreshIsForAdministratorsAndEmptiesTheList)
{
    OrderFlowRows::AddEvent(sink, Event(2, 0, 1));
    // Without the admin bit the refusal comes before any effect: nothing is sent and the row
    // stays.
    LogOnAs(1);
    std::string message;
    EXPECT_FALSE(OrderFlowRows::Refresh(sink, message));
    EXPECT_EQ(message, "Not Admin");
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(sink.rows.size(), 1u);

    LogOnAs(1 | st_Trader::kAdmin);
    EXPECT_TRUE(OrderFlowRows::Refresh(sink, message));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(admintest::Hex(link.sent[0]), "04 00 1A 04");
    EXPECT_TRUE(sink.rows.empty());
}

} // namespace
