#include "CLockedStrMap.h"

#include "ThrowingCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using StrMap = CLockedStrMap<int>;

TEST(HashStr, MultipliesBy33AndAddsSignedBytes)
{
    EXPECT_EQ(HashStr(""), 0u);
    EXPECT_EQ(HashStr("AB"), 65u * 33 + 66);
    // a byte above 127 counts as negative
    EXPECT_EQ(HashStr("A\xff"), 65u * 33 - 1);
}

TEST(LockedStrMap, LooksUpCaseSensitiveKeysNewestFirst)
{
    for (std::size_t buckets : {0, 200})
    {
        StrMap map(buckets);
        map.Add("IBM", 1);
        map.Add("ibm", 2);
        map.Add("IBM", 3);
        EXPECT_EQ(map.Find("IBM")->value, 3);
        EXPECT_EQ(map.Find("ibm")->value, 2);
        EXPECT_EQ(map.Find("IB"), nullptr);
        EXPECT_EQ(map.FindPair("IBM", 1)->value, 1);
        EXPECT_EQ(map.SetAt("IBM", 4)->value, 4);
        EXPECT_EQ(map.RemoveEvery("IBM"), 2);
        EXPECT_EQ(map.GetCount(), 1);
        EXPECT_EQ(map.Remove("ibm"), 1);
        EXPECT_EQ(map.Remove("ibm"), 0);
    }
}

// A looked-up key is packed a word at a time, a stored node's key byte by byte: both must give
// the same padded bytes at every length, across the word boundaries too.
TEST(LockedStrMap, PacksKeysOfEveryLengthAsNodesKeepThem)
{
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVW\xe9";
    StrMap map(64);
    for (std::size_t length = 1; length <= text.size(); ++length)
        map.Add(text.substr(0, length).c_str(), static_cast<int>(length));
    for (std::size_t length = 1; length <= text.size(); ++length)
    {
        const std::string key = text.substr(0, length);
        const core::StrMapKey probe(key.c_str());
        const std::size_t kept = std::min<std::size_t>(length, kStrMapKeySize - 1);
        const core::StrMapKey stored(key.c_str(), kept, HashStr(key.c_str(), kept));
        EXPECT_EQ(std::string(probe.padded, kStrMapKeySize),
                  std::string(stored.padded, kStrMapKeySize))
            << length;
        EXPECT_EQ(probe.hash, stored.hash) << length;
        // Keys cut to 19 characters meet: the newest of them answers.
        const auto* node = map.FindLockFree(probe);
        ASSERT_NE(node, nullptr) << length;
        EXPECT_EQ(node->value, length < kStrMapKeySize - 1 ? static_cast<int>(length)
                                                           : static_cast<int>(text.size()));
    }
}

TEST(LockedStrMap, CutsLongKeysAlikeWhenStoringAndLookingUp)
{
    StrMap map(13);
    const char* longKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ASSERT_NE(map.Add(longKey, 1), nullptr);
    EXPECT_STREQ(map.Find(longKey)->key, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(map.Find("ABCDEFGHIJKLMNOPQRS")->value, 1);
    EXPECT_EQ(map.RemovePair(longKey, 1), 1);
}

// Guards the key compare: a matching hash alone must not find another key, nor a key that
// only starts the same way.
TEST(LockedStrMap, TellsApartKeysOfOneHashAndPrefixes)
{
    ASSERT_EQ(HashStr("Aa"), HashStr("B@"));
    StrMap map(7);
    map.Add("Aa", 1);
    map.Add("B@", 2);
    map.Add("Aab", 3);
    EXPECT_EQ(map.Find("Aa")->value, 1);
    EXPECT_EQ(map.Find("B@")->value, 2);
    EXPECT_EQ(map.Find("Aab")->value, 3);
    EXPECT_EQ(map.Find("A"), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);
}

TEST(LockedStrMap, WalkCrossesBucketsFromEachNodesKey)
{
    StrMap map(50);
    for (int i = 0; i < 200; ++i)
        map.Add(("S" + std::to_string(i)).c_str(), i);
    int visits = 0;
    long sum = 0;
    for (StrMap::Node* node = map.GetFirst(); node; node = map.GetNext(node))
    {
        ++visits;
        sum += node->value;
    }
    EXPECT_EQ(visits, 200);
    EXPECT_EQ(sum, 199 * 200 / 2);
}

// A value whose copy throws leaves no node behind and the map as it was.
TEST(LockedStrMap, ValueCopyThatThrowsLeavesTheMapAsItWas)
{
    CLockedStrMap<ThrowingCopy> map(16);
    map.Add("ONE", ThrowingCopy("one"));
    EXPECT_THROW(map.Add("TWO", ThrowingCopy("bad")), std::runtime_error);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find("TWO"), nullptr);
    map.Add("TWO", ThrowingCopy("two"));
    EXPECT_EQ(map.Find("TWO")->value.text, "two");
    EXPECT_EQ(map.Find("ONE")->value.text, "one");
}
