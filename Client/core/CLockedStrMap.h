#pragma once

#include "LockedHashMap.h"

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
        std::memset(padded, 0, sizeof padded);
        std::uint32_t h = 0;
        std::size_t n = 0;
        for (; n < kStrMapKeySize - 1 && text[n] != '\0'; ++n)
        {
            padded[n] = text[n];
            h = HashStep(h, text[n]);
        }
        length = n;
        hash = h;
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
