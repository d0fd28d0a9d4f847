#pragma once
// The trader's blotter of working orders: a row per open order of the accounts the logged-on
// trader may see, kept current from the order session's notices, with cancels (one, all, all
// in a symbol), a double click that loads the order into a montage, the server trigger-order
// dialog and the client-side trigger menu of the "Triggers" column. The menu command opens
// one; a desktop may hold more, and every open one follows the notices. GUI thread.

#include "BlotterWnd.h"

#include <cstdint>

struct st_Order;
struct st_TriggerOrder;

class wndOrders : public BlotterWnd
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 184;
    static constexpr const char* kSection = "WNDORDER";
    static constexpr const char* kXFirst = "X Column have to be the first Column";
    static constexpr int ID_CANCEL = 32886;
    static constexpr int ID_CANCEL_ALL = 32887;
    static constexpr int ID_CANCEL_SYMBOL = 32888;
    static constexpr int ID_EDIT_TRIGGER_ORDER = 33125;

    wndOrders();
    ~wndOrders() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Adds, rewrites or removes the order's row after a change of the fields in mask; a
    // notice the filters or the visibility rule refuse changes nothing.
    void UpdateOrderRow(const st_Order& order, std::uint32_t mask);
    // A server trigger-order notice (action 0 accept, 1 update, 2 delete, 3 query) marks or
    // unmarks the row of its primary order.
    void MarkTriggerRow(int action, const st_TriggerOrder& record);
    // Selects the whole row of the order, if shown.
    void SelectOrderRow(std::int32_t orderId);
    int GetSortFlag() const { return m_sort; }

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;

    // The channel-13 listener: a trigger set changed, so every Triggers cell is written anew.
    static int OnTriggerSet(int channel, void* context, void* data, int argument);

protected:
    void FillRows() override;
    void Configure() override;

private:
    // The order of a body row when the store still holds it.
    st_Order* RowOrder(int row) const;
    st_Order* FocusOrder() const;
    int SortedRow(const st_Order& order) const;
    // Writes the cells of the order's row due under mask (none for a row of -1).
    void WriteRow(int row, const st_Order& order, std::uint32_t mask);
    void RewriteTriggerCells();
    void CancelOrders(const char* symbol);
    void OnRightClick(int row, int column);

    int m_sort = 0;
};
