#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace controls {

// One graphic block of a GIF: where its bytes lie (an optional graphic control extension, the
// extensions after it and the image or plain-text block) and what the frame says about itself.
struct GifFrameBlock
{
    std::size_t begin = 0;
    std::size_t end = 0;
    int delay = -1; // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The block structure of a GIF file, found by walking its blocks without decoding any pixels.
// Every length is checked against the data, so a truncated or hostile file yields the complete
// blocks before the fault and nothing past the end.
struct GifLayout
{
    int width = 0; // logical screen
    int height = 0;
    std::size_t headerSize = 0; // signature, screen descriptor and global colour table
    std::vector<GifFrameBlock> frames;

    // False when the data is not a GIF (no "GIF" signature or no room for the screen
    // descriptor); otherwise the frames hold every complete graphic block up to the trailer, an
    // unknown block or the first block that does not fit.
    bool Walk(const std::uint8_t* data, std::size_t size);

    // A GIF of one frame: this file's header and global colour table, the frame's blocks as
    // they stand and a trailer.
    std::vector<std::uint8_t> FrameFile(const std::uint8_t* data, const GifFrameBlock& frame) const;
};

} // namespace controls
