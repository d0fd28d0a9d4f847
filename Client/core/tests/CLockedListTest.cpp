/*
 * Pins down the sorting, end removal and link upkeep of a doubly linked list with integer keys.
 * Forward order is checked through a text dump, which cannot show a broken back link, so head,
 * tail and prev are compared separately.
 */
#include "CLockedList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using List = CLockedList<char>;

std::string Dump(const List& list)
{
    std::string out;
    List::Node* pos = nullptr;
    for (list.First(pos); pos; list.Next(pos))
        out += std::to_string(pos->key) + pos->value + " ";
    return out;
}

} // namespace

TEST(LockedList, InsertSortedPutsEqualKeysAfterExistingOnes)
{
    List list;
    list.InsertSorted(5, 'a');
    list.InsertSorted(3, 'b');
    list.InsertSorted(5, 'c');
    list.InsertSorted(1, 'd');
    list.InsertSorted(-2, 'e');
    EXPECT_EQ(Dump(list), "-2e 1d 3b 5a 5c ");
    EXPECT_EQ(list.GetCount(), 5);
}

TEST(LockedList, RemovesFromBothEndsAndLeavesOutValuesWhenEmpty)
{
    List list;
    list.AddTail(2, 'b');
    list.AddHead(1, 'a');
    list.AddTail(3, 'c');
    int key = 0;
    char value = 0;
    EXPECT_TRUE(list.RemoveHead(key, value));
    EXPECT_EQ(key, 1);
    EXPECT_EQ(value, 'a');
    EXPECT_TRUE(list.RemoveTail(key, value));
    EXPECT_EQ(key, 3);
    EXPECT_TRUE(list.RemoveTail(key, value));
    EXPECT_EQ(key, 2);

    // Sentinels: a removal from an empty list must report false and leave both out parameters as
    // they were.
    key = 99;
    value = 'z';
    EXPECT_FALSE(list.RemoveHead(key, value));
    EXPECT_FALSE(list.RemoveTail(key, value));
    EXPECT_EQ(key, 99);
    EXPECT_EQ(value, 'z');
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(LockedList, RemoveAtAndRemoveValueKeepTheLinksWhole)
{
    List list;
    for (int k = 1; k <= 5; ++k)
        list.AddTail(k, k % 2 ? 'x' : 'y');
    List::Node* pos = list.Find(2);
    // The position is passed by reference and moves on to the following node, here from key 2 to
    // key 3, so a walk can continue after removing.
    list.RemoveAt(pos);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->key, 3);
    EXPECT_EQ(Dump(list), "1x 3x 4y 5x ");

    // Keys 1, 3 and 5 carry 'x'; the one node left must be both head and tail.
    EXPECT_EQ(list.RemoveValue('x'), 3);
    EXPECT_EQ(Dump(list), "4y ");
    EXPECT_EQ(list.GetHead(), list.GetTail());
    list.AddHead(0, 'h');
    EXPECT_EQ(Dump(list), "0h 4y ");
    EXPECT_EQ(list.GetTail()->prev, list.GetHead());
}
