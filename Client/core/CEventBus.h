#pragma once

#include "CLockedIntMap.h"

#include <utility>
#include <vector>

// A list of listeners, each a (context, callback) pair, called at once on the firing thread,
// newest registration first; nothing is queued or copied. A pair registered twice is called
// twice. Registration takes the bus's lock; fires happen on the GUI thread.
//
// A listener may register or unregister listeners (itself included) while a fire is under way:
// removed registrations are only marked then, skipped by the running walks, and unlinked when
// the outermost fire returns. Registrations added during a fire are first called by the next.
template <class Callback> class CEventBus
{
public:
    using Context = const void*;

    int Add(Context context, Callback callback)
    {
        m_listeners.Add(context, callback);
        return 1;
    }
    // Removes every registration of that exact pair; an unknown pair is no error.
    int Remove(Context context, Callback callback)
    {
        ScopedLock<CLockedIntMap<Callback, Context>> hold(m_listeners);
        if (m_fireDepth == 0)
        {
            m_listeners.RemovePair(context, callback);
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
        ++m_fireDepth;
        for (auto* node = m_listeners.GetFirst(); node; node = m_listeners.GetNext(node))
        {
            if (node->value)
                invoke(node->value, node->key);
        }
        if (--m_fireDepth == 0 && !m_marked.empty())
            Compact();
        return 1;
    }

private:
    void Compact()
    {
        ScopedLock<CLockedIntMap<Callback, Context>> hold(m_listeners);
        for (Context context : m_marked)
            m_listeners.RemovePair(context, nullptr);
        m_marked.clear();
    }

    CLockedIntMap<Callback, Context> m_listeners; // one chain, newest first
    std::vector<Context> m_marked;
    int m_fireDepth = 0;
};
