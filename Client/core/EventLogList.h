#pragma once
// The event list behind the event-log window: the newest 300 log lines with their category
// colours. Any thread appends; the window reads on the GUI thread. The window learns of new
// entries through its notifier, which it makes post a queued call to itself.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct EventLogEntry
{
    uint32_t colour; // a Windows colour; 0 = none
    std::string time;
    std::string category;
    std::string message;
};

class EventLogList
{
public:
    static constexpr int kMaxEntries = 300;

    EventLogList() = default;
    EventLogList(const EventLogList&) = delete;
    EventLogList& operator=(const EventLogList&) = delete;

    // Appends an entry and drops the oldest beyond 300. The notifier runs when the entry is
    // the first one not yet taken: every later entry waits for the same take. Returns 1.
    int Add(const char* time, const char* category, const char* message, uint32_t colour);

    // The entries not shown yet, oldest first; afterwards every entry counts as shown.
    std::vector<EventLogEntry> TakeUnshown();
    // Every entry, oldest first (a window opening or changing its filter); marks all shown.
    std::vector<EventLogEntry> TakeAll();
    int GetCount() const { return m_count.load(); }

    // Set by the window when it opens, cleared (empty function) when it closes. Called on
    // the appending thread, outside the list's lock.
    void SetNotifier(std::function<void()> notifier);

private:
    // The entries from the oldest unshown one on, oldest first; call with m_lock held.
    std::vector<EventLogEntry> TakeFrom(std::uint64_t first);

    // Entry n (counting every entry ever added) lives in slot n % kMaxEntries until entry
    // n + kMaxEntries takes its place. A writer holds the lock only to swap its entry in.
    std::mutex m_lock;
    std::array<EventLogEntry, kMaxEntries> m_ring;
    std::uint64_t m_added = 0; // guarded by m_lock
    std::uint64_t m_shown = 0; // entries before this one were taken; guarded by m_lock
    std::atomic<int> m_count{0};
    std::mutex m_notifierMutex;
    std::function<void()> m_notifier;
};

// The process-wide event list.
EventLogList& GetEventLogList();

// Adds one log line to the process-wide event list; returns 1.
int AddEventLogEntry(const char* time, const char* category, const char* message, uint32_t colour);
