#pragma once
// What the administrator order window decides: which orders its grid shows and where, the
// texts of their rows, and what its buttons do with them (cancel, close, totals, the fill
// booked for an order). The rows go to a MgmtRowSink; the record ids of the rows are kept in
// shown order with a hash to their rows. Requests go through the order session; messages and
// questions through the prompt service. GUI thread.

#include "MgmtModel.h"
#include "OrderMgmtFilter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct st_Order;
struct st_Trade;

// What the logged-on trader's role allows in the order window.
struct OrderMgmtRights
{
    bool cancel = false; // "Cancel", "Cancel All"
    bool close = false;  // "Close", "Close All", "Add Fill"

    // From a flag word: only an Admin closes and books fills; a plain Trader, or a user with
    // the view-only bit, cancels nothing.
    static OrderMgmtRights Of(int traderFlags);
    // Of the logged-on trader.
    static OrderMgmtRights Current();
};

class OrderMgmtModel : public MgmtModelOf<st_Order>
{
public:
    static constexpr const char* kSection = "ORDERMGMT";

    enum class RowChange
    {
        None,
        Inserted,
        Rewritten,
        Removed,
    };

    explicit OrderMgmtModel(MgmtRowSink& sink);

    OrderMgmtFilter& Filter() { return m_filter; }

    // Brings the order's row up to date: a new order that passes the filter comes in on top
    // (at the end of an empty grid), an order that no longer passes leaves, a shown one has
    // the columns of mask rewritten (every column when it came in).
    RowChange SetRow(const st_Order& order, std::uint32_t mask);
    void OnRecordChanged(const st_Order& order) override;
    // The stored order of a data row; null for any other row or an order no longer stored.
    st_Order* OrderAt(int row) const { return RecordAt(row); }

    // "Cancel" on the focus row.
    void Cancel(int row);
    // "Cancel All" over every row, after the question.
    void CancelAll();
    // "Close" on the focus row, when its id cell is selected.
    void CloseOrder(int row, bool idSelected);
    // "Close All" over the selection's rows first to last: each whose id cell is selected.
    void CloseAll(int firstRow, int lastRow, const std::function<bool(int row)>& idSelected);
    // The text of "Stat.".
    std::string Totals() const override;
    bool HasRowCap() const override { return true; }
    // "Add Fill": the trade booked for the order of the row; false for an order not stored
    // or a user who may not book it.
    bool MakeFill(int row, st_Trade& trade) const;
    // What a click on the row's id puts into the filter band: the order's status, branch code
    // ("In House" for none), route, symbol, trader, account and token. False when the row has
    // no stored order.
    bool RowClickValues(int row, OrderFilterInput& values) const;

protected:
    // The rows of the order store that pass the filter, up to the row cap (with a message
    // when it is reached); the count shown.
    int FillFromStore() override;
    st_Order* Find(const std::int32_t& id) const override;

private:
    // Open with shares left: what may be cancelled or closed.
    static bool IsActive(const st_Order& order);

    OrderMgmtFilter m_filter;
};
