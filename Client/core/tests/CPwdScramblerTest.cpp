#include "CPwdScrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

std::string Scrambled(const char* password)
{
    char buffer[20] = {};
    std::strncpy(buffer, password, sizeof buffer);
    char out[20];
    CPwdScrambler().Scramble(buffer, out);
    return std::string(out, 20);
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes)
    {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

} // namespace

// Vectors computed apart from this code, from the two sequences; they pin the stored form.
TEST(PwdScrambler, ScramblesToTheStoredForm)
{
    EXPECT_EQ(Scrambled(""), std::string(20, '\0'));
    EXPECT_EQ(Hex(Scrambled("a")), "41cf372c3d3a333839262f2435322b30313e2700");
    EXPECT_EQ(Hex(Scrambled("secret12")), "49c5dad7d7c7cf11132e372c3d3a333839262f00");
    // Variant A would store an ambiguous 1 here, so variant B (seed above 96) is used.
    EXPECT_EQ(Hex(Scrambled("Pass word!")), "755374827e277a82816f2803130f0b0703130f00");
    EXPECT_EQ(Hex(Scrambled("trader56")), "8e85757473707938490f0b0703130f0b07031300");
}

TEST(PwdScrambler, RoundTripsManyRandomPasswordsInEitherVariant)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> length(1, 18);
    std::uniform_int_distribution<int> printable(32, 126);
    int variantB = 0;
    for (int n = 0; n < 20000; ++n)
    {
        char password[20] = {};
        int l = length(rng);
        for (int i = 0; i < l; ++i)
            password[i] = static_cast<char>(printable(rng));
        char scrambled[20];
        char back[20];
        CPwdScrambler scrambler;
        scrambler.Scramble(password, scrambled);
        scrambler.Unscramble(scrambled, back);
        ASSERT_EQ(std::string(back), std::string(password)) << n;
        auto seed = static_cast<unsigned char>(scrambled[0]);
        ASSERT_TRUE((seed >= 32 && seed <= 95) || (seed >= 97 && seed <= 160));
        variantB += seed >= 97;
    }
    // Variant B stands in whenever variant A would store the ambiguous byte 1.
    EXPECT_GT(variantB, 0);
}
