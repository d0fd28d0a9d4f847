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
    ASSERT_TRUE(lock.TryLock());
    bool otherGotIt = true;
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
                int key = t * kPerThread + i;
                ints.Add(key, i);
                strs.Add(std::to_string(key).c_str(), i);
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
            EXPECT_EQ(walked, ints.GetCount());
        });
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(found, kThreads * kPerThread);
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
