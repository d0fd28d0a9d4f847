#pragma once
// The panel of the administrator ticket window: the ticket filter band, its buttons and the
// grid of the tickets that pass the filter, new ones at the bottom. "Refresh" asks the order
// server for the branch's tickets; "CreateUpload" is shown and does nothing. Decisions are the
// ticket model's. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "TicketMgmtModel.h"

class CTicketMgmtDlg : public CMgmtPanelOf<TicketMgmtModel>
{
public:
    static constexpr int IDD = 423;
    static constexpr int IDC_COUNT = IDC_TOTALS;
    static constexpr int IDC_REFRESH = 1048;
    static constexpr int IDC_UPLOAD = 1231;

    explicit CTicketMgmtDlg(CWndFrm* owner);

    void OnRefresh();

    void OnFilter() override;
    bool OnCommand(int id) override;

private:
    static const BandField kFields[];
    static const BandButton kButtons[];
};
