#pragma once
// Holds back the message boxes that only inform (a single OK button) while code runs that
// must not be interrupted by a modal loop, such as a packet handler: such a box is answered
// IDOK at once and waits in the thread's box queue until the outermost hold ends. Boxes that
// ask a question and modal dialogs need their answer now and still run at once. GUI thread.

#include <cstddef>

namespace platform {

class BoxQueue;

class PromptHold
{
public:
    PromptHold();
    ~PromptHold();
    PromptHold(const PromptHold&) = delete;
    PromptHold& operator=(const PromptHold&) = delete;

    // Boxes of this thread waiting for their turn.
    static size_t Held();

private:
    // The thread's queue, looked up once: a drain takes a hold for every wake of the feed.
    BoxQueue& m_queue;
};

} // namespace platform
