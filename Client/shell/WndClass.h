#pragma once
// Window classes by the names that desktop files store: each window class of the program
// registers its name and how to make an empty window of it, so the desktop reader, the
// window registry and the symbol-link commands find classes by name. GUI thread.

#include <string_view>

class CWndFrm;
class QWidget;

struct WndClass
{
    const char* name;
    CWndFrm* (*create)();
};

// Registers cls (kept by address; a static object). A second class of the same name
// replaces the first.
void RegisterWndClass(const WndClass& cls);
// The class of that name, or null.
const WndClass* FindWndClass(std::string_view name);

// The MDI frames of the administration and mail windows, which are not CWndFrm windows: by
// class name, how to open a new one with the resource iconId (its frame, or null when none
// could be made).
struct MdiFrameClass
{
    const char* name;
    QWidget* (*create)(int iconId);
};

void RegisterMdiFrameClass(const MdiFrameClass& cls);
const MdiFrameClass* FindMdiFrameClass(std::string_view name);
