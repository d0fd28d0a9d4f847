#include "CHotKeyMap.h"

#include "EventLogList.h"
#include "Folders.h"
#include "Keyboard.h"
#include "SystemFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::WM_KEYDOWN;
using platform::WM_KEYUP;

// The live keyboard: which modifiers are held now.
class FakeKeyboard : public platform::KeyboardState
{
public:
    bool IsHeld(int key) const override { return held.count(key) != 0; }
    std::set<int> held;
};

struct KeyStep
{
    unsigned message;
    unsigned key;
};

struct NameRow
{
    const char* name;
    std::vector<KeyStep> steps; // modifiers pressed here are also held on the live keyboard
    const char* expected;       // name of the last step; null when it names nothing
};

class KeyName : public ::testing::TestWithParam<NameRow>
{
protected:
    KeyName() { platform::SetKeyboardState(&keyboard); }
    ~KeyName() override { platform::SetKeyboardState(nullptr); }
    FakeKeyboard keyboard;
    CHotKeyMap map;
};

TEST_P(KeyName, NamesTheCombination)
{
    char name[CHotKeyMap::kNameSize] = "untouched";
    int result = 0;
    for (const KeyStep& step : GetParam().steps)
    {
        bool modifier = step.key >= 0x10 && step.key <= 0x12;
        if (modifier && step.message == WM_KEYDOWN)
            keyboard.held.insert(static_cast<int>(step.key));
        if (modifier && step.message == WM_KEYUP)
            keyboard.held.erase(static_cast<int>(step.key));
        result = map.GetKeyName(name, step.message, step.key);
    }
    if (GetParam().expected)
    {
        EXPECT_EQ(result, 1);
        EXPECT_STREQ(name, GetParam().expected);
    }
    else
    {
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(name, "untouched");
    }
}

constexpr unsigned D = WM_KEYDOWN;
constexpr unsigned U = WM_KEYUP;

INSTANTIATE_TEST_SUITE_P(
    Table, KeyName,
    ::testing::Values(
        NameRow{"PlainLetterIsTyping", {{D, 'B'}}, nullptr},
        NameRow{"CtrlLetter", {{D, 0x11}, {D, 'B'}}, "Ctrl+B"},
        NameRow{"PlainDigit", {{D, '5'}}, "5"},
        NameRow{"ShiftThenCtrlF5", {{D, 0x10}, {D, 0x11}, {D, 0x74}}, "Ctrl+Shift+F5"},
        NameRow{"CtrlThenShiftF5", {{D, 0x11}, {D, 0x10}, {D, 0x74}}, "Ctrl+Shift+F5"},
        NameRow{"AltCtrlShiftPageDown",
                {{D, 0x10}, {D, 0x12}, {D, 0x11}, {D, 0x22}},
                "Alt+Ctrl+Shift+PageDown"},
        NameRow{"NumPadSeven", {{D, 0x67}}, "NumPad7"},
        NameRow{"NumPadSeparator", {{D, 0x6C}}, "NumPad|"}, NameRow{"Backslash", {{D, 0xDC}}, "\\"},
        NameRow{"CtrlEnterIsThePrefixAlone", {{D, 0x11}, {D, 0x0D}}, "Ctrl+"},
        NameRow{"EnterAloneNamesNothingVisible", {{D, 0x0D}}, ""},
        NameRow{"F13HasNoName", {{D, 0x7C}}, nullptr},
        NameRow{"CtrlReleasedThenLetter", {{D, 0x11}, {U, 0x11}, {D, 'B'}}, nullptr},
        NameRow{"AutoRepeatNamesAgain", {{D, 0x74}, {D, 0x74}}, "F5"}),
    [](const auto& row) { return std::string(row.param.name); });

// The letter rule reads the tracked state, the prefix the live one: Alt released while
// another program had the focus leaves the tracked Alt set.
TEST(HotKeyMap, TrackedAndLiveStateAreApart)
{
    FakeKeyboard keyboard;
    platform::SetKeyboardState(&keyboard);
    CHotKeyMap map;
    char name[CHotKeyMap::kNameSize] = "";
    map.GetKeyName(name, WM_KEYDOWN, 0x12); // Alt down here, its release never seen
    EXPECT_EQ(map.GetKeyName(name, WM_KEYDOWN, 'B'), 1);
    EXPECT_STREQ(name, "B");

    CHotKeyMap fresh;
    keyboard.held = {0x11}; // Ctrl held, pressed while another program had the focus
    EXPECT_EQ(fresh.GetKeyName(name, WM_KEYDOWN, 'B'), 0);
    platform::SetKeyboardState(nullptr);
}

class HotKeyFile : public SystemFixture
{
protected:
    HotKeyFile() { platform::SetKeyboardState(&keyboard); }
    ~HotKeyFile() override { platform::SetKeyboardState(nullptr); }
    FakeKeyboard keyboard;
};

TEST_F(HotKeyFile, ScriptsComeFromTheConfiguredFile)
{
    std::string folder = temp.Path();
    std::ofstream(folder + "hotkey.htk", std::ios::binary)
        << "Ctrl+B:Buy:Buy=Bid;Share=100\r\nF5:Empty:\r\nctrl+s:Sell:Sell=Ask\r\n";
    std::ofstream(folder + "other.htk", std::ios::binary) << "F6:Six:Cancel\r\n";

    CHotKeyMap map;
    map.LoadHotKeyFile(folder);
    keyboard.held = {0x11};
    map.GetKeyName(nullptr, WM_KEYDOWN, 0x11);
    EXPECT_STREQ(map.FindScript(WM_KEYDOWN, 'B'), "Buy=Bid;Share=100");
    EXPECT_EQ(map.FindScript(WM_KEYDOWN, 'S'), nullptr); // "ctrl+s" differs in case
    EXPECT_EQ(map.FindScript(WM_KEYUP, 'B'), nullptr);
    keyboard.held.clear();
    map.GetKeyName(nullptr, WM_KEYUP, 0x11);
    EXPECT_EQ(map.FindScript(WM_KEYDOWN, 0x74), nullptr); // empty script
    EXPECT_EQ(map.FindScript(WM_KEYDOWN, 'B'), nullptr);  // plain letter

    system.WriteCfgStr("HOTKEY", "FILE", "other.htk");
    map.LoadHotKeyFile(folder); // merges: the first file's bindings stay
    EXPECT_STREQ(map.FindScript(WM_KEYDOWN, 0x75), "Cancel");
    keyboard.held = {0x11};
    map.GetKeyName(nullptr, WM_KEYDOWN, 0x11);
    EXPECT_STREQ(map.FindScript(WM_KEYDOWN, 'B'), "Buy=Bid;Share=100");

    // A reload, as after a restore, keeps only what the configured file binds.
    map.ReloadHotKeyFile(folder);
    EXPECT_EQ(map.FindScript(WM_KEYDOWN, 'B'), nullptr);
    keyboard.held.clear();
    map.GetKeyName(nullptr, WM_KEYUP, 0x11);
    EXPECT_STREQ(map.FindScript(WM_KEYDOWN, 0x75), "Cancel");
}

// Guards against a missing or unreadable configured file passing without a word: the trader's
// keys stop working (or, on the reload after a restore, vanish) and nothing says why.
TEST_F(HotKeyFile, AFileThatCannotBeReadIsLoggedAndChangesNothing)
{
    const std::string folder = temp.Path();
    std::ofstream(folder + "hotkey.htk", std::ios::binary) << "F6:Six:Cancel\r\n";
    platform::MakeFolders(folder + "folder.htk/");
    for (const char* name : {"missing.htk", "folder.htk"})
    {
        CHotKeyMap map;
        map.LoadHotKeyFile(folder);
        const std::string loaded = map.store.GetCfgFileName();
        system.WriteCfgStr("HOTKEY", "FILE", name);
        GetEventLogList().TakeUnshown();
        map.LoadHotKeyFile(folder);
        map.ReloadHotKeyFile(folder);

        EXPECT_STREQ(map.FindScript(WM_KEYDOWN, 0x75), "Cancel") << name;
        EXPECT_EQ(map.store.GetCfgFileName(), loaded) << name;
        const auto entries = GetEventLogList().TakeUnshown();
        ASSERT_EQ(entries.size(), 2u) << name;
        EXPECT_EQ(entries[0].message, "Can not read hotkey file " + folder + name);
        EXPECT_EQ(entries[0].category, "Error");
        system.WriteCfgStr("HOTKEY", "FILE", "");
    }

    // Unconfigured and absent, as on a fresh installation: silent.
    const std::string empty = temp.Path() + "fresh/";
    platform::MakeFolders(empty);
    GetEventLogList().TakeUnshown();
    CHotKeyMap fresh;
    fresh.LoadHotKeyFile(empty);
    EXPECT_TRUE(GetEventLogList().TakeUnshown().empty());
}

} // namespace
