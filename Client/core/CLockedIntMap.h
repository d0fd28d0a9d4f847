#pragma once

#include "LockedHashMap.h"

#include <cstdint>
#include <new>
#include <type_traits>

template <class V, class K> struct st_MapNode
{
    K key;
    V value;
    st_MapNode* next;
};

namespace core {

template <class V, class K> struct IntKeyTraits
{
    using Node = st_MapNode<V, K>;
    using Probe = K;

    // The key's bits as an unsigned number of the key's own width: -1 as int32 is 0xFFFFFFFF.
    static auto Hash(K key)
    {
        if constexpr (std::is_pointer_v<K>)
            return reinterpret_cast<std::uintptr_t>(key);
        else
            return static_cast<std::make_unsigned_t<K>>(key);
    }
    static bool Matches(const Node& node, K key) { return node.key == key; }
    static K ProbeOf(const Node& node) { return node.key; }
    static Node* Make(void* memory, K key, const V& value, Node* next)
    {
        return ::new (memory) Node{key, value, next};
    }
};

} // namespace core

// A locked hash multimap from an integer (or pointer) key to a typed value; see LockedHashMap
// for the locking and walk rules.
template <class V, class K = std::int32_t>
class CLockedIntMap : public core::LockedHashMap<st_MapNode<V, K>, core::IntKeyTraits<V, K>>
{
    using Base = core::LockedHashMap<st_MapNode<V, K>, core::IntKeyTraits<V, K>>;

public:
    using Base::Base;
};
