#include "CLockedIntMap.h"

#include "ThrowingCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Map = CLockedIntMap<int>;

std::string Dump(const Map& map)
{
    std::string out;
    Map::Node* pos = nullptr;
    for (map.First(pos); pos; map.Next(pos))
        out += std::to_string(pos->key) + "=" + std::to_string(pos->value) + " ";
    return out;
}

class LockedIntMapBuckets : public ::testing::TestWithParam<std::size_t>
{
};

} // namespace

TEST_P(LockedIntMapBuckets, KeepsDuplicateKeysNewestFirst)
{
    Map map(GetParam());
    map.Add(7, 1);
    map.Add(7, 2);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find(7)->value, 2);

    Map::Node* pos = nullptr;
    EXPECT_EQ(map.FindNext(7, pos)->value, 2);
    EXPECT_EQ(map.FindNext(7, pos)->value, 1);
    EXPECT_EQ(map.FindNext(7, pos), nullptr);

    EXPECT_EQ(map.Remove(7), 1);
    EXPECT_EQ(map.Find(7)->value, 1);
    EXPECT_EQ(map.Remove(7), 1);
    EXPECT_EQ(map.Remove(7), 0);
    EXPECT_EQ(map.Find(7), nullptr);
}

// The lock-free lookup finds what Find finds, before and after the table is re-spread to
// every other size (the old table stays for readers that may still be in it).
TEST_P(LockedIntMapBuckets, LockFreeFindAgreesWithFindAcrossRespreads)
{
    Map map(GetParam());
    for (int k = -50; k < 50; ++k)
        map.Add(k * 3, k);
    map.Add(9, 100);
    for (std::size_t buckets : {std::size_t{0}, std::size_t{1}, std::size_t{13}, GetParam()})
    {
        map.InitHashTable(buckets);
        for (int k = -200; k < 200; ++k)
            EXPECT_EQ(map.FindLockFree(k), map.Find(k)) << k << " in " << buckets << " buckets";
        EXPECT_EQ(map.FindLockFree(9)->value, 100);
    }
}

// A map emptied for a refill reuses one block for the nodes: refills smaller and larger than
// the block, single removals from it and a final RemoveAll keep every entry and leak nothing.
TEST_P(LockedIntMapBuckets, RefillAfterRemoveAllKeepingNodesKeepsEveryEntry)
{
    CLockedIntMap<std::string> map(GetParam());
    for (int k = 0; k < 40; ++k)
        map.Add(k, "first " + std::to_string(k));
    EXPECT_EQ(map.RemoveAllKeepingNodes(), 40);
    EXPECT_EQ(map.Find(3), nullptr);
    for (int round = 0; round < 3; ++round)
    {
        const int count = round == 1 ? 70 : 25;
        for (int k = 0; k < count; ++k)
            map.Add(k, std::to_string(round) + " " + std::to_string(k));
        for (int k = 0; k < count; k += 3)
            EXPECT_EQ(map.Remove(k), 1);
        for (int k = 100; k < 110; ++k)
            map.Add(k, "late");
        for (int k = 0; k < count; ++k)
        {
            auto* node = map.Find(k);
            if (k % 3 == 0)
                EXPECT_EQ(node, nullptr) << k;
            else
                EXPECT_EQ(node ? node->value : "", std::to_string(round) + " " + std::to_string(k));
        }
        EXPECT_EQ(map.Find(105)->value, "late");
        EXPECT_EQ(map.RemoveAllKeepingNodes(), count - (count + 2) / 3 + 10);
    }
    map.Add(1, "after");
    EXPECT_EQ(map.RemoveAll(), 1);
    map.Add(2, "fresh");
    EXPECT_EQ(map.Find(2)->value, "fresh");
}

// Large maps live side by side and end in any order: no node memory is shared between two
// live maps, removed places are reused only by their own map, and a map built after another
// ended (taking its memory) holds its own values.
TEST(LockedIntMap, LargeMapsKeepTheirOwnNodesWhileOthersComeAndGo)
{
    constexpr int kCount = 9000; // past the small first blocks, into full-size ones
    auto fill = [](CLockedIntMap<std::string>& map, const std::string& tag) {
        for (int k = 0; k < kCount; ++k)
            map.Add(k, tag + std::to_string(k));
    };
    // Every step-th key was removed (0: none).
    auto check = [](const CLockedIntMap<std::string>& map, const std::string& tag, int step) {
        int wrong = 0;
        for (int k = 0; k < kCount; ++k)
        {
            auto* node = map.Find(k);
            wrong += step && k % step == 0 ? node != nullptr
                                           : !node || node->value != tag + std::to_string(k);
        }
        EXPECT_EQ(wrong, 0) << tag;
    };
    CLockedIntMap<std::string> kept(4096);
    {
        CLockedIntMap<std::string> gone(4096);
        fill(kept, "kept ");
        fill(gone, "gone ");
        for (int k = 0; k < kCount; k += 5)
            EXPECT_EQ(kept.Remove(k), 1);
        for (int k = 0; k < kCount; k += 5)
            gone.Add(k + kCount, "extra");
        check(gone, "gone ", 0);
    }
    CLockedIntMap<std::string> next(4096);
    fill(next, "next ");
    for (int k = 0; k < kCount; k += 5)
        kept.Add(k + kCount, "again");
    check(kept, "kept ", 5);
    check(next, "next ", 0);
    EXPECT_EQ(kept.RemoveAllKeepingNodes(), kCount);
    fill(kept, "refill ");
    check(kept, "refill ", 0);
    check(next, "next ", 0);
}

// A value whose copy throws leaves the map as it was; the place taken for the node serves the
// next insert (leak checking shows it is not lost).
TEST_P(LockedIntMapBuckets, ValueCopyThatThrowsLeavesTheMapAsItWas)
{
    CLockedIntMap<ThrowingCopy> map(GetParam());
    map.Add(1, ThrowingCopy("one"));
    EXPECT_THROW(map.Add(2, ThrowingCopy("bad")), std::runtime_error);
    EXPECT_THROW(map.SetAt(3, ThrowingCopy("bad")), std::runtime_error);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find(2), nullptr);
    map.Add(2, ThrowingCopy("two"));
    EXPECT_EQ(map.Find(2)->value.text, "two");
    EXPECT_EQ(map.Find(1)->value.text, "one");
    EXPECT_EQ(map.GetCount(), 2);
}

TEST_P(LockedIntMapBuckets, SetAtReplacesTheFirstMatchOrInserts)
{
    Map map(GetParam());
    map.Add(3, 30);
    EXPECT_EQ(map.SetAt(3, 31)->value, 31);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.SetAt(4, 40)->value, 40);
    EXPECT_EQ(map.GetCount(), 2);
}

TEST_P(LockedIntMapBuckets, FindsNegativeKeys)
{
    Map map(GetParam());
    map.Add(-1, 1);
    map.Add(-1000, 2);
    EXPECT_EQ(map.Find(-1)->value, 1);
    EXPECT_EQ(map.Find(-1000)->value, 2);
    EXPECT_EQ(map.Find(1), nullptr);
}

TEST_P(LockedIntMapBuckets, RemovePairTakesEveryMatchingNodeOnly)
{
    Map map(GetParam());
    map.Add(1, 10);
    map.Add(1, 11);
    map.Add(1, 10);
    map.Add(2, 10);
    EXPECT_EQ(map.RemovePair(1, 10), 2);
    EXPECT_EQ(map.RemovePair(1, 10), 0);
    EXPECT_EQ(map.Find(1)->value, 11);
    EXPECT_EQ(map.Find(2)->value, 10);
    EXPECT_EQ(map.RemoveAll(), 2);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetFirst(), nullptr);
}

TEST_P(LockedIntMapBuckets, WalkVisitsEveryNodeOnce)
{
    Map map(GetParam());
    std::vector<int> seen(100, 0);
    for (int k = 0; k < 100; ++k)
        map.Add(k * 37, k);
    Map::Node* pos = nullptr;
    int visits = 0;
    while (map.Walk(pos))
    {
        ++seen[pos->value];
        ++visits;
    }
    EXPECT_EQ(visits, 100);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 100);
}

INSTANTIATE_TEST_SUITE_P(BucketCounts, LockedIntMapBuckets, ::testing::Values(0, 1, 7, 1000),
                         [](const auto& row) { return "Buckets" + std::to_string(row.param); });

TEST(LockedIntMap, WalksBucketsInOrderAndEachChainNewestFirst)
{
    Map map(4);
    for (int k : {5, 2, 1, 9, 4})
        map.Add(k, k * 10);
    // bucket 0: 4; bucket 1: 9, 1, 5 (newest first); bucket 2: 2
    EXPECT_EQ(Dump(map), "4=40 9=90 1=10 5=50 2=20 ");
}

TEST(LockedIntMap, SingleChainKeepsRegistrationOrderNewestFirst)
{
    Map map;
    for (int k : {5, 2, 1})
        map.Add(k, 0);
    EXPECT_EQ(Dump(map), "1=0 2=0 5=0 ");
}

TEST(LockedIntMap, InitHashTableKeepsNodesAlreadyStored)
{
    Map map;
    map.Add(1, 1);
    map.Add(1, 2);
    map.Add(6, 3);
    map.InitHashTable(5);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(Dump(map), "6=3 1=2 1=1 ");
    EXPECT_EQ(map.Find(1)->value, 2);
}

TEST(LockedIntMap, FindFirstAndFindNextSameStepThroughOneKey)
{
    Map map(1);
    map.Add(1, 1);
    map.Add(2, 2);
    map.Add(1, 3);
    Map::Node* node = map.FindFirst(1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 3);
    node = map.FindNextSame(1, node);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 1);
    EXPECT_EQ(map.FindNextSame(1, node), nullptr);
}

TEST(LockedIntMap, HoldsPointerKeysAndTypedValues)
{
    int a = 0;
    int b = 0;
    CLockedIntMap<std::string, const void*> map(16);
    map.Add(&a, "a");
    map.Add(&b, "b");
    EXPECT_EQ(map.Find(&a)->value, "a");
    EXPECT_EQ(map.RemovePair(&b, "b"), 1);
    EXPECT_EQ(map.Find(&b), nullptr);
}

// A global store outlives main; returning its nodes at exit must not depend on other globals.
CLockedIntMap<int> g_storeAliveAtExit(10);

TEST(LockedIntMap, GlobalStoreMayHoldNodesAtExit)
{
    for (int k = 0; k < 10; ++k)
        g_storeAliveAtExit.Add(k, k);
    EXPECT_EQ(g_storeAliveAtExit.GetCount(), 10);
}

// A map that grows with its content never holds more nodes than buckets; its upsert updates
// the key's node, adds one when there is none, and adds nothing for a null value.
TEST(LockedIntMap, UpsertUpdatesOrAddsAndTheTableGrowsWithTheCount)
{
    using Records = CLockedIntMap<int*>;
    Records map(Records::Growth{4, 2});
    std::vector<int> records(100);
    const auto none = [] { return static_cast<int*>(nullptr); };
    for (int k = 0; k < 100; ++k)
    {
        Records::Node* node = map.Upsert(
            k * 5, [&] { return &records[k]; }, [](int*) { ADD_FAILURE() << "not stored yet"; });
        ASSERT_NE(node, nullptr);
        EXPECT_LE(static_cast<std::size_t>(map.GetCount()), map.GetBucketCount());
    }
    EXPECT_EQ(map.GetBucketCount(), 128u);

    int* updated = nullptr;
    EXPECT_EQ(map.Upsert(35, none, [&](int* record) { updated = record; })->value, &records[7]);
    EXPECT_EQ(updated, &records[7]);
    EXPECT_EQ(map.Upsert(1, none, [](int*) { ADD_FAILURE() << "no node of 1"; }), nullptr);
    EXPECT_EQ(map.Find(1), nullptr);
    EXPECT_EQ(map.GetCount(), 100);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(map.Find(k * 5)->value, &records[k]) << k;
}

// The bucket of a key is its remainder by the bucket count, whatever way it is computed: the
// walk order and where a key's chain is looked for both depend on it.
TEST(BucketIndex, GivesTheRemainderForEveryCountAndHash)
{
    const std::uint64_t counts[] = {1,          2,          3,           7,          64,
                                    1000,       100003,     262144,      0x7FFFFFFF, 0x80000000,
                                    0xFFFFFFFE, 0xFFFFFFFF, 0x100000000, 0x100000007};
    for (std::uint64_t count : counts)
    {
        core::BucketIndex index(static_cast<std::size_t>(count));
        const std::uint64_t hashes[] = {
            0,          1,          count - 1,  count,      count + 1, 2 * count - 1,
            0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0xDEADBEEF};
        for (std::uint64_t hash : hashes)
        {
            if (hash <= 0xFFFFFFFF)
            {
                EXPECT_EQ(index(static_cast<std::uint32_t>(hash)), hash % count)
                    << "hash " << hash << " count " << count;
            }
            EXPECT_EQ(index(hash), hash % count) << "hash " << hash << " count " << count;
        }
        std::uint32_t hash = 12345;
        for (int i = 0; i < 1000; ++i)
        {
            hash = hash * 1664525u + 1013904223u;
            ASSERT_EQ(index(hash), hash % count) << "hash " << hash << " count " << count;
        }
    }
}
