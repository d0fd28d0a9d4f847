// Reads any bytes as a short list pasted into the security control dialog. Every record it
// makes must hold a terminated symbol of 1 to 19 characters without a separator or a lower-case
// letter, on both shortable lists and marginable, with a size that is not negative; every
// refusal names its line.
#include "ShortListPaste.h"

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ShortListPaste paste = ShortListPaste::Parse(text);
    for (const st_Shortable& record : paste.records)
    {
        const void* end = std::memchr(record.symbol, '\0', sizeof record.symbol);
        Check(end != nullptr);
        const std::size_t length = std::strlen(record.symbol);
        Check(length >= 1 && length <= ShortListPaste::kMaxSymbol);
        Check(std::strpbrk(record.symbol, ", \t\r\nabcdefghijklmnopqrstuvwxyz") == nullptr);
        Check(record.flags == ShortListPaste::kFlags);
        Check(record.qty >= 0);
    }
    for (const std::string& line : paste.refused)
        Check(line.rfind("Line ", 0) == 0);
    return 0;
}
