/*
 * Checks the order window's block in a saved desktop: its exact bytes, its way back into a window,
 * and what a load does when the user may not have the window or the data is cut short. The first
 * test writes with AppDesktop and reads the same bytes back; the others assemble desktops from
 * Layout and DockState. LoadDesktop returns 1 for a desktop read to its end and 0 for a damaged
 * one.
 */
#include "AdminWndFixture.h"
#include "CWndMdiFrm.h"
#include "LeAppender.h"
#include "WndAdmin.h"

namespace {

using admintest::AdminWndFixture;

class AdminOrderDesktop : public AdminWndFixture
{
protected:
    // The registry is asked for this one class, which is what makes the downcast valid.
    static std::vector<WndAdminOrder*> Windows()
    {
        std::vector<WndAdminOrder*> out;
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&WndAdminOrder::kClass))
            out.push_back(static_cast<WndAdminOrder*>(wnd));
        return out;
    }

    // An empty dock-state block: what follows a window block in a written desktop.
    static std::string DockState()
    {
        // Twelve bytes: a zero length, the kind and a zero that stands for no content.
        std::string out;
        platform::LeAppender w(out);
        w.I32(0);
        w.I32(AppDesktop::kBlockDockState);
        w.I32(0);
        return out;
    }

    AppDesktop desktop;
};

TEST_F(AdminOrderDesktop, WritesItsLayoutBlockAloneAndReadsItBack)
{
    WndAdminOrder* window = OpenOrders();
    window->SetWndNumber(7);
    window->GetHostFrame()->setGeometry(10, 20, 600, 300);
    std::string bytes;
    desktop.WriteDesktop(bytes);

    // 66 bytes: 8 for length and kind, 14 for the name with its zero, 36 for the layout, and the
    // first 8 of the dock-state block. The length 0x32 is 50, the name plus the layout.
    const std::string golden("\x32\x00\x00\x00\x02\x00\x00\x00"
                             "WndAdminOrder\x00"
                             "\x00\x00\x00\x00\xBA\x00\x00\x00\x00\x00\x00\x00"
                             "\x0A\x00\x00\x00\x14\x00\x00\x00\x62\x02\x00\x00\x40\x01\x00\x00"
                             "\x07\x00\x00\x00\x00\x00\x00\x00"
                             // no data of its own: the dock-state block follows
                             "\x00\x00\x00\x00\x15\x00\x00\x00",
                             66);
    // The explicit length 14 keeps the closing zero in the search text.
    const std::size_t at = bytes.find(std::string("WndAdminOrder\0", 14));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.substr(at - 8, golden.size()), golden);

    delete window->GetHostFrame();
    ASSERT_TRUE(Windows().empty());
    // Stored before the load, so the empty grid below shows that restoring a window does not run
    // its filter; OnFilter then finds this order.
    Store(MakeOrder(1));
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    ASSERT_EQ(Windows().size(), 1u);
    WndAdminOrder* restored = Windows()[0];
    EXPECT_EQ(restored->GetWndNumber(), 7);
    EXPECT_EQ(restored->GetMdiFrame()->geometry(), QRect(10, 20, 600, 300));
    EXPECT_EQ(Grid(restored).GetRowCount(), 1) << "a restored window opens with an empty grid";
    Panel(restored).OnFilter();
    EXPECT_EQ(Grid(restored).GetRowCount(), 2);
}

TEST_F(AdminOrderDesktop, ATraderSkipsTheWindowAndReadsOn)
{
    session.flags = 0;
    // Two order windows are followed by a dock-state block, so the reader has to step over both to
    // reach the end.
    const std::string bytes = Desktop("WndAdminOrder", {Layout(3), Layout(4)}) + DockState();
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(HasEventListener(EvOrder), 0) << "the skipped windows stopped listening";
}

TEST_F(AdminOrderDesktop, ATruncatedBlockIsDamageAndKeepsTheWindowsBeforeIt)
{
    // A complete 36-byte layout. The first case cuts it to 20 bytes; the second keeps it but ends
    // the file early. Each block takes 8 + 14 + 36 = 58 bytes, so two make 116 after the header,
    // and the last 10 are missing.
    const std::string whole = Layout(3);
    struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ShortLayout", Desktop("WndAdminOrder", {Layout(2), whole.substr(0, 20)})},
        {"BlockPastTheEnd", Desktop("WndAdminOrder", {Layout(2), whole})
                                .substr(0, AppDesktop::kDesktopHeader + 2 * (8 + 14 + 36) - 10)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one message below belongs to this case alone.
        prompts.Clear();
        EXPECT_EQ(desktop.LoadDesktop(c.bytes), 0);
        ASSERT_EQ(Windows().size(), 1u);
        EXPECT_EQ(Windows()[0]->GetWndNumber(), 2);
        ASSERT_EQ(prompts.Messages().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // message's beginning and leaves the rest open.
        EXPECT_EQ(prompts.Messages()[0].rfind("The desktop file is damaged", 0), 0u);
        // Removes the surviving window, because the next case again expects exactly one.
        delete Windows()[0]->GetHostFrame();
    }
}

} // namespace
