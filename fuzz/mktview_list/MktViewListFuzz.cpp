// Market viewer list files as users and other programs write them: a file the reader takes
// holds at most 100 short symbols without control bytes, and writing them back and reading
// that again gives the same list.
#include "MktViewListFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MktViewListRead read =
        MktViewListFile::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok)
    {
        if (read.badLine < 1 || read.error.empty() || !read.symbols.empty())
            std::abort();
        return 0;
    }
    if (read.symbols.size() > static_cast<size_t>(MktViewListFile::kMaxSymbols))
        std::abort();
    for (const std::string& symbol : read.symbols)
    {
        if (symbol.size() > MktViewListFile::kMaxSymbolLength)
            std::abort();
        for (char c : symbol)
        {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
        }
    }
    const MktViewListRead again = MktViewListFile::Read(MktViewListFile::Write(read.symbols));
    if (!again.ok || again.symbols != read.symbols)
        std::abort();
    return 0;
}
