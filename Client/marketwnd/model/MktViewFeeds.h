#pragma once

#include "EventBuses.h"

// The top-list and high/low feeds of one viewer: subscribed with an empty symbol (data types
// 0 and 2) and listened to on channels 19 and 12 with the viewer's callback. A feed taken for
// one list mode stays taken through the other list modes and is released on the return to
// the user-defined list and when the viewer goes. GUI thread.
class MktViewFeeds
{
public:
    static constexpr int kTopListType = 0;
    static constexpr int kHiLowType = 2;

    MktViewFeeds(void* context, EventCallback callback);
    ~MktViewFeeds();
    MktViewFeeds(const MktViewFeeds&) = delete;
    MktViewFeeds& operator=(const MktViewFeeds&) = delete;

    // Takes what the mode needs; mode 0 releases both.
    void Apply(int mode);
    void ReleaseAll();
    bool TopListsTaken() const { return m_topLists; }
    bool HitsTaken() const { return m_hits; }

private:
    void* m_context;
    EventCallback m_callback;
    bool m_topLists = false;
    bool m_hits = false;
};
