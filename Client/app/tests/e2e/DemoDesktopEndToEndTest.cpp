// The two demo desktops as a newcomer sees them on a full HD screen, with the demo's settings
// and the simulated broker's data: every grid window shows rows of its data, and no grid shows
// a figure cut short by its column (the account window showed "9.00" for 614,085.00).
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CTradePanel.h"
#include "CellNumber.h"
#include "DemoDesktop.h"
#include "TradePanelIds.h"
#include "frmOptions.h"

#include <QAbstractScrollArea>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace tradepanel;

class DemoDesktopEndToEnd : public AppFixture
{
protected:
    // The demo as scripts/demo runs it: its settings, its desktop, imbalance items, and with
    // the administrator the fixture traders' order flow.
    void StartDemo(bool admin)
    {
        brokerOptions.noiiRate = 2;
        brokerOptions.flowPerMinute = admin ? 30 : 0;
        ASSERT_NO_FATAL_FAILURE(UseDemoConfig());
        ASSERT_NO_FATAL_FAILURE(UseDemoHotkeys());
        if (admin)
            ASSERT_NO_FATAL_FAILURE(UseAdminDesktop());
        else
            ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
        ASSERT_NO_FATAL_FAILURE(
            StartAndLogOn({}, admin ? "SIM.admin1" : "SIM.trader1", admin ? "admin" : "pass1"));
        CMainFrame& frame = *app->GetMainFrame();
        frame.showNormal();
        frame.setGeometry(0, 0, DemoDesktop::kScreenWidth, DemoDesktop::kScreenHeight);
        ASSERT_TRUE(RunIdlePasses(2));
    }

    static std::string Name(CWndFrm* wnd)
    {
        return wnd->GetRuntimeClass() ? wnd->GetRuntimeClass()->name : "?";
    }

    static std::vector<std::pair<CWndFrm*, CGridCtrl*>> Grids()
    {
        std::vector<std::pair<CWndFrm*, CGridCtrl*>> grids;
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            // The grid has no meta-object of its own: find it among the scroll areas.
            for (QAbstractScrollArea* area : wnd->findChildren<QAbstractScrollArea*>())
            {
                auto* grid = dynamic_cast<CGridCtrl*>(area);
                if (grid != nullptr && grid->isVisible())
                    grids.emplace_back(wnd, grid);
            }
        }
        return grids;
    }

    // The grids that show no row of data whole: none arrived, or the window leaves no room.
    // The option window's book of the picked contract is empty until a contract is picked,
    // and the trade log until this program's first order makes an event.
    static std::string GridsWithoutRows()
    {
        std::ostringstream out;
        for (auto [wnd, grid] : Grids())
        {
            if ((Name(wnd) == "frmOptions" && grid->GetDlgCtrlID() == frmOptions::kBookId) ||
                Name(wnd) == "wndTradeLog")
                continue;
            const int fixed = grid->GetFixedRowCount();
            const bool rows = grid->GetRowCount() > fixed;
            if (!rows ||
                grid->viewport()->height() < grid->GetFixedRowHeight() + grid->GetRowHeight(fixed))
            {
                out << Name(wnd) << " grid " << grid->GetDlgCtrlID() << ": "
                    << grid->GetRowCount() - fixed << " rows, " << grid->viewport()->height()
                    << " px high; ";
            }
        }
        return out.str();
    }

    // Every cell, shown or scrolled away, whose figure is wider than its column.
    static std::string ClippedFigures()
    {
        std::ostringstream out;
        for (auto [wnd, grid] : Grids())
        {
            for (int row = 0; row < grid->GetRowCount(); ++row)
            {
                for (int col = 0; col < grid->GetColumnCount(); ++col)
                {
                    const std::string text = grid->GetItemText(row, col);
                    const int width = grid->GetColumnWidth(col);
                    if (width <= 0 ||
                        controls::ClassifyCellText(text.c_str()) != controls::CellFigure::kNumber)
                        continue;
                    const int wanted = grid->GetCellTextExtent(row, col, text.c_str()).cx;
                    if (wanted > width)
                        out << Name(wnd) << " (" << row << "," << col << ") \"" << text << "\" "
                            << wanted << " > " << width << "; ";
                }
            }
        }
        return out.str();
    }

    void CheckDesktop(const char* grab)
    {
        EXPECT_TRUE(RunUntil([] { return GridsWithoutRows().empty(); }, 20s)) << GridsWithoutRows();
        // Let the figures move on a while; each one written must fit.
        ASSERT_TRUE(QuotesFlow("XAA"));
        ASSERT_TRUE(QuotesFlow("XAC"));
        ASSERT_TRUE(RunIdlePasses(4));
        EXPECT_EQ(ClippedFigures(), "");
        EXPECT_EQ(GridsWithoutRows(), "");
        Grab(app->GetMainFrame(), grab);
    }
};

} // namespace

TEST_F(DemoDesktopEndToEnd, TheTradersDesktopShowsEveryWindowsRowsAndNoFigureCutShort)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(false));
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered().size() >= 25; }));
    CheckDesktop("-trader");
    // The option window trades on the simulator's option route before a contract is picked.
    const auto options = CWndFrm::GetRegistered("frmOptions");
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(static_cast<frmOptions*>(options.front())->GetTradePanel()->GetText(kIdRoute),
              "SIMO");
}

TEST_F(DemoDesktopEndToEnd, TheAdministratorsDesktopShowsEveryWindowsRowsAndNoFigureCutShort)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(true));
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered().size() >= 6; }));
    CheckDesktop("-admin");
}
