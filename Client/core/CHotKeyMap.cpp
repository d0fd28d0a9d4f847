/*
 * Turns key messages into names such as "Ctrl+F5" and looks up the script bound to that name in
 * the store. FindScript passes each message to GetKeyName, which tracks the modifiers between
 * calls, asks IsNameable whether the key counts and builds the name from the live keyboard and
 * KeyPart. Because of that tracking, key-ups have to be passed in as well as key-downs. The
 * bindings come from a file in the configuration folder, and a reload replaces them only once that
 * file has proved readable. The hotkey window is made by a factory registered from outside.
 */
#include "CHotKeyMap.h"

#include "CSystem.h"
#include "Folders.h"
#include "Keyboard.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The key part of a name; "" for nameable keys without one (Enter, Pause, Caps Lock ...).
const char* KeyPart(int key, char* buffer)
{
    // Digit and letter key codes equal their ASCII characters, so 0x41 becomes "A" without a
    // table.
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A))
    {
        buffer[0] = static_cast<char>(key);
        buffer[1] = '\0';
        return buffer;
    }
    if (key >= 0x70 && key <= 0x7B)
    {
        // F1 is 0x70, so 0x74 - 0x6F gives "F5".
        std::snprintf(buffer, 8, "F%d", key - 0x6F);
        return buffer;
    }
    if (key >= 0x60 && key <= 0x69)
    {
        // "NumPad7" (0x67) and its terminator fill the eight bytes exactly; a longer text here
        // needs a larger buffer in GetKeyName.
        std::snprintf(buffer, 8, "NumPad%d", key - 0x60);
        return buffer;
    }
    switch (key)
    {
    case 0x08:
        return "bkspace";
    case 0x09:
        return "TAB";
    case 0x1B:
        return "ESC";
    case 0x20:
        return "Space";
    case 0x21:
        return "PageUp";
    case 0x22:
        return "PageDown";
    case 0x23:
        return "End";
    case 0x24:
        return "Home";
    case 0x25:
        return "KeyLeft";
    case 0x26:
        return "KeyUp";
    case 0x27:
        return "KeyRight";
    case 0x28:
        return "KeyDown";
    case 0x2D:
        return "Insert";
    case 0x2E:
        return "Delete";
    case 0x6A:
        return "NumPad*";
    case 0x6B:
        return "NumPad+";
    case 0x6C:
        return "NumPad|";
    case 0x6D:
        return "NumPad-";
    case 0x6E:
        return "NumPad.";
    case 0x6F:
        return "NumPad/";
    case 0xBA:
        return ";";
    case 0xBB:
        return "=";
    case 0xBC:
        return ",";
    case 0xBD:
        return "-";
    case 0xBE:
        return ".";
    case 0xBF:
        return "/";
    case 0xC0:
        return "`";
    case 0xDB:
        return "[";
    case 0xDC:
        return "\\";
    case 0xDD:
        return "]";
    case 0xDE:
        return "'";
    default:
        return "";
    }
}

} // namespace

bool CHotKeyMap::IsNameable(int key) const
{
    if ((key >= 0x70 && key <= 0x7B) || key == 0x2D || key == 0x2E || (key >= 0x21 && key <= 0x28))
        return true;
    // Takes in every code up to Esc, also those KeyPart has no text for: Enter (0x0D) passes, and
    // its name is then the modifier prefix alone or empty.
    if (key == 0x20 || key <= 0x1B)
        return true;
    if ((key >= 0x60 && key <= 0x6F) || (key >= 0x30 && key <= 0x39))
        return true;
    if ((key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDE))
        return true;
    // Letters only with a modifier, by the tracked state: a plain letter is typing.
    int held = (altState != 0) + (ctrlState != 0) + (shiftState != 0);
    return key >= 0x41 && key <= 0x5A && held > 0;
}

// Returns 1 only for the key-down of a nameable key; otherwise it returns 0 and leaves name
// untouched. The buffer must hold kNameSize characters.
int CHotKeyMap::GetKeyName(char* name, unsigned message, unsigned virtualKey)
{
    // Until the first key-down, each call starts from cleared state, so a key-up that arrives
    // first leaves nothing marked as held.
    if (!keyDownSeen)
        altState = ctrlState = shiftState = lastKey = 0;
    const int key = static_cast<int>(virtualKey & 0xFFFF);
    if (message == platform::WM_KEYDOWN || message == platform::WM_SYSKEYDOWN)
    {
        keyDownSeen = 1;
        // A modifier on its own gives no name; it is only remembered, so that IsNameable accepts a
        // letter that follows.
        if (key == platform::VK_SHIFT || key == platform::VK_CONTROL || key == platform::VK_MENU)
        {
            (key == platform::VK_SHIFT     ? shiftState
             : key == platform::VK_CONTROL ? ctrlState
                                           : altState) = static_cast<std::uint8_t>(key);
            return 0;
        }
        if (!IsNameable(key))
            return 0;
        lastKey = static_cast<std::uint8_t>(key);
        // The prefix follows the live keyboard, always in the order Alt, Ctrl, Shift.
        const platform::KeyboardState& live = platform::GetKeyboardState();
        char part[8];
        std::snprintf(name, kNameSize, "%s%s%s%s", live.IsHeld(platform::VK_MENU) ? "Alt+" : "",
                      live.IsHeld(platform::VK_CONTROL) ? "Ctrl+" : "",
                      live.IsHeld(platform::VK_SHIFT) ? "Shift+" : "", KeyPart(key, part));
        return 1;
    }
    if (message == platform::WM_KEYUP || message == platform::WM_SYSKEYUP)
    {
        if (key == platform::VK_SHIFT)
            shiftState = 0;
        else if (key == platform::VK_CONTROL)
            ctrlState = 0;
        else if (key == platform::VK_MENU)
            altState = 0;
        else
            lastKey = 0;
    }
    return 0;
}

const char* CHotKeyMap::FindScript(unsigned message, unsigned virtualKey)
{
    char name[kNameSize];
    // A bare Enter returns 1 with an empty name, which must not reach the store as a key.
    if (GetKeyName(name, message, virtualKey) != 1 || name[0] == '\0')
        return nullptr;
    const char* script = store.GetKey(name);
    // A name bound to an empty script counts as unbound, so callers need only test for null.
    return script && *script ? script : nullptr;
}

void CHotKeyMap::LoadHotKeyFile()
{
    LoadHotKeyFile(GetSystem().GetConfigFolder());
}

void CHotKeyMap::ReloadHotKeyFile(const std::string& configFolder)
{
    ReadHotKeyFile(configFolder, true);
}

void CHotKeyMap::LoadHotKeyFile(const std::string& configFolder)
{
    ReadHotKeyFile(configFolder, false);
}

void CHotKeyMap::ReadHotKeyFile(const std::string& configFolder, bool replace)
{
    std::string file = Tovalin_GetCfg()->Get("HOTKEY", "FILE");
    // The folder and file name are joined as they are, so configFolder must end with its
    // separator.
    const std::string path = configFolder + (file.empty() ? "hotkey.htk" : file);
    // The store's reader takes a file it cannot open as an empty one; a trader whose keys
    // silently stopped working needs to find out why, and keeps the bindings held.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // Opening a directory can succeed on Linux and fail only at the first read, hence the trial
    // byte. An empty file also gives EOF but no error, so it counts as readable, and a reload from
    // it clears the bindings.
    const bool readable = in != nullptr && (std::fgetc(in) != EOF || !std::ferror(in));
    if (in != nullptr)
        std::fclose(in);
    if (!readable)
    {
        // A fresh installation has no hotkey file and names none: nothing to report there.
        if (!file.empty() || platform::FileExists(path))
            GetSystem().WriteLog(0, LOG_ERROR, "Can not read hotkey file %s", path.c_str());
        return;
    }
    // Must stay after the readability check, or a failed reload would lose the bindings in use.
    if (replace)
        store.RmAll();
    store.ReadFile(path.c_str());
}

void CHotKeyMap::ReloadHotKeyFile()
{
    ReloadHotKeyFile(GetSystem().GetConfigFolder());
}

namespace {

CHotKeyMap::WndFactory& WndFactoryRef()
{
    // Built on first use, so a factory can be set even during static initialisation; all maps
    // share it.
    static CHotKeyMap::WndFactory factory;
    return factory;
}

} // namespace

void CHotKeyMap::SetWndFactory(WndFactory factory)
{
    WndFactoryRef() = std::move(factory);
}

CWndFrm* CHotKeyMap::ShowHotKeyWnd()
{
    // Null until a factory is set. The flag is all that separates this call from CreateHotKeyWnd,
    // which passes false.
    return WndFactoryRef() ? WndFactoryRef()(*this, true) : nullptr;
}

CWndFrm* CHotKeyMap::CreateHotKeyWnd()
{
    return WndFactoryRef() ? WndFactoryRef()(*this, false) : nullptr;
}
