/*
 * Turns traffic counters into short texts, choosing the unit by size with steps of 1024.
 */
#include "TrafficFormat.h"

#include <cstdio>

namespace net {

namespace {

constexpr uint64_t kKB = 1024;
constexpr uint64_t kMB = kKB * 1024;
constexpr uint64_t kGB = kMB * 1024;

std::string Scaled(uint64_t value, uint64_t unit, const char* suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", static_cast<double>(value) / unit, suffix);
    return text;
}

std::string Whole(uint64_t value, const char* suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), suffix);
    return text;
}

} // namespace

std::string FormatRate(uint64_t bytesPerSecond)
{
    // The largest unit is tested first, so the last line is left with 1 KB up to just under 1 MB:
    // 1536 gives "1.500 KB/Sec".
    if (bytesPerSecond >= kMB)
        return Scaled(bytesPerSecond, kMB, "MB/Sec");
    if (bytesPerSecond < kKB)
        return Whole(bytesPerSecond, "Bytes/Sec");
    return Scaled(bytesPerSecond, kKB, "KB/Sec");
}

std::string FormatBytes(uint64_t bytes)
{
    if (bytes >= kGB)
        return Scaled(bytes, kGB, "GB");
    if (bytes >= kMB)
        return Scaled(bytes, kMB, "MB");
    // Small counts are printed whole, as a fraction of a byte means nothing; 1023 stays "1023
    // Bytes" and 1024 becomes "1.000 KB".
    if (bytes < kKB)
        return Whole(bytes, "Bytes");
    return Scaled(bytes, kKB, "KB");
}

std::string FormatDuration(uint64_t seconds)
{
    char text[64];
    const auto s = static_cast<unsigned long long>(seconds);
    // From an hour on the seconds are dropped: 3725 gives "1hour 2min", while 125 gives "2min
    // 5sec".
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lluhour %llumin", s / 3600, s % 3600 / 60);
    else if (s < 60)
        std::snprintf(text, sizeof text, "%llusec", s);
    else
        std::snprintf(text, sizeof text, "%llumin %llusec", s / 60, s % 60);
    return text;
}

} // namespace net
