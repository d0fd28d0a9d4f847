/*
 * Maps the low two status bits to text and back, leaving the other bits alone.
 */
#include "RecordStatus.h"

#include <cstring>

namespace core {

const char* StatusText(std::int32_t flags)
{
    if (flags & 2)
        return "Deleted";
    return (flags & 1) ? "Open" : "Close";
}

int SetStatusText(std::int32_t& flags, const char* text)
{
    // Deleted keeps bit 0, so 1 becomes 3; naming Open then gives 1.
    std::int32_t next = flags;
    if (std::strcmp(text, "Close") == 0)
        next &= ~3;
    else if (std::strcmp(text, "Open") == 0)
        next = (next & ~3) | 1;
    else if (std::strcmp(text, "Deleted") == 0)
        next |= 2;
    else
        return 0;
    if (next == flags)
        return 0;
    flags = next;
    return 1;
}

} // namespace core
