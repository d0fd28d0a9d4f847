#pragma once
// A sequence kept in blocks of a few hundred elements: an insert or erase anywhere moves at
// most one block's elements and renumbers the blocks after it, so a list of 100,000 rows takes
// a row in the middle about as fast as one of 10,000. Indexing finds the block by a binary
// search, skipped when the index falls in the block found last (reads come in runs: the cells of
// a row, the rows of a page); iterators walk block by block. Placed(element, block) is told every
// time an element is put into a block (inserted, or moved by a split or a merge), so that an owner
// may keep where each element is (see BlockOf and IndexOf). Not thread-safe.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

struct NoPlacement
{
    template <class T, class Where> void operator()(const T&, const Where*) const {}
};

// One block of a BlockList.
template <class T> struct ListBlock
{
    std::vector<T> items;
    std::size_t start = 0; // the index of items.front() in the list
};

template <class T, class Placed = NoPlacement, std::size_t kBlock = 256> class BlockList
{
public:
    using Block = ListBlock<T>;

    template <bool kConst> class Iter
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<kConst, const T*, T*>;
        using reference = std::conditional_t<kConst, const T&, T&>;
        using List = std::conditional_t<kConst, const BlockList, BlockList>;

        Iter() = default;
        Iter(List* list, std::size_t index) : m_list(list) { Seek(index); }
        operator Iter<true>() const { return Iter<true>(m_list, Index()); }

        reference operator*() const { return m_list->m_blocks[m_block]->items[m_offset]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iter& operator++()
        {
            if (++m_offset == m_list->m_blocks[m_block]->items.size() &&
                m_block + 1 < m_list->m_blocks.size())
            {
                ++m_block;
                m_offset = 0;
            }
            return *this;
        }
        Iter operator++(int)
        {
            Iter was = *this;
            ++*this;
            return was;
        }
        Iter& operator--()
        {
            if (m_offset == 0)
            {
                --m_block;
                m_offset = m_list->m_blocks[m_block]->items.size();
            }
            --m_offset;
            return *this;
        }
        Iter operator--(int)
        {
            Iter was = *this;
            --*this;
            return was;
        }
        Iter& operator+=(difference_type n)
        {
            Seek(static_cast<std::size_t>(static_cast<difference_type>(Index()) + n));
            return *this;
        }
        Iter& operator-=(difference_type n) { return *this += -n; }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b)
        {
            return static_cast<difference_type>(a.Index()) -
                   static_cast<difference_type>(b.Index());
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.Index() == b.Index(); }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.Index() <=> b.Index(); }

        std::size_t Index() const
        {
            return m_list->m_blocks.empty() ? 0 : m_list->m_blocks[m_block]->start + m_offset;
        }

    private:
        void Seek(std::size_t index)
        {
            if (m_list->m_blocks.empty())
            {
                m_block = m_offset = 0;
                return;
            }
            if (index >= m_list->m_size)
            {
                // The end: one past the last block's last element.
                m_block = m_list->m_blocks.size() - 1;
                m_offset = index - m_list->m_blocks[m_block]->start;
                return;
            }
            m_block = m_list->BlockAt(index);
            m_offset = index - m_list->m_blocks[m_block]->start;
        }

        List* m_list = nullptr;
        std::size_t m_block = 0;
        std::size_t m_offset = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;
    using value_type = T;

    BlockList() = default;
    explicit BlockList(Placed placed) : m_placed(std::move(placed)) {}
    // A copy has blocks of its own and tells Placed nothing: copy only a list whose owner keeps
    // no record of where its elements are.
    BlockList(const BlockList& other) : m_size(other.m_size), m_placed(other.m_placed)
    {
        m_blocks.reserve(other.m_blocks.size());
        for (const auto& block : other.m_blocks)
            m_blocks.push_back(std::make_unique<Block>(*block));
    }
    BlockList& operator=(const BlockList& other)
    {
        if (this != &other)
        {
            BlockList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    BlockList(BlockList&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)),
          m_placed(std::move(other.m_placed))
    {
        other.m_blocks.clear();
    }
    BlockList& operator=(BlockList&& other) noexcept
    {
        if (this != &other)
        {
            m_blocks = std::move(other.m_blocks);
            other.m_blocks.clear();
            m_size = std::exchange(other.m_size, 0);
            m_placed = std::move(other.m_placed);
        }
        return *this;
    }
    ~BlockList() = default;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](std::size_t index) { return At(index); }
    const T& operator[](std::size_t index) const { return const_cast<BlockList*>(this)->At(index); }
    T& front() { return m_blocks.front()->items.front(); }
    const T& front() const { return m_blocks.front()->items.front(); }
    T& back() { return m_blocks.back()->items.back(); }
    const T& back() const { return m_blocks.back()->items.back(); }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }

    void push_back(T value) { insert(m_size, std::move(value)); }

    // value goes in before index (index == size() appends).
    void insert(std::size_t index, T value)
    {
        if (m_blocks.empty())
            m_blocks.push_back(std::make_unique<Block>());
        std::size_t b = index >= m_size ? m_blocks.size() - 1 : BlockAt(index);
        Block& block = *m_blocks[b];
        const std::size_t at = std::min(index - std::min(index, block.start), block.items.size());
        block.items.insert(block.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
        m_placed(block.items[at], &block);
        ++m_size;
        Renumber(b + 1, +1);
        if (block.items.size() > 2 * kBlock)
            Split(b);
    }

    void erase(std::size_t index)
    {
        if (index >= m_size)
            return;
        const std::size_t b = BlockAt(index);
        Block& block = *m_blocks[b];
        block.items.erase(block.items.begin() + static_cast<std::ptrdiff_t>(index - block.start));
        --m_size;
        Renumber(b + 1, -1);
        Settle(b);
    }

    // Grows with copies of value, or drops elements from the end.
    void resize(std::size_t count, const T& value = T())
    {
        while (m_size > count)
        {
            Block& last = *m_blocks.back();
            const std::size_t drop = std::min(last.items.size(), m_size - count);
            last.items.resize(last.items.size() - drop);
            m_size -= drop;
            if (last.items.empty())
                m_blocks.pop_back();
        }
        while (m_size < count)
            push_back(value);
    }

    void assign(std::size_t count, const T& value)
    {
        clear();
        resize(count, value);
    }

private:
    std::size_t BlockAt(std::size_t index) const
    {
        // The last block whose start is at or before index.
        auto it = std::upper_bound(
            m_blocks.begin(), m_blocks.end(), index,
            [](std::size_t i, const std::unique_ptr<Block>& block) { return i < block->start; });
        return static_cast<std::size_t>(it - m_blocks.begin()) - 1;
    }

    T& At(std::size_t index)
    {
        std::size_t b = m_finger.load(std::memory_order_relaxed);
        if (b >= m_blocks.size() || index < m_blocks[b]->start ||
            index - m_blocks[b]->start >= m_blocks[b]->items.size())
        {
            b = BlockAt(index);
            m_finger.store(b, std::memory_order_relaxed);
        }
        Block& block = *m_blocks[b];
        return block.items[index - block.start];
    }

    void Renumber(std::size_t from, int delta)
    {
        for (std::size_t b = from; b < m_blocks.size(); ++b)
            m_blocks[b]->start =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_blocks[b]->start) + delta);
    }

    void Split(std::size_t b)
    {
        Block& block = *m_blocks[b];
        auto tail = std::make_unique<Block>();
        const std::size_t half = block.items.size() / 2;
        tail->items.assign(
            std::make_move_iterator(block.items.begin() + static_cast<std::ptrdiff_t>(half)),
            std::make_move_iterator(block.items.end()));
        block.items.resize(half);
        tail->start = block.start + half;
        for (const T& item : tail->items)
            m_placed(item, tail.get());
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
    }

    // A block left small joins a neighbour that has room, and an empty one goes, so the
    // blocks stay few whatever the pattern of erases.
    void Settle(std::size_t b)
    {
        Block& block = *m_blocks[b];
        if (block.items.empty())
        {
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
            return;
        }
        if (block.items.size() >= kBlock / 2)
            return;
        const std::size_t into = b > 0 ? b - 1 : b + 1;
        if (into >= m_blocks.size() || m_blocks[into]->items.size() + block.items.size() > kBlock)
            return;
        // Merge the later of the two into the earlier.
        const std::size_t first = std::min(b, into);
        Block& keep = *m_blocks[first];
        Block& gone = *m_blocks[first + 1];
        for (T& item : gone.items)
        {
            keep.items.push_back(std::move(item));
            m_placed(keep.items.back(), &keep);
        }
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(first + 1));
    }

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::size_t m_size = 0;
    [[no_unique_address]] Placed m_placed;
    // The block the last index fell in; a hint only, checked before use. Atomic so that
    // reads from two threads stay reads.
    mutable std::atomic<std::size_t> m_finger{0};
};

} // namespace platform
