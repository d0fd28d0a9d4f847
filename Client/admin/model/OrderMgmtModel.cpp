/*
 * Keeps the order grid in step with the order store and carries out the window's buttons. Stored
 * orders and change events both go through SetRow, which lets the filter decide whether a row is
 * added, rewritten or removed. A row is tied to its order by id alone, so the button methods look
 * the order up again and handle one that has left the store. Rights are checked first or together
 * with that lookup, and requests then go out through COrderSession.
 */
#include "OrderMgmtModel.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "MgmtRowSink.h"
#include "OrderMgmtColumns.h"
#include "Prompts.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kNotFound = "Can't find this order!";
constexpr const char* kNotActive = "This order is not active!";
constexpr const char* kAdminOnly = "Only Admin can close Trade!";
constexpr const char* kCloseQuestion = "Do you want to close this order?";
constexpr const char* kCancelAllQuestion = "Do you want to cancel ALL open orders?";
// Used as a printf format in FillFromStore: its single %d must keep matching the int passed there.
constexpr const char* kTooMany = "Too much orders, only show first %d.";
// The commission of a booked fill that has none.
constexpr double kNoCommission = -1.0;

bool Ask(const char* question, unsigned type)
{
    // Closing the box without an answer counts as no, since only IDYES is accepted. The type flags
    // are added to the style, for example to choose the default button.
    return platform::MessageBox(question, "Pelmora", MB_YESNO | MB_ICONQUESTION | type) == IDYES;
}

template <std::size_t N, std::size_t M> void CopyField(char (&to)[N], const char (&from)[M])
{
    // A target smaller than its source fails to compile. Exactly M bytes are copied, so bytes of a
    // larger target beyond them keep their old content, and a source filled to its last byte loses
    // that character to the terminator.
    static_assert(N >= M);
    std::memcpy(to, from, M);
    to[M - 1] = '\0';
}

} // namespace

OrderMgmtRights OrderMgmtRights::Of(int traderFlags)
{
    OrderMgmtRights rights;
    // A plain trader is one with no role bit set at all. The close right looks at the admin bit
    // alone.
    const bool plainTrader = (traderFlags & st_Trader::kRoleMask) == 0;
    rights.cancel = !plainTrader && (traderFlags & st_Trader::kViewOnly) == 0;
    rights.close = (traderFlags & st_Trader::kAdmin) != 0;
    return rights;
}

OrderMgmtRights OrderMgmtRights::Current()
{
    // Read afresh at each call, so a change of the trader's flags applies from the next click.
    return Of(GetSystem().GetLogonTrader().TraderFlags);
}

OrderMgmtModel::OrderMgmtModel(MgmtRowSink& sink) : MgmtModelOf(sink, OrderMgmtColumns::Table()) {}

st_Order* OrderMgmtModel::Find(const std::int32_t& id) const
{
    return GetOrder(id);
}

bool OrderMgmtModel::IsActive(const st_Order& order)
{
    return order.lvsqty != 0 && order.IsOpen();
}

OrderMgmtModel::RowChange OrderMgmtModel::SetRow(const st_Order& order, std::uint32_t mask)
{
    int row = m_rows.Find(order.OrderID);
    const bool passes = m_filter.PassesFilter(order);
    bool inserted = false;
    if (row < 0)
    {
        if (!passes)
            return RowChange::None;
        // Newer orders on top.
        row = AddRow(order.OrderID, true);
        // A row that has just come in has no texts yet, so the caller's mask is widened to write
        // all its columns.
        mask = st_Order::kFullMask;
        inserted = true;
    }
    else if (!passes)
    {
        RemoveRow(row);
        return RowChange::Removed;
    }
    // Colours are set only when WriteColumns returns true; the sink is told about the row in
    // either case.
    if (WriteColumns(row, order, mask))
        m_sink.SetRowColours(row, order.IsBuy() ? m_settings.buy : m_settings.sell,
                             m_settings.back);
    m_sink.RowsChanged(row, inserted);
    return inserted ? RowChange::Inserted : RowChange::Rewritten;
}

void OrderMgmtModel::OnRecordChanged(const st_Order& order)
{
    SetRow(order, st_Order::kFullMask);
}

int OrderMgmtModel::FillFromStore()
{
    const std::size_t cap = static_cast<std::size_t>(m_settings.RowCap());
    std::vector<const st_Order*> shown;
    // The scan ends as soon as the cap is reached, so it does not find out how many further orders
    // would match. The orders are gathered first and written afterwards through SetRow.
    for (auto* node = OrderStore.GetFirst(); node && shown.size() < cap;
         node = OrderStore.GetNext(node))
    {
        if (m_filter.PassesFilter(*node->value))
            shown.push_back(node->value);
    }
    FillOnTop(shown, [this](const st_Order& order) { SetRow(order, st_Order::kFullMask); });
    if (shown.size() >= cap)
    {
        char text[80];
        std::snprintf(text, sizeof text, kTooMany, static_cast<int>(cap));
        platform::MessageBox(text);
    }
    return static_cast<int>(shown.size());
}

void OrderMgmtModel::Cancel(int row)
{
    // A missing right or a row without data is ignored silently; messages are kept for an order
    // that is gone or no longer active.
    if (!OrderMgmtRights::Current().cancel || !m_rows.HasRow(row))
        return;
    const st_Order* order = OrderAt(row);
    if (order == nullptr)
        platform::MessageBox(kNotFound);
    else if (IsActive(*order))
        COrderSession().CancelOrder(*order, 0);
    else
        platform::MessageBox(kNotActive);
}

void OrderMgmtModel::CancelAll()
{
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit does not cancel
    // everything.
    if (!OrderMgmtRights::Current().cancel || !Ask(kCancelAllQuestion, MB_DEFBUTTON2))
        return;
    for (int row = MgmtRowIndex<>::kFirstRow; m_rows.HasRow(row); ++row)
    {
        const st_Order* order = OrderAt(row);
        // Orders that have left the store or are finished are passed over without a message, so
        // one of them does not hold up the rest.
        if (order != nullptr && IsActive(*order))
            COrderSession().CancelOrder(*order, 0);
    }
}

void OrderMgmtModel::CloseOrder(int row, bool idSelected)
{
    if (!OrderMgmtRights::Current().close)
    {
        platform::MessageBox(kAdminOnly);
        return;
    }
    if (!m_rows.HasRow(row) || !idSelected)
        return;
    const st_Order* order = OrderAt(row);
    if (order == nullptr)
        platform::MessageBox(kNotFound);
    else if (!IsActive(*order))
        platform::MessageBox(kNotActive);
    else if (Ask(kCloseQuestion, 0))
        COrderSession().CloseOrder(*order);
}

void OrderMgmtModel::CloseAll(int firstRow, int lastRow,
                              const std::function<bool(int row)>& idSelected)
{
    if (!OrderMgmtRights::Current().close)
    {
        platform::MessageBox(kAdminOnly);
        return;
    }
    // At least two rows are needed: rows 3 to 3 give 0 and return, rows 3 to 4 give 1 and go on.
    // One question covers the whole range.
    if (lastRow - firstRow < 1 || lastRow <= 0 || !Ask(kCloseQuestion, 0))
        return;
    // The grid's row count is read again on each pass, so a selection reaching past the last row
    // ends there.
    for (int row = firstRow; row <= lastRow && row < m_sink.GetRowCount(); ++row)
    {
        if (!m_rows.HasRow(row) || !idSelected(row))
            continue;
        const st_Order* order = OrderAt(row);
        if (order == nullptr)
        {
            // A missing order ends the run; closes requested for earlier rows stand. An inactive
            // order, by contrast, is just skipped.
            platform::MessageBox(kNotFound);
            return;
        }
        if (IsActive(*order))
            COrderSession().CloseOrder(*order);
    }
}

std::string OrderMgmtModel::Totals() const
{
    // Index 0 holds the buy side and index 1 the sell side, as the labels of the format below
    // expect.
    MgmtSideTotals t;
    ForEachShown([&t](const st_Order& order) { t.Add(order.IsBuy(), order.lvsqty, order.price); });
    char text[400];
    std::snprintf(text, sizeof text,
                  "Number:%d\r\nbuy:%d,openshares:%d, $amt:%f\r\nsale:%d,openshares:%d $amt:%f\r\n",
                  m_rows.Count(), t.count[0], t.shares[0], t.amount[0], t.count[1], t.shares[1],
                  t.amount[1]);
    return text;
}

bool OrderMgmtModel::MakeFill(int row, st_Trade& trade) const
{
    const st_Order* order = OrderAt(row);
    if (!OrderMgmtRights::Current().close || order == nullptr)
        return false;
    // Cleared only after the checks, so a refused call leaves the caller's trade as it was.
    trade.Clear();
    trade.Trader = order->Trader;
    trade.Account = order->Account;
    trade.stentrid = order->stentrid;
    trade.storigacc = order->Account;
    // The fill's origin is the order itself: its trader and its id.
    trade.storigtrid = order->Trader;
    trade.origoid = order->OrderID;
    trade.OrderID = order->OrderID;
    CopyField(trade.route, order->route);
    CopyField(trade.bkrsym, order->bkrsym);
    trade.StatusBit = order->StatusBit;
    // The fill is booked for the shares still left, at the order's own price: an order of 500 with
    // 200 left gives a fill of 200.
    trade.qty = order->lvsqty;
    trade.price = order->price;
    CopyField(trade.symb, order->symb);
    trade.exchange = order->exchange;
    CopyField(trade.rrno, order->rrno);
    trade.Commision = kNoCommission;
    return true;
}

bool OrderMgmtModel::RowClickValues(int row, OrderFilterInput& values) const
{
    const st_Order* order = OrderAt(row);
    if (order == nullptr)
        return false;
    // The status comes from the same GetStatusText that the filter compares with. Branch 0 has no
    // branch record to name, so it gets a fixed text.
    values = OrderFilterInput::OfRow(*order, order->GetStatusText(),
                                     order->Branch == 0 ? "In House"
                                                        : GetBranchText(order->Branch, true));
    return true;
}
