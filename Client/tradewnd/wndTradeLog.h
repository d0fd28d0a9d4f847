#pragma once
// The order event log: the day's order events of the accounts the logged-on trader may use,
// newest at the top; first the records of the open order log file, then each event the order
// session announces. At most one is open. GUI thread; owns its grid.

#include "COLORREF.h"
#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"

#include <string>

class CGridCtrl;
class QMenu;
struct st_OrderEvent;

class wndTradeLog : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 302;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;
    static constexpr unsigned kBuyColour = 0xFF0000;
    static constexpr unsigned kSellColour = 0x0000FF;
    static constexpr unsigned kBackground = 0xFFFFFF;
    static constexpr unsigned kTextColour = 0;

    wndTradeLog();
    ~wndTradeLog() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Adds the event as the top row when the logged-on trader has access to its account.
    void AddOrderEvent(const st_OrderEvent& event);

    CGridCtrl* GetGrid() const { return m_grid; }
    QMenu* GetContextMenu() const;
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    QSize sizeHint() const override;

private:
    // The logged-on trader has an access entry for the event's account.
    static bool MayShow(const st_OrderEvent& event);
    // The text colour of the event's row.
    static COLORREF RowColour(const st_OrderEvent& event);
    void WriteRow(int row, const st_OrderEvent& event);

    CGridCtrl* m_grid;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
};
