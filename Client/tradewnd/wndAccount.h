#pragma once
// The account window: a row per account the logged-on trader may trade, with its type,
// status, balances, buying powers, fees, shares and P/L, rewritten as the order session's
// account, balance and access records arrive and, on the idle pass, as level 1 quotes of the
// accounts' positions move. A row opens its account's P/L report. GUI thread; owns its grid.

#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"
#include "ListWndSettings.h"
#include "Lv1IdleQueue.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CGridCtrl;
class QMenu;
struct st_AccAccess;
struct st_AccBalance;
struct st_Account;

class wndAccount : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr const char* kSection = "WNDACCOUNT";
    static constexpr int kIconId = 196;
    static constexpr int kReportIconId = 367;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_REPORT = 32771;
    static constexpr int ID_EXPORT = 33131;
    // The colours of "COLOUR", in its order.
    static constexpr int kText = 0;
    static constexpr int kStrip1 = 1;
    static constexpr int kStrip2 = 2;
    static constexpr int kBackground = 3;
    static constexpr unsigned kAlertBack = 0x0000FF;
    static constexpr unsigned kAlertText = 0x00FFFF;

    wndAccount();
    ~wndAccount() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Rewrites the account's row under the masks (see TradingWindowHooks).
    void UpdateAccountRow(const st_Account* account, std::uint32_t accountMask,
                          const st_AccBalance* balance, std::uint32_t balanceMask);
    // Adds, refreshes or removes the row of the entry's account; action 3 is a removal.
    void OnAccAccessChanged(const st_AccAccess& entry, int action);
    // Empties the grid and builds the columns and rows anew.
    void Rebuild();

    CGridCtrl* GetGrid() const { return m_grid; }
    const ListWndSettings& GetSettings() const { return m_settings; }
    int GetFlag() const { return m_flag; }
    // Takes chosen looks, columns and flag, as the Configure dialog commits them.
    void TakeSettings(const ListWndSettings& chosen, int flag);
    // True when the account's "OverNight BP" cell carries the overnight mark.
    bool IsOvernightMarked(std::int32_t accountId) const
    {
        return m_overnightMarked.count(accountId) != 0;
    }
    // The row of an account; -1 when none.
    int FindRow(std::int32_t accountId) const;
    // The grid column showing a column id; -1 when hidden.
    int ColumnOf(int id) const;
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;
    QMenu* GetContextMenu() const;
    // Rows refreshed by idle passes so far.
    int GetIdleRowUpdates() const { return m_idleRowUpdates; }

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    int OnIdleUpdate(int pass) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

protected:
    void OnDestroy() override;
    QSize sizeHint() const override;

private:
    // The access change of the logged-on trader's account (step of Rebuild and the hooks).
    void ApplyAccess(std::int32_t accountId, bool removed);
    int InsertAccountRow(std::int32_t accountId);
    void FillRow(int row, std::int32_t accountId);
    void Colour();
    void ApplyFont();
    void SubscribePositions(std::int32_t accountId);
    void StoreShownWidths();
    void OpenReport(int row);
    void Configure();

    CGridCtrl* m_grid;
    ListWndSettings m_settings;
    int m_flag = 0;
    std::vector<int> m_columns;
    int m_clickedRow = 0;
    Lv1IdleQueue m_quotes{*this};
    // Accounts over their overnight buying power, and those with none left after positions:
    // kept by account, as the first cell's item data is the account id whatever column it is.
    std::set<std::int32_t> m_overnightMarked;
    std::set<std::int32_t> m_onbpMarked;
    int m_idleRowUpdates = 0;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
};
