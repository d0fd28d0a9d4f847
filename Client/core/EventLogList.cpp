#include "EventLogList.h"

#include "CpuRelax.h"

#include <algorithm>
#include <utility>

int EventLogList::Add(const char* time, const char* category, const char* message, uint32_t colour)
{
    EventLogEntry entry{colour, time ? time : "", category ? category : "", message ? message : ""};
    bool firstUnshown = false;
    {
        // Writers hold the lock for a few instructions: one spins a little before it sleeps.
        bool held = false;
        for (int spin = 0; spin < 100 && !(held = m_lock.try_lock()); ++spin)
            CpuRelax();
        if (!held)
            m_lock.lock();
        std::lock_guard hold(m_lock, std::adopt_lock);
        firstUnshown = m_shown == m_added;
        // The oldest entry, past the newest 300, comes out into entry and goes after the lock.
        EventLogEntry& slot = m_ring[m_added % kMaxEntries];
        std::swap(slot.colour, entry.colour);
        slot.time.swap(entry.time);
        slot.category.swap(entry.category);
        slot.message.swap(entry.message);
        ++m_added;
        m_count.store(static_cast<int>(std::min<std::uint64_t>(m_added, kMaxEntries)));
    }
    // Only the first entry after a take notifies: the reader takes everything up to its
    // take, so a burst of lines costs one refresh.
    if (!firstUnshown)
        return 1;
    std::function<void()> notifier;
    {
        std::lock_guard lock(m_notifierMutex);
        notifier = m_notifier;
    }
    if (notifier)
        notifier();
    return 1;
}

std::vector<EventLogEntry> EventLogList::TakeFrom(std::uint64_t first)
{
    const std::uint64_t oldest = m_added - std::min<std::uint64_t>(m_added, kMaxEntries);
    std::vector<EventLogEntry> entries;
    entries.reserve(m_added - std::max(first, oldest));
    for (std::uint64_t n = std::max(first, oldest); n < m_added; ++n)
        entries.push_back(m_ring[n % kMaxEntries]);
    m_shown = m_added;
    return entries;
}

std::vector<EventLogEntry> EventLogList::TakeUnshown()
{
    std::lock_guard hold(m_lock);
    return TakeFrom(m_shown);
}

std::vector<EventLogEntry> EventLogList::TakeAll()
{
    std::lock_guard hold(m_lock);
    return TakeFrom(0);
}

void EventLogList::SetNotifier(std::function<void()> notifier)
{
    std::lock_guard lock(m_notifierMutex);
    m_notifier = std::move(notifier);
}

EventLogList& GetEventLogList()
{
    // Never destroyed: log lines may still come from other threads and static destructors
    // at exit.
    static EventLogList* list = new EventLogList;
    return *list;
}

int AddEventLogEntry(const char* time, const char* category, const char* message, uint32_t colour)
{
    return GetEventLogList().Add(time, category, message, colour);
}
