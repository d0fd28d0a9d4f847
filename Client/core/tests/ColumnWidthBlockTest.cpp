/*
 * Checks that column widths survive a round trip through their byte form, a 4-byte little-endian
 * count followed by 4 bytes per width, and that a count the bytes cannot hold leaves the list
 * empty.
 */
#include "ColumnWidthBlock.h"

#include "LeAppender.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ColumnWidthBlock, TheCountMustFitTheBlock)
{
    ColumnWidthBlock block;
    block.widths = {60, 40};
    char buffer[16];
    ASSERT_EQ(block.Write(buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer, 12), std::string("\x02\0\0\0\x3C\0\0\0\x28\0\0\0", 12));
    EXPECT_EQ(block.Write(buffer, 11), 0);

    ColumnWidthBlock read;
    EXPECT_EQ(read.Read(buffer, 12), 12);
    EXPECT_EQ(read.widths, block.widths);
    EXPECT_EQ(read.Read(buffer, 11), 4) << "two widths announced, one and a half there";
    EXPECT_TRUE(read.widths.empty());
    EXPECT_EQ(read.Read(buffer, 3), 0);
    std::string hostile;
    platform::LeAppender w(hostile);
    // So many widths cannot fit in the 4 bytes that follow, so only the count is consumed.
    w.I32(0x7FFFFFFF);
    w.I32(50);
    EXPECT_EQ(read.Read(hostile.data(), hostile.size()), 4);
    EXPECT_TRUE(read.widths.empty());
    hostile.clear();
    w.I32(-1);
    EXPECT_EQ(read.Read(hostile.data(), hostile.size()), 4);
    EXPECT_TRUE(read.widths.empty());
}

} // namespace
