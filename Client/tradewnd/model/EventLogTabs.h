#pragma once
// The event log's tabs: their names and which log categories each admits. Plain data; any
// thread.

#include <string_view>

class EventLogTabs
{
public:
    static constexpr int kCount = 6;

    // "All", "Sys Msg", "Error", "Trade Wnd", "Trade", "Trigger"; "" out of range.
    static const char* Name(int tab);
    // 1 when the type filter (a tab index) admits entries of the category, else 0. "All"
    // admits every category; a filter that is no tab admits none.
    static int Passes(int filter, std::string_view category);
};
