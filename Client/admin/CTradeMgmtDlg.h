#pragma once
// The panel of the administrator trade window: the trade filter band, its buttons and the
// grid of every trade that passes the filter, new ones on top. Decisions are the trade model's;
// a double click opens the trade editor for an Admin. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "TradeMgmtModel.h"

class CTradeMgmtDlg : public CMgmtPanelOf<TradeMgmtModel>
{
public:
    static constexpr int IDD = 418;
    static constexpr int IDC_TRADE_ID = 1814;
    static constexpr int IDC_MARKS = 1489;

    explicit CTradeMgmtDlg(CWndFrm* owner);

    void OnFilter() override;

protected:
    BandValues RowClickValues(int row) const override;
    void OnRowDoubleClick(int row, int col) override;

private:
    static const BandField kFields[];
    static const BandButton kButtons[];
};
