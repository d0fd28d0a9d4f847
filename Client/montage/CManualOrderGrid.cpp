/*
 * Keeps one grid row for each order passed in with its sending flag set, and drops the row once
 * that flag is gone. SetRow makes that decision for a single order, while Refill feeds it the
 * whole store under the store's lock. The order id is kept as item data in column 0, and FindRow
 * searches by it, so a row is still found after a header sort has moved it. Init must run first,
 * since SetRow writes into the columns it creates.
 */
#include "CManualOrderGrid.h"

#include "st_Account.h"
#include "st_ManualOrder.h"
#include "st_Trader.h"

#include <cstdio>

namespace {

// Same order as the texts array in SetRow; "symbol" has index 7, which kSymbolColumn must match
// for dragging to work.
constexpr const char* kHeadings[CManualOrderGrid::kColumns] = {
    "cat",    "user",  "account", "side",     "type",   "mkt", "exchange",
    "symbol", "share", "price",   "currency", "status", "By",  "note"};

// Empty for no trader (an order nobody has handled yet).
std::string TraderName(std::int32_t traderId)
{
    if (traderId == 0)
        return {};
    // Zeroed, so a lookup that writes nothing gives an empty name.
    char name[64] = {};
    GetTraderName(traderId, name);
    return name;
}

std::string AccountName(std::int32_t accountId)
{
    char name[64] = {};
    GetAccountName(accountId, name);
    return name;
}

} // namespace

void CManualOrderGrid::Init()
{
    SetEditable(false);
    SetListMode(true);
    SetSingleRowSelection(true);
    SetHeaderSort(true);
    SetColumnCount(kColumns);
    SetFixedRowCount(1);
    SetFixedColumnCount(0);
    // Only an empty grid gets its heading row here; a second Init keeps the rows already shown.
    if (GetRowCount() < 1)
        SetRowCount(1);
    for (int col = 0; col < kColumns; ++col)
        SetItemText(0, col, kHeadings[col]);
    AutoSizeColumns();
    Refresh();
}

void CManualOrderGrid::Refill()
{
    // Held for the whole walk, because SetRow reads each order in place through a reference.
    ManualOrderStore.Lock();
    for (auto* node = ManualOrderStore.GetFirst(); node; node = ManualOrderStore.GetNext(node))
        SetRow(*node->value);
    ManualOrderStore.Unlock();
}

int CManualOrderGrid::FindRow(int orderId) const
{
    // Starts below the fixed rows, so the heading is never taken for an order.
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
    {
        if (GetItemData(row, 0) == orderId)
            return row;
    }
    return -1;
}

const char* CManualOrderGrid::GetMktText(int flag)
{
    // The two bits combine: both give "StopMkt", stop alone "StopLmt", market alone "Market",
    // neither "Limt".
    const bool stop = (flag & st_ManualOrder::kStop) != 0;
    const bool market = (flag & st_ManualOrder::kMarket) != 0;
    if (stop)
        return market ? "StopMkt" : "StopLmt";
    return market ? "Market" : "Limt";
}

int CManualOrderGrid::SetRow(const st_ManualOrder& order)
{
    const bool live = (order.Flag & st_ManualOrder::kSending) != 0;
    int row = FindRow(order.ID);
    if (row < 0)
    {
        if (!live)
            return 0;
        row = InsertRow(nullptr);
        if (row < 0)
            return 0;
    }
    else if (!live)
    {
        DeleteRow(row);
        Refresh();
        return 0;
    }
    // A 32-bit count takes at most 11 characters with its sign, so 16 leaves room for the
    // terminator.
    char shares[16];
    std::snprintf(shares, sizeof shares, "%d", order.Shares);
    const std::string texts[kColumns] = {order.GetKindText(),
                                         TraderName(order.Trader),
                                         AccountName(order.Account),
                                         (order.Flag & st_ManualOrder::kBuy) ? "Buy" : "Sell",
                                         order.SecType,
                                         GetMktText(order.Flag),
                                         order.Exchange,
                                         order.Symbol,
                                         shares,
                                         order.PriceText,
                                         order.Currency,
                                         order.GetStatusText(),
                                         TraderName(order.ManualInt14),
                                         order.Note};
    // Ties the row to its order: without it the next SetRow would insert a second row.
    SetItemData(row, 0, order.ID);
    // Colours start from black on white at every call, so a row loses its highlight when the
    // order's state no longer calls for one.
    COLORREF back = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    if (order.Kind == st_ManualOrder::kKindCancel)
        back = kCancelBack;
    else if (order.Kind == st_ManualOrder::kKindExe)
        back = kExeBack;
    else if (order.Kind == st_ManualOrder::kKindOrder && order.IsAccepted())
        text = kAcceptedText;
    for (int col = 0; col < kColumns; ++col)
    {
        SetItemText(row, col, texts[col].c_str());
        SetItemBkColour(row, col, back);
        SetItemFgColour(row, col, text);
    }
    AutoSizeColumns();
    Refresh();
    return 1;
}

std::string CManualOrderGrid::GetDragSymbol(int row) const
{
    return GetItemText(row, kSymbolColumn);
}
