#pragma once

#include <cstdint>

// The status kept in bits 0-1 of the flag words of accounts, traders and branches: 0 "Close",
// 1 "Open", bit 1 set "Deleted".
namespace core {

const char* StatusText(std::int32_t flags);
// Sets the status named by text; 1 when flags changed, 0 when the status was already so or
// the text names no status.
int SetStatusText(std::int32_t& flags, const char* text);
inline bool IsDeletedStatus(std::int32_t flags)
{
    return (flags & 2) != 0;
}
inline bool IsOpenStatus(std::int32_t flags)
{
    return (flags & 3) == 1;
}

} // namespace core
