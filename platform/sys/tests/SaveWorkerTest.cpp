#include "SaveWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using platform::SaveWorker;

namespace {

// A save that records the value it found and, while the gate is shut, waits inside the
// save until it opens, so a test knows a save is running.
struct GatedSave
{
    std::mutex mutex;
    std::condition_variable changed;
    bool shut = false;
    bool inside = false;
    int value = 0;
    std::vector<int> saved;

    void operator()()
    {
        std::unique_lock lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !shut; });
        saved.push_back(value);
        inside = false;
    }
    void Set(int v)
    {
        std::lock_guard lock(mutex);
        value = v;
    }
    void Shut(bool s)
    {
        std::lock_guard lock(mutex);
        shut = s;
        changed.notify_all();
    }
    void WaitInside()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inside; });
    }
    std::vector<int> Saved()
    {
        std::lock_guard lock(mutex);
        return saved;
    }
};

} // namespace

TEST(SaveWorker, ABurstDuringASaveCostsOneMoreSaveWhichWritesTheLastValue)
{
    GatedSave save;
    SaveWorker worker([&] { save(); });
    save.Shut(true);
    save.Set(1);
    worker.Request();
    save.WaitInside();
    for (int v = 2; v <= 5; ++v)
    {
        save.Set(v);
        worker.Request();
    }
    save.Shut(false);
    worker.Wait();
    // The first save found 1 or a later value (it reads when let through); the last found 5.
    const std::vector<int> saved = save.Saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.back(), 5);
}

TEST(SaveWorker, HoldWaitsForTheRunningSaveAndDefersRequestsUntilReleased)
{
    GatedSave save;
    SaveWorker worker([&] { save(); });
    save.Shut(true);
    worker.Request();
    save.WaitInside();
    std::thread holder([&] { worker.Hold(); });
    save.Shut(false);
    holder.join(); // Hold returned: the running save is over
    ASSERT_EQ(save.Saved().size(), 1u);

    save.Set(7);
    worker.Request();
    worker.Wait(); // returns at once while held
    EXPECT_EQ(save.Saved().size(), 1u);
    worker.Release();
    worker.Wait();
    EXPECT_EQ(save.Saved(), (std::vector<int>{0, 7}));
}

TEST(SaveWorker, StopServesWhatWasAskedAndALaterRequestStartsAgain)
{
    GatedSave save;
    SaveWorker worker([&] { save(); });
    save.Set(1);
    worker.Request();
    worker.Stop();
    EXPECT_EQ(save.Saved(), std::vector<int>{1});
    save.Set(2);
    worker.Request();
    worker.Wait();
    EXPECT_EQ(save.Saved(), (std::vector<int>{1, 2}));
}
