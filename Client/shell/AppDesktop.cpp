// Desktop files: the 100-byte "KVTFILE" header, then blocks of length, type and payload; a
// window block is followed by the window's own extra data, the dock-state and tool bar blocks
// by data of their own.
#include "AppDesktop.h"

#include "CCfgFile.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "ChartEngine.h"
#include "FileSave.h"
#include "FrameSession.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "Prompts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kHeaderTag[] = "KVTFILE";
constexpr char kOldHeaderTag[] = "DeskTopFile";
constexpr size_t kOldHeader = 11;
constexpr int kVersionNoToolBars = 9;
constexpr char kToolBarFileTag[4] = {'P', 'T', 'L', 'B'};
constexpr size_t kToolBarFileHeader = 12;
constexpr const char* kBadFormat = "File Formate not correct";
constexpr const char* kDamaged = "The desktop file is damaged: the windows read up to the damaged "
                                 "block stay open, the rest of the file is not read.";

struct DesktopClass
{
    const char* name;
    bool adminOnly;
};

// The window classes a desktop re-creates; any other name is skipped.
constexpr DesktopClass kDesktopClasses[] = {
    {"frmTrade", false},         {"frmTimeSell", false},     {"frmChart", false},
    {"wndAccount", false},       {"wndPosition", false},     {"wndOrders", false},
    {"wndTrades", false},        {"wndTradeLog", false},     {"wndSymbol", false},
    {"wndEventLog", false},      {"frmToplist", false},      {"frmIsldBook", false},
    {"frmL1Ticker", false},      {"frmOptions", false},      {"wndRouteStat", false},
    {"frmMktClock", false},      {"wndAlert", false},        {"frmPerDefOrder", false},
    {"wndEcnTmSell", false},     {"frmMktViewer", false},    {"frmNews", false},
    {"wndStatistic", false},     {"frmMktMover", false},     {"frmPluginWnd", false},
    {"WndAdminOrder", true},     {"WndAdminPosition", true}, {"WndAdminTrade", true},
    {"WndAdminTicket", true},    {"frmHotkeyCfg", false},    {"WndNOII", false},
    {"wndTriggerOrders", false},
};

// Windows in the order they were numbered, so a desktop lists them as they were opened.
std::vector<CWndFrm*> RegisteredInOrder(const char* className = nullptr)
{
    std::vector<CWndFrm*> windows =
        className ? CWndFrm::GetRegistered(className) : CWndFrm::GetRegistered();
    std::sort(windows.begin(), windows.end(),
              [](CWndFrm* a, CWndFrm* b) { return a->GetWndNumber() < b->GetWndNumber(); });
    return windows;
}

void WriteBlockHead(platform::LeAppender& out, int length, int type)
{
    out.I32(length);
    out.I32(type);
}

// Holds chart requests and frame titles and marks the desktop as being read for the life of
// a load: each frame shows its title once it is placed.
class LoadScope
{
public:
    explicit LoadScope(int version)
    {
        CWndFrm::SetLayoutVersion(version);
        CWndFrm::SetDesktopLoading(true);
        CWndMdiFrm::HoldTitles(true);
        platform::GetChartEngine().RunCmd(0, "HoldChartRequest");
    }
    ~LoadScope()
    {
        platform::GetChartEngine().RunCmd(0, "SendChartRequest");
        // The frames' layouts settle before their titles come: a sub-window lays out its title
        // bar once per kind of drag area on each layout request, shortening the title every
        // time, where a frame without a title has nothing to shorten.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CWndMdiFrm::HoldTitles(false);
        CWndFrm::SetDesktopLoading(false);
        // A repaint asked for before the load (as the logon's status changes ask for one)
        // would paint the new frames ahead of what they posted as they were made: the updates
        // their showing puts off, their scroll bars' layouts, packets come in meanwhile. Each
        // of those then painted the desktop again. Asked again now, the one repaint follows.
        if (QWidget* main = CMainFrame::GetMainFrame())
        {
            QCoreApplication::removePostedEvents(main, QEvent::UpdateRequest);
            QCoreApplication::postEvent(main, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        }
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
};

// Reads one window block's window: made, placed and given its extra data. False when the
// extra data ran past the end of the file.
bool LoadWindow(const char* name, const char* layout, int layoutLength, platform::LeReader& in)
{
    bool adminOnly = false;
    if (!AppDesktop::IsDesktopClass(name, &adminOnly))
        return true;
    const WndClass* cls = FindWndClass(name);
    if (cls == nullptr)
        return true;
    QPointer<CWndFrm> wnd = cls->create();
    if (wnd.isNull())
        return true;
    // The Admin menu's windows, as its commands are (AppCommands::CheckCmdPermission).
    if (adminOnly && !GetFrameSession().HoldsAdminRole())
    {
        // The window is not for this trader, but its extra data still has to be passed over
        // or the next block would be read from the middle of it.
        wnd->LoadExtra(in);
        delete wnd.data();
        return in.Ok();
    }
    if (wnd->LoadLayout(layout, layoutLength) == 0)
    {
        // Still there: the layout block was too short or placed the window off any screen,
        // so the block is damaged. Gone: the window could not be made, which was reported;
        // the next block is read.
        if (wnd.isNull())
            return true;
        delete wnd.data();
        return false;
    }
    wnd->LoadExtra(in);
    if (!wnd.isNull())
        wnd->ApplyFrameStyle();
    return in.Ok();
}

bool LoadToolBarSettings(CMainFrame* main, platform::LeReader& in)
{
    for (int n = 1; n <= 2; ++n)
    {
        in.Skip(CToolBarEx::kSettingLead);
        // Each setting is a length-prefixed block; one that runs past the file is damage, one
        // that does not parse is passed over and leaves its bar as it was.
        platform::LeReader peek = in;
        uint32_t length = peek.U32();
        if (!peek.Ok() || length > peek.Remaining())
            return false;
        if (main == nullptr || !main->GetToolBar(n)->LoadSetting(in))
        {
            in = peek;
            in.Skip(length);
        }
        if (!in.Ok())
            return false;
    }
    return true;
}

} // namespace

bool AppDesktop::ReadHeader(std::string_view bytes, int& version, size_t& blocks)
{
    if (bytes.size() < kOldHeader || bytes.size() > kMaxDesktopFile)
        return false;
    if (std::memcmp(bytes.data(), kOldHeaderTag, kOldHeader) == 0)
    {
        version = 0;
        blocks = kOldHeader;
        return true;
    }
    if (bytes.size() < static_cast<size_t>(kDesktopHeader) ||
        std::memcmp(bytes.data(), kHeaderTag, sizeof kHeaderTag) != 0)
        return false;
    platform::LeReader in(bytes.data() + 8, 4);
    version = in.I32();
    blocks = kDesktopHeader;
    return true;
}

bool AppDesktop::IsDesktopClass(std::string_view name, bool* adminOnly)
{
    for (const DesktopClass& cls : kDesktopClasses)
    {
        if (name == cls.name)
        {
            if (adminOnly)
                *adminOnly = cls.adminOnly;
            return true;
        }
    }
    return false;
}

int AppDesktop::WriteDesktop(std::string& out)
{
    CWndFrm::SetLayoutVersion(kDesktopVersion);
    platform::LeAppender w(out);
    w.Text(kHeaderTag);
    w.I32(kDesktopVersion);
    w.Zeros(kDesktopHeader - sizeof kHeaderTag - 4);

    CMainFrame* main = CMainFrame::GetMainFrame();
    char frame[16];
    if (main != nullptr && main->SaveFrameState(frame, sizeof frame) > 0)
    {
        WriteBlockHead(w, sizeof frame, kBlockFrame);
        w.Bytes(frame, sizeof frame);
    }

    std::vector<char> layout(kMaxBlock);
    for (CWndFrm* wnd : RegisteredInOrder())
    {
        const WndClass* cls = wnd->GetRuntimeClass();
        // A class the reader does not re-create would leave its extra data unread there and
        // spoil every block after it.
        if (cls == nullptr || !IsDesktopClass(cls->name))
            continue;
        int nameSize = static_cast<int>(std::strlen(cls->name)) + 1;
        // The name and the layout share the block, which the reader takes up to kMaxBlock.
        int length = wnd->SaveLayout(layout.data(), kMaxBlock - nameSize);
        if (length <= 0)
            continue;
        WriteBlockHead(w, nameSize + length, kBlockWindow);
        w.Text(cls->name);
        w.Bytes(layout.data(), static_cast<size_t>(length));
        wnd->SaveExtra(out);
    }

    WriteBlockHead(w, 0, kBlockDockState);
    QByteArray state = main ? main->saveState() : QByteArray();
    if (state.size() > kMaxDockState)
        state.clear();
    w.I32(static_cast<int32_t>(state.size()));
    w.Bytes(state.constData(), static_cast<size_t>(state.size()));

    WriteBlockHead(w, 0, kBlockToolBars);
    for (int n = 1; n <= 2; ++n)
    {
        if (main != nullptr)
        {
            main->GetToolBar(n)->SaveSetting(out);
        }
        else
        {
            w.Zeros(CToolBarEx::kSettingLead);
            w.I32(0);
        }
    }

    for (CWndFrm* wnd : RegisteredInOrder("frmNews"))
    {
        int length = wnd->SaveLayout(layout.data(), kMaxBlock);
        if (length <= 0)
            continue;
        WriteBlockHead(w, length, kBlockNews);
        w.Bytes(layout.data(), static_cast<size_t>(length));
    }

    Tovalin_GetCfg()->SaveCfg(nullptr);
    std::remove(GetSystem().GetPath(0, kOldToolBarFile).c_str());
    return 1;
}

int AppDesktop::LoadDesktop(std::string_view bytes)
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    if (GetFrameSession().GetRights() & kRightRestricted)
    {
        if (main != nullptr)
            main->ShowMaximized();
        OpenAccountMonitor(161);
        return 0;
    }

    int version = 0;
    size_t start = 0;
    if (!ReadHeader(bytes, version, start))
    {
        platform::MessageBox(kBadFormat);
        return 0;
    }
    platform::LeReader in(bytes.data(), bytes.size());
    in.Skip(start);

    bool damaged = false;
    {
        LoadScope scope(version);
        while (in.Remaining() >= 4)
        {
            int32_t length = in.I32();
            int32_t type = in.I32();
            if (!in.Ok() || length < 0 || length > kMaxBlock ||
                static_cast<size_t>(length) > in.Remaining())
            {
                damaged = true;
                break;
            }
            const char* payload = bytes.data() + in.Position();
            in.Skip(static_cast<size_t>(length));

            bool ok = true;
            switch (type)
            {
            case kBlockFrame: {
                if (length < 16)
                {
                    ok = false;
                    break;
                }
                platform::LeReader r(payload, 16);
                CRect rect;
                rect.left = r.I32();
                rect.top = r.I32();
                rect.right = r.I32();
                rect.bottom = r.I32();
                if (!CWndFrm::IsScreenRect(rect))
                {
                    ok = false;
                    break;
                }
                if (main != nullptr)
                    main->LoadFrameState(rect);
                break;
            }
            case kBlockWindow: {
                const void* end = std::memchr(payload, '\0', static_cast<size_t>(length));
                if (end == nullptr)
                {
                    ok = false;
                    break;
                }
                int nameSize = static_cast<int>(static_cast<const char*>(end) - payload) + 1;
                ok = LoadWindow(payload, payload + nameSize, length - nameSize, in);
                break;
            }
            case kBlockDockState: {
                int32_t size = in.I32();
                if (!in.Ok() || size < 0 || size > kMaxDockState ||
                    static_cast<size_t>(size) > in.Remaining())
                {
                    ok = false;
                    break;
                }
                QByteArray state(bytes.data() + in.Position(), size);
                in.Skip(static_cast<size_t>(size));
                if (main != nullptr)
                {
                    main->addToolBar(Qt::TopToolBarArea, main->GetToolBar(2));
                    main->restoreState(state);
                }
                break;
            }
            case kBlockToolBars:
                if (version <= kVersionNoToolBars)
                    return 1;
                ok = LoadToolBarSettings(main, in);
                break;
            default:
                break;
            }
            if (!ok)
            {
                damaged = true;
                break;
            }
        }
    }
    if (damaged)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Desktop file damaged at offset %zu", in.Position());
        platform::MessageBox(kDamaged);
        return 0;
    }
    ReadOldToolBarFile();
    return 1;
}

bool AppDesktop::ReadOldToolBarFile()
{
    CMainFrame* main = CMainFrame::GetMainFrame();
    QFile file(QString::fromLocal8Bit(GetSystem().GetPath(0, kOldToolBarFile).c_str()));
    if (main == nullptr || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.read(kMaxDesktopFile);
    if (static_cast<size_t>(bytes.size()) < kToolBarFileHeader ||
        std::memcmp(bytes.constData(), kToolBarFileTag, sizeof kToolBarFileTag) != 0)
        return false;
    platform::LeReader in(bytes.constData(), static_cast<size_t>(bytes.size()));
    in.Skip(kToolBarFileHeader);
    return LoadToolBarSettings(main, in);
}

void AppDesktop::OpenAccountMonitor(int iconId)
{
    if (const MdiFrameClass* cls = FindMdiFrameClass("frmRiskCtrl"))
        cls->create(iconId);
}

int AppDesktop::LoadDesktopFile(const std::string& path, bool closeFirst)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
    {
        platform::MessageBox("Open File Error!");
        return 0;
    }
    QByteArray bytes = file.read(static_cast<qint64>(kMaxDesktopFile) + 1);
    file.close();
    const std::string_view desktop(bytes.constData(), static_cast<size_t>(bytes.size()));
    // The trader's windows are closed only for a file that will be read in their place.
    int version = 0;
    size_t blocks = 0;
    if (!ReadHeader(desktop, version, blocks))
    {
        platform::MessageBox(kBadFormat);
        return 0;
    }
    if (closeFirst)
        CloseAllWindows();
    return LoadDesktop(desktop);
}

int AppDesktop::SaveDesktopFile(const std::string& path)
{
    std::string bytes;
    WriteDesktop(bytes);
    if (!platform::SaveFileAtomic(path, bytes))
    {
        platform::MessageBox("Open File Error!");
        platform::MessageBox(path);
        return 0;
    }
    return 1;
}

int AppDesktop::CloseAllWindows()
{
    std::vector<QPointer<CWndFrm>> windows;
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        windows.emplace_back(wnd);
    for (const QPointer<CWndFrm>& wnd : windows)
    {
        if (!wnd.isNull())
            wnd->GetHostFrame()->close();
    }
    return 0;
}

void AppDesktop::OnFileOpenDesktop()
{
    if (m_desktopPath.empty())
        m_desktopPath = GetSystem().GetPath(0, kDefaultDesktop);
    std::string path;
    std::string folder = GetSystem().GetPath(0, "");
    if (!GetSystem().BrowseFile(path, true, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                                "Open Trading Desktop from File", "Trading Desktop File(*.dsk)",
                                "dsk", m_desktopPath.c_str(), folder.c_str()))
        return;
    m_desktopPath = path.substr(0, 1000);
    LoadDesktopFile(m_desktopPath, true);
}

void AppDesktop::OnFileSaveDesktop()
{
    if (m_desktopPath.empty())
        m_desktopPath = GetSystem().GetPath(0, kDefaultDesktop);
    std::string path;
    std::string folder = GetSystem().GetPath(0, "");
    if (!GetSystem().BrowseFile(path, false, OFN_OVERWRITEPROMPT, "Save Trading Desktop to File",
                                "Trading Desktop File(*.dsk)", "dsk", m_desktopPath.c_str(),
                                folder.c_str()))
        return;
    m_desktopPath = path.substr(0, 1000);
    SaveDesktopFile(m_desktopPath);
}
