#pragma once

#include <cstdint>

// The spacing of one window's headline queries: one per 3,000 ms; a query asked sooner is
// made by the retry timer (1,000 ms) once the spacing has passed. Tick counts in ms.
class NewsThrottle
{
public:
    static constexpr std::uint64_t kSpacingMs = 3000;
    static constexpr int kRetryMs = 1000;

    // True when a query may go now, which stamps it; false when it has to wait.
    bool TryQuery(std::uint64_t now)
    {
        if (m_asked && now - m_last <= kSpacingMs)
            return false;
        m_asked = true;
        m_last = now;
        return true;
    }
    // The retry timer's tick: true once a query was made and the spacing has passed.
    bool RetryDue(std::uint64_t now) const { return m_asked && now - m_last > kSpacingMs; }

private:
    bool m_asked = false;
    std::uint64_t m_last = 0;
};
