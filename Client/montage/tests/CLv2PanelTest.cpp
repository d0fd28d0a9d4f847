/*
 * Runs the level 2 panel inside a real montage window and checks its rows, drawing, repaints,
 * mouse handling, menu and subscriptions. Tests put quotes and orders straight into the symbol's
 * stores, then paint, notify or fire an event so that the panel rebuilds its rows from them.
 * Drawing goes either to a recorder, which allows exact checks of texts and rectangles, or through
 * Qt where the repaint behaviour itself matters. Under optimized paint a change only marks a side
 * as dirty until the idle update runs, so such tests drain pending work before they measure.
 */
#include "CLv2Panel.h"

#include "CMontageCfgDlg.h"
#include "Clock.h"
#include "EventBuses.h"
#include "Lv2ConfigControls.h"
#include "MarketLink.h"
#include "MenuTesting.h"
#include "MontageFixture.h"
#include "QtGdi.h"
#include "RecordingDC.h"
#include "ScreenTesting.h"
#include "SoundPlayer.h"
#include "TradePanelIds.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Packs up to four characters of a maker's name into the number the stores use as key, the first
// in the lowest byte: MMA1 becomes 0x31414D4D. An empty name gives 0. The cast to unsigned char
// keeps a character above 127 from setting the higher bytes.
std::uint32_t Code(const char* maker)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 4 && maker[i] != '\0'; ++i)
        code |= static_cast<std::uint32_t>(static_cast<unsigned char>(maker[i])) << (8 * i);
    return code;
}

// Takes the place of the server connection: it notes the symbol of each full-book request and
// reports success.
struct RecordingMarketLink : MarketLink
{
    bool RequestFullSingleBook(const char* symbol) override
    {
        books.push_back(symbol);
        return true;
    }
    std::vector<std::string> books;
};

class Lv2PanelTest : public MontageFixture
{
protected:
    Lv2PanelTest()
    {
        // The entry is written before LoadEcnList() reads it, and the routes are in place before a
        // test opens its montage.
        GetSystem().WriteCfgStr("ECNLST", "ECN", "ISLD");
        GetSystem().LoadEcnList();
        GetSystem().WriteCfgStr("RouteEquity", "", "ARCAL,ARCAM,INETL,SNET,");
        symbol = Quote("XAA", 10.00, 10.02);
    }
    ~Lv2PanelTest() override
    {
        // Blanking the entry does not change the list already loaded, so it is loaded again;
        // otherwise ISLD would carry over into the next test.
        GetSystem().WriteCfgStr("ECNLST", "ECN", "");
        GetSystem().LoadEcnList();
    }

    // A book-only montage 310 x 200 on XAA with the panel's settings as setup leaves them.
    CLv2Panel& OpenBook(const std::function<void(st_Lv2Settings&)>& setup = {})
    {
        montage = Open();
        auto* lv2 = dynamic_cast<CLv2Panel*>(montage->GetLv2Panel());
        EXPECT_NE(lv2, nullptr);
        st_Lv2Settings& s = lv2->Settings();
        s.ShowFlag =
            st_Lv2Settings::kShowNasd | st_Lv2Settings::kShowArca | st_Lv2Settings::kNoScrollBar;
        s.Mode = 0;
        s.Lv2Tier = 10;
        s.InetTier = 10;
        // Tiers of 0 keep the venue books out of the montage view, so a test sees only level 2
        // quotes and single-book orders unless its setup raises a tier.
        s.ArcaTier = s.BrutTier = s.IncaTier = s.OpenBookTier = 0;
        s.PriceFmt = 2;
        s.ColorBand = 0;
        // Eight greys from 0xF0F0F0 down to 0x808080 in steps of 0x101010, so a row's fill tells
        // which price group it was given.
        for (int i = 0; i < 8; ++i)
            s.Brand[i] = 0xF0F0F0 - 0x101010u * static_cast<std::uint32_t>(i);
        std::memset(s.ColId, 0, sizeof s.ColId);
        s.ColId[0] = st_Lv2Settings::kColName;
        s.ColId[1] = st_Lv2Settings::kColPrice;
        s.ColId[2] = st_Lv2Settings::kColSize;
        // Runs after the defaults, so a test can override any of them, and before ApplySettings(),
        // so the panel takes over the result.
        if (setup)
            setup(s);
        montage->SetWindowFlags(frmTrade::kStyleBookOnly);
        montage->SetClientSize(CRect(0, 0, 310, 200));
        lv2->ApplySettings();
        montage->SetSymbol("XAA");
        QCoreApplication::processEvents();
        return *lv2;
    }

    // Writes a quote into the symbol's store and tells nobody; the panel learns of it at the next
    // paint, notification or timer tick the test brings about. Side 0 is the bid and 1 the ask,
    // and lots are hundreds of shares. The attribute O marks an open quote and C a closed one.
    st_BookEntry* Lv2Quote(int side, const char* maker, double price, int lots,
                           char attribute = 'O')
    {
        CBookLevelList& list = side == 0 ? symbol->m_lv2Bid : symbol->m_lv2Ask;
        return list.Update(side, Code(maker),
                           st_BookEntry::kFull | static_cast<unsigned char>(attribute), price, lots,
                           1000);
    }

    // Makes an order and hands it to the symbol's book, which also lists it under ref in
    // IsldOrderIndex. Its size is in shares, not in lots as for Lv2Quote().
    st_IsldOrder* Order(int side, int ref, double price, int shares, const char* maker = "")
    {
        st_IsldOrder* made = NewIsldOrder();
        made->ref = ref;
        made->askSide = side;
        // Prices are kept in ten-thousandths, so 9.99 becomes 99900. Adding 0.5 rounds to the
        // nearest, where a product a hair too small would otherwise lose one unit.
        made->price = static_cast<std::uint32_t>(price * 10000 + 0.5);
        made->shares = shares;
        made->extra = static_cast<std::int32_t>(Code(maker));
        symbol->AddIsldOrder(made);
        return made;
    }

    // The texts a side's rows drew, top to bottom and left to right.
    static Texts RowTexts(const RecordingDC& dc, const CLv2Panel& panel, int side)
    {
        const CRect& area = panel.GetLayout().SideRect(side);
        Texts texts;
        for (const DcRecord& r : dc.Of("text"))
        {
            if (r.rect.top >= area.top && r.rect.left >= area.left - 2 &&
                r.rect.right <= area.right + 2 && !r.text.empty())
                texts.push_back(r.text);
        }
        return texts;
    }

    // What a paint of the whole panel draws.
    static std::unique_ptr<RecordingDC> Painted(CLv2Panel& panel)
    {
        // Paint() is called directly, without a Qt paint event, and it also refreshes the rows
        // that GetLines(), GetRows() and the clicks work on. The caller must hold the returned
        // pointer for as long as it uses a reference to the recorder.
        const CRect all(0, 0, panel.width(), panel.height());
        auto dc = std::make_unique<RecordingDC>(all);
        panel.Paint(*dc, all);
        return dc;
    }

    // The point in the middle of a cell of the side's row.
    static QPoint CellPoint(const CLv2Panel& panel, int side, int row, int position)
    {
        // Worked out from the current layout, so the point stays right whatever the font's row
        // height is. Position counts columns from the left within a side: 0 name, 1 price, 2 size.
        const Lv2Layout& layout = panel.GetLayout();
        return QPoint(layout.ColumnStart(side, position) + layout.ColumnWidth(position) / 2,
                      layout.RowsTop() + row * layout.GetRowHeight() + layout.GetRowHeight() / 2);
    }

    CSymbolData* symbol = nullptr;
    frmTrade* montage = nullptr;
};

struct ViewCase
{
    const char* name;
    int mode;
    Texts bids;
};

class Lv2PanelViews : public Lv2PanelTest, public ::testing::WithParamInterface<ViewCase>
{
};

struct DrainCase
{
    const char* name;
    std::uint32_t flags;
    bool heatMapTick; // the second change is the heat map's tick, not a size change
};

class Lv2PanelDrains : public Lv2PanelTest, public ::testing::WithParamInterface<DrainCase>
{
};

// Guards the repaint of one size cell (or of the heat-map row) that came while an update of a
// side was pending: Qt painted both in one event, the panel drew the cell alone and dropped the
// side, which kept its old pixels and rows (or turned white with "Less Flicker").
TEST_P(Lv2PanelDrains, ABookChangeAndADirectRepaintLeaveBothSidesAsTheStoresHoldThem)
{
    platform::FixedClock clock(1700000000);
    platform::ScopedClock useClock(clock);
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= GetParam().flags; });
    // 500 shares show as 5 in the montage view, which counts in lots.
    st_IsldOrder* held = Order(0, 11, 9.99, 500, "EDGX");
    Lv2Quote(1, "MMA1", 10.05, 3);
    // Paints at once, so the rows exist and no update is pending when the changes under test
    // begin.
    panel.repaint();
    ASSERT_EQ(panel.GetLines(0).size(), 1u);
    ASSERT_EQ(panel.GetLines(1).size(), 1u);

    // One drain: the ask side changes, then the bid order's size or the heat map's tick.
    Lv2Quote(1, "MMA2", 10.04, 4);
    // Asks for a repaint of the ask side and leaves it pending. The argument is 0 here although
    // Lv2Quote() calls the ask side 1.
    panel.UpdateBook(0, symbol);
    if (GetParam().heatMapTick)
    {
        panel.OnTimer();
    }
    else
    {
        held->shares = 700;
        // The size event touches one cell only, while the ask side is still waiting for its
        // update.
        FireEvent(EvSingleBook, held, 1);
    }
    // Lets Qt deliver both repaints together, which is the situation the test is about.
    QCoreApplication::processEvents();

    ASSERT_EQ(panel.GetLines(1).size(), 2u) << "the ask side's rows as the book holds them";
    // The lowest ask comes first, so 10.04 goes above the 10.05 that was there before.
    EXPECT_EQ(panel.GetLines(1)[0].cells[st_Lv2Settings::kColName], "MMA2");
    // In the tick cases the order keeps its 500 shares; in the others 700 shares must show as 7.
    EXPECT_EQ(panel.GetLines(0)[0].cells[st_Lv2Settings::kColSize],
              GetParam().heatMapTick ? "5" : "7");
    EXPECT_TRUE(ShowsAsFullRepaint(panel));
}

// Each kind of change runs with and without Less Flicker, as the two settings paint along
// different paths.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2PanelDrains,
    ::testing::Values(DrainCase{"SizeChange", 0, false},
                      DrainCase{"SizeChangeWithLessFlicker", st_Lv2Settings::kLessFlicker, false},
                      DrainCase{"HeatMapTick", st_Lv2Settings::kHeatMap, true},
                      DrainCase{"HeatMapTickWithLessFlicker",
                                st_Lv2Settings::kHeatMap | st_Lv2Settings::kLessFlicker, true}),
    [](const auto& row) { return std::string(row.param.name); });

// One change on a venue book and the sides it should mark. dirtySides is a bit mask in which 3
// means both sides, so 2 is a single side and 0 means the change is ignored.
struct VenueBookCase
{
    const char* name;
    int mode;
    std::uint8_t bookType;
    int tier;
    int dirtySides;
};

class Lv2PanelVenueBooks : public Lv2PanelTest, public ::testing::WithParamInterface<VenueBookCase>
{
};

// Decision: the montage view merges venue books 2 and 3 as well, so their changes redraw it,
// though a reading of the book bus alone would pass only books 4 and 5 to the panel.
TEST_P(Lv2PanelVenueBooks, RedrawTheViewsThatShowThem)
{
    const VenueBookCase& row = GetParam();
    CLv2Panel& panel = OpenBook([&row](st_Lv2Settings& s) {
        // With optimized paint the change stays visible as a dirty bit; without it there would be
        // nothing left to read.
        s.ShowFlag |= st_Lv2Settings::kOptimizedPaint;
        s.Mode = row.mode;
        s.IncaTier = s.BrutTier = s.ArcaTier = row.tier;
    });
    // Clears what opening the montage left behind, so a bit seen later comes from the book change
    // alone.
    CWndFrm::ProcessIdleUpdates(1);
    ASSERT_EQ(panel.GetDirtySides(), 0);
    CLv2Panel::OnEcnBook(&panel, symbol, row.bookType, 0x01, 0);
    EXPECT_EQ(panel.GetDirtySides(), row.dirtySides);
}

// Book 2 counts in the montage view only while its tier is above 0, and not at all in the
// single-book view; book 4 marks its own view.
INSTANTIATE_TEST_SUITE_P(Table, Lv2PanelVenueBooks,
                         ::testing::Values(VenueBookCase{"BookTwoInTheMontageView", 0, 2, 5, 2},
                                           VenueBookCase{"BookThreeInTheMontageView", 0, 3, 5, 2},
                                           VenueBookCase{"BookTwoWithoutItsTier", 0, 2, 0, 0},
                                           VenueBookCase{"BookTwoInTheSingleBookView", 1, 2, 5, 0},
                                           VenueBookCase{"BookFourInItsOwnView", 2, 4, 5, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_P(Lv2PanelViews, PaintTheRowsOfTheirBook)
{
    // All four books hold one bid each, so a row from the wrong book would show at once in the
    // expected texts.
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) { s.Mode = GetParam().mode; });
    Lv2Quote(0, "MMA1", 10.00, 3);
    Order(0, 11, 9.99, 250, "EDGX");
    symbol->GetEcnBook(4)->Insert(0, 21, 300, 9.98);
    symbol->GetEcnBook(5)->Insert(0, 31, 400, 9.97);
    const auto painted = Painted(panel);
    const RecordingDC& dc = *painted;
    EXPECT_EQ(RowTexts(dc, panel, 0), GetParam().bids);
    EXPECT_TRUE(RowTexts(dc, panel, 1).empty());
    // Below the last row the side is white.
    const std::vector<DcRecord> fills = dc.Of("fill");
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [&](const DcRecord& r) {
        return r.colour == 0xFFFFFF && r.rect.left == 0 && r.rect.bottom == panel.height();
    }));
}

// The same 250 shares read as 2 in the montage view, in whole lots, and as 250 in the single-book
// view.
INSTANTIATE_TEST_SUITE_P(
    Table, Lv2PanelViews,
    ::testing::Values(ViewCase{"Montage", 0, {"MMA1", "10.00", "3", "EDGX", "9.99", "2"}},
                      ViewCase{"SingleBook", 1, {"EDGX", "9.99", "250"}},
                      ViewCase{"ArcaBook", 2, {"ACB", "9.98", "300"}},
                      ViewCase{"OpenBook", 3, {"OPB", "9.97", "400"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Lv2PanelTest, AnOptionMontageShowsTheExchangeQuotes)
{
    CLv2Panel& panel = OpenBook();
    st_Option option;
    // Side 1 of the option is the bid here and side 0 the ask, the reverse of the panel's
    // numbering: the C quote comes out on the panel's side 0.
    option.SetSideQuote(1, 'C', 0, 1.25, 30);
    option.SetSideQuote(0, 'A', 0, 1.35, 12);
    panel.UpdateOptionBook(1, &option);
    const auto painted = Painted(panel);
    const RecordingDC& dc = *painted;
    EXPECT_EQ(RowTexts(dc, panel, 0), (Texts{CSystem::GetRouteTypeName('C'), "1.25", "30"}));
    EXPECT_EQ(RowTexts(dc, panel, 1), (Texts{CSystem::GetRouteTypeName('A'), "1.35", "12"}));
    // The option lives on this test's stack and the panel outlives it, so the panel is cleared
    // before the test returns.
    panel.Clear();
}

TEST_F(Lv2PanelTest, HeaderGridAndMonitorColoursAreDrawnWhereTheyBelong)
{
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) {
        s.Grid = 1;
        std::strcpy(s.Mon1List, "MMB2");
        s.Mon1Fg = 0x0000FF;
        s.Mon1Bk = 0x00FF00;
    });
    Lv2Quote(0, "MMA1", 10.00, 3);
    // A lower price than the first bid, so this row falls into the next colour group, Brand[1].
    Lv2Quote(0, "MMB2", 9.99, 1);
    Lv2Quote(1, "MMC3", 10.02, 2, 'C');
    const auto painted = Painted(panel);
    const RecordingDC& dc = *painted;
    const Lv2Layout& layout = panel.GetLayout();
    const int h = layout.GetRowHeight();
    const int top = layout.RowsTop();

    // The header: three cells a side, the price column named by its side.
    for (const char* title : {"MMID", "BID", "SIZE", "ASK"})
        EXPECT_NE(dc.FindText(title), nullptr) << title;
    // The ask title stands over the second column of the right side, where that side's prices are.
    EXPECT_EQ(dc.FindText("ASK")->rect.left, layout.ColumnStart(1, 1));

    // Row backgrounds: groups 0 and 1 on the bid side, a closed quote grey on the ask side.
    auto filled = [&](const CRect& rect, COLORREF colour) {
        for (const DcRecord& r : dc.Of("fill"))
        {
            if (r.rect == rect && r.colour == colour)
                return true;
        }
        return false;
    };
    const CRect& bid = layout.SideRect(0);
    const CRect& ask = layout.SideRect(1);
    EXPECT_TRUE(filled(CRect(bid.left, top, bid.right, top + h), panel.Settings().Brand[0]));
    EXPECT_TRUE(
        filled(CRect(bid.left, top + h, bid.right, top + 2 * h), panel.Settings().Brand[1]));
    EXPECT_TRUE(filled(CRect(ask.left, top, ask.right, top + h), Lv2View::kClosedBack));
    // MMB2's name cell in the monitor colours, its price cell in the row's.
    EXPECT_TRUE(filled(CRect(0, top + h, layout.ColumnWidth(0), top + 2 * h), 0x00FF00));
    // A monitored maker gets its colours in the name cell only; its price is still drawn in the
    // contrast colour of the row.
    EXPECT_EQ(dc.FindText("MMB2")->colour, 0x0000FFu);
    EXPECT_EQ(dc.FindText("9.99")->colour, CSystem::GetContrastColor(panel.Settings().Brand[1]));

    // Grid lines under each row and at each column's right edge.
    std::vector<std::string> lines;
    for (const DcRecord& r : dc.Of("line"))
        lines.push_back(r.ToString());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "line 0," + std::to_string(top + h - 1) + "-" + std::to_string(bid.right) +
                            "," + std::to_string(top + h - 1) + " #C8C8C8"),
              lines.end());
    const int x = layout.ColumnStart(0, 0) + layout.ColumnWidth(0) - 1;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "line " + std::to_string(x) + "," + std::to_string(top) + "-" +
                            std::to_string(x) + "," + std::to_string(bid.bottom) + " #C8C8C8"),
              lines.end());
    // The black column between the sides.
    EXPECT_TRUE(filled(layout.Divider(), 0));
}

TEST_F(Lv2PanelTest, TheHeatMapStripShowsTheBestBidRiseForTenSeconds)
{
    platform::FixedClock clock(1700000000);
    clock.SetTicks(100000);
    platform::ScopedClock useClock(clock);
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= st_Lv2Settings::kHeatMap; });
    Lv2Quote(0, "MMA1", 10.00, 3);
    Lv2Quote(1, "MMB2", 10.02, 6);
    // The first tick only records the best bid of 10.00; the rise to 10.01 is noticed by the next
    // one, two seconds later.
    panel.OnTimer();
    Lv2Quote(0, "MMC3", 10.01, 1);
    clock.AdvanceTicks(2000);
    panel.OnTimer();
    auto strip = [&] {
        const auto painted = Painted(panel);
        const RecordingDC& dc = *painted;
        for (const DcRecord& r : dc.Of("fill"))
        {
            if (r.rect.Height() == Lv2HeatMap::kStripHeight && r.rect.top >= 0 &&
                r.rect.bottom == panel.GetLayout().GetRowHeight() && r.rect.right <= 155)
                return r.ToString();
        }
        return std::string("none");
    };
    const int width = panel.GetLayout().SideRect(0).Width();
    const int h = panel.GetLayout().GetRowHeight();
    // The strip shrinks towards its right edge by a tenth of the width for each whole second. For
    // a side 154 wide a tenth is 15 pixels, so it covers 150 at first and 105 after 3.5 seconds,
    // when 7 tenths are left.
    EXPECT_EQ(strip(), "fill " + std::to_string(width - width / 10 * 10) + "," +
                           std::to_string(h - 4) + "," + std::to_string(width) + "," +
                           std::to_string(h) + " #FF0000");
    clock.AdvanceTicks(3500);
    EXPECT_EQ(strip(), "fill " + std::to_string(width - width / 10 * 7) + "," +
                           std::to_string(h - 4) + "," + std::to_string(width) + "," +
                           std::to_string(h) + " #FF0000");
    // Brings the age to exactly 10 seconds, at which the strip is gone.
    clock.AdvanceTicks(6500);
    EXPECT_EQ(strip(), "none");
    // The totals are lots: 3 + 1 on the bid side and 6 on the ask side.
    EXPECT_EQ(panel.GetHeat(0).total, 4);
    EXPECT_EQ(panel.GetHeat(1).total, 6);
}

TEST_F(Lv2PanelTest, ClicksOnNamePriceAndSizeFillTheTradePanel)
{
    CLv2Panel& panel = OpenBook();
    Lv2Quote(1, "MMA1", 10.25, 12);
    symbol->GetEcnBook(4)->Insert(1, 21, 1250, 10.30);
    // The tier is raised after opening, so the paint that follows is what brings the venue level
    // in as the second ask row, behind the better price of 10.25.
    panel.Settings().ArcaTier = 5;
    Painted(panel);
    CTradePanel& trade = *montage->GetTradePanel();
    // A known share count, so the click on the price can be seen to leave it alone.
    trade.SetText(tradepanel::kIdShares, "100");

    QTest::mouseClick(&panel, Qt::LeftButton, {}, CellPoint(panel, 1, 0, 1)); // price
    EXPECT_EQ(trade.GetText(tradepanel::kIdPrice), "10.25");
    EXPECT_EQ(trade.GetText(tradepanel::kIdShares), "100");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, CellPoint(panel, 1, 0, 2)); // size
    // The quote's 12 lots arrive as 1200 shares.
    EXPECT_EQ(trade.GetText(tradepanel::kIdShares), "1200");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, CellPoint(panel, 1, 1, 2)); // the venue level
    EXPECT_EQ(trade.GetText(tradepanel::kIdShares), "1200");
    // A click on the size fills in the price too, and the trade panel writes 10.30 without its
    // last zero.
    EXPECT_EQ(trade.GetText(tradepanel::kIdPrice), "10.3");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, CellPoint(panel, 1, 1, 0)); // its name
    // The name of a venue level selects a route, and ARCAL is one of those the fixture configured.
    EXPECT_EQ(trade.GetText(tradepanel::kIdRoute), "ARCAL");
}

TEST_F(Lv2PanelTest, UnderOptimizedPaintABookChangeWaitsForTheIdleUpdate)
{
    CLv2Panel& panel =
        OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= st_Lv2Settings::kOptimizedPaint; });
    // Both calls remove traces of opening the montage: the pending updates and the repaint count.
    CWndFrm::ProcessIdleUpdates(1);
    CWndFrm::ClearRepaintCounters();
    ASSERT_EQ(panel.GetDirtySides(), 0);
    Lv2Quote(0, "MMA1", 10.00, 3);
    symbol->NotifyLv2(0, nullptr);
    symbol->NotifyLv2(1, nullptr);
    // Each side sets its own bit, 1 + 2 = 3, and each notification counts as one repaint.
    EXPECT_EQ(panel.GetDirtySides(), 3);
    EXPECT_EQ(CWndFrm::GetMontageRepaints(), 2);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(panel.GetDirtySides(), 0);

    // A panel that shows no level 2 is not told of it.
    panel.Settings().Lv2Tier = 0;
    // The tier is read when the notification arrives, so changing the setting is enough and
    // ApplySettings() is not needed.
    symbol->NotifyLv2(0, nullptr);
    EXPECT_EQ(panel.GetDirtySides(), 0);
}

// The idle update of a burst repaints the changed side's rows: the other side, the header and
// the scroll bar (the costliest of them) keep their pixels.
TEST_F(Lv2PanelTest, TheIdleUpdateRepaintsTheChangedSideAlone)
{
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) {
        // The scroll bar has to be visible for this test, or its missing repaint would prove
        // nothing.
        s.ShowFlag = (s.ShowFlag & ~st_Lv2Settings::kNoScrollBar) |
                     st_Lv2Settings::kOptimizedPaint | st_Lv2Settings::kFastPaint;
    });
    Lv2Quote(1, "MMB1", 10.02, 4);
    symbol->NotifyLv2(1, nullptr);
    // Paints the ask row before logging starts, so the ask side has rows that the bid update must
    // leave alone.
    CWndFrm::ProcessIdleUpdates(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.GetScrollBar()->isVisible());
    ASSERT_EQ(panel.GetLines(1).size(), 1u);

    struct PaintLog : QObject
    {
        // Notes each paint with its widget and rectangle, and returns false so that the event
        // still reaches the widget.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                rects.emplace_back(watched, static_cast<QPaintEvent*>(event)->rect());
            return false;
        }
        std::vector<std::pair<QObject*, QRect>> rects;
    } log;
    panel.installEventFilter(&log);
    panel.GetScrollBar()->installEventFilter(&log);
    Lv2Quote(0, "MMA1", 10.00, 3);
    symbol->NotifyLv2(0, nullptr);
    CWndFrm::ProcessIdleUpdates(1);
    QCoreApplication::processEvents();
    panel.removeEventFilter(&log);
    panel.GetScrollBar()->removeEventFilter(&log);

    ASSERT_EQ(panel.GetLines(0).size(), 1u);
    EXPECT_EQ(panel.GetLines(0)[0].cells[st_Lv2Settings::kColSize], "3");
    EXPECT_EQ(panel.GetLines(1).size(), 1u);
    // Without any paint the loop below would pass unseen, so at least one is required.
    ASSERT_FALSE(log.rects.empty());
    const QRect bids = platform::ToQRect(panel.GetLayout().SideRect(0));
    for (const auto& [watched, rect] : log.rects)
    {
        EXPECT_EQ(watched, &panel) << "the scroll bar was repainted";
        EXPECT_TRUE(bids.contains(rect)) << "painted beyond the bid rows";
    }
}

TEST_F(Lv2PanelTest, RemoveStickyQuotesDropsTheRowAndTheEntryOrOrder)
{
    CLv2Panel& panel = OpenBook();
    Lv2Quote(0, "MMA1", 10.00, 3);
    Lv2Quote(0, "MMB2", 9.99, 1);
    Order(1, 11, 10.05, 500, "EDGX");
    Painted(panel);
    // The right press opens the menu and also fixes the row the command will work on, here the
    // first bid.
    QTest::mousePress(&panel, Qt::RightButton, {}, CellPoint(panel, 0, 0, 1));
    ASSERT_NE(panel.GetContextMenu(), nullptr);
    Texts items;
    for (QAction* action : panel.GetContextMenu()->actions())
        items.push_back(action->text().toStdString());
    EXPECT_EQ(items, (Texts{"Remove Sticky Quotes", "All Single BOOK Level", "Level2 Config",
                            "Layout Config"}));
    ChooseAction(panel.GetContextMenu()->actions()[0]);
    EXPECT_EQ(symbol->m_lv2Bid.Find(Code("MMA1")), nullptr);
    EXPECT_NE(symbol->m_lv2Bid.Find(Code("MMB2")), nullptr);
    // The row is given up by the command itself, with no paint in between.
    EXPECT_FALSE(panel.GetRows(0)[0].used);
    panel.GetContextMenu()->hide();

    // The same command on an order row: the order must leave both the symbol's list and the index
    // by ref.
    QTest::mousePress(&panel, Qt::RightButton, {}, CellPoint(panel, 1, 0, 0));
    panel.OnCommand(CLv2Panel::ID_REMOVE_STICKY);
    EXPECT_EQ(symbol->m_isldOrders[1], nullptr);
    EXPECT_EQ(IsldOrderIndex.Find(11), nullptr);
    EXPECT_FALSE(panel.GetRows(1)[0].used);
    panel.GetContextMenu()->close();
}

// A row kept a pointer to its order, which a single-book message could free before the click
// read its name and price through it.
TEST_F(Lv2PanelTest, AnOrderTheBookRemovesLeavesNoRowToClick)
{
    // Optimized paint holds back the redraw, so the row below can only have been released by the
    // removal itself, not by a rebuild.
    CLv2Panel& panel =
        OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= st_Lv2Settings::kOptimizedPaint; });
    st_IsldOrder* held = Order(0, 11, 10.05, 500, "EDGX");
    Painted(panel);
    ASSERT_TRUE(panel.GetRows(0)[0].used);
    // held must not be used after this call, as the order may have been freed.
    CSymbolData::DropIsldOrder(held);
    EXPECT_FALSE(panel.GetRows(0)[0].used);
    CTradePanel& trade = *montage->GetTradePanel();
    // A marker value; it survives the click only if the emptied row fills in nothing.
    trade.SetText(tradepanel::kIdPrice, "1");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, CellPoint(panel, 0, 0, 1));
    EXPECT_EQ(trade.GetText(tradepanel::kIdPrice), "1");
}

TEST_F(Lv2PanelTest, RemovingAnOrderWithBrokenLinksKeepsItsList)
{
    CLv2Panel& panel = OpenBook();
    st_IsldOrder* first = Order(0, 11, 10.05, 500);
    st_IsldOrder* second = Order(0, 12, 10.04, 500);
    st_IsldOrder* third = Order(0, 13, 10.03, 500);
    Painted(panel);
    second->prev = nullptr; // claims to head the list, which first does
    QTest::mousePress(&panel, Qt::RightButton, {}, CellPoint(panel, 0, 1, 0));
    panel.GetContextMenu()->hide();
    // The command acts on the second row, whose order has the broken link. It is taken out of the
    // index and reported, but the list head is not replaced.
    panel.OnCommand(CLv2Panel::ID_REMOVE_STICKY);
    EXPECT_EQ(prompts.Texts(), Texts{"SingleBook Link broken"});
    EXPECT_EQ(IsldOrderIndex.Find(12), nullptr);
    // No second unlink: the head and the first order's link stay as they were.
    EXPECT_EQ(symbol->m_isldOrders[0], first);
    // Compares the pointer only; the order behind second has been removed and must not be read.
    EXPECT_EQ(first->next, second);
    // The third order took over the null prev of the removed one.
    EXPECT_EQ(third->prev, nullptr);
    // Joins the two remaining orders by hand, so that later walks over the list, such as the
    // cleanup, do not run into the removed order.
    first->next = third;
    third->prev = first;
}

TEST_F(Lv2PanelTest, TheTabsSwitchTheViewAndSubscribeItsBook)
{
    CLv2Panel& panel =
        OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= st_Lv2Settings::kShowSelector; });
    ASSERT_NE(panel.GetTabs(), nullptr);
    EXPECT_TRUE(panel.GetTabs()->isVisible());
    // Drops the subscriptions made while opening, so only the one caused by the tab remains.
    quotes.calls.clear();
    st_FolderTabNotify notify;
    notify.idFrom = CLv2Panel::kTabsId;
    notify.code = controls::kFolderTabNotifySelect;
    // The tab's index is the view's mode, and 2 is the ARCA book view.
    notify.iItem = 2;
    panel.OnFolderTabNotify(notify);
    EXPECT_EQ(panel.Settings().Mode, 2);
    EXPECT_EQ(quotes.calls, (Texts{"sub XAA 8"}));
    // Only the new view's book counts as shown, which is the one that was subscribed.
    EXPECT_EQ(panel.IsBookShown(8), 1);
    EXPECT_EQ(panel.IsBookShown(3), 0);
}

TEST_F(Lv2PanelTest, AllSingleBookLevelAsksTheServerForTheWholeBook)
{
    RecordingMarketLink link;
    SetMarketLink(&link);
    CLv2Panel& panel = OpenBook();
    panel.OnCommand(CLv2Panel::ID_FULL_SINGLE_BOOK);
    EXPECT_EQ(link.books, Texts{"XAA"});
    // The link is a local of this test, so the global pointer to it is cleared before it goes out
    // of scope.
    SetMarketLink(nullptr);
}

TEST_F(Lv2PanelTest, LayoutConfigGoesToTheMontageAndLevelTwoConfigToTheDialog)
{
    CLv2Panel& panel = OpenBook();
    // Answers are used in the order they are queued: this one is for the layout dialog, the next
    // for the level 2 dialog.
    prompts.AnswerModal(IDCANCEL);
    panel.OnCommand(CLv2Panel::ID_LAYOUT_CONFIG);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<QWidget*>(dialog);
        auto* mode = dlg->findChild<QComboBox*>(QString::number(Lv2ConfigControls::kModeId));
        // Goes through the dialog's own controls and its OK button, so the new mode reaches the
        // panel as it would from a user and the matching book is subscribed.
        mode->setCurrentIndex(2);
        dlg->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    quotes.calls.clear();
    panel.OnCommand(CLv2Panel::ID_LV2_CONFIG);
    EXPECT_EQ(prompts.Texts(), (Texts{"Montage window confiure", "Level 2 Configure"}));
    EXPECT_EQ(panel.Settings().Mode, 2);
    EXPECT_EQ(quotes.calls, Texts{"sub XAA 8"});
}

TEST_F(Lv2PanelTest, ASingleBookSizeChangeRewritesItsSizeCell)
{
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) { s.Mode = 1; });
    st_IsldOrder* held = Order(0, 11, 10.05, 500);
    Painted(panel);
    ASSERT_EQ(panel.GetLines(0).size(), 1u);
    // Changes the order in place, as the book does, and then announces it. Both the cell text and
    // the row's share count must follow without a paint; the single-book view shows shares, so the
    // text is 700 and not 7.
    held->shares = 700;
    FireEvent(EvSingleBook, held, 1);
    EXPECT_EQ(panel.GetLines(0)[0].cells[st_Lv2Settings::kColSize], "700");
    EXPECT_EQ(panel.GetRows(0)[0].shares, 700);
}

TEST_F(Lv2PanelTest, TheChangeSoundPlaysTheFileWhenTheBookMoves)
{
    platform::RecordingSoundPlayer player;
    platform::SetSoundPlayer(&player);
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) {
        s.SoundOn = 1;
        std::strcpy(s.SoundFile, "/sounds/ding.wav");
    });
    Lv2Quote(0, "MMA1", 10.00, 3);
    panel.UpdateBook(1, symbol);
    // These ticks take in the first quote as the starting point, so a book that merely appeared
    // makes no sound.
    panel.OnTimer();
    panel.OnTimer();
    EXPECT_TRUE(player.Played().empty());
    // Same maker and price with a different size, which already counts as a move of the book.
    Lv2Quote(0, "MMA1", 10.00, 5);
    panel.OnTimer();
    EXPECT_EQ(player.Played(), Texts{"/sounds/ding.wav"});
    // The player is a local, so it is unregistered before the test ends.
    platform::SetSoundPlayer(nullptr);
}

TEST_F(Lv2PanelTest, DraggingAHeaderDividerResizesTheColumns)
{
    CLv2Panel& panel = OpenBook();
    const Lv2Layout& layout = panel.GetLayout();
    const int y = layout.HeaderTop() + layout.GetRowHeight() / 2;
    // The start of the second column is also the right edge of the first, which is where the drag
    // takes hold.
    const int divider = layout.ColumnStart(0, 1);
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(divider, y));
    QTest::mouseMove(&panel, QPoint(divider + 20, y));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(divider + 20, y));
    EXPECT_GT(panel.ColumnWeights()[1], 100.0);
    EXPECT_LT(panel.ColumnWeights()[2], 100.0);
    // The two columns beside the divider trade weight and their sum stays at 200, so the other
    // columns keep their place.
    EXPECT_DOUBLE_EQ(panel.ColumnWeights()[1] + panel.ColumnWeights()[2], 200.0);
    EXPECT_EQ(layout.ColumnStart(0, 1), divider + 20);
}

TEST_F(Lv2PanelTest, TheScrollBarMovesTheFirstRow)
{
    CLv2Panel& panel = OpenBook([](st_Lv2Settings& s) {
        s.ShowFlag &= ~st_Lv2Settings::kNoScrollBar;
        // The default of 10 levels would cut the 30 orders short and leave too little to scroll.
        s.InetTier = 100;
    });
    for (int i = 0; i < 30; ++i)
        Order(0, 100 + i, 10.0 - 0.01 * i, 100);
    QScrollBar* bar = panel.GetScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int page = panel.GetLayout().GetRowsPerPage();
    // One line step followed by a page step ends at page, not at page + 1.
    EXPECT_EQ(panel.GetLayout().GetFirstVisible(), page);
    EXPECT_EQ(bar->value(), page);
    // The first row shown is the order at index page.
    const auto painted = Painted(panel);
    const RecordingDC& dc = *painted;
    char price[16];
    // Each order is a cent below the one before, so with 12 rows to a page the first row shown
    // would be 9.88. The price is the second text of the row, after the name.
    std::snprintf(price, sizeof price, "%.2f", 10.0 - 0.01 * page);
    EXPECT_EQ(RowTexts(dc, panel, 0).at(1), price);
}

TEST_F(Lv2PanelTest, LessFlickerPaintsTheSameRows)
{
    CLv2Panel& panel =
        OpenBook([](st_Lv2Settings& s) { s.ShowFlag |= st_Lv2Settings::kLessFlicker; });
    Lv2Quote(0, "MMA1", 10.00, 3);
    const QImage image = panel.grab().toImage();
    const Lv2Layout& layout = panel.GetLayout();
    // One pixel inside the corner of the price cell, where the background is not covered by text.
    const QColor row = image.pixelColor(layout.ColumnStart(0, 1) + 1, layout.RowsTop() + 1);
    EXPECT_EQ(platform::FromQColor(row), panel.Settings().Brand[0]);
    // The divider must be black in the real pixels too, not just among the recorded calls.
    EXPECT_EQ(platform::FromQColor(image.pixelColor(layout.Divider().left, 5)), 0u);
    if (const char* out = std::getenv("PELMORA_GRAB"))
        image.save(out);
}

} // namespace
