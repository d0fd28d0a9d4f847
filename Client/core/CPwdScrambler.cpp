/*
 * Stores a password as a seed byte followed by 18 masked bytes, with the masks drawn from a
 * generator started at that seed. Because the seed travels in the text, unscrambling can replay
 * the same sequence. Scrambling tries variant A, undoes it at once to compare, and falls back on
 * variant B if the password did not come back. Both directions wipe the output before reading the
 * input, so the two buffers must be distinct.
 */
#include "CPwdScrambler.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kSize = 20;
constexpr int kBody = 18;

std::uint32_t NextA(std::uint32_t x)
{
    return (x * 31415821u + 1u) % 100000000u;
}

std::uint32_t NextB(std::uint32_t x)
{
    return (x * 31415926u + 1u) % 20u;
}

unsigned char Byte(const char* p, int i)
{
    return static_cast<unsigned char>(p[i]);
}

} // namespace

int CPwdScrambler::Scramble(const char* password, char* out) const
{
    std::memset(out, 0, kSize);
    if (password[0] == '\0')
        return 1;
    // Bytes after the terminator count too, so equal passwords can get different seeds; 'A'
    // followed by zeros sums to 65, giving seed 33.
    std::uint32_t sum = 0;
    for (int i = 0; i < kSize; ++i)
        sum += Byte(password, i);

    std::uint32_t seed = 32 + sum % 64;
    out[0] = static_cast<char>(seed);
    std::uint32_t x = seed;
    for (int i = 0; i < kBody; ++i)
    {
        x = NextA(x);
        std::uint32_t m = (x % 64) | 0xE0;
        std::uint32_t v = ((Byte(password, i) - 32u) ^ m) + 32u;
        // 256 would store as 0, which ends the text; 1 stands in for it.
        if (v == 256)
            v = 1;
        out[i + 1] = static_cast<char>(v & 0xFF);
    }
    out[kSize - 1] = 0;

    // Not every byte survives variant A (a 1 in the output is ambiguous); check it.
    char back[kSize];
    Unscramble(out, back);
    std::size_t length = strnlen(password, kSize);
    // A password over 18 characters fails here and goes to variant B, which keeps its first 18
    // bytes.
    if (length <= static_cast<std::size_t>(kBody) && std::memcmp(back, password, length) == 0 &&
        back[length] == '\0')
        return 1;

    seed = 97 + sum % 64;
    out[0] = static_cast<char>(seed);
    x = seed;
    for (int i = 0; i < kBody; ++i)
    {
        x = NextB(x);
        out[i + 1] = static_cast<char>((Byte(password, i) + x) & 0xFF);
    }
    out[kSize - 1] = 0;
    return 1;
}

int CPwdScrambler::Unscramble(const char* scrambled, char* out) const
{
    std::memset(out, 0, kSize);
    if (scrambled[0] == '\0')
        return 1;
    std::uint32_t x = Byte(scrambled, 0);
    if (x > 96)
    {
        for (int i = 0; i < kBody; ++i)
        {
            x = NextB(x);
            out[i] = static_cast<char>((Byte(scrambled, i + 1) - x) & 0xFF);
        }
    }
    else
    {
        for (int i = 0; i < kBody; ++i)
        {
            x = NextA(x);
            std::uint32_t m = (x % 64) | 0xE0;
            std::uint32_t q = Byte(scrambled, i + 1);
            std::uint32_t v = q == 1 ? ((m ^ 0xE0) | 0x20) : ((q - 32u) ^ m) + 32u;
            out[i] = static_cast<char>(v & 0xFF);
        }
    }
    out[kSize - 1] = 0;
    return 1;
}
