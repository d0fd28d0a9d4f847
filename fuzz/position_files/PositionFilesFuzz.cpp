// Reads any bytes as a position file of one of the four layouts (the first byte picks it) or,
// with a first byte of 4, as the account filter file, and compares what was read with the
// empty position store. Every symbol read must be terminated and at most 19 characters, and
// every file line must end in exactly one of the lists.
#include "PositionCheck.h"
#include "PositionFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int selector = data[0] % 5;
    PositionCheck check;
    if (selector == 4)
    {
        check.LoadAccFilter(bytes);
        for (const std::string& name : check.AccFilter())
            Check(!name.empty() && name[0] != '#' && name.find_first_of(" ;,\n") == name.npos);
        return 0;
    }
    const auto kind = static_cast<PositionFile::Kind>(selector);
    const PositionFile file = PositionFile::Read(kind, bytes);
    for (const PositionFileLine& line : file.lines)
    {
        Check(strnlen(line.symbol, sizeof line.symbol) <= PositionFile::kMaxSymbol);
        Check(line.type >= 0 && line.type <= 255);
    }
    check.Compare(kind, file, "", {false, true, true});
    Check(check.fileOnly.size() == file.lines.size());
    Check(check.mismatches.empty() && check.systemOnly.empty());
    return 0;
}
