#include "EventLogList.h"

EventLogList::~EventLogList()
{
    ScopedLock<List> hold(m_list);
    for (List::Node* node = m_list.GetHead(); node; node = node->next)
        delete node->value;
    m_list.RemoveAll();
}

int EventLogList::Add(const char* time, const char* category, const char* message, uint32_t colour)
{
    auto* entry = new EventLogEntry{colour, time ? time : "", category ? category : "",
                                    message ? message : ""};
    bool firstUnshown = false;
    {
        ScopedLock<List> hold(m_list);
        List::Node* node = m_list.AddTail(0, entry);
        if (!node)
        {
            delete entry;
            return 1;
        }
        if (!m_firstUnshown)
        {
            m_firstUnshown = node;
            firstUnshown = true;
        }
        if (++m_count > kMaxEntries)
        {
            List::Node* oldest = m_list.GetHead();
            if (m_firstUnshown == oldest)
                m_firstUnshown = oldest->next;
            delete oldest->value;
            m_list.RemoveAt(oldest);
            --m_count;
        }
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

std::vector<EventLogEntry> EventLogList::TakeUnshown()
{
    ScopedLock<List> hold(m_list);
    std::vector<EventLogEntry> entries;
    for (List::Node* node = m_firstUnshown; node; node = node->next)
        entries.push_back(*node->value);
    m_firstUnshown = nullptr;
    return entries;
}

std::vector<EventLogEntry> EventLogList::TakeAll()
{
    ScopedLock<List> hold(m_list);
    m_firstUnshown = m_list.GetHead();
    return TakeUnshown();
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
