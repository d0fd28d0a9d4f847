/*
 * Checks the program log from end to end, then the event list on its own. WriteLog formats a line,
 * sends it to the event list and, when the log-file flag is set, also appends it to a dated file,
 * so the fixture tests compare both outputs. The later tests drive a separate EventLogList through
 * Add, its notifier and TakeUnshown, where a take re-arms the next notice. The last of them runs
 * writers and a reader together to check that this handshake holds under load.
 */
#include "CSystem.h"
#include "EventLogList.h"
#include "Folders.h"
#include "SystemFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using ProgramLog = SystemFixture;

TEST_F(ProgramLog, WritesTheDatedFileLineAndTheColouredEventEntry)
{
    // Discards whatever is still waiting in the list, so that the indexes below count from this
    // test's own lines.
    GetEventLogList().TakeUnshown();
    system.SetSystemFlag(CSystem::kFlagLogFile);
    // A time of 0 stands for the current time, which the fixture has at 14:30:15; the next call
    // passes an explicit time 15 seconds earlier.
    system.WriteLog(0, LOG_TRADEERR, "x=%d", 5);
    // Category 9 lies past the named ones and falls back to "Log" with colour 0.
    system.WriteLog(kNow - 15, 9, "%s", "other");

    // The "Log" folder did not exist: it is created rather than losing the lines.
    EXPECT_EQ(platform::ReadWholeFile(temp.Path() + "cfg/Log/090305Log.txt"),
              "14:30:15,TradeErr,x=5\r\n14:30:00,Log,other\r\n");
    auto entries = GetEventLogList().TakeUnshown();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].time, "14:30:15");
    EXPECT_EQ(entries[0].category, "TradeErr");
    EXPECT_EQ(entries[0].message, "x=5");
    EXPECT_EQ(entries[0].colour, 0x0000FFu);
    EXPECT_EQ(entries[1].category, "Log");
    EXPECT_EQ(entries[1].colour, 0u);
}

// Guards against a server's text forging a log line of its own with CR LF.
TEST_F(ProgramLog, ControlCharactersAreEscapedSoEachEntryStaysOneLine)
{
    GetEventLogList().TakeUnshown();
    system.SetSystemFlag(CSystem::kFlagLogFile);
    // CR, LF, 0x01 and 0x7F come out as visible escapes, while the tab and the byte 0xE9 pass
    // through unchanged. The only real line break in the file is the one WriteLog adds at the end.
    system.WriteLog(0, LOG_MSG, "Msg:%s", "hi\r\n14:30:15,Trade,forged\tx\x01\x7f\xe9");
    EXPECT_EQ(platform::ReadWholeFile(temp.Path() + "cfg/Log/090305Log.txt"),
              "14:30:15,Msg,Msg:hi\\r\\n14:30:15,Trade,forged\tx\\x01\\x7F\xe9\r\n");
    EXPECT_EQ(GetEventLogList().TakeUnshown().at(0).message,
              "Msg:hi\\r\\n14:30:15,Trade,forged\tx\\x01\\x7F\xe9");
}

TEST_F(ProgramLog, LineTimesShowTheServerWallClock)
{
    GetEventLogList().TakeUnshown();
    // The server's wall clock runs three hours ahead of the local one.
    system.GetServerClock().SetServerTime(kNow, 2009, 3, 5, 17, 30, 15);
    system.WriteLog(0, LOG_MSG, "%s", "x");
    EXPECT_EQ(GetEventLogList().TakeUnshown().at(0).time, "17:30:15");
    // Maps the same instant back to 14:30:15, which undoes the three-hour offset before the test
    // ends.
    system.GetServerClock().SetServerTime(kNow, 2009, 3, 5, 14, 30, 15);
}

TEST_F(ProgramLog, WithoutTheFlagOnlyTheEventListGetsTheLine)
{
    GetEventLogList().TakeUnshown();
    // The message is longer than a log line may be: of 1500 characters, 999 are kept.
    system.WriteLog(0, LOG_ERROR, "%s", std::string(1500, 'm').c_str());
    EXPECT_FALSE(platform::FolderExists(temp.Path() + "cfg/Log"));
    auto entries = GetEventLogList().TakeUnshown();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message.size(), 999u);
    EXPECT_EQ(entries[0].colour, 0x00FFFFu);
}

TEST_F(ProgramLog, CategoriesHaveTheirNamesAndColours)
{
    const char* names[] = {"Log", "Trade",    "TradeErr", "Error",     "RiskCtrl",
                           "Msg", "TradeLog", "ChartLog", "TriggerLog"};
    const uint32_t colours[] = {0,        0,        0x0000FF, 0x00FFFF, 0xA8A8FF,
                                0xC8FFFF, 0xFFE1E1, 0,        0xFFFFFF};
    for (int category = 0; category <= 8; ++category)
    {
        // Starts at a value that no category uses, so a colour left unwritten fails the
        // comparison, even where the expected colour is 0.
        uint32_t colour = 1;
        EXPECT_STREQ(CSystem::GetLogCategory(category, &colour), names[category]);
        EXPECT_EQ(colour, colours[category]) << category;
    }
    // A negative category falls back to "Log" too, and the colour argument may be left out.
    EXPECT_STREQ(CSystem::GetLogCategory(-1), "Log");
}

TEST_F(ProgramLog, FourThreadsWritingAtOnceLeaveEveryLineWhole)
{
    system.SetSystemFlag(CSystem::kFlagLogFile);
    constexpr int kLines = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
    {
        writers.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i)
                system.WriteLog(0, LOG_MSG, "thread %d line %d %s", t, i, "padding text");
        });
    }
    for (auto& writer : writers)
        writer.join();

    std::istringstream file(platform::ReadWholeFile(system.GetPath(3, "Log.txt")));
    std::set<std::string> seen;
    std::string line;
    // Splitting at LF leaves the CR as the last character of each line, so a line torn or merged
    // by another writer fails the checks below.
    while (std::getline(file, line, '\n'))
    {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        int t = -1, i = -1;
        ASSERT_EQ(
            std::sscanf(line.c_str(), "14:30:15,Msg,thread %d line %d padding text\r", &t, &i), 2)
            << line;
        seen.insert(line);
    }
    // Thread and line number make each text unique, so a lost line would leave fewer than 2000
    // entries in the set.
    EXPECT_EQ(seen.size(), 4u * kLines);
}

TEST(EventLogList, KeepsTheNewest300AndNotifiesOncePerTake)
{
    EventLogList list;
    std::atomic<int> notified{0};
    list.SetNotifier([&] { ++notified; });
    for (int i = 0; i < 10; ++i)
        list.Add("t", "Log", std::to_string(i).c_str(), 0);
    // Ten lines raise one notice: after the first, the list stays quiet until TakeUnshown is
    // called.
    EXPECT_EQ(notified.load(), 1);
    auto shown = list.TakeUnshown();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front().message, "0");
    list.Add("t", "Log", "10", 0);
    EXPECT_EQ(notified.load(), 2);
    ASSERT_EQ(list.TakeUnshown().size(), 1u);

    // None of these has been shown when the oldest of them is dropped: the refresh starts
    // at the next one.
    for (int i = 11; i < 312; ++i)
        list.Add("t", "Log", std::to_string(i).c_str(), 0);
    EXPECT_EQ(notified.load(), 3);
    EXPECT_EQ(list.GetCount(), 300);
    auto unshown = list.TakeUnshown();
    ASSERT_EQ(unshown.size(), 300u);
    EXPECT_EQ(unshown.front().message, "12");
    EXPECT_EQ(unshown.back().message, "311");
    EXPECT_TRUE(list.TakeUnshown().empty());
    // TakeAll also returns entries that were already shown, unlike TakeUnshown just above.
    EXPECT_EQ(list.TakeAll().size(), 300u);
    list.Add("t", "Log", "312", 0);
    EXPECT_EQ(notified.load(), 4);

    list.SetNotifier({});
    // Re-arms the notice, so the silence after the next Add is due to the empty notifier and not
    // to a notice still outstanding.
    list.TakeUnshown();
    list.Add("t", "Log", "quiet", 0);
    EXPECT_EQ(notified.load(), 4);
}

// Four threads append while a reader takes what each notice announces, as the window does on
// the GUI thread. No line is taken twice or out of its writer's order, the newest 300 are all
// taken, and each notice stands for exactly one take that found lines.
TEST(EventLogList, FourWritersAndAReaderLoseNoNoticeAndShowNoLineTwice)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    EventLogList list;
    std::mutex mutex;
    std::condition_variable wake;
    bool pending = false;
    bool stop = false;
    int notified = 0;
    list.SetNotifier([&] {
        // The notifier runs while writers are adding, so the flag and the plain counter are
        // changed under the mutex that the reader waits on.
        std::lock_guard lock(mutex);
        pending = true;
        ++notified;
        wake.notify_one();
    });

    std::set<std::string> seen;
    std::vector<int> last(kThreads, -1);
    int takesWithLines = 0;
    bool ordered = true;
    std::thread reader([&] {
        for (;;)
        {
            bool finish = false;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return pending || stop; });
                // Cleared before the take, not after it: a notice that arrives during the take
                // sets the flag again and causes another round.
                pending = false;
                finish = stop;
            }
            // Called with the mutex released, because the notifier needs that mutex. It also runs
            // once more after stop is seen, to collect the last lines.
            const auto batch = list.TakeUnshown();
            takesWithLines += batch.empty() ? 0 : 1;
            for (const EventLogEntry& entry : batch)
            {
                const size_t colon = entry.message.find(':');
                const int t = std::stoi(entry.message.substr(0, colon));
                const int i = std::stoi(entry.message.substr(colon + 1));
                // For "2:17", t is 2 and i is 17. A repeated text makes insert report false, and i
                // must rise for each writer. Gaps are allowed, since lines may be dropped before
                // the reader gets to them.
                ordered = ordered && seen.insert(entry.message).second && i > last[t];
                last[t] = i;
            }
            if (finish)
                return;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
    {
        writers.emplace_back([&list, t] {
            for (int i = 0; i < kLines; ++i)
                list.Add("t", "Msg", (std::to_string(t) + ":" + std::to_string(i)).c_str(), 0);
        });
    }
    for (auto& writer : writers)
        writer.join();
    {
        std::lock_guard lock(mutex);
        // Set only after the writers are joined, so the reader's final take comes after the last
        // Add.
        stop = true;
        wake.notify_one();
    }
    reader.join();

    EXPECT_TRUE(ordered);
    // Both counters are plain ints, and reading them here is sound because the writers and the
    // reader have been joined.
    EXPECT_EQ(notified, takesWithLines);
    const auto kept = list.TakeAll();
    ASSERT_EQ(kept.size(), static_cast<size_t>(EventLogList::kMaxEntries));
    for (const EventLogEntry& entry : kept)
        EXPECT_EQ(seen.count(entry.message), 1u) << entry.message;
}
