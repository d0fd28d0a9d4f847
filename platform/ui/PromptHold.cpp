/*
 * Turns an object's lifetime into one Hold and one matching Release on the thread's box queue.
 */
#include "PromptHold.h"

#include "BoxQueue.h"

namespace platform {

PromptHold::PromptHold() : m_queue(BoxQueue::ForThread())
{
    m_queue.Hold();
}

PromptHold::~PromptHold()
{
    m_queue.Release();
}

size_t PromptHold::Held()
{
    return BoxQueue::ForThread().Waiting();
}

} // namespace platform
