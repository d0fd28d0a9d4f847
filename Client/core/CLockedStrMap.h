#pragma once

#include "LockedHashMap.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

constexpr std::size_t kStrMapKeySize = 20;

template <class V> struct st_StrMapNode
{
    char key[kStrMapKeySize];
    std::uint32_t hash; // HashStr(key), kept so lookups compare texts only on a likely match
    V value;
    st_StrMapNode* next;
};

// One step of the hash of a text key: h = h * 33 + c, the byte taken as a signed char.
inline std::uint32_t HashStep(std::uint32_t h, char c)
{
    return h * 33u + static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)));
}

// Hash of a text key: HashStep over its bytes.
inline std::uint32_t HashStr(const char* text, std::size_t length)
{
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < length; ++i)
        h = HashStep(h, text[i]);
    return h;
}
inline std::uint32_t HashStr(const char* text)
{
    return HashStr(text, std::strlen(text));
}

namespace core {

// A text key as looked up: at most 19 characters. Storing and every lookup cut a longer key
// the same way, so a long key finds what it stored. The cut key is also kept padded with
// zeros as a node keeps it, so a match is one fixed-size compare.
struct StrMapKey
{
    const char* text;
    std::size_t length;
    std::uint32_t hash;
    alignas(8) char padded[kStrMapKeySize];

    StrMapKey(const char* key) : text(key ? key : "")
    {
        // The padded key is gathered in registers and stored a word at a time: a match reads
        // it back a word at a time, and words read over bytes just stored one by one wait for
        // those stores to reach the cache, which cost a lookup more than all the rest of it.
        std::uint64_t words[3] = {0, 0, 0};
        std::uint32_t h = 0;
        std::size_t n = 0;
        for (; n < kStrMapKeySize - 1 && text[n] != '\0'; ++n)
        {
            const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(text[n]));
            const unsigned shift = std::endian::native == std::endian::little
                                       ? static_cast<unsigned>(n % 8 * 8)
                                       : static_cast<unsigned>((7 - n % 8) * 8);
            // Named words, not an indexed one, keep them in registers.
            (n < 8 ? words[0] : n < 16 ? words[1] : words[2]) |= byte << shift;
            h = HashStep(h, text[n]);
        }
        std::memcpy(padded, &words[0], 8);
        std::memcpy(padded + 8, &words[1], 8);
        std::memcpy(padded + 16, &words[2], kStrMapKeySize - 16);
        length = n;
        hash = h;
    }
    // A key whose caller already gathered the padded text as three words (zeros past the
    // text, the third word's low four bytes used) and hashed it.
    StrMapKey(const char* key, std::size_t keyLength, std::uint32_t keyHash, std::uint64_t word0,
              std::uint64_t word1, std::uint64_t word2)
        : text(key), length(keyLength), hash(keyHash)
    {
        std::memcpy(padded, &word0, 8);
        std::memcpy(padded + 8, &word1, 8);
        std::memcpy(padded + 16, &word2, kStrMapKeySize - 16);
    }
    StrMapKey(const char* key, std::size_t keyLength, std::uint32_t keyHash)
        : text(key), length(keyLength), hash(keyHash)
    {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, key, keyLength);
    }
};

template <class V> struct StrKeyTraits
{
    using Node = st_StrMapNode<V>;
    using Probe = StrMapKey;

    static std::uint32_t Hash(const StrMapKey& key) { return key.hash; }
    static bool Matches(const Node& node, const StrMapKey& key)
    {
        // Node keys are zero-padded too, so equal arrays mean equal texts.
        return node.hash == key.hash && std::memcmp(node.key, key.padded, kStrMapKeySize) == 0;
    }
    static StrMapKey ProbeOf(const Node& node)
    {
        return StrMapKey(node.key, std::strlen(node.key), node.hash);
    }
    static Node* Make(void* memory, const StrMapKey& key, const V& value, Node* next)
    {
        // The value is copied while the node is built, so a copy that throws leaves no node.
        Node* node = ::new (memory) Node{{}, key.hash, value, next};
        std::memcpy(node->key, key.padded, kStrMapKeySize);
        return node;
    }
};

} // namespace core

// A locked hash multimap from a short text key (case-sensitive, at most 19 characters) to a
// typed value; see LockedHashMap for the locking and walk rules.
template <class V>
class CLockedStrMap : public core::LockedHashMap<st_StrMapNode<V>, core::StrKeyTraits<V>>
{
    using Base = core::LockedHashMap<st_StrMapNode<V>, core::StrKeyTraits<V>>;

public:
    using Base::Base;
};
