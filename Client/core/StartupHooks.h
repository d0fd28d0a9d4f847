#pragma once
// What the system object's start-up, session and shutdown call in parts built elsewhere: the
// application shell (image lists, message font, the quote-vendor bridge, plug-ins, the
// notices dialog, the work put off until the start has painted). The shell registers its
// implementation before start-up; until then the empty defaults do nothing. GUI thread only.

#include <functional>

class StartupHooks
{
public:
    virtual ~StartupHooks() = default;

    // The three shared 16-pixel image lists and the message font.
    virtual void CreateImageLists() {}
    virtual void CreateMessageFont() {}
    // Loads the quote-vendor bridge library; false when it could not be loaded.
    virtual bool LoadQuoteBridge(const char* /*path*/) { return false; }
    // Appends a plug-in entry and loads its library (failures are reported by the host).
    virtual void LoadPlugIn(const char* /*path*/) {}
    // Whether the notice server sent notices, and the modal notices dialog. Asked from inside
    // packet handling, the dialog opens once that has returned.
    virtual bool HasNotices() { return false; }
    virtual void RunNoticesDialog() {}
    // Opens the trader's default desktop, once per session.
    virtual void LoadDefaultDesktop() {}
    // Start-up work the painted start does not need (the speech voices): the shell runs it
    // once the desktop after the logon has painted; with no shell, at once. What needs it
    // earlier does it itself.
    virtual void AfterStartPainted(std::function<void()> work) { work(); }
};

// Null restores the empty default. The getter never returns null.
void SetStartupHooks(StartupHooks* hooks);
StartupHooks& GetStartupHooks();
