// The alert list's desktop block is the window base's alone: golden bytes, a round trip, and a
// block that ends early.
#include "../model/tests/TriggerRig.h"
#include "AppDesktop.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "DesktopFile.h"
#include "wndAlert.h"

#include <memory>

namespace {

class AlertListDesktop : public TriggerRig
{
protected:
    AlertListDesktop()
    {
        Start();
        RegisterWndClass(wndAlert::kClass);
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(1000, 600);
        frame->show();
    }
    ~AlertListDesktop() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
            delete wnd->GetHostFrame();
        frame.reset();
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(AlertListDesktop, KeepsTheBaseBlockAndSkipsAShortOne)
{
    AddItem(1, "XAA", "B510", st_Alert::kEnable);
    const std::string full =
        desktopfile::Layout(wndAlert::kIconId, 0, 50, "", CRect(10, 20, 610, 220));
    AppDesktop desktop;
    // A short block is a bad block: a message, and the window read before it stays.
    EXPECT_EQ(desktop.LoadDesktop(desktopfile::Desktop(
                  "wndAlert", {full, full.substr(0, CWndFrm::kLayoutSize - 4)})),
              0);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    const auto open = CWndFrm::GetRegistered(&wndAlert::kClass);
    ASSERT_EQ(open.size(), 1u);
    auto* list = static_cast<wndAlert*>(open.front());
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 2);
    char block[128] = {};
    ASSERT_EQ(list->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize);
    EXPECT_EQ(std::string(block, CWndFrm::kLayoutSize), full);

    std::string written;
    desktop.WriteDesktop(written);
    delete list->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    ASSERT_EQ(CWndFrm::GetRegistered(&wndAlert::kClass).size(), 1u);
    EXPECT_EQ(CWndFrm::GetRegistered(&wndAlert::kClass).front()->GetWndNumber(), 50);
}

} // namespace
