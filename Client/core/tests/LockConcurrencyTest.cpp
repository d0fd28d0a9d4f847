/*
 * Stresses a lock and the locked containers built around it from several threads at once. Each
 * test gives its threads work whose correct result is known beforehand, joins them, then compares
 * counters and final counts. Keys and values are chosen so that a node belonging to another
 * thread, map or key shows up as a wrong value. Atomic counters carry results out of the threads.
 */
#include "CCritLock.h"
#include "CLockedIntMap.h"
#include "CLockedList.h"
#include "CLockedStrMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(CritLock, IsReentrantForItsHolderAndExcludesOthers)
{
    CCritLock lock;
    lock.Lock();
    // The holder now has the lock twice, so it takes two Unlock calls before another thread can
    // get in.
    ASSERT_TRUE(lock.TryLock());
    bool otherGotIt = true;
    // Joining at once lets the main thread read the plain bool without a race. It starts out true,
    // so a false can only come from the thread's own attempt.
    std::thread([&] { otherGotIt = lock.TryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    lock.Unlock();
    lock.Unlock();
    std::thread([&] {
        otherGotIt = lock.TryLock();
        if (otherGotIt)
            lock.Unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

// Threads that each build and drop large maps share the blocks that ended maps leave behind.
TEST(LockedContainers, ThreadsBuildingAndDroppingLargeMapsKeepTheirOwnNodes)
{
    constexpr int kThreads = 4;
    constexpr int kCount = 6000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
            {
                CLockedIntMap<int> map(kCount);
                // Gives each thread and round its own range of values: t=1, round=2 stores 72000
                // to 77999. A node mixed up with another map's would carry a value outside the
                // expected range.
                const int tag = (t * 10 + round) * kCount;
                for (int k = 0; k < kCount; ++k)
                    map.Add(k, tag + k);
                for (int k = 0; k < kCount; ++k)
                {
                    auto* node = map.Find(k);
                    if (!node || node->value != tag + k)
                        ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST(LockedContainers, FourThreadsShareMapsListAndNodePools)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    CLockedIntMap<int> ints(101);
    CLockedStrMap<int> strs(101);
    CLockedList<int> list;
    std::atomic<int> found{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                // Threads never share a key: thread 2 uses 10000 to 14999. So a key stays findable
                // until its own thread removes it.
                int key = t * kPerThread + i;
                ints.Add(key, i);
                strs.Add(std::to_string(key).c_str(), i);
                // The sort key repeats across threads, but the value is unique, so RemoveValue
                // takes out just this thread's entry.
                list.InsertSorted(key % 97, key);
                if (ints.Find(key) && strs.Find(std::to_string(key).c_str()))
                    ++found;
                if (i % 2)
                {
                    ints.Remove(key);
                    strs.RemovePair(std::to_string(key).c_str(), i);
                    list.RemoveValue(key);
                }
            }
            // A walk bracketed by the lock sees a stable map while others keep writing.
            ScopedLock<CLockedIntMap<int>> hold(ints);
            int walked = 0;
            CLockedIntMap<int>::Node* pos = nullptr;
            while (ints.Walk(pos))
                ++walked;
            // The count must be read under the same hold as the walk, or another thread's Add or
            // Remove could come between them.
            EXPECT_EQ(walked, ints.GetCount());
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(found, kThreads * kPerThread);
    // Odd values of i were removed again, which leaves 2500 of each thread's 5000 entries.
    EXPECT_EQ(ints.GetCount(), kThreads * kPerThread / 2);
    EXPECT_EQ(strs.GetCount(), kThreads * kPerThread / 2);
    EXPECT_EQ(list.GetCount(), kThreads * kPerThread / 2);
    int last = -1;
    CLockedList<int>::Node* pos = nullptr;
    for (list.First(pos); pos; list.Next(pos))
    {
        EXPECT_LE(last, pos->key);
        last = pos->key;
    }
}

// Lookups without the lock while another thread adds and re-spreads the table: a found node is
// always the key's, and a miss of a key already added is set right by the locked Find.
TEST(LockedContainers, LockFreeLookupsStaySafeWhileTheTableGrows)
{
    constexpr int kKeys = 4000;
    CLockedStrMap<int> map(3);
    std::atomic<int> added{0};
    std::atomic<int> wrong{0};

    std::thread writer([&] {
        for (int key = 0; key < kKeys; ++key)
        {
            ScopedLock<CLockedStrMap<int>> hold(map);
            map.Add(std::to_string(key).c_str(), key);
            // Grows from 3 buckets through 7, 15 and so on. The 2048th entry outgrows 2047 buckets
            // and brings 4095, which is enough for 4000 keys.
            if (static_cast<std::size_t>(map.GetCount()) > map.GetBucketCount())
                map.InitHashTable(map.GetBucketCount() * 2 + 1);
            // Published after the insert: a reader that loads n here may expect keys 0 to n-1 to
            // be present.
            added.store(key + 1, std::memory_order_release);
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
    {
        readers.emplace_back([&, r] {
            int key = r;
            while (added.load(std::memory_order_acquire) < kKeys)
            {
                int known = added.load(std::memory_order_acquire);
                if (known == 0)
                    continue;
                // Stays within the keys already added; the check above keeps the modulus from
                // being zero.
                key = (key + 7) % known;
                const std::string text = std::to_string(key);
                auto* node = map.FindLockFree(text.c_str());
                if (!node)
                    node = map.Find(text.c_str());
                if (!node || node->value != key)
                    ++wrong;
            }
        });
    }
    writer.join();
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(map.GetBucketCount(), 4095u);
}
