#pragma once

#include "CCritLock.h"
#include "NodePool.h"

#include <cstdint>

template <class V, class K> struct st_ListNode
{
    K key;
    V value;
    st_ListNode* next;
    st_ListNode* prev;
};

// A locked doubly linked list of (key, value) nodes. Any thread: single operations take the
// list's re-entrant lock; walks (First/Next) take none, and a caller that walks brackets the
// walk with Lock and Unlock. Owns its nodes, never what their values point to.
template <class V, class K = std::int32_t> class CLockedList
{
public:
    using Node = st_ListNode<V, K>;

    CLockedList() = default;
    ~CLockedList() { RemoveAll(); }
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    Node* AddHead(K key, const V& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        return LinkAfter(nullptr, key, value);
    }
    Node* AddTail(K key, const V& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        return LinkAfter(m_last, key, value);
    }
    // Keeps keys ascending; a new node goes after the nodes with an equal key.
    Node* InsertSorted(K key, const V& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        Node* after = m_last;
        while (after && after->key > key)
            after = after->prev;
        return LinkAfter(after, key, value);
    }

    // Takes the first node's key and value and frees it; false (out values untouched) when
    // the list is empty.
    bool RemoveHead(K& key, V& value) { return RemoveEnd(m_first, key, value); }
    bool RemoveTail(K& key, V& value) { return RemoveEnd(m_last, key, value); }

    // Frees the node at the position and moves the position to the node that followed it.
    void RemoveAt(Node*& pos)
    {
        if (!pos)
            return;
        ScopedLock<CCritLock> hold(m_lock);
        Node* next = pos->next;
        Unlink(pos);
        pos = next;
    }
    int RemoveValue(const V& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        int count = 0;
        for (Node* node = m_first; node;)
        {
            Node* next = node->next;
            if (node->value == value)
            {
                Unlink(node);
                ++count;
            }
            node = next;
        }
        return count;
    }
    Node* Find(K key) const
    {
        ScopedLock<CCritLock> hold(m_lock);
        for (Node* node = m_first; node; node = node->next)
        {
            if (node->key == key)
                return node;
        }
        return nullptr;
    }
    int GetCount() const
    {
        ScopedLock<CCritLock> hold(m_lock);
        return m_count;
    }
    void RemoveAll()
    {
        ScopedLock<CCritLock> hold(m_lock);
        while (m_first)
            Unlink(m_first);
    }

    void Lock() const { m_lock.Lock(); }
    void Unlock() const { m_lock.Unlock(); }

    Node* GetHead() const { return m_first; }
    Node* GetTail() const { return m_last; }
    Node* First(Node*& pos) const { return pos = m_first; }
    Node* Next(Node*& pos) const { return pos = pos ? pos->next : nullptr; }

private:
    // Links a new node after the given one, or at the front for null.
    Node* LinkAfter(Node* after, K key, const V& value)
    {
        Node* next = after ? after->next : m_first;
        Node* node = core::NewNode<Node>(key, value, next, after);
        if (!node)
            return nullptr;
        (after ? after->next : m_first) = node;
        (next ? next->prev : m_last) = node;
        ++m_count;
        return node;
    }
    void Unlink(Node* node)
    {
        (node->prev ? node->prev->next : m_first) = node->next;
        (node->next ? node->next->prev : m_last) = node->prev;
        core::DeleteNode(node);
        --m_count;
    }
    bool RemoveEnd(Node* const& end, K& key, V& value)
    {
        ScopedLock<CCritLock> hold(m_lock);
        if (!end)
            return false;
        key = end->key;
        value = end->value;
        Unlink(end);
        return true;
    }

    mutable CCritLock m_lock;
    Node* m_first = nullptr;
    Node* m_last = nullptr;
    int m_count = 0;
};
