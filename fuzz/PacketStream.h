#pragma once
// Cuts a fuzz input into packets the way a received stream is cut: each starts with its u16
// length; a length under 3 counts as 3, and one the input cannot back as the bytes left, so
// lying lengths are tried too.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

template <class Handler> void ForEachPacket(const uint8_t* data, size_t size, Handler&& handle)
{
    const char* at = reinterpret_cast<const char*>(data);
    size_t left = size;
    while (left >= 3)
    {
        uint16_t word;
        std::memcpy(&word, at, sizeof word);
        size_t step = word < 3 ? 3 : word;
        if (step > left)
            step = left;
        handle(at, step);
        at += step;
        left -= step;
    }
}

} // namespace fuzz
