/*
 * Checks that VirtualKeyFromQt turns a Qt key and its keypad flag into the expected Windows
 * virtual-key code. Each table row becomes one named test case.
 */
#include "QtVirtualKey.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

struct KeyCase
{
    const char* name;
    int qt;
    bool keypad;
    int vk;
};

// F12 and F24 show the run that starts at 0x70: 0x70 + 11 = 0x7B and 0x70 + 23 = 0x87. The
// asterisk appears twice because the keypad flag alone decides between 0x6A and the 8 key.
const KeyCase kKeyCases[] = {
    {"LetterIsItsCapital", Qt::Key_Q, false, 'Q'},
    {"DigitIsItself", Qt::Key_7, false, '7'},
    {"KeypadDigit", Qt::Key_7, true, 0x67},
    {"KeypadStar", Qt::Key_Asterisk, true, 0x6A},
    {"ShiftedEightIsTheEightKey", Qt::Key_Asterisk, false, '8'},
    {"KeypadEnterIsEnter", Qt::Key_Enter, true, 0x0D},
    {"FunctionKeys", Qt::Key_F12, false, 0x7B},
    {"LastFunctionKey", Qt::Key_F24, false, 0x87},
    {"Arrows", Qt::Key_Left, false, 0x25},
    {"PageDown", Qt::Key_PageDown, false, 0x22},
    {"Semicolon", Qt::Key_Semicolon, false, 0xBA},
    {"ShiftedQuote", Qt::Key_QuoteDbl, false, 0xDE},
    {"Escape", Qt::Key_Escape, false, 0x1B},
    {"UnknownKeyHasNone", Qt::Key_MediaPlay, false, 0},
};

class QtVirtualKey : public ::testing::TestWithParam<KeyCase>
{
};

} // namespace

TEST_P(QtVirtualKey, MapsToTheWindowsCode)
{
    EXPECT_EQ(platform::VirtualKeyFromQt(GetParam().qt, GetParam().keypad), GetParam().vk);
}

INSTANTIATE_TEST_SUITE_P(Keys, QtVirtualKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& row) { return std::string(row.param.name); });
