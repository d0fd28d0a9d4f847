/*
 * Turns a text description into a desktop file in two steps. Parse checks each line and turns it
 * into a DemoWindow record; Write opens those records as real windows in a temporary main frame
 * and has AppDesktop save what is open. Both stop at the first fault, put the reason in error and
 * return false. Write reaches the save only after every window has opened and taken its settings,
 * so an earlier fault leaves the output path untouched.
 */
#include "DemoDesktop.h"

#include "AppDesktop.h"
#include "CMainFrame.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "FieldReader.h"
#include "WndClass.h"
#include "frmL1Ticker.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <sstream>
#include <string_view>

// Appends to windows without clearing it, so after a failure it still holds the records of the
// lines before the bad one.
bool DemoDesktop::Parse(const std::string& text, std::vector<DemoWindow>& windows,
                        std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the one an editor
    // shows.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream fields(line);
        DemoWindow window;
        if (!(fields >> window.className))
            continue;
        std::string extra;
        // The read into extra must fail: an eighth field makes the line an error instead of being
        // dropped silently.
        if (!(fields >> window.iconId >> window.symbol >> window.left >> window.top >>
              window.width >> window.height) ||
            (fields >> extra) || window.width <= 0 || window.height <= 0)
        {
            error = "line " + std::to_string(number) +
                    ": expected <class> <icon> <symbol> <left> <top> <width> <height>";
            return false;
        }
        if (window.symbol == "-")
            window.symbol.clear();
        if (!window.symbol.empty() && window.symbol[0] == '!')
        {
            // "!12" gives command 12 and an empty symbol; "!0" is refused, because 0 means no
            // command.
            window.command = 0;
            core::ReadWhole(std::string_view(window.symbol).substr(1), 1, core::kMaxWhole,
                            window.command);
            window.symbol.clear();
            if (window.command <= 0)
            {
                error = "line " + std::to_string(number) + ": expected a command number after '!'";
                return false;
            }
        }
        windows.push_back(window);
    }
    return true;
}

bool DemoDesktop::Write(const std::vector<DemoWindow>& windows, const std::string& path,
                        std::string& error)
{
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->OnCreate())
    {
        error = "no main frame";
        return false;
    }
    // The demo is laid out for a screen of kScreenWidth by kScreenHeight, which the main
    // window covers: read back on a screen of that size or smaller, it opens maximised.
    frame->show();
    // resize() sets the size without the window border, so the border is taken off first: one
    // adding 10 by 30 pixels leaves 1910 by 1050.
    const QSize border = frame->frameGeometry().size() - frame->size();
    frame->move(0, 0);
    frame->resize(kScreenWidth - border.width(), kScreenHeight - border.height());
    for (const DemoWindow& window : windows)
    {
        if (!AppDesktop::IsDesktopClass(window.className))
        {
            error = window.className + " is not a window a desktop keeps";
            return false;
        }
        const WndClass* cls = FindWndClass(window.className);
        if (cls == nullptr)
        {
            error = "no window class " + window.className;
            return false;
        }
        CWndFrm* wnd = cls->create();
        if (wnd == nullptr || wnd->CreateWnd(window.iconId, false) != 1)
        {
            error = "cannot open " + window.className;
            return false;
        }
        wnd->GetHostFrame()->setGeometry(window.left, window.top, window.width, window.height);
        // A ticker shows a named list of symbols rather than a symbol.
        if (auto* ticker = dynamic_cast<frmL1Ticker*>(wnd); ticker && !window.symbol.empty())
            ticker->LoadList(window.symbol.c_str());
        else if (!window.symbol.empty())
            wnd->SetSymbol(window.symbol.c_str());
        if (window.command != 0 && !wnd->OnCommand(window.command))
        {
            error = window.className + " has no command " + std::to_string(window.command);
            return false;
        }
    }
    AppDesktop desktop;
    const bool saved = desktop.SaveDesktopFile(path) == 1;
    if (!saved)
        error = "cannot write " + path;
    // Runs after a failed save as well, and before the frame goes.
    desktop.CloseAllWindows();
    frame.reset();
    // Deletions put off with deleteLater() normally wait for the event loop; they are carried out
    // here so that those objects are gone before the caller stops the window classes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
