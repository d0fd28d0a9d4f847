/*
 * Checks that the four management windows survive being written to a desktop and read back. Each
 * window is opened with its own number and a fixed rectangle, and the written blocks of three of
 * them are compared byte by byte. All windows are then deleted and loaded again from the same
 * bytes, which must restore class, number and rectangle.
 */
#include "AdminWndFixture.h"
#include "CWndMdiFrm.h"
#include "WndAdmin.h"

namespace {

using admintest::AdminWndFixture;

class AdminListsDesktop : public AdminWndFixture
{
protected:
    // The caller does not own the returned window directly: it goes away when its host frame is
    // deleted.
    template <class Wnd> static Wnd* OpenAt(int number)
    {
        auto* window = new Wnd;
        EXPECT_EQ(window->CreateWnd(Wnd::kIconId, false), 1);
        window->SetWndNumber(number);
        // The arguments are left, top, width and height, while the block stores edges: right is 10
        // + 600 = 610 (0x262) and bottom is 20 + 300 = 320 (0x140), low byte first.
        window->GetHostFrame()->setGeometry(10, 20, 600, 300);
        return window;
    }

    AppDesktop desktop;
};

TEST_F(AdminListsDesktop, EveryManagementWindowWritesItsLayoutAloneAndComesBack)
{
    OpenAt<WndAdminOrder>(6);
    OpenAt<WndAdminTrade>(7);
    OpenAt<WndAdminTicket>(8);
    OpenAt<WndAdminPosition>(9);
    std::string bytes;
    desktop.WriteDesktop(bytes);

    // Block length, kind 2, class name, then the layout: icon, rectangle (left, top, right,
    // bottom), window number; the dock-state block or the next window follows.
    const struct
    {
        const char* name;
        // The length in front leaves out itself and the kind, 8 bytes together. For WndAdminTrade
        // it is 14 for the name with its zero plus 36 for the layout, 50 or 0x32, and the whole
        // block has 58 bytes. The size is passed to the string because the data contains zeros.
        std::string golden;
    } blocks[] = {
        {"WndAdminTrade", std::string("\x32\x00\x00\x00\x02\x00\x00\x00"
                                      "WndAdminTrade\x00"
                                      "\x00\x00\x00\x00\xC1\x00\x00\x00\x00\x00\x00\x00"
                                      "\x0A\x00\x00\x00\x14\x00\x00\x00\x62\x02\x00\x00\x40\x01"
                                      "\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00",
                                      58)},
        {"WndAdminTicket", std::string("\x33\x00\x00\x00\x02\x00\x00\x00"
                                       "WndAdminTicket\x00"
                                       "\x00\x00\x00\x00\xCE\x00\x00\x00\x00\x00\x00\x00"
                                       "\x0A\x00\x00\x00\x14\x00\x00\x00\x62\x02\x00\x00\x40\x01"
                                       "\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00",
                                       59)},
        {"WndAdminPosition", std::string("\x35\x00\x00\x00\x02\x00\x00\x00"
                                         "WndAdminPosition\x00"
                                         "\x00\x00\x00\x00\xB7\x00\x00\x00\x00\x00\x00\x00"
                                         "\x0A\x00\x00\x00\x14\x00\x00\x00\x62\x02\x00\x00\x40"
                                         "\x01\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00",
                                         61)},
    };
    for (const auto& block : blocks)
    {
        SCOPED_TRACE(block.name);
        // The closing zero is part of the search, so a longer class name with the same start
        // cannot match. The block begins 8 bytes before its name.
        const std::size_t at = bytes.find(std::string(block.name) + '\0');
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(bytes.substr(at - 8, block.golden.size()), block.golden);
    }

    // Deleting the host frame also takes the window out of the registry. With the registry empty,
    // whatever is found after the load came from the bytes.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        delete wnd->GetHostFrame();
    ASSERT_TRUE(CWndFrm::GetRegistered().empty());
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    std::string restored;
    // Asking class by class gives the text a fixed order, whatever order the windows were
    // registered in. The order window is checked here too, though its bytes are not compared
    // above.
    for (const WndClass* kind : {&WndAdminOrder::kClass, &WndAdminTrade::kClass,
                                 &WndAdminTicket::kClass, &WndAdminPosition::kClass})
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered(kind))
        {
            restored += std::string(kind->name) + " " + std::to_string(wnd->GetWndNumber()) + "\n";
            EXPECT_EQ(wnd->GetMdiFrame()->geometry(), QRect(10, 20, 600, 300));
        }
    }
    EXPECT_EQ(restored, "WndAdminOrder 6\nWndAdminTrade 7\nWndAdminTicket 8\nWndAdminPosition 9\n");
}

} // namespace
