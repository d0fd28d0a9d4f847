#pragma once
// The list of manual orders: one row per live order with its kind, traders, account, terms and
// status; the row's symbol can be dragged to other windows. Shared by the trader's manual
// order window and the administrator's manual order view. GUI thread; a child of its form.

#include "COLORREF.h"
#include "CSymDragGrid.h"

#include <string>

struct st_ManualOrder;

class CManualOrderGrid : public CSymDragGrid
{
public:
    static constexpr int kColumns = 14;
    static constexpr int kSymbolColumn = 7;
    static constexpr COLORREF kCancelBack = RGB(255, 255, 0);
    static constexpr COLORREF kExeBack = RGB(0, 255, 255);
    static constexpr COLORREF kAcceptedText = RGB(0, 0, 255);

    CManualOrderGrid() = default;

    // Sets the columns and options and draws.
    void Init();
    // Passes every stored manual order to SetRow.
    void Refill();
    // Brings the order's row up to date: adds it when the order is live and not shown,
    // removes it when the order is no longer live. 1 when a row was written, else 0.
    int SetRow(const st_ManualOrder& order);
    // The data row of the order id, or -1.
    int FindRow(int orderId) const;

    // The order-type text of a flag word: "StopMkt", "StopLmt", "Market" or "Limt".
    static const char* GetMktText(int flag);

    std::string GetDragSymbol(int row) const override;
};
