/*
 * Drives the traffic statistics dialog against in-memory links whose fields the test sets, then
 * reads back the grid's texts and colours. The dialog takes the links' state once when it is built
 * and again on each timeout of its timer. The test raises that timeout by hand, so it never waits
 * for the second to pass.
 */
#include "CTrafficStatDlg.h"

#include "CGridCtrl.h"
#include "LogonLinks.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Row(CTrafficStatDlg& dialog, int row)
{
    // Joins the cells with bars, so one comparison checks texts and column order together. Two
    // empty cells in a row show as three bars.
    std::string out;
    for (int col = 0; col < CTrafficStatDlg::kColumns; ++col)
        out += (col ? "|" : "") + dialog.Grid().GetItemText(row, col);
    return out;
}

TEST(TrafficStatDialog, ShowsEachConnectionFromItsCountersAndRefreshesEachSecond)
{
    // The links are declared before the dialog, so they are installed when it first reads them and
    // outlive it.
    test::RecordingOrderLink order;
    test::RecordingQuoteLink quotes;
    order.attached = true;
    order.loggedOn = true;
    order.host = "orders.test";
    order.port = 7001;
    // Past 32 bits: a total that a 32-bit counter would have wrapped.
    order.stat = {1023, 1048576, 1024, 2048, 5ull << 30, 1536, 3661000};
    quotes.conns[0].attached = true;
    quotes.conns[0].host = "quotes.test";
    quotes.conns[0].port = 7002;

    CTrafficStatDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Network Traffic Statistics");
    EXPECT_EQ(Row(dialog, 0), "Server|Status|IP/Address|Port|Avg Recv Speed|Max Recv Speed|"
                              "Recved Data|Avg Sent Speed|Max Sent Speed|Sent Data|Connect Time");
    // 1023 stays in bytes while 1024 becomes 1.000 KB. 3661000 ms is 1 h 1 min 1 s, and the
    // seconds are left out once hours are shown.
    EXPECT_EQ(Row(dialog, 1),
              "OrderServer|Connected|orders.test|7001|1023 Bytes/Sec|"
              "1.000 MB/Sec|5.000 GB|1.000 KB/Sec|2.000 KB/Sec|1.500 KB|1hour 1min");
    EXPECT_EQ(Row(dialog, 2), "QuoteServer1|Connected|quotes.test|7002|0 Bytes/Sec|0 Bytes/Sec|"
                              "0 Bytes|0 Bytes/Sec|0 Bytes/Sec|0 Bytes|0sec");
    EXPECT_EQ(Row(dialog, 3), "QuoteServer2|||0|0 Bytes/Sec|0 Bytes/Sec|0 Bytes|0 Bytes/Sec|"
                              "0 Bytes/Sec|0 Bytes|0sec");
    for (int col = 0; col < CTrafficStatDlg::kColumns; ++col)
    {
        EXPECT_EQ(dialog.Grid().GetItemBkColour(1, col), RGB(255, 255, 255));
        // Connected but not logged on is grey too.
        EXPECT_EQ(dialog.Grid().GetItemBkColour(2, col), RGB(200, 200, 200));
    }
    EXPECT_TRUE(dialog.Timer().isActive());
    EXPECT_EQ(dialog.Timer().interval(), 1000);

    order.stat.totalMs = 61000;
    order.loggedOn = false;
    order.attached = false;
    // The refresh has run by the time this call returns, so no event loop is needed.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&dialog.Timer()), "timeout");
    EXPECT_EQ(dialog.Grid().GetItemText(1, 10), "1min 1sec");
    EXPECT_EQ(dialog.Grid().GetItemText(1, 1), "");
    EXPECT_EQ(dialog.Grid().GetItemBkColour(1, 0), RGB(200, 200, 200));

    // A connect on its way holds the link but not yet a connection.
    order.attached = true;
    order.connecting = true;
    // This connection is not attached, yet connecting alone is enough for the status text.
    quotes.conns[1].connecting = true;
    QMetaObject::invokeMethod(const_cast<QTimer*>(&dialog.Timer()), "timeout");
    EXPECT_EQ(dialog.Grid().GetItemText(1, 1), "Connecting");
    EXPECT_EQ(dialog.Grid().GetItemText(3, 1), "Connecting");
}

} // namespace
