#pragma once

#include "LockedHashMap.h"

#include <cstdint>
#include <cstring>

constexpr std::size_t kStrMapKeySize = 20;

template <class V> struct st_StrMapNode
{
    char key[kStrMapKeySize];
    V value;
    st_StrMapNode* next;
};

// Hash of a text key: h = h * 33 + c over its bytes, each taken as a signed char.
inline std::uint32_t HashStr(const char* text)
{
    std::uint32_t h = 0;
    for (; *text; ++text)
        h = h * 33u + static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(*text)));
    return h;
}

namespace core {

// A text key as the map keeps it: at most 19 characters. Storing and every lookup cut a
// longer key the same way, so a long key finds what it stored.
struct StrMapKey
{
    char text[kStrMapKeySize] = {};

    StrMapKey(const char* key)
    {
        std::size_t n = key ? strnlen(key, kStrMapKeySize - 1) : 0;
        std::memcpy(text, key ? key : "", n);
        text[n] = '\0';
    }
};

template <class V> struct StrKeyTraits
{
    using Node = st_StrMapNode<V>;
    using Probe = StrMapKey;

    static std::size_t Bucket(const StrMapKey& key, std::size_t count)
    {
        return HashStr(key.text) % count;
    }
    static bool Matches(const Node& node, const StrMapKey& key)
    {
        return std::strcmp(node.key, key.text) == 0;
    }
    static StrMapKey ProbeOf(const Node& node) { return StrMapKey(node.key); }
    static Node* Make(const StrMapKey& key, const V& value, Node* next)
    {
        Node* node = NewNode<Node>();
        if (!node)
            return nullptr;
        std::memcpy(node->key, key.text, kStrMapKeySize);
        node->value = value;
        node->next = next;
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
