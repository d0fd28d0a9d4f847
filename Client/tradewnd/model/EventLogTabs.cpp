/*
 * Looks tabs up in a fixed table whose row order is the tab index, giving a tab's name or whether
 * it admits a category.
 */
#include "EventLogTabs.h"

namespace {

struct Tab
{
    const char* name;
    const char* category; // null: every category
};

constexpr Tab kTabs[EventLogTabs::kCount] = {{"All", nullptr},      {"Sys Msg", "Log"},
                                             {"Error", "Error"},    {"Trade Wnd", "Msg"},
                                             {"Trade", "TradeLog"}, {"Trigger", "TriggerLog"}};

} // namespace

const char* EventLogTabs::Name(int tab)
{
    return tab >= 0 && tab < kCount ? kTabs[tab].name : "";
}

int EventLogTabs::Passes(int filter, std::string_view category)
{
    if (filter < 0 || filter >= kCount)
        return 0;
    // The category is compared by content and letter case, so "log" fails for "Sys Msg".
    return kTabs[filter].category == nullptr || category == kTabs[filter].category ? 1 : 0;
}
