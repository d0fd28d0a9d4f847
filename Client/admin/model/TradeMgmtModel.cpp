/*
 * Decides which trades the administrator grid shows and keeps its rows in step with the trade
 * store. The filter is read from the band as a whole, then each stored or changed trade runs
 * through SetRow, which adds, rewrites or removes its row by trade id. The base class holds the
 * row list and writes the table's columns; the model adds the colours, the liquidity marks, the
 * totals and the values a clicked row gives back to the band.
 */
#include "TradeMgmtModel.h"

#include "MgmtCells.h"
#include "MgmtRowSink.h"
#include "TextHelpers.h"
#include "TradeMgmtColumns.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>

namespace {

// Longer text in the trade id box is cut to this length before it is read as a number.
constexpr std::size_t kMaxIdText = 30;

} // namespace

bool TradeMgmtFilter::Read(const OrderFilterInput& input, const std::string& tradeIdText,
                           bool marks, std::string* refusal)
{
    // The time in force is blanked in a copy of the band, so a selection left in that box can
    // neither narrow the trades nor refuse the filter.
    OrderFilterInput band = input;
    band.tifIndex = -1;
    band.tifText.clear();
    OrderMgmtFilter next;
    std::int32_t id = 0;
    if (!next.Read(band, refusal) ||
        !OrderMgmtFilter::ReadId("TradeId", tradeIdText.substr(0, kMaxIdText), id, refusal))
        return false;
    // The members are assigned after both reads have succeeded; a refusal therefore leaves the
    // filter in use as it was.
    common = next;
    tradeId = id;
    options = marks ? TradeMgmtColumns::kLiquidityMarks : 0;
    return true;
}

bool TradeMgmtFilter::PassesFilter(const st_Trade& trade) const
{
    const OrderMgmtFilter& f = common;
    // An id of 0 means no restriction; with both ids given, a trade must match both.
    if ((f.orderId != 0 && f.orderId != trade.OrderID) ||
        (tradeId != 0 && tradeId != trade.TradeID))
        return false;
    if (!f.PassesTraderAccount(trade.Trader, trade.Account) ||
        !MgmtFilter::PassesCategory(f.category, trade.IsTraining()))
        return false;
    if (!MgmtFilter::PassesOpenStatus(f.status, (trade.StatusBit & st_Trade::kOpen) != 0) ||
        !f.PassesBranch(trade.Branch))
        return false;
    return MgmtFilter::Matches(f.symbol, trade.symb, sizeof trade.symb) &&
           MgmtFilter::Matches(f.route, trade.route, sizeof trade.route) &&
           MgmtFilter::Matches(f.token, trade.Cloid, sizeof trade.Cloid);
}

TradeMgmtModel::TradeMgmtModel(MgmtRowSink& sink) : MgmtModelOf(sink, TradeMgmtColumns::Table()) {}

st_Trade* TradeMgmtModel::Find(const std::int32_t& id) const
{
    return GetTrade(id);
}

// The mask tells which fields changed, but the filter is tested first on the whole trade, since a
// change to one field can make a row appear or vanish.
void TradeMgmtModel::SetRow(const st_Trade& trade, std::uint32_t mask)
{
    int row = m_rows.Find(trade.TradeID);
    const bool passes = m_filter.PassesFilter(trade);
    bool inserted = false;
    if (row < 0)
    {
        if (!passes)
            return;
        // Newer trades on top.
        row = AddRow(trade.TradeID, true);
        // A new row has no texts yet, so the caller's partial mask is widened to write all its
        // columns.
        mask = st_Trade::kFullMask;
        inserted = true;
    }
    else if (!passes)
    {
        RemoveRow(row);
        return;
    }
    // The columns follow the flag word: without it nothing is rewritten.
    if ((mask & (1u << 12)) != 0)
    {
        const std::vector<int>& ids = m_settings.columns;
        if (WriteColumns(row, trade, mask))
            m_sink.SetRowColours(row, trade.IsBuy() ? m_settings.buy : m_settings.sell,
                                 m_settings.back);
        // Runs after WriteColumns, which has just put the bare route into the cell; in the other
        // order the marks would be lost.
        if (m_filter.options != 0 && (mask & (1u << 9)) != 0)
        {
            // The settings list the columns in shown order, and grid column 0 is the trade id, so
            // entry i of the list is grid column i + 1.
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == TradeMgmtColumns::kRoute)
                    m_sink.SetText(row, static_cast<int>(i) + 1,
                                   TradeMgmtColumns::RouteText(trade, m_filter.options));
        }
    }
    m_sink.RowsChanged(row, inserted);
}

void TradeMgmtModel::OnRecordChanged(const st_Trade& trade)
{
    SetRow(trade, st_Trade::kFullMask);
}

int TradeMgmtModel::FillFromStore()
{
    // The passing trades are collected before the first row is added, so the walk over the store
    // is finished when SetRow starts to run.
    std::vector<const st_Trade*> shown;
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        if (m_filter.PassesFilter(*node->value))
            shown.push_back(node->value);
    }
    FillOnTop(shown, [this](const st_Trade& trade) { SetRow(trade, st_Trade::kFullMask); });
    return m_rows.Count();
}

bool TradeMgmtModel::IsNumericColumn(int col) const
{
    // Column 0 holds the trade id.
    return col == 0 || MgmtModelOf::IsNumericColumn(col);
}

std::string TradeMgmtModel::Totals() const
{
    // Index 0 holds the buys and index 1 the sells. 300 shares bought and 100 sold give a NetShare
    // of 200, while the last figure is the sold amount less the bought amount.
    MgmtSideTotals t;
    ForEachShown([&t](const st_Trade& trade) { t.Add(trade.IsBuy(), trade.qty, trade.price); });
    char text[512];
    std::snprintf(text, sizeof text,
                  "Number:%d\r\nbuy:%d, shares:%d $amt:%f\r\nsale:%d,shares:%d, $amt:%f\r\n"
                  "NetShare: %d, sale-buy:%f\r\n",
                  m_rows.Count(), t.count[0], t.shares[0], t.amount[0], t.count[1], t.shares[1],
                  t.amount[1], t.shares[0] - t.shares[1], t.amount[1] - t.amount[0]);
    return text;
}

bool TradeMgmtModel::RowClickValues(int row, OrderFilterInput& values) const
{
    // Without a stored trade the caller's values are left untouched.
    const st_Trade* trade = TradeAt(row);
    if (trade == nullptr)
        return false;
    values =
        OrderFilterInput::OfRow(*trade, (trade->StatusBit & st_Trade::kOpen) ? "Open" : "Canceled",
                                GetBranchText(trade->Branch, true));
    return true;
}
