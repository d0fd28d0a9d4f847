#include "TradeMgmtModel.h"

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

constexpr std::size_t kMaxIdText = 30;

std::string Field(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

bool TradeMgmtFilter::Read(const OrderFilterInput& input, const std::string& tradeIdText,
                           bool marks, std::string* refusal)
{
    OrderFilterInput band = input;
    band.tifIndex = -1;
    band.tifText.clear();
    OrderMgmtFilter next;
    std::int32_t id = 0;
    if (!next.Read(band, refusal) ||
        !OrderMgmtFilter::ReadId("TradeId", tradeIdText.substr(0, kMaxIdText), id, refusal))
        return false;
    common = next;
    tradeId = id;
    options = marks ? TradeMgmtColumns::kLiquidityMarks : 0;
    return true;
}

bool TradeMgmtFilter::PassesFilter(const st_Trade& trade) const
{
    const OrderMgmtFilter& f = common;
    if ((f.orderId != 0 && f.orderId != trade.OrderID) ||
        (tradeId != 0 && tradeId != trade.TradeID))
        return false;
    if (f.trader != OrderMgmtFilter::kAnyId && f.trader != trade.Trader)
        return false;
    if ((f.category == OrderMgmtFilter::kReal && trade.IsTraining()) ||
        (f.category == OrderMgmtFilter::kTraining && !trade.IsTraining()))
        return false;
    if (f.account != OrderMgmtFilter::kAnyId && f.account != trade.Account)
        return false;
    const bool open = (trade.StatusBit & st_Trade::kOpen) != 0;
    if (!f.status.empty() && f.status != (open ? "Open" : "Canceled"))
        return false;
    if (f.branch != OrderMgmtFilter::kAnyId && f.branch != trade.Branch)
        return false;
    return (f.symbol.empty() || f.symbol == Field(trade.symb, sizeof trade.symb)) &&
           (f.route.empty() || f.route == Field(trade.route, sizeof trade.route)) &&
           (f.token.empty() || f.token == Field(trade.Cloid, sizeof trade.Cloid));
}

TradeMgmtModel::TradeMgmtModel(MgmtRowSink& sink) : m_sink(sink) {}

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
        if (m_rows.Count() == 0)
        {
            m_sink.InsertRow(-1);
            row = m_rows.Append(trade.TradeID);
        }
        else
        {
            m_sink.InsertRow(MgmtRowIndex<>::kFirstRow);
            row = m_rows.InsertTop(trade.TradeID);
        }
        m_sink.SetRowKey(row, trade.TradeID);
        m_sink.SetText(row, 0, std::to_string(trade.TradeID));
        mask = st_Trade::kFullMask;
        inserted = true;
    }
    else if (!passes)
    {
        m_sink.DeleteRow(row);
        m_rows.Remove(row);
        m_sink.RowsChanged(row, true);
        return;
    }
    // The columns follow the flag word: without it nothing is rewritten.
    if ((mask & (1u << 12)) != 0)
    {
        const auto table = TradeMgmtColumns::Table();
        const std::vector<int>& ids = m_settings.columns;
        if (WriteMgmtColumns(m_sink, row, table, ids, trade, mask))
            m_sink.SetRowColours(row, trade.IsBuy() ? m_settings.buy : m_settings.sell,
                                 m_settings.back);
        if (m_filter.options != 0 && (mask & (1u << 9)) != 0)
        {
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == TradeMgmtColumns::kRoute)
                    m_sink.SetText(row, static_cast<int>(i) + 1,
                                   TradeMgmtColumns::RouteText(trade, m_filter.options));
        }
    }
    m_sink.RowsChanged(row, inserted);
}

void TradeMgmtModel::ClearRows()
{
    m_sink.DeleteDataRows();
    m_rows.Clear();
}

void TradeMgmtModel::FillGrid()
{
    ClearRows();
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        SetRow(*node->value, st_Trade::kFullMask);
}

st_Trade* TradeMgmtModel::TradeAt(int row) const
{
    return m_rows.HasRow(row) ? GetTrade(m_rows.KeyAt(row)) : nullptr;
}

bool TradeMgmtModel::IsNumericColumn(int col) const
{
    // Column 0 holds the trade id.
    return col == 0 || IsNumericMgmtColumn(TradeMgmtColumns::Table(), m_settings.columns, col);
}

std::string TradeMgmtModel::Totals() const
{
    int count[2] = {};
    int shares[2] = {};
    double amount[2] = {};
    for (int row = MgmtRowIndex<>::kFirstRow; m_rows.HasRow(row); ++row)
    {
        const st_Trade* trade = TradeAt(row);
        if (trade == nullptr)
            continue;
        const int side = trade->IsBuy() ? 0 : 1;
        ++count[side];
        shares[side] += trade->qty;
        amount[side] += trade->qty * trade->price;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Number:%d\r\nbuy:%d, shares:%d $amt:%f\r\nsale:%d,shares:%d, $amt:%f\r\n"
                  "NetShare: %d, sale-buy:%f\r\n",
                  m_rows.Count(), count[0], shares[0], amount[0], count[1], shares[1], amount[1],
                  shares[0] - shares[1], amount[1] - amount[0]);
    return text;
}

bool TradeMgmtModel::RowClickValues(int row, OrderFilterInput& values) const
{
    const st_Trade* trade = TradeAt(row);
    if (trade == nullptr)
        return false;
    values = OrderFilterInput{};
    values.status = (trade->StatusBit & st_Trade::kOpen) ? "Open" : "Canceled";
    values.branch = GetBranchText(trade->Branch, true);
    values.route = Field(trade->route, sizeof trade->route);
    values.symbol = Field(trade->symb, sizeof trade->symb);
    char name[16];
    GetTraderName(trade->Trader, name);
    values.trader = name;
    GetAccountName(trade->Account, name);
    values.account = name;
    values.token = Field(trade->Cloid, sizeof trade->Cloid);
    return true;
}
