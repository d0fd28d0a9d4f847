#pragma once
// The demo's default desktop, written by the program's own desktop writer from a short text
// description: one window a line, "<window class> <icon id> <symbol, - or !N> <left> <top>
// <width> <height>", '#' starting a comment; a ticker takes the name of its symbol list there,
// and "!N" sends the window its command N instead (a market viewer's list mode, say). The build
// runs it, so each window folder adds its line to demo/Desktop.txt. GUI thread; needs the
// application object of Qt and makes its own main frame.

#include <string>
#include <vector>

struct DemoWindow
{
    std::string className;
    int iconId = 0;
    std::string symbol; // empty: none; a ticker's list name
    int command = 0;    // 0: none; else the command the window is sent
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class DemoDesktop
{
public:
    // The screen the demo's windows are laid out for.
    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1080;

    // The windows of a description; false with the line and its fault in error.
    static bool Parse(const std::string& text, std::vector<DemoWindow>& windows,
                      std::string& error);
    // Opens the windows in a main frame of its own and writes the desktop to path; false with
    // the reason in error. The window classes must be registered.
    static bool Write(const std::vector<DemoWindow>& windows, const std::string& path,
                      std::string& error);
};
