#pragma once
// The panel of the administrator position window: the position filter band, its buttons and
// the grid of the positions that pass the filter. A double click opens the position editor
// for an Admin. Decisions are the position model's. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "PosMgmtModel.h"

class CPosMgmtDlg : public CMgmtPanelOf<PosMgmtModel>
{
public:
    static constexpr int IDD = 421;
    static constexpr int IDC_TYPE = 1315;
    static constexpr int IDC_CLOSED = 1078;

    explicit CPosMgmtDlg(CWndFrm* owner);

    void OnFilter() override;
    bool OnCommand(int id) override;

protected:
    BandValues RowClickValues(int row) const override;
    void OnRowDoubleClick(int row, int col) override;

private:
    static const BandField kFields[];
    static const BandButton kButtons[];
};
