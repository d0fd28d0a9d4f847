// Reads the version block of an ELF image given whole: every offset and size in it is the
// input's, and no read may leave the image.
#include "FileVersion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto read = [data, size](uint64_t offset, void* out, size_t count) {
        if (offset > size || count > size - offset)
            std::abort(); // the reader checks before it reads
        std::memcpy(out, data + offset, count);
        return true;
    };
    quintrel::FileVersion version;
    uint64_t at = 0;
    if (quintrel::FindVersionNote(read, size, version, &at) && (at > size || size - at < 12))
        std::abort();
    return 0;
}
