#pragma once

#include "CCritLock.h"
#include "NodeBlockCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A removed node's place stays poisoned until an insert takes it, so the address sanitizer
// still sees a value used after its removal.
#define LOCKED_MAP_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define LOCKED_MAP_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define LOCKED_MAP_POISON(at, size) ((void)(at), (void)(size))
#define LOCKED_MAP_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace core {

// hash % count for the count a table was sized with. The division is done once, when the count
// is set: for a 32-bit hash and count, each remainder is then two multiplications by a
// multiplier taken from the count (exactly %, for every hash and count below 2^32), which
// takes a division out of every lookup. Wider hashes or counts divide.
class BucketIndex
{
public:
    BucketIndex() = default;
    explicit BucketIndex(std::size_t count)
        : m_count(count), m_multiplier(count && count <= UINT32_MAX ? UINT64_MAX / count + 1 : 0)
    {
    }

    std::size_t Count() const { return m_count; }

    // Only for a count above 0.
    template <class U> std::size_t operator()(U hash) const
    {
        if (hash <= UINT32_MAX && m_count <= UINT32_MAX)
        {
            // The high 64 bits of (multiplier * hash mod 2^64) * count, count below 2^32.
            std::uint64_t low = m_multiplier * static_cast<std::uint32_t>(hash);
            std::uint64_t count = m_count;
            return static_cast<std::size_t>(
                ((low >> 32) * count + ((low & UINT32_MAX) * count >> 32)) >> 32);
        }
        return static_cast<std::size_t>(hash % m_count);
    }

private:
    std::size_t m_count = 0;
    std::uint64_t m_multiplier = 0;
};

// The chained hash table under CLockedIntMap and CLockedStrMap. Any thread: single operations
// take the map's re-entrant lock; walks (GetFirst/GetNext, First/Next, Walk, FindFirst/
// FindNextSame/FindNext) take none, and a caller that needs a stable walk brackets it with
// Lock and Unlock. Owns its nodes, never what their values point to.
//
// Nodes are carved from blocks the map owns. A removed node's place serves the map's next
// insert; the memory goes back only at RemoveAll or the map's end, and full-size blocks then
// wait in NodeBlockCache for the next map that grows.
//
// FindLockFree serves stores that only grow, read far more often than added to: the links a
// lookup follows (the table, its bucket heads, each node's next) are written atomically under
// the lock, and a table replaced by InitHashTable stays until RemoveAll or the map's end, so a
// lookup without the lock never reads freed memory while other threads add or re-spread.
//
// Keys may repeat. A new node goes to the head of its chain, so lookups find the newest node of
// a key first. With a bucket count of 0 the map is one unsorted chain. Traits supplies the key
// forms: Probe (the key as looked up), Hash(probe) (an unsigned number), Matches(node, probe),
// ProbeOf(node) and Make(memory, probe, value, next), which builds a node in memory the map got
// for one.

template <class NodeT, class Traits> class LockedHashMap
{
public:
    using Node = NodeT;
    using Probe = typename Traits::Probe;
    using Value = decltype(Node::value);

    // A table that grows with its content: when an add would leave more nodes than buckets,
    // the nodes are re-spread over factor times as many buckets (firstBuckets the first time).
    // For a store whose size only the query that fills it knows.
    struct Growth
    {
        std::size_t firstBuckets;
        std::size_t factor;
    };

    LockedHashMap() = default;
    explicit LockedHashMap(std::size_t bucketCount) { InitHashTable(bucketCount); }
    explicit LockedHashMap(Growth growth) : m_growth(growth) {}
    virtual ~LockedHashMap()
    {
        RemoveAll();
        delete m_table;
    }
    LockedHashMap(const LockedHashMap&) = delete;
    LockedHashMap& operator=(const LockedHashMap&) = delete;

    // Installs a new bucket array. Nodes already in the map move over, keeping the order of
    // the nodes of each key.
    void InitHashTable(std::size_t bucketCount)
    {
        ScopedLock<CCritLock> hold(m_lock);
        ++m_changes;
        std::unique_ptr<Table> table;
        if (bucketCount)
            table = std::make_unique<Table>(bucketCount);
        // The chain tails only serve moving nodes over: an empty map (a new one, or one
        // being sized before a load) skips a second array of the same size.
        std::unique_ptr<Node*[]> tails;
        if (bucketCount && m_count)
            tails = std::make_unique<Node*[]>(bucketCount);
        Node* singleHead = nullptr;
        Node* singleTail = nullptr;
        for (std::size_t b = 0; b < ChainCount(); ++b)
        {
            Node* node = Chain(b);
            while (node)
            {
                Node* next = node->next;
                Publish(node->next, nullptr);
                Node** head = &singleHead;
                Node** tail = &singleTail;
                if (table)
                {
                    std::size_t nb = table->index(Traits::Hash(Traits::ProbeOf(*node)));
                    head = &table->heads[nb];
                    tail = &tails[nb];
                }
                if (*tail)
                    Publish((*tail)->next, node);
                else
                    *head = node;
                *tail = node;
                node = next;
            }
        }
        // Lock-free readers may still be in the old table: it is kept, not freed.
        if (m_table)
        {
            m_table->retired = std::move(m_retired);
            m_retired.reset(m_table);
        }
        std::atomic_ref<Table*>(m_table).store(table.release(), std::memory_order_release);
        Publish(m_single, singleHead);
    }

    Node* Add(const Probe& key, const Value& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        return Insert(key, value);
    }

    // The first node of the key gets the value; a new node when there is none.
    Node* SetAt(const Probe& key, const Value& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        if (Node* node = FindFirst(key))
        {
            node->value = value;
            ++m_changes;
            return node;
        }
        return Insert(key, value);
    }

    // In one lock round trip: the first node of the key has its value passed to update, or,
    // when the key has none, a node is added with the value make() gives (a null value adds
    // nothing). The node, or null when nothing was found or added. A store's upsert of a
    // decoded record, which runs once per packet.
    template <class Make, class Update> Node* Upsert(const Probe& key, Make make, Update update)
    {
        ScopedLock<CCritLock> hold(m_lock);
        Node** head = &HeadFor(key);
        for (Node* node = *head; node; node = node->next)
        {
            if (Traits::Matches(*node, key))
            {
                update(node->value);
                return node;
            }
        }
        Value value = make();
        if (!value)
            return nullptr;
        if (GrowIfFull())
            head = &HeadFor(key);
        return InsertAt(*head, key, value);
    }

    Node* Find(const Probe& key) const
    {
        ScopedLock<CCritLock> hold(m_lock);
        return FindFirst(key);
    }

    // The first node of the key, found without the lock. Only for a map whose nodes leave it
    // through RemoveAll alone and whose values do not change once added; then it may run while
    // other threads Add and InitHashTable. A node it returns is the key's; a miss may be stale
    // while another thread adds the key or re-spreads the table, so a caller confirms a miss
    // with Find.
    Node* FindLockFree(const Probe& key) const
    {
        const Table* table =
            std::atomic_ref<Table*>(const_cast<Table*&>(m_table)).load(std::memory_order_acquire);
        Node* const* link = table ? &table->heads[table->index(Traits::Hash(key))] : &m_single;
        for (Node* node = Follow(*link); node; node = Follow(node->next))
        {
            if (Traits::Matches(*node, key))
                return node;
        }
        return nullptr;
    }

    Node* FindPair(const Probe& key, const Value& value) const
    {
        ScopedLock<CCritLock> hold(m_lock);
        for (Node* node = HeadFor(key); node; node = node->next)
        {
            if (Traits::Matches(*node, key) && node->value == value)
                return node;
        }
        return nullptr;
    }

    // Removes the first node of the key: 1, or 0 when there is none.
    int Remove(const Probe& key)
    {
        return RemoveIf(
            key, [](const Node&) { return true; }, 1);
    }
    int RemoveEvery(const Probe& key)
    {
        return RemoveIf(
            key, [](const Node&) { return true; }, -1);
    }
    int RemovePair(const Probe& key, const Value& value)
    {
        return RemoveIf(
            key, [&value](const Node& node) { return node.value == value; }, -1);
    }

    int RemoveAll()
    {
        ScopedLock<CCritLock> hold(m_lock);
        int count = Empty();
        ReleaseBlocks();
        return count;
    }

    // Empties the map like RemoveAll, for a store reloaded whole by a query: the map keeps its
    // node memory and the next fill carves it again from the start, in address order, so a
    // refill in key order walks its memory forwards the way the first fill did, where handing
    // freed nodes back one by one scatters the store a little more with every reload. The
    // memory stays until RemoveAll or the map's end.
    int RemoveAllKeepingNodes()
    {
        ScopedLock<CCritLock> hold(m_lock);
        int count = Empty();
        m_carving = m_blocks;
        m_carved = 0;
        return count;
    }

    int GetCount() const
    {
        ScopedLock<CCritLock> hold(m_lock);
        return static_cast<int>(m_count);
    }

    // Grows with every change of the map's nodes or their order (adds, removals, values set,
    // re-spreads), from a start no other map of its type had: a caller that keeps a list of
    // the nodes knows it is still this map's and still right.
    std::uint64_t GetChanges() const
    {
        ScopedLock<CCritLock> hold(m_lock);
        return m_changes;
    }

    void Lock() const { m_lock.Lock(); }
    void Unlock() const { m_lock.Unlock(); }

    // Walk order: buckets from 0 up, each chain newest first.
    Node* GetFirst() const { return FirstFrom(0); }
    Node* GetNext(const Node* node) const
    {
        if (!node)
            return nullptr;
        if (node->next)
            return node->next;
        if (!m_table)
            return nullptr;
        return FirstFrom(m_table->index(Traits::Hash(Traits::ProbeOf(*node))) + 1);
    }
    Node* First(Node*& pos) const { return pos = GetFirst(); }
    Node* Next(Node*& pos) const { return pos = GetNext(pos); }
    // A null position starts the walk.
    Node* Walk(Node*& pos) const { return pos = pos ? GetNext(pos) : GetFirst(); }

    Node* FindFirst(const Probe& key) const
    {
        for (Node* node = HeadFor(key); node; node = node->next)
        {
            if (Traits::Matches(*node, key))
                return node;
        }
        return nullptr;
    }
    Node* FindNextSame(const Probe& key, const Node* node) const
    {
        for (Node* next = node ? node->next : nullptr; next; next = next->next)
        {
            if (Traits::Matches(*next, key))
                return next;
        }
        return nullptr;
    }
    // A null position gives the first node of the key, otherwise the next one after it.
    Node* FindNext(const Probe& key, Node*& pos) const
    {
        return pos = pos ? FindNextSame(key, pos) : FindFirst(key);
    }

    std::size_t GetBucketCount() const { return m_table ? m_table->index.Count() : 0; }

private:
    // A bucket array and its index, replaced whole so a lock-free reader sees both of one size.
    struct Table
    {
        explicit Table(std::size_t count) : index(count), heads(std::make_unique<Node*[]>(count)) {}
        BucketIndex index;
        std::unique_ptr<Node*[]> heads;
        std::unique_ptr<Table> retired; // older tables kept for readers still in them
    };

    // Every link a lock-free reader follows changes through Publish.
    static void Publish(Node*& link, Node* node)
    {
        std::atomic_ref<Node*>(link).store(node, std::memory_order_release);
    }
    static Node* Follow(Node* const& link)
    {
        return std::atomic_ref<Node*>(const_cast<Node*&>(link)).load(std::memory_order_acquire);
    }

    std::size_t ChainCount() const { return m_table ? m_table->index.Count() : 1; }
    Node*& Chain(std::size_t b) const { return m_table ? m_table->heads[b] : m_single; }
    Node*& HeadFor(const Probe& key) const
    {
        return m_table ? m_table->heads[m_table->index(Traits::Hash(key))] : m_single;
    }
    Node* FirstFrom(std::size_t bucket) const
    {
        for (std::size_t b = bucket; b < ChainCount(); ++b)
        {
            if (Node* head = Chain(b))
                return head;
        }
        return nullptr;
    }

    // Under the lock: every node leaves. Their memory stays with the map; the caller releases
    // it or carves it again. Nodes with nothing to end are not visited: their chains are
    // dropped at the heads.
    int Empty()
    {
        ++m_changes;
        int count = static_cast<int>(m_count);
        for (std::size_t b = 0; b < ChainCount(); ++b)
        {
            Node*& head = Chain(b);
            if constexpr (std::is_trivially_destructible_v<Node>)
            {
                Publish(head, nullptr);
            }
            else
            {
                while (head)
                {
                    Node* next = head->next;
                    head->~Node();
                    Publish(head, next);
                }
            }
        }
        m_count = 0;
        m_spare = nullptr;
        UnpoisonBlocks();
        m_retired.reset();
        return count;
    }

    // The places of removed nodes become plain memory again, for whoever carves them next.
    void UnpoisonBlocks()
    {
#if defined(__SANITIZE_ADDRESS__)
        for (Block* block = m_blocks; block; block = block->next)
            LOCKED_MAP_UNPOISON(NodesOf(block), block->capacity * sizeof(Node));
#endif
    }

    // Node memory comes in blocks: a header, then nodes carved in address order. A map's first
    // block is small and each next one doubles, up to the cached block size, so small maps
    // stay small and large ones take a block per few thousand nodes.
    struct Block
    {
        Block* next;
        std::size_t capacity; // nodes
    };
    static constexpr std::size_t kHeaderBytes =
        (sizeof(Block) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
    static constexpr std::size_t kFirstBlockNodes = 8;
    static constexpr std::size_t kCachedBlockNodes = NodeBlockCache::kBytes > kHeaderBytes
                                                         ? (NodeBlockCache::kBytes - kHeaderBytes) /
                                                               sizeof(Node)
                                                         : 0;
    static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    static Node* NodesOf(Block* block)
    {
        return reinterpret_cast<Node*>(reinterpret_cast<char*>(block) + kHeaderBytes);
    }
    static bool Cached(std::size_t capacity)
    {
        return kCachedBlockNodes && capacity == kCachedBlockNodes;
    }

    // Memory for one node: a removed node's place, the next one carved, or a new block; null
    // when memory runs out.
    void* NodeMemory()
    {
        if (Spare* spare = m_spare)
        {
            LOCKED_MAP_UNPOISON(spare, sizeof(Node));
            m_spare = spare->next;
            return spare;
        }
        while (m_carving && m_carved == m_carving->capacity)
        {
            m_carving = m_carving->next;
            m_carved = 0;
        }
        if (!m_carving)
        {
            std::size_t capacity = kFirstBlockNodes;
            if (m_lastBlock)
                capacity = m_lastBlock->capacity * 2;
            if (capacity >= kCachedBlockNodes)
                capacity = kCachedBlockNodes ? kCachedBlockNodes : 1;
            void* memory = Cached(capacity) ? NodeBlockCache::Take()
                                            : ::operator new(kHeaderBytes + capacity * sizeof(Node),
                                                             std::nothrow);
            if (!memory)
                return nullptr;
            auto* block = ::new (memory) Block{nullptr, capacity};
            (m_lastBlock ? m_lastBlock->next : m_blocks) = block;
            m_lastBlock = block;
            m_carving = block;
            m_carved = 0;
        }
        return NodesOf(m_carving) + m_carved++;
    }

    void SpareNode(void* memory)
    {
        m_spare = ::new (memory) Spare{m_spare};
        LOCKED_MAP_POISON(memory, sizeof(Node));
    }

    void ReleaseBlocks()
    {
        while (Block* block = m_blocks)
        {
            m_blocks = block->next;
            if (Cached(block->capacity))
                NodeBlockCache::Give(block);
            else
                ::operator delete(block);
        }
        m_lastBlock = nullptr;
        m_carving = nullptr;
        m_carved = 0;
        m_spare = nullptr;
    }

    // Under the lock, before an add: a table that grows with its content and would hold more
    // nodes than buckets after the add grows. True when it grew.
    bool GrowIfFull()
    {
        const std::size_t buckets = GetBucketCount();
        if (!m_growth.factor || m_count < buckets)
            return false;
        InitHashTable(buckets ? buckets * m_growth.factor : m_growth.firstBuckets);
        return true;
    }

    Node* Insert(const Probe& key, const Value& value)
    {
        GrowIfFull();
        return InsertAt(HeadFor(key), key, value);
    }

    // Under the lock: a new node of the key at the head of its chain, head.
    Node* InsertAt(Node*& head, const Probe& key, const Value& value)
    {
        void* memory = NodeMemory();
        if (!memory)
            return nullptr;
        Node* node = nullptr;
        try
        {
            node = Traits::Make(memory, key, value, head);
        }
        catch (...)
        {
            SpareNode(memory);
            throw;
        }
        Publish(head, node);
        ++m_count;
        ++m_changes;
        return node;
    }

    // Removes matching nodes of the key, at most limit of them (-1: all); the count removed.
    template <class Pred> int RemoveIf(const Probe& key, Pred pred, int limit)
    {
        ScopedLock<CCritLock> hold(m_lock);
        int count = 0;
        Node** link = &HeadFor(key);
        while (*link && count != limit)
        {
            Node* node = *link;
            if (Traits::Matches(*node, key) && pred(*node))
            {
                Publish(*link, node->next);
                node->~Node();
                SpareNode(node);
                ++count;
            }
            else
            {
                link = &node->next;
            }
        }
        m_count -= static_cast<std::size_t>(count);
        m_changes += static_cast<std::uint64_t>(count);
        return count;
    }

    mutable CCritLock m_lock;
    // A removed node's place, for the next insert.
    struct Spare
    {
        Spare* next;
    };
    static_assert(sizeof(Node) >= sizeof(Spare) && alignof(Node) >= alignof(Spare));

    Growth m_growth{0, 0};    // no factor: the table keeps the size it was given
    Table* m_table = nullptr; // owned
    std::unique_ptr<Table> m_retired;
    Block* m_blocks = nullptr; // owned, in the order they were added
    Block* m_lastBlock = nullptr;
    Block* m_carving = nullptr; // the block new nodes are carved from
    std::size_t m_carved = 0;   // nodes carved from it
    Spare* m_spare = nullptr;
    mutable Node* m_single = nullptr;
    std::size_t m_count = 0;
    std::uint64_t m_changes = ChangesStart();

    static std::uint64_t ChangesStart()
    {
        static std::atomic<std::uint64_t> maps{0};
        return (maps.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    }
};

} // namespace core
