#pragma once
// What the administrator trade window decides: which trades its grid shows and where, the
// texts of their rows, the totals of "Stat." and what a click on a row puts into the filter
// band. The rows go to a MgmtRowSink; the trade ids of the rows are kept in shown order with a
// hash to their rows. GUI thread.

#include "MgmtModel.h"
#include "OrderMgmtFilter.h"

#include <cstdint>
#include <string>
#include <vector>

struct st_Trade;

// The trade filter: the order filter's fields (its time in force unused), the trade id and
// the options (bit 0: liquidity marks in the Route column).
struct TradeMgmtFilter
{
    OrderMgmtFilter common;
    int tradeId = 0;
    int options = 0;

    // False, with the filter unchanged, when a trader or account name matches no record, or
    // when an id box holds no id (refusal then says so).
    bool Read(const OrderFilterInput& input, const std::string& tradeId, bool marks,
              std::string* refusal = nullptr);
    bool PassesFilter(const st_Trade& trade) const;
};

class TradeMgmtModel : public MgmtModelOf<st_Trade>
{
public:
    static constexpr const char* kSection = "TRADEMGMT";

    explicit TradeMgmtModel(MgmtRowSink& sink);

    TradeMgmtFilter& Filter() { return m_filter; }

    // A passing trade not shown comes in on top (at the end of an empty grid), a shown one
    // that no longer passes leaves, a shown one is rewritten.
    void SetRow(const st_Trade& trade, std::uint32_t mask);
    void OnRecordChanged(const st_Trade& trade) override;
    // The stored trade of a data row; null for any other row or a trade no longer stored.
    st_Trade* TradeAt(int row) const { return RecordAt(row); }
    // Column 0, the trade id, sorts by number as well.
    bool IsNumericColumn(int col) const override;

    // The text of "Stat.".
    std::string Totals() const override;
    // What a click on the row's id puts into the band: status, branch code, route, symbol,
    // trader, account and token of the row's trade. False when the row has no stored trade.
    bool RowClickValues(int row, OrderFilterInput& values) const;

protected:
    // Every trade of the store that passes, in store order.
    int FillFromStore() override;
    st_Trade* Find(const std::int32_t& id) const override;

private:
    TradeMgmtFilter m_filter;
};
