#pragma once
// The trigger orders window: one row per trigger order of the store that has a primary order,
// newest first, kept current as the server reports changes. From it the trader selects the
// primary order in the orders window, edits a trigger order in the "Trigger Order" dialog or
// deletes it at the server. GUI thread; owns its grid and its pop-up menu.

#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"

#include <cstdint>
#include <string>

class CGridCtrl;
class QMenu;
struct st_Order;
struct st_TriggerOrder;

class wndTriggerOrders : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 148;
    static constexpr int ID_PRIMARY_ORDER = 33127;
    static constexpr int ID_EDIT = 33128;
    static constexpr int ID_DELETE = 33129;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;
    static constexpr int ID_ORDERS = 32935;

    wndTriggerOrders();
    ~wndTriggerOrders() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    QSize sizeHint() const override;

    // Adds, rewrites by the mask, or (Delete) removes the record's row. Accept and Query
    // rewrite the whole row; records without a primary order are left out.
    void UpdateRow(const st_TriggerOrder& record, std::uint32_t mask, int action);

    void OnPrimaryOrder();
    void OnEdit(int row);
    void OnDelete();
    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    QMenu* GetContextMenu() const;
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;

private:
    int FindRow(std::int32_t id) const;
    // The stored record of the focus row, or null.
    const st_TriggerOrder* FocusRecord() const;
    // The primary order of the record when it is stored and open; else null, with the text
    // (when given) in a message box for a primary that is stored but closed.
    const st_Order* OpenPrimary(const st_TriggerOrder& record, const char* closedText) const;

    CGridCtrl* m_grid;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
};
