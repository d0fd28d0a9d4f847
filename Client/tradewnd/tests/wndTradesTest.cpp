// The trade blotter: rows from the trade channel, kept for open trades that were not
// allocated away, the liquidity, fee and P/L cells, the window filter's answer and the
// Configure dialog without the first-column rule.
#include "wndTrades.h"

#include "BlotterFixture.h"
#include "CColumnChooser.h"
#include "CGridCtrl.h"
#include "COrdColDlg.h"
#include "EventBuses.h"
#include "TradeColumns.h"

#include <QCheckBox>
#include <QLineEdit>

#include <string>
#include <vector>

namespace {

using tradewndtest::BlotterFixture;

class Trades : public BlotterFixture
{
public:
    // The trade stored and fired on the trade channel, as the trade handler does.
    static void Fire(const st_Trade& trade, std::uint32_t mask = st_Trade::kFullMask)
    {
        st_Trade* stored = trade.Upsert(mask);
        FireEvent(EvTrade, stored, static_cast<int>(mask));
    }
};

TEST_F(Trades, ANewTradeGoesOnTopWithItsFeeLiquidityAndPL)
{
    GetSystem().WriteCfgStr(wndTrades::kSection, "COLID", "1,2,3,4,5,8,9,11,12,13");
    auto* wnd = Make<wndTrades>();
    st_Trade first = Trade(7001);
    first.e_date = static_cast<std::int32_t>(kNow);
    first.StatusBit |= st_Trade::kAddedLiquidity;
    first.SetEcnFee(-0.2);
    Fire(first);
    st_Trade second = Trade(7002, "XAB");
    second.e_date = static_cast<std::int32_t>(kNow);
    second.StatusBit = st_Trade::kOpen | st_Trade::kShort;
    second.SetEcnFee(0.3);
    second.SetRealizedPL(125.5);
    Fire(second);
    EXPECT_EQ(wnd->Dump(), "15:00:00|XAB|SS|10.5|100|ACC1001|Short|-|0.30|125.50\n"
                           "15:00:00|XAA|B|10.5|100|ACC1001|Margin|+|-0.20|0.00\n");
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 0)->GetTextColour(), 0x0000FFu);
    GrabShot(wnd, "-trades");
}

struct TradeCase
{
    const char* name;
    int flags;  // the trade's flag word on its second notice
    int answer; // UpdateTradeRow's answer to it
    const char* ids;
    const char* liq;
};

class UpdateTradeRow : public Trades, public ::testing::WithParamInterface<TradeCase>
{
};

TEST_P(UpdateTradeRow, KeepsTheRowOfAnOpenTradeThatWasNotAllocatedAway)
{
    const TradeCase& c = GetParam();
    GetSystem().WriteCfgStr(wndTrades::kSection, "COLID", "2,11");
    auto* wnd = Make<wndTrades>();
    Fire(Trade(7001));
    st_Trade trade = Trade(7002);
    ASSERT_EQ(wnd->UpdateTradeRow(*trade.Upsert(st_Trade::kFullMask), st_Trade::kFullMask), 1);
    trade.StatusBit = c.flags;
    BlotterFilter sells;
    sells.side = BlotterFilter::kSell;
    if (c.answer == 0)
        wnd->SetWindowFilter(sells);
    EXPECT_EQ(wnd->UpdateTradeRow(*trade.Upsert(1u << 12), 1u << 12), c.answer);
    EXPECT_EQ(Ids(*wnd), c.ids);
    EXPECT_EQ(Cell(*wnd, 1, "Liq"), c.liq);
}

constexpr int kOpenBuy = st_Trade::kOpen | st_Trade::kBuy;
constexpr int kRoutedOut = TradeColumns::kRoutedOutBit;

INSTANTIATE_TEST_SUITE_P(
    wndTrades, UpdateTradeRow,
    ::testing::Values(
        TradeCase{"AllocatedAwayLeaves", kOpenBuy | st_Trade::kAllocated, 1, "7001 ", "-"},
        TradeCase{"ClosedLeaves", st_Trade::kBuy, 1, "7001 ", "-"},
        TradeCase{"SubAllocatedStays", kOpenBuy | st_Trade::kSubAllocated, 1, "7002 7001 ", "-"},
        TradeCase{"AddedLiquidity", kOpenBuy | st_Trade::kAddedLiquidity, 1, "7002 7001 ", "+"},
        TradeCase{"RoutedOutBeforeAdded", kOpenBuy | st_Trade::kAddedLiquidity | kRoutedOut, 1,
                  "7002 7001 ", "R"},
        TradeCase{"WindowFilterRefusalKeepsTheRow", kOpenBuy | st_Trade::kAddedLiquidity, 0,
                  "7002 7001 ", "-"}),
    [](const auto& row) { return std::string(row.param.name); });

// Guards the fill of a blotter opening on a day's trades: the rows it makes at once are the
// ones a notice per stored trade leaves, newest on top, with none for a trade allocated away.
TEST_F(Trades, OpensOnTheStoredTradesAsTheirNoticesLeftThem)
{
    GetSystem().WriteCfgStr(wndTrades::kSection, "COLID", "1,2,3,4,5");
    auto* live = Make<wndTrades>();
    for (const char* symbol : {"XAA", "XAB", "XAC", "XAD"})
    {
        st_Trade trade = Trade(7001 + (symbol[2] - 'A'), symbol);
        if (symbol[2] == 'C')
            trade.StatusBit |= st_Trade::kAllocated;
        Fire(trade);
    }
    auto* opened = Make<wndTrades>();
    EXPECT_EQ(opened->Dump(), live->Dump());
    EXPECT_EQ(opened->RowId(1), 7004);
    EXPECT_EQ(opened->GetGrid()->GetRowCount(), 4);
}

TEST_F(Trades, AnAllocatedTradeAddsNoRow)
{
    auto* wnd = Make<wndTrades>();
    st_Trade trade = Trade(7001);
    trade.StatusBit |= st_Trade::kAllocated;
    Fire(trade);
    EXPECT_EQ(Ids(*wnd), "");
}

TEST_F(Trades, ConfigureTakesColumnsFilterAndColoursWithoutTheFirstColumnRule)
{
    auto* wnd = Make<wndTrades>();
    Fire(Trade(7001, "XAA"));
    Fire(Trade(7002, "XAB"));
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<COrdColDlg*>(d);
        EXPECT_FALSE(dialog.GetSortCheck()->isChecked());
        dialog.GetChooser()->SetColumns(dialog.GetData().names, {2, 11});
        dialog.GetSymbolEdit()->setText("XAB");
        dialog.GetSortCheck()->setChecked(true);
        dialog.OnOK();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(wnd->Dump(), "XAB|-\n");
    EXPECT_STREQ(GetSystem().ReadCfgStr(wndTrades::kSection, "COLID"), "2,11");
    EXPECT_STREQ(GetSystem().ReadCfgStr(wndTrades::kSection, "COLOUR"), "1,16777215,16711680,255");
    EXPECT_STREQ(GetSystem().ReadCfgStr(wndTrades::kSection, "BSORT"), "");
}

} // namespace
