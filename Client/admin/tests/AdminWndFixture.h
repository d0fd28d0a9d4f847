#pragma once
// The administration windows over the administration models' small firm, in a main frame of
// their own, with the administration classes and hooks installed and a session whose role
// the test chooses (an administrator unless told). Builds desktop files of one class.

#include "AdminModelFixture.h"
#include "AdminWindows.h"
#include "AppDesktop.h"
#include "CMainFrame.h"
#include "CMgmtGrid.h"
#include "COrderMgmtDlg.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "DesktopFile.h"
#include "FrameSession.h"
#include "GrabShot.h"
#include "TempFolder.h"
#include "WndAdmin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace admintest {

class AdminWndFixture : public AdminModelFixture
{
protected:
    struct Session : FrameSession
    {
        int GetTraderFlags() const override { return flags; }
        int flags = kRoleAdmin;
    };

    AdminWndFixture()
    {
        GetSystem().SetProgramFolder(temp.Path());
        GetSystem().SetConfigFolder(temp.Path().c_str());
        SetFrameSession(&session);
        AdminWindows::Start();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(1100, 700);
        frame->show();
    }
    ~AdminWndFixture() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
            delete wnd->GetHostFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame.reset();
        AdminWindows::Stop();
        SetFrameSession(nullptr);
    }

    // A new order window in the main frame, as the menu command opens one.
    static WndAdminOrder* OpenOrders()
    {
        auto* window = new WndAdminOrder;
        EXPECT_EQ(window->CreateWnd(WndAdminOrder::kIconId, false), 1);
        window->GetHostFrame()->resize(980, 420);
        return window;
    }
    static COrderMgmtDlg& Panel(WndAdminOrder* window) { return *window->GetPanel(); }
    static CMgmtGrid& Grid(WndAdminOrder* window) { return *Panel(window).GetGrid(); }

    // The grid's data rows, "cell|cell|..." per row.
    static std::string Rows(CGridCtrl& grid)
    {
        std::string out;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        {
            if (!out.empty())
                out += "\n";
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                out += (col ? "|" : "") + grid.GetItemText(row, col);
        }
        return out;
    }
    static std::string Headings(CGridCtrl& grid)
    {
        std::string out;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            out += (col ? "|" : "") + grid.GetItemText(0, col);
        return out;
    }

    static void Grab(QWidget* widget, const char* suffix) { GrabShot(widget, suffix); }

    // A desktop file of window blocks of one class.
    static std::string Desktop(const std::string& className,
                               const std::vector<std::string>& layouts)
    {
        std::vector<std::pair<std::string, std::string>> blocks;
        for (const std::string& layout : layouts)
            blocks.emplace_back(className, layout);
        return desktopfile::Desktop(blocks);
    }
    static std::string Layout(int wndNumber)
    {
        return desktopfile::Layout(WndAdminOrder::kIconId, 0, wndNumber);
    }

    platform::TempFolder temp;
    Session session;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace admintest
