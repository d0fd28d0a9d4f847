#pragma once
// Texts of the traffic statistics: rates, byte totals and connection times. The counters are
// 64-bit, so totals above 2 GB keep their value.

#include <cstdint>
#include <string>

namespace net {

// "%d Bytes/Sec" below 1 KB, else "%.3f KB/Sec", and "%.3f MB/Sec" from 1 MB on.
std::string FormatRate(uint64_t bytesPerSecond);
// "%d Bytes", "%.3f KB", "%.3f MB", and "%.3f GB" from 1 GB on.
std::string FormatBytes(uint64_t bytes);
// "%dsec" below a minute, "%dmin %dsec" below an hour, else "%dhour %dmin".
std::string FormatDuration(uint64_t seconds);

} // namespace net
