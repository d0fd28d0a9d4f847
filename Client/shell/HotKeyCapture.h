#pragma once
// Names key events as the hotkey map does, for the application's hotkey filter and for the
// fields that capture a key for a hotkey: the map's tracked modifiers are brought in line
// with the event first, so a key is named alike wherever it is looked up or captured. GUI
// thread.

#include "Keyboard.h"

#include <QKeyEvent>

#include <string>

class CHotKeyMap;

// The event's modifiers as the live keyboard while it lives, so names and scripts see the
// modifiers of the key event being handled; every other question goes to the keyboard state
// installed before.
class ScopedEventKeyboard : public platform::KeyboardState
{
public:
    explicit ScopedEventKeyboard(Qt::KeyboardModifiers modifiers);
    ~ScopedEventKeyboard() override;
    ScopedEventKeyboard(const ScopedEventKeyboard&) = delete;
    ScopedEventKeyboard& operator=(const ScopedEventKeyboard&) = delete;

    bool IsHeld(int virtualKey) const override;
    bool IsToggled(int virtualKey) const override;

private:
    Qt::KeyboardModifiers m_modifiers;
    const platform::KeyboardState* m_previous;
};

// Feeds Shift, Ctrl and Alt presses or releases to the map's tracker until its state bytes
// agree with modifiers.
void TrackHotKeyModifiers(CHotKeyMap& map, Qt::KeyboardModifiers modifiers);
// True with the name when event is a key press that completes a nameable combination; a key
// release only updates the tracker.
bool NameKeyEvent(CHotKeyMap& map, const QKeyEvent& event, std::string& name);

// A capture field's step for one key event while it has the focus.
enum class KeyCapture
{
    kNone,    // not a nameable key press (a release only updates the tracker)
    kClaimed, // the field's key that binds nothing: a shortcut override (accepted, so the press
              // comes to the field) or a press that names the empty text
    kNamed,   // a press that names a combination: name holds it
};
KeyCapture CaptureKeyEvent(CHotKeyMap& map, QKeyEvent& event, std::string& name);
