/*
 * Assembles a GIF byte by byte in one growing buffer. The constructor writes the header and colour
 * table, the chained calls append blocks in the order they are made, and Done closes the file. A
 * Control therefore has to come just before the Image it applies to.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Builds small GIF files for tests: a four-colour global table (0 red, 1 green, 2 blue,
// 3 white) and frames of one colour each, LZW-coded with a clear code every two pixels so that
// any decoder reads them at the starting code size.
class GifBuilder
{
public:
    GifBuilder(int width, int height)
    {
        Text("GIF89a");
        Word(width);
        Word(height);
        m_bytes.insert(m_bytes.end(), {0x81, 0, 0});
        m_bytes.insert(m_bytes.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    }

    // Disposal sits in bits 2 to 4 of the flags byte, hence the shift. The delay counts hundredths
    // of a second.
    GifBuilder& Control(int delay, int disposal)
    {
        m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(disposal << 2)});
        Word(delay);
        m_bytes.insert(m_bytes.end(), {0, 0});
        return *this;
    }
    // The text goes into one block with a one-byte length, so it can hold at most 255 bytes.
    GifBuilder& Comment(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), {0x21, 0xFE, static_cast<std::uint8_t>(text.size())});
        Text(text);
        m_bytes.push_back(0);
        return *this;
    }
    GifBuilder& Loop()
    {
        m_bytes.insert(m_bytes.end(), {0x21, 0xFF, 11});
        Text("NETSCAPE2.0");
        m_bytes.insert(m_bytes.end(), {3, 1, 0, 0, 0});
        return *this;
    }
    GifBuilder& Image(int left, int top, int width, int height, int colour)
    {
        m_bytes.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        // No local colour table, then a minimum code size of 2, so codes start at 3 bits.
        m_bytes.insert(m_bytes.end(), {0, 2});
        std::vector<std::uint8_t> code = Lzw(width * height, colour);
        // Image data is stored in blocks of at most 255 bytes, each after its length; 300 bytes
        // become 255 and 45. A zero length ends them.
        for (std::size_t at = 0; at < code.size(); at += 255)
        {
            std::size_t n = std::min<std::size_t>(255, code.size() - at);
            m_bytes.push_back(static_cast<std::uint8_t>(n));
            m_bytes.insert(m_bytes.end(), code.begin() + at, code.begin() + at + n);
        }
        m_bytes.push_back(0);
        return *this;
    }
    GifBuilder& Raw(std::vector<std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Call it once, at the end: it adds the trailer to the buffer itself. Bytes() gives the data
    // as it stands, without a trailer.
    std::vector<std::uint8_t> Done()
    {
        m_bytes.push_back(0x3B);
        return m_bytes;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    void Word(int v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    void Text(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }

    // Packs 3-bit codes from the lowest bit up. Three pixels of colour 1 give the codes 4, 1, 1,
    // 4, 1, 5, which is 18 bits or the bytes 4C 98 02. Clearing after two pixels keeps the
    // decoder's table too small to widen its codes.
    static std::vector<std::uint8_t> Lzw(int pixels, int colour)
    {
        constexpr int kClear = 4;
        constexpr int kEnd = 5;
        std::vector<std::uint8_t> out;
        unsigned bits = 0;
        int count = 0;
        auto put = [&](int code) {
            bits |= static_cast<unsigned>(code) << count;
            count += 3;
            while (count >= 8)
            {
                out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < pixels; ++i)
        {
            if (i % 2 == 0)
            {
                put(kClear);
            }
            put(colour);
        }
        put(kEnd);
        // Writes the leftover bits, padded with zeros; without this the end code could be lost.
        if (count > 0)
        {
            out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        }
        return out;
    }

    std::vector<std::uint8_t> m_bytes;
};
