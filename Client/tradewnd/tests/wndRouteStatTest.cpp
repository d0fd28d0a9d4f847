// The route status strip: the cells of the status map in name order, their wrapping, their
// colours and frames, and "No Route".
#include "wndRouteStat.h"

#include "BlotterFixture.h"
#include "COrderSession.h"
#include "RecordingDC.h"
#include "RouteStatusLayout.h"

#include <string>

namespace {

using tradewndtest::BlotterFixture;

// RouteStatusMap is shared by the whole process, so the destructor empties it. A route left behind
// would add a cell to the next test's strip and keep the "No Route" text from showing.
class RouteStat : public BlotterFixture
{
protected:
    ~RouteStat() override { RouteStatusMap.RemoveAll(); }
    static void Set(const char* route, std::uint16_t status)
    {
        // Zero removes the entry instead of storing it, so the map holds only non-zero statuses.
        if (status != 0)
            RouteStatusMap.SetAt(route, status);
        else
            RouteStatusMap.RemoveEvery(route);
    }
    // The cells' places, "name@left,top" in order.
    static std::string Places(int width)
    {
        std::string text;
        for (const auto& cell :
             RouteStatusLayout::Layout(RouteStatusLayout::Routes(), 40, 16, width))
            text += cell.name + "@" + std::to_string(cell.rect.left) + "," +
                    std::to_string(cell.rect.top) + " ";
        return text;
    }
};

TEST_F(RouteStat, CellsFollowTheNamesAndWrapAtTheRightEdge)
{
    // SIMZ goes in first, so the expected order can only come from sorting by name, not from the
    // order of insertion.
    Set("SIMZ", 4);
    Set("SIMX", 4);
    Set("SIMY", 1);
    // Cells are 40 by 16 with one pixel between them, so places step by 41 across and 17 down. Two
    // cells need 40 + 1 + 40 = 81: width 81 just holds them and 80 wraps the second. A third would
    // end at 122, so 90 still wraps it.
    const struct
    {
        int width;
        const char* places;
    } cases[] = {{200, "SIMX@0,0 SIMY@41,0 SIMZ@82,0 "},
                 {90, "SIMX@0,0 SIMY@41,0 SIMZ@0,17 "},
                 {81, "SIMX@0,0 SIMY@41,0 SIMZ@0,17 "},
                 {80, "SIMX@0,0 SIMY@0,17 SIMZ@0,34 "},
                 // Narrower than a cell: one cell a line.
                 {10, "SIMX@0,0 SIMY@0,17 SIMZ@0,34 "}};
    for (const auto& c : cases)
        EXPECT_EQ(Places(c.width), c.places) << c.width;
}

TEST_F(RouteStat, PaintsFramedCellsBlueWhenUpAndGreyOtherwise)
{
    Set("SIMX", 4);
    Set("SIMY", 1);
    // Both bits are set, and blue is still expected: up is a test of bit 4, not a comparison with
    // the value 4.
    Set("SIMZ", 4 | 1);
    RecordingDC dc(CRect(0, 0, 400, 40));
    wndRouteStat::Paint(dc, 400, 40);
    const CSize cell = dc.GetTextExtent("MMMM");
    const auto frames = dc.Of("3d");
    ASSERT_EQ(frames.size(), 3u);
    // The second frame starts one pixel past the first. With a cell 40 wide it would run from 41
    // to 81.
    EXPECT_EQ(frames[1].rect, CRect(cell.cx + 1, 0, 2 * cell.cx + 1, cell.cy));
    for (const auto& edge : frames)
    {
        EXPECT_EQ(edge.colour, 0xFFFFFFu);
        EXPECT_EQ(edge.colour2, 0x646464u);
    }
    const struct
    {
        const char* name;
        // A COLORREF holds blue in its high byte, so 0xFF0000 is blue.
        COLORREF colour;
    } cases[] = {{"SIMX", 0xFF0000}, {"SIMY", 0x646464}, {"SIMZ", 0xFF0000}};
    for (const auto& c : cases)
    {
        const DcRecord* text = dc.FindText(c.name);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->colour, c.colour) << c.name;
        EXPECT_EQ(text->format & (DT_CENTER | DT_VCENTER | DT_SINGLELINE),
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    GrabShot(Make<wndRouteStat>(), "-routestat");

    // A route set to 0 leaves the strip.
    Set("SIMY", 0);
    // Drops the records of the first painting; otherwise its three frames and its SIMY text would
    // still be found.
    dc.Clear();
    wndRouteStat::Paint(dc, 400, 40);
    EXPECT_EQ(dc.Of("3d").size(), 2u);
    EXPECT_EQ(dc.FindText("SIMY"), nullptr);
}

TEST_F(RouteStat, AnEmptyMapShowsNoRouteCentred)
{
    RecordingDC dc(CRect(0, 0, 300, 40));
    wndRouteStat::Paint(dc, 300, 40);
    const DcRecord* text = dc.FindText("No Route");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect, CRect(0, 0, 300, 40));
    EXPECT_EQ(text->format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(dc.Of("3d").empty());
}

} // namespace
