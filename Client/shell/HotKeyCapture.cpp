/*
 * Turns Qt key events into the hotkey map's names. CaptureKeyEvent calls NameKeyEvent, which
 * translates the key to a virtual key, brings the map's modifier bytes in line, puts a keyboard
 * with the event's modifiers in place and asks the map for the name. That keyboard is global while
 * its scope lasts, so nested scopes must end in reverse order.
 */
#include "HotKeyCapture.h"

#include "CHotKeyMap.h"
#include "Keyboard.h"
#include "QtVirtualKey.h"

#include <cstdint>

ScopedEventKeyboard::ScopedEventKeyboard(Qt::KeyboardModifiers modifiers)
    : m_modifiers(modifiers), m_previous(&platform::GetKeyboardState())
{
    // m_previous was taken in the initializer list, before this call replaces it; taken
    // afterwards, it would point back at this object and the fallbacks would recurse.
    platform::SetKeyboardState(this);
}

ScopedEventKeyboard::~ScopedEventKeyboard()
{
    platform::SetKeyboardState(const_cast<platform::KeyboardState*>(m_previous));
}

bool ScopedEventKeyboard::IsHeld(int virtualKey) const
{
    switch (virtualKey)
    {
    case platform::VK_SHIFT:
        return (m_modifiers & Qt::ShiftModifier) != 0;
    case platform::VK_CONTROL:
        return (m_modifiers & Qt::ControlModifier) != 0;
    case platform::VK_MENU:
        return (m_modifiers & Qt::AltModifier) != 0;
    default:
        return m_previous->IsHeld(virtualKey);
    }
}

bool ScopedEventKeyboard::IsToggled(int virtualKey) const
{
    return m_previous->IsToggled(virtualKey);
}

void TrackHotKeyModifiers(CHotKeyMap& map, Qt::KeyboardModifiers modifiers)
{
    struct Modifier
    {
        Qt::KeyboardModifier qt;
        int vk;
        std::uint8_t CHotKeyMap::*state;
    };
    const Modifier kModifiers[] = {
        {Qt::ShiftModifier, platform::VK_SHIFT, &CHotKeyMap::shiftState},
        {Qt::ControlModifier, platform::VK_CONTROL, &CHotKeyMap::ctrlState},
        {Qt::AltModifier, platform::VK_MENU, &CHotKeyMap::altState},
    };
    char name[CHotKeyMap::kNameSize];
    for (const Modifier& m : kModifiers)
    {
        bool held = (modifiers & m.qt) != 0;
        // Only a difference is sent: with Ctrl held and ctrlState 0 the map gets one key-down for
        // Ctrl, and when the two agree it gets nothing. The text written to the buffer here is not
        // used.
        if (held && map.*m.state == 0)
            map.GetKeyName(name, platform::WM_KEYDOWN, static_cast<unsigned>(m.vk));
        else if (!held && map.*m.state != 0)
            map.GetKeyName(name, platform::WM_KEYUP, static_cast<unsigned>(m.vk));
    }
}

bool NameKeyEvent(CHotKeyMap& map, const QKeyEvent& event, std::string& name)
{
    int vk = platform::VirtualKeyFromQt(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
    if (vk == 0)
        return false;
    char buffer[CHotKeyMap::kNameSize] = {};
    if (event.type() == QEvent::KeyRelease)
    {
        map.GetKeyName(buffer, platform::WM_KEYUP, static_cast<unsigned>(vk));
        return false;
    }
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    TrackHotKeyModifiers(map, event.modifiers());
    ScopedEventKeyboard keyboard(event.modifiers());
    // On any answer but 1 the caller's name stays as it was.
    if (map.GetKeyName(buffer, platform::WM_KEYDOWN, static_cast<unsigned>(vk)) != 1)
        return false;
    name = buffer;
    return true;
}

KeyCapture CaptureKeyEvent(CHotKeyMap& map, QKeyEvent& event, std::string& name)
{
    if (!NameKeyEvent(map, event, name))
        return KeyCapture::kNone;
    // The override only claims the key. The name is reported with the press that follows, so one
    // keystroke is not captured twice.
    if (event.type() == QEvent::ShortcutOverride)
    {
        event.accept();
        return KeyCapture::kClaimed;
    }
    // Enter or Pause alone name the empty text, which no lookup ever finds: nothing to bind,
    // and no row's empty key to clash with.
    return name.empty() ? KeyCapture::kClaimed : KeyCapture::kNamed;
}
