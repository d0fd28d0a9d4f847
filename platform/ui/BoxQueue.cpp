/*
 * Keeps one informative box open at a time by counting the open boxes and queueing the others. Ask
 * sends a question straight to the prompt service and hands an informative text to Post, which
 * counts it into an equal box, queues it or drops it to the log. ShowWaiting then empties the
 * queue. An Ask made from inside an open box's event loop finds m_open above 0, so it only queues,
 * and the outer ShowWaiting shows that text later.
 */
#include "BoxQueue.h"

#include "Prompts.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex g_logMutex;
std::function<void(std::string_view)> g_droppedLog;

bool IsInformative(unsigned type)
{
    // The mask leaves only the button bits: MB_OK | MB_ICONINFORMATION still informs, MB_YESNO
    // asks.
    return (type & MB_TYPEMASK) == MB_OK;
}

} // namespace

BoxQueue& BoxQueue::ForThread()
{
    thread_local BoxQueue queue;
    return queue;
}

void BoxQueue::SetDroppedLog(std::function<void(std::string_view text)> log)
{
    std::lock_guard hold(g_logMutex);
    g_droppedLog = std::move(log);
}

std::string BoxQueue::DisplayText(std::string_view text, unsigned count)
{
    std::string shown(text);
    if (count > 1)
        shown += "\n\n(Received " + std::to_string(count) + " times)";
    return shown;
}

std::string BoxQueue::MoreText(unsigned count)
{
    return std::to_string(count) + (count == 1 ? " more message" : " more messages");
}

std::string BoxQueue::Shown(const Box& box)
{
    return box.more ? MoreText(box.count) : DisplayText(box.text, box.count);
}

int BoxQueue::Ask(std::string_view text, std::string_view caption, unsigned type, bool fromServer)
{
    if (!IsInformative(type))
    {
        // Counted as open, so informative texts that arrive while the question runs wait until
        // ShowWaiting below.
        ++m_open;
        const int answer = GetPrompts().MessageBox(text, caption, type);
        --m_open;
        ShowWaiting();
        return answer;
    }
    Post(text, caption, type, fromServer);
    ShowWaiting();
    return IDOK;
}

void BoxQueue::Release()
{
    // A Release without a Hold does nothing, so the count cannot go below 0.
    if (m_holds > 0 && --m_holds == 0 && !m_waiting.empty())
        ShowWaiting();
}

void BoxQueue::Post(std::string_view text, std::string_view caption, unsigned type, bool fromServer)
{
    auto same = [&](const Box& box) {
        return !box.more && box.text == text && box.caption == caption && box.type == type;
    };
    if (m_shown && same(*m_shown))
    {
        ++m_shown->count;
        GetPrompts().ReviseMessageBox(Shown(*m_shown));
        return;
    }
    for (Box& box : m_waiting)
    {
        if (same(box))
        {
            ++box.count;
            return;
        }
    }
    const auto share = std::count_if(m_waiting.begin(), m_waiting.end(), [&](const Box& box) {
        return !box.more && box.fromServer == fromServer;
    });
    if (static_cast<size_t>(share) >= kMaxWaiting)
    {
        std::function<void(std::string_view)> log;
        {
            // The log is copied under the lock and called outside it: one that called
            // SetDroppedLog would otherwise lock the same mutex twice.
            std::lock_guard hold(g_logMutex);
            log = g_droppedLog;
        }
        if (log)
            log(text);
        CountMore();
        return;
    }
    m_waiting.push_back(Box{std::string(text), std::string(caption), type, 1, fromServer});
}

void BoxQueue::CountMore()
{
    if (m_shown && m_shown->more)
    {
        ++m_shown->count;
        GetPrompts().ReviseMessageBox(Shown(*m_shown));
        return;
    }
    for (Box& box : m_waiting)
    {
        if (box.more)
        {
            ++box.count;
            return;
        }
    }
    Box more{{}, "Pelmora", MB_OK | MB_ICONINFORMATION, 1};
    more.more = true;
    m_waiting.push_back(std::move(more));
}

void BoxQueue::ShowWaiting()
{
    while (m_holds == 0 && m_open == 0 && !m_waiting.empty())
    {
        // Taken off the queue before it opens, since Post may add to m_waiting meanwhile; in
        // m_shown it can still count equal texts.
        m_shown = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_open;
        GetPrompts().MessageBox(Shown(*m_shown), m_shown->caption, m_shown->type);
        --m_open;
        // From here an equal text gets a new box.
        m_shown.reset();
    }
}

} // namespace platform
