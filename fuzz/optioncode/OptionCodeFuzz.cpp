// Option symbols as they arrive from servers and files; whatever parses must build back.
#include "OptionCode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string code(reinterpret_cast<const char*>(data), size);
    char root[24];
    int side = 0, year = 0, month = 0, day = 0;
    double strike = 0;
    if (!ParseOptionCode(code.c_str(), root, sizeof root, side, year, month, day, strike))
        return 0;
    char built[64];
    if (!BuildOptionCode(built, sizeof built, root, side, year, month, day, strike))
        std::abort();
    return 0;
}
