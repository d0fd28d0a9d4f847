#pragma once

#include "CLockedIntMap.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

// A list of listeners, each a (context, callback) pair, called at once on the firing thread,
// newest registration first; nothing is queued or copied. A pair registered twice is called
// twice. Registration takes the bus's lock; fires happen on the GUI thread.
// A bus may be given a flag that it keeps raised while its chain holds any registration, so
// that a caller can skip a fire that would call nobody with one load.
//
// A listener may register or unregister listeners (itself included) while a fire is under way:
// removed registrations are only marked then, skipped by the running walks, and unlinked when
// the outermost fire returns. Registrations added during a fire are first called by the next.
template <class Callback> class CEventBus
{
public:
    using Context = const void*;

    CEventBus() = default;
    explicit CEventBus(std::atomic<bool>* live) : m_live(live) {}
    CEventBus(const CEventBus&) = delete;
    CEventBus& operator=(const CEventBus&) = delete;

    int Add(Context context, Callback callback)
    {
        m_listeners.Add(context, callback);
        m_version.fetch_add(1, std::memory_order_release);
        // Raised after the node is in: a remover that takes the lock later sees the node.
        if (m_live)
            m_live->store(true, std::memory_order_release);
        return 1;
    }
    // Removes every registration of that exact pair; an unknown pair is no error.
    int Remove(Context context, Callback callback)
    {
        ScopedLock<CLockedIntMap<Callback, Context>> hold(m_listeners);
        if (m_fireDepth == 0)
        {
            m_listeners.RemovePair(context, callback);
            m_version.fetch_add(1, std::memory_order_release);
            UpdateLive();
            return 1;
        }
        for (auto* node = m_listeners.FindFirst(context); node;
             node = m_listeners.FindNextSame(context, node))
        {
            if (node->value == callback)
            {
                node->value = nullptr;
                m_marked.push_back(context);
            }
        }
        // The running walks read the copy, not the nodes: the pair is silenced there as well.
        for (Entry& entry : m_walk)
        {
            if (entry.callback == callback && entry.context == context)
                entry.callback = Silent();
        }
        return 1;
    }
    bool HasListener() const
    {
        // A bus nobody listens on answers from the fires' own lock-free walk: the handlers
        // ask it once per packet.
        if (m_listeners.GetFirst() == nullptr)
            return false;
        ScopedLock<const CLockedIntMap<Callback, Context>> hold(m_listeners);
        for (auto* node = m_listeners.GetFirst(); node; node = m_listeners.GetNext(node))
        {
            if (node->value)
                return true;
        }
        return false;
    }

    // Calls invoke(callback, context) for every live registration.
    template <class Invoke> int Fire(Invoke&& invoke)
    {
        // The usual fire: not nested, the copy current. Nothing can be marked before it ends
        // unless a listener removes one, so the end checks only for that.
        if (m_fireDepth == 0 && m_walkVersion == m_version.load(std::memory_order_acquire))
            [[likely]]
        {
            m_fireDepth = 1;
            // The registrations in chain order, copied flat: a walk that follows the chain
            // waits for each node's link before it can read the next node, which is what a
            // fire to many listeners spends its time on. A registration removed meanwhile is
            // marked in the copy (and in its node, which stays until the outermost fire ends).
            // The copy is not resized while any fire runs, so its ends are read once.
            Walk(m_walk.data(), m_walk.data() + m_walk.size(), invoke);
            m_fireDepth = 0;
            if (!m_marked.empty()) [[unlikely]]
                Compact();
            return 1;
        }
        return FireOther(invoke);
    }

private:
    struct Entry
    {
        Callback callback; // Silent() once removed during a fire
        Context context;
    };

    // A fire inside a fire, or the first after the registrations changed.
    template <class Invoke> [[gnu::noinline]] int FireOther(Invoke& invoke)
    {
        ++m_fireDepth;
        const std::uint64_t version = m_version.load(std::memory_order_acquire);
        if (m_fireDepth == 1 && m_walkVersion != version)
            RefreshWalk(version);
        if (m_walkVersion == version)
        {
            Walk(m_walk.data(), m_walk.data() + m_walk.size(), invoke);
        }
        else
        {
            // A fire inside a fire after the registrations changed: the chain itself.
            for (auto* node = m_listeners.GetFirst(); node; node = m_listeners.GetNext(node))
            {
                if (node->value)
                    invoke(node->value, node->key);
            }
        }
        if (--m_fireDepth == 0 && !m_marked.empty())
            Compact();
        return 1;
    }

    // An entry always holds a callback (a silent one once removed), so each is one call.
    // Out of line, with its own copy of the invoker: the walk alone keeps its ends and the
    // listeners' arguments in registers across the calls, where inlined into a handler they
    // were reloaded from the stack for every listener. Two calls a round: a call and its
    // return are already two jumps, and the loop's own jump was a third per listener.
    template <class Invoke>
    [[gnu::noinline]] static void Walk(const Entry* entry, const Entry* end, Invoke invoke)
    {
#pragma GCC unroll 2
        for (; entry != end; ++entry)
            invoke(entry->callback, entry->context);
    }

    // A callback that does nothing, of the bus's own type.
    template <class R, class... Args> static R Ignore(Args...) { return R{}; }
    template <class R, class... Args> static constexpr Callback SilentOf(R (*)(Args...))
    {
        return &Ignore<R, Args...>;
    }
    static constexpr Callback Silent() { return SilentOf(Callback{}); }

    [[gnu::noinline]] void Compact()
    {
        ScopedLock<CLockedIntMap<Callback, Context>> hold(m_listeners);
        for (Context context : m_marked)
            m_listeners.RemovePair(context, nullptr);
        m_marked.clear();
        m_version.fetch_add(1, std::memory_order_release);
        UpdateLive();
    }

    // Under the lock, after nodes went: the flag follows whether any is left.
    void UpdateLive()
    {
        if (m_live)
            m_live->store(m_listeners.GetFirst() != nullptr, std::memory_order_release);
    }

    // Only on the firing thread, outside every fire: the copy of the chain for the version.
    void RefreshWalk(std::uint64_t version)
    {
        ScopedLock<CLockedIntMap<Callback, Context>> hold(m_listeners);
        m_walk.clear();
        for (auto* node = m_listeners.GetFirst(); node; node = m_listeners.GetNext(node))
            m_walk.push_back(Entry{node->value ? node->value : Silent(), node->key});
        // A registration made while copying bumps the version again: the next fire copies.
        m_walkVersion = version;
    }

    CLockedIntMap<Callback, Context> m_listeners; // one chain, newest first
    std::vector<Context> m_marked;
    int m_fireDepth = 0;
    // Bumped by every change of the chain; the walk copy is good while it matches.
    std::atomic<std::uint64_t> m_version{1};
    std::uint64_t m_walkVersion = 0;
    std::vector<Entry> m_walk;
    std::atomic<bool>* m_live = nullptr; // raised while the chain is not empty; may be null
};
