#pragma once
// The panel of the administrator ticket window: the ticket filter band, its buttons and the
// grid of the tickets that pass the filter, new ones at the bottom. "Refresh" asks the order
// server for the branch's tickets; "CreateUpload" is shown and does nothing. Decisions are the
// ticket model's. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "TicketMgmtModel.h"

struct st_Ticket;

class CTicketMgmtDlg : public CMgmtPanel
{
public:
    static constexpr int IDD = 423;
    static constexpr int IDC_STATUS = 1034;
    static constexpr int IDC_BRANCH = 1035;
    static constexpr int IDC_SYMBOL = 1026;
    static constexpr int IDC_ROUTE = 1309;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_CATEGORY = 1337;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_CLEAR = 1312;
    static constexpr int IDC_SORT = 1311;
    static constexpr int IDC_FIT = 1369;
    static constexpr int IDC_COUNT = 1370;
    static constexpr int IDC_REFRESH = 1048;
    static constexpr int IDC_UPLOAD = 1231;

    explicit CTicketMgmtDlg(CWndFrm* owner);

    TicketMgmtModel& GetModel() { return m_model; }

    void OnTicketChanged(const st_Ticket& ticket);
    void SetRow(const st_Ticket& ticket, std::uint32_t mask);
    void FillGrid();
    void OnRefresh();

    void OnRecordChanged(void* record) override;
    void OnFilter() override;
    bool OnCommand(int id) override;
    void OnRowsSorted() override;
    void OnClear();
    void OnSort();
    void ShowTotals();

protected:
    MgmtSettings& Settings() override { return m_model.Settings(); }
    std::vector<std::string> ColumnTitles() const override { return TicketMgmtModel::Titles(); }
    void OnRowsCleared() override { m_model.ClearRows(); }

private:
    TicketMgmtModel m_model;
};
