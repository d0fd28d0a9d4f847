#pragma once
// The top-list window: the six top lists of the quote server side by side, 20 symbols each,
// refilled whenever the server sends them. A double click hands a symbol to the linked
// montage, a right click (after a short wait for a second one) to the first montage. Usually
// one is open; each takes the top-list feed for its lifetime. GUI thread; owns its grid.

#include "CWndFrm.h"
#include "GridOwner.h"
#include "ToplistModel.h"

#include <QTimer>

#include <string>

class CGridCtrl;

class frmToplist : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 15;
    static constexpr int kIconId = 211;
    static constexpr int kRows = 21;
    static constexpr int kColumns = ToplistBlock::kColumns;
    static constexpr int kPendingTimer = 123;
    static constexpr int kPendingMs = 800;
    static constexpr int kTopListType = 0;

    frmToplist();
    ~frmToplist() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new top list shows every column and kShownRows rows.
    QSize sizeHint() const override;

    // Writes the server's lists into columns 1-6.
    void RefreshLists();
    // Font, grid lines and cell colours from the style.
    void ApplyStyle();
    void OnConfig();
    // The wait after a right click ended: the first montage takes the pending symbol.
    void OnTimer();

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    const ToplistStyle& GetStyle() const { return m_style; }
    const std::string& GetPendingSymbol() const { return m_pending; }
    bool IsWaiting() const { return m_timer.isActive(); }

protected:
    void OnDestroy() override;

private:
    void ReleaseFeed();
    std::string CellSymbol(int row, int column) const;

    std::string m_pending;
    CGridCtrl* m_grid;
    ToplistStyle m_style;
    bool m_subscribed = false;
    QTimer m_timer;
};
