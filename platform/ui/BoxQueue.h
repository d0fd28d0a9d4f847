#pragma once
// The message boxes of one thread, shown one at a time. A box that only informs (a single OK
// button) and is asked for while another box is open, or while a PromptHold lives, waits its
// turn and answers IDOK at once: however fast a server asks, no box ever opens inside the
// event loop of another. A text equal to the box shown or one waiting is counted into it.
// The texts a server sends and the program's own boxes wait apart, kMaxWaiting of each, so a
// server that fills its share hides nothing the program says; a text past its share goes to
// the dropped-box log and is counted into one "N more messages" box. Boxes that ask a
// question run at once and return their answer. One queue per thread (the GUI thread's is
// the one that shows anything); the dropped-box log is process-wide.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class BoxQueue
{
public:
    static constexpr size_t kMaxWaiting = 20;

    // The calling thread's queue.
    static BoxQueue& ForThread();
    // Where the texts past the bound go (the program's log installs itself); null: nowhere.
    static void SetDroppedLog(std::function<void(std::string_view text)> log);

    // Asks the installed prompt service for a box, as platform::MessageBox does; fromServer
    // for a text a server sent to be shown.
    int Ask(std::string_view text, std::string_view caption, unsigned type,
            bool fromServer = false);

    // While held, informative boxes wait; the last release shows them unless a box is open.
    void Hold() { ++m_holds; }
    void Release();

    size_t Waiting() const { return m_waiting.size(); }
    // What a box asked for count times shows.
    static std::string DisplayText(std::string_view text, unsigned count);
    // What the box of count texts past the bound shows.
    static std::string MoreText(unsigned count);

private:
    struct Box
    {
        std::string text;
        std::string caption;
        unsigned type;
        unsigned count;
        bool fromServer = false;
        // The box that counts the texts past the bound; its text is MoreText.
        bool more = false;
    };

    static std::string Shown(const Box& box);
    void Post(std::string_view text, std::string_view caption, unsigned type, bool fromServer);
    // Counts one text past the bound into the "more" box, open or waiting, or queues one.
    void CountMore();
    // Shows the waiting boxes in turn while nothing holds them and no box is open.
    void ShowWaiting();

    std::deque<Box> m_waiting;
    std::optional<Box> m_shown; // the informative box open now
    int m_holds = 0;
    int m_open = 0; // boxes open: the shown one and questions
};

} // namespace platform
