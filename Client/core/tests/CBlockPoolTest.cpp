#include "CBlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

TEST(BlockPool, RoundsBlocksUpToThePointerSize)
{
    CBlockPool pool(18, 1000);
    EXPECT_EQ(pool.GetBlockSize(), 24u);
    auto* a = static_cast<unsigned char*>(pool.Alloc());
    auto* b = static_cast<unsigned char*>(pool.Alloc());
    EXPECT_EQ(b - a, 24);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(void*), 0u);
}

TEST(BlockPool, FirstChunkOfNodeBlocksHoldsTheExpectedCount)
{
    CBlockPool pool(16, 102300);
    EXPECT_EQ(pool.GetTotalBytes(), 102300u);
    EXPECT_EQ(pool.GetFreeBytes(), 6393u * 16);
}

TEST(BlockPool, GrowsByWholeChunksAndReusesFreedBlocksFirst)
{
    CBlockPool pool(32, 8 + 3 * 32);
    std::set<void*> blocks;
    for (int i = 0; i < 7; ++i)
        blocks.insert(pool.Alloc());
    EXPECT_EQ(blocks.size(), 7u);
    EXPECT_EQ(pool.GetTotalBytes(), 3u * (8 + 3 * 32));
    EXPECT_EQ(pool.GetFreeBytes(), 2u * 32);

    void* freed = *blocks.begin();
    pool.Free(freed);
    EXPECT_EQ(pool.Alloc(), freed);

    pool.FreeAll();
    EXPECT_EQ(pool.GetTotalBytes(), 0u);
    EXPECT_EQ(pool.GetFreeBytes(), 0u);
    EXPECT_NE(pool.Alloc(), nullptr);
}

// Guards against a chunk too small for one block, which made every Alloc fail.
TEST(BlockPool, ChunkSmallerThanABlockStillHandsOutBlocks)
{
    CBlockPool pool(64, 10);
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(BlockPool, DefaultConstructedPoolHandsOutNothingUntilInit)
{
    CBlockPool pool;
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Init(40, 400), 0);
    EXPECT_NE(pool.Alloc(), nullptr);
}

// Recycle hands every block out again from the chunks it has, and a chunk is added only once
// all of them are carved; a block still in use after a chunk was added must never come back.
TEST(BlockPool, RecycleReusesEveryChunkBeforeAddingOne)
{
    CBlockPool pool(32, 8 + 3 * 32);
    for (int i = 0; i < 7; ++i)
        pool.Alloc();
    pool.Free(pool.Alloc());
    ASSERT_EQ(pool.GetTotalBytes(), 3u * (8 + 3 * 32));

    pool.Recycle();
    EXPECT_EQ(pool.GetFreeBytes(), 9u * 32);
    std::set<void*> blocks;
    for (int i = 0; i < 9; ++i)
        blocks.insert(pool.Alloc());
    EXPECT_EQ(blocks.size(), 9u);
    EXPECT_EQ(pool.GetTotalBytes(), 3u * (8 + 3 * 32));
    EXPECT_EQ(pool.GetFreeBytes(), 0u);

    for (int i = 0; i < 6; ++i)
        blocks.insert(pool.Alloc());
    EXPECT_EQ(blocks.size(), 15u);
    EXPECT_EQ(pool.GetTotalBytes(), 5u * (8 + 3 * 32));
}
