#pragma once

#include <stdexcept>
#include <string>

// A map value whose copy throws when its text is "bad": what an insert does when building a
// node fails halfway.
struct ThrowingCopy
{
    std::string text;
    ThrowingCopy(const char* t) : text(t) {}
    ThrowingCopy(const ThrowingCopy& other) : text(other.text)
    {
        if (text == "bad")
            throw std::runtime_error("copy");
    }
    ThrowingCopy& operator=(const ThrowingCopy&) = default;
    bool operator==(const ThrowingCopy&) const = default;
};
