// The event log under load: four threads append while the window drains on the GUI thread.
// Each line is shown once, in order, and a burst posts far fewer refreshes than it has lines.
#include "CGridCtrl.h"
#include "EventLogList.h"
#include "TradeWindows.h"
#include "wndEventLog.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(EventLogStress, FourWritersAreShownOnceWithFewRefreshes)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    TradeWindows::Start();
    auto* wnd = new wndEventLog;
    wnd->resize(600, 300);
    wnd->show();
    QApplication::processEvents();
    const long postedBefore = wndEventLog::GetPostedRefreshes();

    std::atomic<int> done{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back([t, &done] {
            for (int i = 0; i < kLines; ++i)
            {
                const std::string message = std::to_string(t) + ":" + std::to_string(i);
                AddEventLogEntry("15:00:00", "Msg", message.c_str(), 0);
            }
            ++done;
        });
    }
    QElapsedTimer timer;
    timer.start();
    while (done.load() < kThreads && timer.elapsed() < 60000)
        QApplication::processEvents();
    for (auto& writer : writers)
        writer.join();
    QApplication::processEvents();

    // Every row once; each writer's rows in its own order; the newest rows are the list's.
    CGridCtrl* grid = wnd->GetGrid();
    std::set<std::string> seen;
    std::vector<int> last(kThreads, -1);
    for (int row = 1; row < grid->GetRowCount(); ++row)
    {
        const std::string message = grid->GetItemText(row, 2);
        EXPECT_TRUE(seen.insert(message).second) << message;
        const int t = std::stoi(message.substr(0, message.find(':')));
        const int i = std::stoi(message.substr(message.find(':') + 1));
        EXPECT_GT(i, last[t]) << message;
        last[t] = i;
    }
    EXPECT_EQ(grid->GetRowCount() - 1, wndEventLog::kMaxRows);
    const auto kept = GetEventLogList().TakeAll();
    ASSERT_EQ(kept.size(), static_cast<size_t>(EventLogList::kMaxEntries));
    EXPECT_EQ(grid->GetItemText(grid->GetRowCount() - 1, 2), kept.back().message);
    const long posted = wndEventLog::GetPostedRefreshes() - postedBefore;
    EXPECT_LT(posted, kThreads * kLines / 4) << posted << " refreshes posted";

    delete wnd;
    TradeWindows::Stop();
}

} // namespace
