// The event log window: rows from the event list, the 300-line limit, the notifier's posted
// refresh, the tab filter and the category colour.
#include "wndEventLog.h"

#include "BlotterFixture.h"
#include "CGridCtrl.h"
#include "EventLogList.h"

#include <QApplication>

#include <string>

namespace {

using tradewndtest::BlotterFixture;

// Feeds the event log through AddEventLogEntry and checks what the window's grid shows. Entries
// stored before the window is made are loaded with it; later ones arrive by a posted refresh, so a
// test runs the event loop before it reads the grid. The entry list is shared by the whole process
// and may still hold lines of earlier tests, which is why messages carry a prefix of their own and
// rows are counted by message.
class EventLog : public BlotterFixture
{
public:
    static void Add(const std::string& message, const char* category = "Msg", uint32_t colour = 0)
    {
        AddEventLogEntry("15:00:00", category, message.c_str(), colour);
    }
    // How many rows show the message.
    static int Count(const wndEventLog& wnd, const std::string& message)
    {
        int count = 0;
        CGridCtrl* grid = wnd.GetGrid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
            count += grid->GetItemText(row, 2) == message ? 1 : 0;
        return count;
    }
};

TEST_F(EventLog, OpeningShowsEachStoredEntryOnceAndTheNextAddsOneRow)
{
    for (int i = 0; i < 10; ++i)
        Add("open-" + std::to_string(i));
    auto* wnd = Make<wndEventLog>();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Count(*wnd, "open-" + std::to_string(i)), 1) << i;
    const int rows = wnd->GetGrid()->GetRowCount();

    Add("open-next");
    QApplication::processEvents();
    // The grid holds at most 301 rows, the heading and 300 lines. From 11 rows it grows to 12;
    // from 301 it stays at 301, because the oldest line makes room.
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), rows + std::min(1, 301 - rows));
    EXPECT_EQ(Count(*wnd, "open-next"), 1);
    EXPECT_EQ(wnd->GetGrid()->GetItemText(wnd->GetGrid()->GetRowCount() - 1, 2), "open-next");
}

TEST_F(EventLog, TheEntryPastThreeHundredDropsTheOldestEvenBeforeItWasShown)
{
    // Filling the list to its limit first makes the row count exact, whatever earlier tests left
    // in it.
    for (int i = 0; i < wndEventLog::kMaxRows; ++i)
        Add("shown-" + std::to_string(i));
    auto* wnd = Make<wndEventLog>();
    ASSERT_EQ(wnd->GetGrid()->GetRowCount(), 1 + wndEventLog::kMaxRows);

    // Three hundred and one lines before the window can refresh: the first of them leaves
    // the list unshown, and the refresh starts at the second.
    for (int i = 0; i <= wndEventLog::kMaxRows; ++i)
        Add("burst-" + std::to_string(i));
    EXPECT_EQ(GetEventLogList().GetCount(), EventLogList::kMaxEntries);
    QApplication::processEvents();

    CGridCtrl* grid = wnd->GetGrid();
    EXPECT_EQ(grid->GetRowCount(), 1 + wndEventLog::kMaxRows);
    EXPECT_EQ(Count(*wnd, "burst-0"), 0);
    EXPECT_EQ(grid->GetItemText(1, 2), "burst-1");
    EXPECT_EQ(grid->GetItemText(grid->GetRowCount() - 1, 2), "burst-300");
    // "shown-299" was the newest line before the burst, so its absence means the whole earlier
    // content was replaced.
    EXPECT_EQ(Count(*wnd, "shown-299"), 0);
}

TEST_F(EventLog, TabsShowTheirCategoriesOnly)
{
    for (const char* category : {"Log", "Error", "Msg", "TradeLog", "TriggerLog", "Trade",
                                 "TradeErr", "RiskCtrl", "ChartLog"})
        Add(std::string("tab-") + category, category);
    auto* wnd = Make<wndEventLog>();
    // Each case names a tab and the categories expected there, joined in row order. Tab 6 matches
    // none of the nine categories added above.
    const struct
    {
        int tab;
        const char* shown;
    } cases[] = {{1, "Log"}, {2, "Error"}, {3, "Msg"}, {4, "TradeLog"}, {5, "TriggerLog"}, {6, ""}};
    for (const auto& c : cases)
    {
        wnd->SetTypeFilter(c.tab);
        std::string shown;
        CGridCtrl* grid = wnd->GetGrid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            // Lines left by other tests may pass the same filter, so only those with this test's
            // prefix count.
            if (grid->GetItemText(row, 2).rfind("tab-", 0) == 0)
                shown += grid->GetItemText(row, 1);
        }
        EXPECT_EQ(shown, c.shown) << "tab " << c.tab;
    }
    // A click on "All" brings every category back.
    wnd->GetTabs()->SelectItem(0);
    // The notification is passed in by hand after the selection, so the test doesn't depend on
    // SelectItem sending one. "Trade" and "ChartLog" appeared under none of the tabs above, so
    // their return shows that the filter is off.
    wnd->OnFolderTabNotify({wnd->GetTabs(), wndEventLog::kTabId, 1, 0, nullptr});
    EXPECT_EQ(Count(*wnd, "tab-Trade"), 1);
    EXPECT_EQ(Count(*wnd, "tab-ChartLog"), 1);
    EXPECT_EQ(wnd->PassesTypeFilter("RiskCtrl"), 1);
}

TEST_F(EventLog, OnlyAColouredEntryTakesItsBackground)
{
    auto* wnd = Make<wndEventLog>();
    Add("plain", "Msg", 0);
    Add("coloured", "TradeLog", 0xFFE1E1);
    QApplication::processEvents();
    CGridCtrl* grid = wnd->GetGrid();
    // The two lines were added in this order, so they are the last two rows even when older lines
    // stand above them.
    const int last = grid->GetRowCount() - 1;
    for (int column = 0; column < 3; ++column)
    {
        EXPECT_EQ(grid->GetItemBkColour(last - 1, column), CLR_DEFAULT);
        EXPECT_EQ(grid->GetItemBkColour(last, column), 0xFFE1E1u);
    }
    GrabShot(wnd, "-eventlog");
}

} // namespace
