#pragma once
// The grid of a management panel: a list-mode grid whose heading click sorts by number, and
// which tells its panel when its rows were reordered so the panel's row index follows. GUI
// thread; a child of its panel.

#include "CGridCtrl.h"

class CMgmtPanel;

class CMgmtGrid : public CGridCtrl
{
public:
    explicit CMgmtGrid(CMgmtPanel* panel);

    void OnFixedRowClick(const CGridCellPos& cell) override;

private:
    CMgmtPanel* m_panel;
};
