#pragma once
// Day statistics on request: the combo box picks "1:P/L by position" or "2:Execution by
// Route", Refresh computes it from the trade and position stores into the grid. Several may
// be open. GUI thread; owns its controls.

#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"

#include <string>

class CGridCtrl;
class QComboBox;
class QMenu;
class QPushButton;

class wndStatistic : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 146;
    static constexpr int kComboId = 1;
    static constexpr int ID_REFRESH = 2;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;

    wndStatistic();
    ~wndStatistic() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Runs the report the combo box names; nothing when it names none.
    void RunReport();

    CGridCtrl* GetGrid() const { return m_grid; }
    QComboBox* GetCombo() const { return m_combo; }
    QPushButton* GetRefreshButton() const { return m_refresh; }
    QMenu* GetContextMenu() const;
    // Every row, the heading first, as text: cells joined by "|", a line each.
    std::string Dump() const;

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChildren();

    QComboBox* m_combo;
    QPushButton* m_refresh;
    CGridCtrl* m_grid;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
};
