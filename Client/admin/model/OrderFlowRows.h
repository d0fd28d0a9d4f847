#pragma once
// The order flow window's rows: one per order event, the newest on top, executions coloured
// by side; filled from today's order log, from the order events as they arrive and from the
// order server's order flow. Rows go to a MgmtRowSink. GUI thread.

#include "COLORREF.h"
#include "st_OrderEvent.h"

#include <array>
#include <string>

class MgmtRowSink;

struct OrderFlowRows
{
    static constexpr int kColumnCount = 11;
    static constexpr const char* kHeadings[kColumnCount] = {"Event",  "B/S",   "Symb",   "Shares",
                                                            "Price",  "Route", "Time",   "Account",
                                                            "Trader", "Note",  "OrderID"};
    static constexpr COLORREF kBuyExecution = 0xFF0000;
    static constexpr COLORREF kSellExecution = 0x0000C8;
    static constexpr int kExecution = 9;

    static std::array<std::string, kColumnCount> RowTexts(const st_OrderEvent& event);
    // The text colour of the event's row.
    static COLORREF RowColour(const st_OrderEvent& event);
    // Puts the event's row on top.
    static void AddEvent(MgmtRowSink& sink, const st_OrderEvent& event);
    // Every whole record of the order log at path, the last on top; nothing when it is missing.
    // The number of rows added.
    static int LoadOrderLog(MgmtRowSink& sink, const std::string& path);
    // Today's order log in the "Log" folder.
    static std::string TodaysLogPath();
    // "Refresh Data": an administrator's list empties and the order flow is asked for; anyone
    // else gets "Not Admin" in message and nothing is sent. Whether it was asked for.
    static bool Refresh(MgmtRowSink& sink, std::string& message);
};
