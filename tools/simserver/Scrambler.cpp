/*
 * Turns a password into scrambled text and back. The first scrambled byte is both the generator's
 * seed and the mode: 32 to 95 selects the XOR form, 97 to 160 the additive one. Scrambling tries
 * the XOR form, decodes its own result, and falls back to the additive form if that differs. Both
 * directions must step the generator once per character, in the same order.
 */
#include "Scrambler.h"

#include <array>
#include <cstdint>

namespace simserver {

namespace {

using Block = std::array<uint8_t, 20>;

uint32_t NextA(uint32_t x)
{
    // The product wraps at 32 bits before the modulo, and both directions depend on that wrap.
    return (x * 31415821u + 1u) % 100000000u;
}

uint32_t NextB(uint32_t x)
{
    return (x * 31415926u + 1u) % 20u;
}

Block Unscramble(const Block& q)
{
    Block out{};
    if (q[0] == 0)
        return out;
    uint32_t x = q[0];
    for (int i = 0; i < 18; ++i)
    {
        if (q[0] > 96)
        {
            x = NextB(x);
            out[i] = static_cast<uint8_t>(q[i + 1] - x);
        }
        else
        {
            x = NextA(x);
            uint32_t m = (x % 64) | 0xE0;
            out[i] = q[i + 1] == 1 ? static_cast<uint8_t>((m ^ 0xE0) | 0x20)
                                   : static_cast<uint8_t>(((q[i + 1] - 32u) ^ m) + 32u);
        }
    }
    return out;
}

std::string ToText(const Block& b)
{
    std::string s;
    for (uint8_t c : b)
    {
        if (c == 0)
            break;
        s.push_back(static_cast<char>(c));
    }
    return s;
}

} // namespace

std::string ScramblePassword(std::string_view password)
{
    Block p{};
    for (std::size_t i = 0; i < password.size() && i < 19; ++i)
        p[i] = static_cast<uint8_t>(password[i]);
    Block out{};
    if (p[0] == 0)
        return {};
    uint32_t s = 0;
    for (uint8_t c : p)
        s += c;

    uint32_t x = 32 + s % 64;
    out[0] = static_cast<uint8_t>(x);
    for (int i = 0; i < 18; ++i)
    {
        x = NextA(x);
        uint32_t m = (x % 64) | 0xE0;
        uint32_t v = ((p[i] - 32u) ^ m) + 32u;
        v &= 0x1FF;
        // A 256 would become a zero byte and end the text early, so 1 stands for it. A genuine 257
        // also becomes byte 1: with m = 0xE1, '!' gives 256 and a space 257, yet both decode to
        // '!'. The comparison below catches the space and switches to the additive form.
        if (v == 256)
            v = 1;
        out[i + 1] = static_cast<uint8_t>(v);
    }
    Block back = Unscramble(out);
    bool same = true;
    for (int i = 0; i < 20; ++i)
    {
        if (back[i] != p[i])
            same = false;
        if (p[i] == 0)
            break;
    }
    if (!same)
    {
        x = 97 + s % 64;
        out[0] = static_cast<uint8_t>(x);
        for (int i = 0; i < 18; ++i)
        {
            x = NextB(x);
            out[i + 1] = static_cast<uint8_t>(p[i] + x);
        }
    }
    out[19] = 0;
    return ToText(out);
}

std::string UnscramblePassword(std::string_view scrambled)
{
    Block q{};
    for (std::size_t i = 0; i < scrambled.size() && i < 20; ++i)
        q[i] = static_cast<uint8_t>(scrambled[i]);
    return ToText(Unscramble(q));
}

} // namespace simserver
