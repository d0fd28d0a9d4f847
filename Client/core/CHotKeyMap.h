#pragma once
// The hotkey map: names key combinations from key messages ("Ctrl+Shift+F5") and finds the
// script bound to one in the loaded hotkey file, which it keeps in a store of its own. One
// per process, a member of the system object. GUI thread only.

#include "CCfgFile.h"

#include <cstdint>
#include <functional>
#include <string>

class CWndFrm;

class CHotKeyMap
{
public:
    // The longest name (Alt+Ctrl+Shift+PageDown) and its terminator fit.
    static constexpr int kNameSize = 32;

    CHotKeyMap() = default;
    virtual ~CHotKeyMap() = default;
    CHotKeyMap(const CHotKeyMap&) = delete;
    CHotKeyMap& operator=(const CHotKeyMap&) = delete;

    // Feeds one window message to the key tracker: 1 with the key name in name when the
    // message completes a nameable combination, else 0 with name untouched.
    int GetKeyName(char* name, unsigned message, unsigned virtualKey);
    // The script bound to the combination the message completes; null when none, when the
    // name is empty or when no non-empty script is stored for it. Valid until the store
    // changes.
    const char* FindScript(unsigned message, unsigned virtualKey);
    // Merges the configured hotkey file ("HOTKEY"/"FILE", default "hotkey.htk", in the
    // configuration folder) into the store. A file that is missing or cannot be read is
    // logged by name and leaves the store as it was (the reload too).
    void LoadHotKeyFile();
    void LoadHotKeyFile(const std::string& configFolder);
    // Replaces the store's bindings with the configured file's, as after a restore: keys the
    // file does not bind lose their old scripts.
    void ReloadHotKeyFile();
    void ReloadHotKeyFile(const std::string& configFolder);

    // Opens the hotkey configuration window on a map; the montage library installs it at
    // start-up. show: open it popped out, or activate the one open; otherwise make the object
    // for the desktop reader, or return null while one is open.
    using WndFactory = std::function<CWndFrm*(CHotKeyMap& map, bool show)>;
    static void SetWndFactory(WndFactory factory);
    // The open configuration window, activated, or a new one; null without a factory.
    CWndFrm* ShowHotKeyWnd();
    // A new window object for the desktop reader to create; null while one is open.
    CWndFrm* CreateHotKeyWnd();

    std::uint8_t altState = 0;
    std::uint8_t ctrlState = 0;
    std::uint8_t shiftState = 0;
    std::uint8_t lastKey = 0;
    std::uint8_t keyDownSeen = 0;
    // While 0 the application's message filter does not look hotkeys up.
    std::int32_t enabled = 1;
    // The loaded hotkey file: ID = key name, KEY = display name, VALUE = script.
    CCfgFile store;

private:
    bool IsNameable(int key) const;
    void ReadHotKeyFile(const std::string& configFolder, bool replace);
};
