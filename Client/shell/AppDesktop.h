#pragma once
// Desktop files: the layout of a trading session (the main window, every open window with its
// layout block and own data, the dock state and the tool bars), written on request and read on
// request or after a logon. One per process, made by the application after the main frame;
// GUI thread.

#include <string>
#include <string_view>
#include <utility>

class AppDesktop
{
public:
    // Rights bit of the restricted session: every gated command is refused, and a desktop
    // gives way to one account monitor.
    static constexpr int kRightRestricted = 0x8000000;

    // Desktop files.
    static constexpr int kDesktopVersion = 14;
    static constexpr int kDesktopHeader = 100;
    static constexpr int kMaxBlock = 5000;
    // Files larger than this are not desktops; the reader refuses them whole.
    static constexpr size_t kMaxDesktopFile = 64u << 20;
    // Our dock-state block: an int32 length, then the main frame's saved state.
    static constexpr int kMaxDockState = 1 << 20;
    static constexpr const char* kDefaultDesktop = "Default.dsk";
    static constexpr const char* kOldToolBarFile = "DefaultEX.tlb";
    static constexpr int kBlockFrame = 1;
    static constexpr int kBlockWindow = 2;
    static constexpr int kBlockDockState = 21;
    static constexpr int kBlockNews = 22;
    static constexpr int kBlockToolBars = 24;

    AppDesktop() = default;
    AppDesktop(const AppDesktop&) = delete;
    AppDesktop& operator=(const AppDesktop&) = delete;

    // Appends the whole desktop to out and saves the configuration; 1.
    int WriteDesktop(std::string& out);
    // Reads a desktop: 1 when read to its end or its tool bar block; 0 on a bad header (with
    // "File Formate not correct" and nothing changed) or a bad block (with a message; the
    // windows made so far stay).
    int LoadDesktop(std::string_view bytes);
    // Reads the desktop file at path; "Open File Error!" and 0 when it cannot be read.
    // Closes every window first when closeFirst.
    int LoadDesktopFile(const std::string& path, bool closeFirst);
    // Writes the desktop to path atomically; 0 (after the messages) when it cannot.
    int SaveDesktopFile(const std::string& path);
    // Closes every window of the window registry; 0.
    int CloseAllWindows();
    void OnFileOpenDesktop();
    void OnFileSaveDesktop();
    const std::string& GetDesktopPath() const { return m_desktopPath; }
    void SetDesktopPath(std::string path) { m_desktopPath = std::move(path); }
    // Whether bytes start with a desktop header, old or new: the file's version and where its
    // blocks start.
    static bool ReadHeader(std::string_view bytes, int& version, size_t& blocks);
    // Whether the window class of that name is one a desktop re-creates, and whether only
    // for administrators.
    static bool IsDesktopClass(std::string_view name, bool* adminOnly = nullptr);

private:
    bool ReadOldToolBarFile();
    void OpenAccountMonitor(int iconId);

    std::string m_desktopPath;
};
