#include "PromptHold.h"

#include "BoxQueue.h"

namespace platform {

PromptHold::PromptHold()
{
    BoxQueue::ForThread().Hold();
}

PromptHold::~PromptHold()
{
    BoxQueue::ForThread().Release();
}

size_t PromptHold::Held()
{
    return BoxQueue::ForThread().Waiting();
}

} // namespace platform
