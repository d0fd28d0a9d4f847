/*
 * Drives the option chain window, which shows calls and puts in two grids beside a grid of
 * strikes, with tabs by month or by strike. Tests put options into the global option store, call
 * Apply to build the view, then send quotes, clicks or scrolling. Rows and Tabs turn what is on
 * screen into text, so most checks compare whole pictures of the chain. A quote takes two steps:
 * Option changes the stored contract, and OnOptionUpdate tells the chain about it. The window
 * reports back through the owner, which logs the calls.
 */
#include "COptChainWnd.h"

#include "MarketWndFixture.h"
#include "MenuTesting.h"

#include <QCheckBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the chain told its window.
class FakeOwner : public OptChainOwner
{
public:
    void OnChainSelect(const char* symbol) override
    {
        log.push_back(std::string("select ") + symbol);
    }
    void OnChainMontage(const char* symbol) override
    {
        log.push_back(std::string("montage ") + symbol);
    }
    void OnChainConfig() override { log.push_back("config"); }
    // One log for all the callbacks, so their order can be checked as well.
    std::vector<std::string> log;
};

class OptChain : public marketwndtest::MarketWndFixture
{
protected:
    OptChain()
    {
        // The store has to exist before the chain and before the first call of Option.
        InitOptionStore();
        host.resize(900, 400);
        chain = new COptChainWnd;
        chain->Create(CRect(0, 0, 900, 400), &host, 101, &owner);
        chain->SetUnderlying("ABC");
    }
    ~OptChain() override
    {
        // The chain is deleted while the option store, the owner and the host still exist. Being a
        // child of the host, it leaves the host's list here and is not deleted a second time.
        delete chain;
        FreeOptionStore();
    }

    // An option of "ABC" expiring on the 17th of a month (server wall clock; months past 12
    // run into 2024); calls carry '^', puts '*'.
    st_Option* Option(bool call, int month, double strike, double last = 0, double prevClose = 0)
    {
        // Month and strike form the symbol: December at 42.5 is "ABC^1242.5", and 50 is written
        // without decimals. Tests call Option again with the same month and strike to change a
        // contract that is already shown.
        char symbol[20];
        std::snprintf(symbol, sizeof symbol, "ABC%c%02d%g", call ? '^' : '*', month, strike);
        st_Option* option = GetOptionFor(symbol, "ABC");
        // Strikes are stored in thousandths, so 42.5 becomes 42500. The keys of the strike tabs
        // use the same unit.
        option->strike = static_cast<int>(strike * 1000);
        // Month 13 gives 2023 + 12 / 12 = 2024 and 12 % 12 + 1 = 1, January. Month 12 stays in
        // December 2023.
        const int year = 2023 + (month - 1) / 12;
        option->expiry = static_cast<int32_t>(
            GetSystem().GetServerClock().MakeTime(year, (month - 1) % 12 + 1, 17, 0, 0, 0));
        option->last = last;
        option->prevClose = prevClose;
        option->bid = last - 0.05;
        option->ask = last + 0.05;
        option->volume = static_cast<int>(strike) * 10;
        return option;
    }

    // Both sides of a series.
    void Series(int month, double strike, double callLast = 1.5, double putLast = 2.5)
    {
        // The call closes 0.25 up and the put 0.25 down, so the two sides show opposite colours in
        // the Change column.
        Option(true, month, strike, callLast, callLast - 0.25);
        Option(false, month, strike, putLast, putLast + 0.25);
    }

    // The tests vary the low bits: 0x10 makes tabs by month, 0x20 tabs by strike, 0x04 filters by
    // price range and 0x02 by volume. 0x100 and 0x200 show calls and puts. The flags take effect
    // with ApplySettings, so both calls belong together.
    void Apply(uint32_t flags = 0x30711)
    {
        chain->SetDisplayFlags(flags);
        chain->ApplySettings();
    }

    // The rows as "strike: call | put", one a line.
    std::string Rows() const
    {
        std::string out;
        COptGrid* strikes = chain->GetGrid(COptChainWnd::kStrikes);
        // Row 0 is the header. A side whose grid does not exist prints "-", while a contract
        // missing from an existing grid prints nothing.
        for (int row = 1; strikes != nullptr && row < strikes->GetRowCount(); ++row)
        {
            out += strikes->GetItemText(row, 0) + ":";
            for (int side : {COptChainWnd::kCalls, COptChainWnd::kPuts})
            {
                COptGrid* grid = chain->GetGrid(side);
                out += (side == COptChainWnd::kPuts ? " | " : " ") +
                       (grid != nullptr ? grid->GetItemText(row, 0) : std::string("-"));
            }
            out += "\n";
        }
        return out;
    }

    std::string Tabs() const
    {
        std::string out;
        CFolderTabCtrl* tabs = chain->GetTabCtrl();
        for (int i = 0; i < tabs->GetItemCount(); ++i)
        {
            out += (i ? " " : "") + tabs->GetItem(i)->GetText();
            // The star marks the selected tab.
            if (i == tabs->GetCurSel())
                out += "*";
        }
        return out;
    }

    QPoint CellPoint(CGridCtrl* grid, int row, int col)
    {
        CRect rect;
        EXPECT_TRUE(grid->GetCellRect(row, col, &rect));
        // A few pixels inside the corner, clear of the cell's border.
        return QPoint(rect.left + 3, rect.top + 3);
    }

    QWidget host;
    FakeOwner owner;
    COptChainWnd* chain = nullptr;
};

TEST_F(OptChain, FillsMonthTabsWithCallsAndPutsSharingRows)
{
    // The strikes are added out of order to show that the chain sorts them.
    Series(12, 50);
    Series(12, 45);
    Option(true, 12, 55, 0.5); // a call without its put
    Series(13, 50);
    Option(true, 12, 0); // strike 0 never shows
    Apply();

    EXPECT_EQ(Tabs(), "Dec23* Jan24");
    // The 55 call keeps its row with an empty put side, and the contract with strike 0 has none.
    EXPECT_EQ(Rows(), "45: +ABC^1245 | +ABC*1245\n"
                      "50: +ABC^1250 | +ABC*1250\n"
                      "55: +ABC^1255 | \n");
    COptGrid* calls = chain->GetGrid(COptChainWnd::kCalls);
    EXPECT_EQ(calls->GetItemText(0, 2), "Change");
    // 1.5 - 1.25 = 0.25 is a gain and green. The put's 2.5 - 2.75 is a loss and red.
    EXPECT_EQ(calls->GetItemText(1, 2), "0.25");
    EXPECT_EQ(calls->GetItemBkColour(1, 2), RGB(0, 255, 0));
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kPuts)->GetItemBkColour(1, 2), RGB(255, 0, 0));
    host.show();
    Grab(&host, "-optchain-tabs");

    chain->GetTabCtrl()->OnLButtonDown(chain->GetTabCtrl()->GetItem(1)->GetRect().CenterPoint());
    EXPECT_EQ(Tabs(), "Dec23 Jan24*");
    EXPECT_EQ(Rows(), "50: +ABC^1350 | +ABC*1350\n");

    // Without the 0x10 bit there are no tabs, and rows are ordered by month first and then by
    // strike.
    Apply(0x30701); // no grouping: every month, strikes labelled with theirs
    EXPECT_EQ(Tabs(), "");
    EXPECT_EQ(Rows(), "Dec23 45: +ABC^1245 | +ABC*1245\n"
                      "Dec23 50: +ABC^1250 | +ABC*1250\n"
                      "Dec23 55: +ABC^1255 | \n"
                      "Jan24 50: +ABC^1350 | +ABC*1350\n");
}

TEST_F(OptChain, ClicksSelectDoubleClicksGoToAMontageAndTheMenuReachesTheOwner)
{
    Series(12, 45);
    Series(12, 50);
    Apply();
    COptGrid* puts = chain->GetGrid(COptChainWnd::kPuts);
    QTest::mouseClick(puts->viewport(), Qt::LeftButton, {}, CellPoint(puts, 2, 1));
    // A click on the header row names no contract and must not come first or last in the log.
    QTest::mouseClick(puts->viewport(), Qt::LeftButton, {}, CellPoint(puts, 0, 1));
    QTest::mouseDClick(puts->viewport(), Qt::LeftButton, {}, CellPoint(puts, 1, 3));
    // A double click also delivers ordinary presses, which may log selections of their own, so
    // only the first and the last entry are checked.
    ASSERT_GE(owner.log.size(), 2u);
    EXPECT_EQ(owner.log.front(), "select +ABC*1250");
    EXPECT_EQ(owner.log.back(), "montage +ABC*1245");

    owner.log.clear();
    QTest::mouseClick(puts->viewport(), Qt::RightButton, {}, CellPoint(puts, 1, 1));
    QMenu* menu = chain->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Config");
    EXPECT_EQ(menu->actions()[1]->text(), "Auto Fit");
    ChooseAction(menu->actions()[0]);
    EXPECT_EQ(owner.log, std::vector<std::string>{"config"});
    menu->close();

    // "Auto Fit" from the chain's background fits both grids to what they hold.
    COptGrid* calls = chain->GetGrid(COptChainWnd::kCalls);
    // A width of 5 is too small for the contents, so the fit has to widen the column.
    calls->SetColumnWidth(0, 5);
    puts->SetColumnWidth(0, 5);
    QTest::mouseClick(chain, Qt::RightButton, {}, QPoint(450, 5));
    menu = chain->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ChooseAction(menu->actions()[1]);
    EXPECT_GT(calls->GetColumnWidth(0), 5);
    EXPECT_GT(puts->GetColumnWidth(0), 5);
    menu->close();
}

TEST_F(OptChain, QuotesAddTabsInOrderKeepTheSelectionAndUpdateRows)
{
    Series(12, 50);
    Series(14, 50);
    Apply();
    // February is chosen before the refill, which must keep it and not fall back to the first tab.
    chain->GetTabCtrl()->SelectItem(1);
    chain->Refill();
    EXPECT_EQ(Tabs(), "Dec23 Feb24*");

    // November's month has no tab yet: it goes first and February stays selected.
    chain->OnOptionUpdate(*Option(true, 11, 40), 0x20);
    EXPECT_EQ(Tabs(), "Nov23 Dec23 Feb24*");
    // The selected tab moved from place 1 to place 2, yet the rows are still February's, so the
    // selection goes with the month and not with the index.
    EXPECT_EQ(Rows(), "50: +ABC^1450 | +ABC*1450\n");

    // A quote of the selected month writes its row; one of another month does not.
    st_Option* call = Option(true, 14, 50, 3.75, 3);
    chain->OnOptionUpdate(*call, 0x20);
    chain->OnOptionUpdate(*Option(true, 12, 60), 0x20);
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kCalls)->GetItemText(1, 1), "3.75");
    // A put at a strike without a row gets one, placed in order above 50, and its call side stays
    // empty.
    chain->OnOptionUpdate(*Option(false, 14, 45), 0x20);
    EXPECT_EQ(Rows(), "45:  | +ABC*1445\n50: +ABC^1450 | +ABC*1450\n");
}

TEST_F(OptChain, StrikeTabsTakeNewStrikesUntilAHundred)
{
    // Half-point steps give 100 different strikes from 0.5 to 50, exactly as many as there are
    // tabs.
    for (int strike = 1; strike <= 100; ++strike)
        Option(true, 12, strike * 0.5);
    Apply(0x30721);
    ASSERT_EQ(chain->GetTabKeys().Count(), 100);
    EXPECT_EQ(chain->GetTabCtrl()->GetItem(0)->GetText(), "0.5");
    EXPECT_EQ(chain->GetTabCtrl()->GetItem(99)->GetText(), "50");

    // A 101st strike, even a smaller one, finds no room.
    chain->OnOptionUpdate(*Option(true, 12, 0.25), 0x20);
    chain->OnOptionUpdate(*Option(true, 12, 80), 0x20);
    EXPECT_EQ(chain->GetTabKeys().Count(), 100);
    EXPECT_EQ(chain->GetTabCtrl()->GetItemCount(), 100);
    // Strike 80 is looked up in thousandths; -1 means it has no tab.
    EXPECT_EQ(chain->GetTabKeys().Find(80000), -1);

    // Starting the store afresh drops the hundred contracts. The chain has to be applied again
    // before it shows what the new store holds.
    FreeOptionStore();
    InitOptionStore();
    Series(12, 42.5);
    Apply(0x30721);
    chain->OnOptionUpdate(*Option(false, 12, 37.5), 0x20);
    // 37.5 goes in front, but the selection stays on 42.5. Under strike tabs the rows are labelled
    // by month.
    EXPECT_EQ(Tabs(), "37.5 42.5*");
    EXPECT_EQ(Rows(), "Dec23: +ABC^1242.5 | +ABC*1242.5\n");
}

TEST_F(OptChain, AMiddleInsertRestripesTheRowsBelow)
{
    chain->SetStripColors(RGB(255, 255, 255), RGB(200, 200, 200));
    Series(12, 40);
    Series(12, 50);
    Series(12, 60);
    Apply();
    // Strike 45 takes row 2 and pushes 50 and 60 down to rows 3 and 4. Their strips must swap
    // colours, or two neighbouring rows would look alike. The price is unchanged, so no gain or
    // loss colour is involved.
    chain->OnOptionUpdate(*Option(false, 12, 45, 2.5, 2.5), 0x20);
    EXPECT_EQ(Rows(), "40: +ABC^1240 | +ABC*1240\n"
                      "45:  | +ABC*1245\n"
                      "50: +ABC^1250 | +ABC*1250\n"
                      "60: +ABC^1260 | +ABC*1260\n");
    for (int side : {COptChainWnd::kCalls, COptChainWnd::kPuts})
    {
        COptGrid* grid = chain->GetGrid(side);
        for (int row = 1; row <= 4; ++row)
        {
            // Odd rows take the first strip colour and even rows the second, also on the call side
            // of row 2, which has no contract.
            const COLORREF strip = row % 2 ? RGB(255, 255, 255) : RGB(200, 200, 200);
            EXPECT_EQ(grid->GetItemBkColour(row, 0), strip) << side << " row " << row;
            EXPECT_EQ(grid->GetItemBkColour(row, 5), strip) << side << " row " << row;
        }
    }
}

TEST_F(OptChain, UncheckingPutsMovesTheStrikeGridToTheLeftEdge)
{
    Series(12, 45);
    Series(12, 50);
    Apply();
    COptGrid* calls = chain->GetGrid(COptChainWnd::kCalls);
    COptGrid* strikes = chain->GetGrid(COptChainWnd::kStrikes);
    ASSERT_NE(chain->GetGrid(COptChainWnd::kPuts), nullptr);
    EXPECT_EQ(calls->x(), 0);
    EXPECT_GT(strikes->x(), 0);
    // Qt's right() is the last pixel inside the rectangle, so the neighbour starts one further on.
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kPuts)->x(), strikes->geometry().right() + 1);

    chain->GetPutsBox()->setChecked(false);
    // Unchecking removes the puts grid altogether, so a pointer to it must be fetched anew. The
    // calls and strikes grids live on and are laid out again.
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kPuts), nullptr);
    // Of the two side bits only 0x100, the calls, is left.
    EXPECT_EQ(chain->GetDisplayFlags() & 0x300, 0x100u);
    EXPECT_EQ(strikes->x(), 0);
    EXPECT_EQ(calls->x(), strikes->width());
    // The calls take the room that is left, up to the vertical scroll bar, with their own scroll
    // bar directly below them.
    EXPECT_EQ(calls->geometry().right() + 1, chain->GetVScrollBar()->x());
    EXPECT_EQ(chain->GetGridScrollBar(COptChainWnd::kCalls)->geometry().top(),
              calls->geometry().bottom() + 1);
    EXPECT_EQ(Rows(), "45: +ABC^1245 | -\n50: +ABC^1250 | -\n");

    chain->GetPutsBox()->setChecked(true);
    // Checking the box again creates the grid and fills it without another ApplySettings.
    EXPECT_EQ(Rows(), "45: +ABC^1245 | +ABC*1245\n50: +ABC^1250 | +ABC*1250\n");
}

TEST_F(OptChain, GridsScrollTogether)
{
    // Forty rows do not fit into a host 400 pixels high, so there is something to scroll.
    for (int strike = 1; strike <= 40; ++strike)
        Series(12, strike);
    Apply();
    host.show();
    COptGrid* calls = chain->GetGrid(COptChainWnd::kCalls);
    // An angle of -120 is one wheel notch downwards. It goes to the calls only, and the strikes,
    // the puts and the shared scroll bar have to follow.
    QWheelEvent wheel(QPointF(10, 40), calls->mapToGlobal(QPointF(10, 40)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(calls->viewport(), &wheel);
    QApplication::processEvents();
    const int pos = calls->GetScrollPos32(Qt::Vertical);
    EXPECT_GT(pos, 0);
    EXPECT_EQ(chain->GetVScrollBar()->value(), pos);
    for (int side : {COptChainWnd::kPuts, COptChainWnd::kStrikes})
        EXPECT_EQ(chain->GetGrid(side)->GetScrollPos32(Qt::Vertical), pos);
    Grab(&host, "-optchain");
}

TEST_F(OptChain, ARefillOfAScrolledChainStartsAtTheTopWithEveryRowStriped)
{
    chain->SetStripColors(RGB(255, 255, 255), RGB(200, 200, 200));
    // Adding from 40 down to 1 makes the store's order the reverse of the order shown.
    for (int strike = 40; strike >= 1; --strike)
    {
        if (strike == 7)
            Option(false, 12, strike, 2.5, 2.25); // a put alone: its call side still striped
        else
            Series(12, strike);
    }
    Apply();
    host.show();
    COptGrid* calls = chain->GetGrid(COptChainWnd::kCalls);
    calls->SetScrollPos32(Qt::Vertical, 5);
    // The calls were scrolled directly, so SyncRows passes their position on to the shared scroll
    // bar.
    chain->SyncRows();
    // Without a real scroll before the refill, the zero expected below would prove nothing.
    ASSERT_GT(chain->GetVScrollBar()->value(), 0);

    Apply();
    EXPECT_EQ(chain->GetVScrollBar()->value(), 0);
    for (int side : {COptChainWnd::kCalls, COptChainWnd::kPuts, COptChainWnd::kStrikes})
        EXPECT_EQ(chain->GetGrid(side)->GetScrollPos32(Qt::Vertical), 0) << side;
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kStrikes)->GetItemText(1, 0), "1");
    EXPECT_EQ(chain->GetGrid(COptChainWnd::kStrikes)->GetItemText(40, 0), "40");
    EXPECT_EQ(calls->GetItemText(7, 0), "");
    EXPECT_EQ(calls->GetItemText(8, 0), "+ABC^128");
    for (int side : {COptChainWnd::kCalls, COptChainWnd::kPuts})
    {
        COptGrid* grid = chain->GetGrid(side);
        // Forty strikes and the header row.
        ASSERT_EQ(grid->GetRowCount(), 41);
        for (int row = 1; row <= 40; ++row)
        {
            const COLORREF strip = row % 2 ? RGB(255, 255, 255) : RGB(200, 200, 200);
            EXPECT_EQ(grid->GetItemBkColour(row, 0), strip) << side << " row " << row;
            EXPECT_EQ(grid->GetRowHeight(row), grid->GetRowHeight(0)) << side << " row " << row;
        }
        // Row 7 is odd, so its empty call side keeps the white strip. The put rose from 2.25 to
        // 2.5 and is green.
        EXPECT_EQ(grid->GetItemBkColour(7, 2),
                  side == COptChainWnd::kCalls ? RGB(255, 255, 255) : RGB(0, 255, 0));
    }
}

} // namespace

TEST_F(OptChain, NewChainsTakeTheirColumnsFromTheConfiguration)
{
    // The list has to be written before the window is created, since a chain takes its columns
    // from the configuration at that time.
    GetSystem().WriteCfgIntList("OPTION", "COLUMNID", std::array<int, 4>{7, 13, 4, 0}.data(), 4);
    COptChainWnd configured;
    configured.Create(CRect(0, 0, 600, 300), &host, 101, &owner);
    configured.SetUnderlying("ABC");
    Series(12, 50);
    configured.SetDisplayFlags(0x30711);
    configured.ApplySettings();
    COptGrid* calls = configured.GetGrid(COptChainWnd::kCalls);
    // Id 1, the symbol column, comes first although the list does not name it. The ids 7, 13 and 4
    // add just one more column, BID.
    ASSERT_EQ(calls->GetColumnCount(), 2);
    EXPECT_EQ(calls->GetItemText(0, 0), "SYMBOL");
    EXPECT_EQ(calls->GetItemText(0, 1), "BID");
    // Option sets the bid 0.05 below the last price: 1.5 - 0.05 = 1.45.
    EXPECT_EQ(calls->GetItemText(1, 1), "1.45");
    EXPECT_EQ(configured.GetColumnIds()[0], 1);
    // Empties the configuration so this column list does not reach chains created later.
    Tovalin_GetCfg()->RmAll();
}

TEST_F(OptChain, FiltersByVolumeAndByTheUnderlyingsAsk)
{
    // Only strike 50 falls short of the minimum volume of 10 set below.
    for (double strike : {44.0, 45.0, 50.0, 55.0, 56.0})
        Option(true, 12, strike)->volume = strike == 50 ? 9 : 100;
    GetSymbol("ABC", 1)->m_ask = 50;
    // Five points either side of the underlying's ask of 50 let through 45 to 55 with both ends
    // included, so 44 and 56 drop out.
    chain->SetPriceRange(5);
    chain->SetVolumeMin(10);
    Apply(0x30715);
    EXPECT_EQ(Rows(), "45: +ABC^1245 | \n50: +ABC^1250 | \n55: +ABC^1255 | \n");
    // Adding the 0x02 bit turns on the volume filter, and strike 50 with its volume of 9 goes.
    Apply(0x30717);
    EXPECT_EQ(Rows(), "45: +ABC^1245 | \n55: +ABC^1255 | \n");
    // A quote of a contract the filter hides adds nothing.
    chain->OnOptionUpdate(*Option(true, 12, 60), 0x20);
    EXPECT_EQ(Rows(), "45: +ABC^1245 | \n55: +ABC^1255 | \n");
}
