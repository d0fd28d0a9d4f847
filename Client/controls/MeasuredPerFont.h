#pragma once

#include "CFont.h"

#include <QString>

#include <unordered_map>

namespace controls {

// What measure(font) gives, worked out once per Qt font and shared by every font object of it:
// the same few fonts are measured again by every grid made or sized. GUI thread.
template <typename T, typename Measure> const T& MeasuredPerFont(const CFont& font, Measure measure)
{
    static std::unordered_map<QString, T> measured;
    auto [at, added] = measured.try_emplace(font.QtFont().key());
    if (added)
        at->second = measure(font);
    return at->second;
}

} // namespace controls
