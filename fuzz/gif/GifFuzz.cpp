// Walks the blocks of any bytes as a GIF and cuts every frame out of them: every frame must lie
// inside the data, in file order, and its one-frame file must walk back to exactly one frame.
#include "GifLayout.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    controls::GifLayout layout;
    if (!layout.Walk(data, size))
    {
        return 0;
    }
    std::size_t last = layout.headerSize;
    for (const controls::GifFrameBlock& frame : layout.frames)
    {
        if (frame.begin < last || frame.end <= frame.begin || frame.end > size)
        {
            std::abort();
        }
        last = frame.end;
        std::vector<std::uint8_t> file = layout.FrameFile(data, frame);
        controls::GifLayout one;
        if (!one.Walk(file.data(), file.size()) || one.frames.size() != 1)
        {
            std::abort();
        }
    }
    return 0;
}
