/*
 * Finds the graphic blocks of a GIF and cuts single frames out of it. Walk reads the header, then
 * steps from block to block: Reader classifies the block at the position and measures it, and a
 * block that does not fit in the data ends the walk. A graphic control extension waits as pending
 * until the next image or plain-text block takes over its start, delay and disposal. FrameFile
 * relies on the header size and ranges that Walk stored, so it needs the same data.
 */
#include "GifLayout.h"

namespace controls {

namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kApplication = 0xFF;
constexpr std::uint8_t kComment = 0xFE;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kPlainText = 0x01;
constexpr std::size_t kScreenEnd = 13;
// Zero can stand for failure because a real block is at least one byte long.
constexpr std::size_t kNoLength = 0;

enum class Block
{
    Application,
    Comment,
    GraphicControl,
    PlainText,
    Image,
    Trailer,
    Unknown
};

struct Reader
{
    const std::uint8_t* data;
    std::size_t size;

    // Low byte first: 0x2C, 0x01 gives 0x2C | 0x100 = 300. The caller makes sure that at + 1 is
    // inside the data.
    int Word(std::size_t at) const { return data[at] | (data[at + 1] << 8); }

    Block Classify(std::size_t pos) const
    {
        switch (data[pos])
        {
        case kImage:
            return Block::Image;
        case kTrailer:
            return Block::Trailer;
        case kExtension:
            if (pos + 1 >= size)
            {
                return Block::Unknown;
            }
            switch (data[pos + 1])
            {
            case kApplication:
                return Block::Application;
            case kComment:
                return Block::Comment;
            case kGraphicControl:
                return Block::GraphicControl;
            case kPlainText:
                return Block::PlainText;
            default:
                return Block::Unknown;
            }
        default:
            return Block::Unknown;
        }
    }

    // Bytes from at through the zero-size sub-block, or kNoLength when they pass the end.
    std::size_t SubBlocks(std::size_t at) const
    {
        // Each step skips a size byte and the bytes it announces: for 02 AA BB 00, q moves by 3,
        // then by 1, and the result is 4. A size that points past the end stops the loop without a
        // terminator.
        std::size_t q = at;
        while (q < size)
        {
            std::size_t n = data[q];
            q += 1 + n;
            if (n == 0)
            {
                return q <= size ? q - at : kNoLength;
            }
        }
        return kNoLength;
    }

    // The whole length of the block at pos, or kNoLength when it does not fit in the data.
    std::size_t Length(Block block, std::size_t pos) const
    {
        std::size_t fixed = 0;
        switch (block)
        {
        case Block::Application:
            fixed = 14;
            break;
        case Block::Comment:
            fixed = 2;
            break;
        case Block::GraphicControl:
            return pos + 8 <= size ? 8 : kNoLength;
        case Block::PlainText:
            fixed = 15;
            break;
        case Block::Image:
            if (pos + 10 > size)
            {
                return kNoLength;
            }
            // The check above must come first, as the packed byte is the descriptor's last. With
            // packed 0x81 the table takes 12 bytes, so 10 + 12 + 1 = 23 bytes precede the
            // sub-blocks.
            fixed = 10 + ColourTable(data[pos + 9]) + 1;
            break;
        case Block::Trailer:
            return 1;
        case Block::Unknown:
            return kNoLength;
        }
        if (pos + fixed > size)
        {
            return kNoLength;
        }
        std::size_t tail = SubBlocks(pos + fixed);
        return tail == kNoLength ? kNoLength : fixed + tail;
    }

    static std::size_t ColourTable(std::uint8_t packed)
    {
        // The low three bits give the entry count, three bytes an entry: 0x87 gives 3 * (2 << 7) =
        // 768.
        return (packed & 0x80) != 0 ? 3u * (2u << (packed & 0x07)) : 0;
    }
};

} // namespace

bool GifLayout::Walk(const std::uint8_t* data, std::size_t size)
{
    *this = GifLayout();
    if (data == nullptr || size < kScreenEnd || data[0] != 'G' || data[1] != 'I' || data[2] != 'F')
    {
        return false;
    }
    Reader in{data, size};
    width = in.Word(6);
    height = in.Word(8);
    headerSize = kScreenEnd + Reader::ColourTable(data[10]);

    // A colour table cut off by the end of the data puts pos past size, so the loop is skipped and
    // Walk returns true with no frames.
    std::size_t pos = headerSize;
    bool control = false;
    GifFrameBlock pending;
    while (pos < size)
    {
        Block block = in.Classify(pos);
        if (block == Block::Trailer || block == Block::Unknown)
        {
            break;
        }
        std::size_t length = in.Length(block, pos);
        if (length == kNoLength || pos + length > size)
        {
            break;
        }
        if (block == Block::GraphicControl)
        {
            // The latest control extension before an image is the one that governs it.
            control = true;
            pending = GifFrameBlock();
            pending.begin = pos;
            // Bits 2 to 4 of the packed byte: 0x09 >> 2 gives 2.
            pending.disposal = (data[pos + 3] >> 2) & 0x07;
            pending.delay = in.Word(pos + 4);
        }
        else if (block == Block::Image || block == Block::PlainText)
        {
            GifFrameBlock frame = control ? pending : GifFrameBlock();
            if (!control)
            {
                frame.begin = pos;
            }
            frame.end = pos + length;
            // A plain-text block keeps its text grid two bytes further in.
            std::size_t at = block == Block::Image ? pos + 1 : pos + 3;
            frame.left = in.Word(at);
            frame.top = in.Word(at + 2);
            frame.width = in.Word(at + 4);
            frame.height = in.Word(at + 6);
            frames.push_back(frame);
            // A control extension governs one graphic block; a following block without its own
            // starts at its own position and keeps the delay of -1.
            control = false;
        }
        pos += length;
    }
    return true;
}

// The frame must come from Walk on this data, since its range is not checked here. A 13-byte
// header and a frame from 100 to 250 give 13 + 150 + 1 = 164 bytes.
std::vector<std::uint8_t> GifLayout::FrameFile(const std::uint8_t* data,
                                               const GifFrameBlock& frame) const
{
    std::vector<std::uint8_t> out;
    out.reserve(headerSize + (frame.end - frame.begin) + 1);
    out.insert(out.end(), data, data + headerSize);
    out.insert(out.end(), data + frame.begin, data + frame.end);
    out.push_back(kTrailer);
    return out;
}

} // namespace controls
