#pragma once
// The panel of the administrator position window: the position filter band, its buttons and
// the grid of the positions that pass the filter. A double click opens the position editor
// for an Admin. Decisions are the position model's. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "PosMgmtModel.h"

struct st_Position;

class CPosMgmtDlg : public CMgmtPanel
{
public:
    static constexpr int IDD = 421;
    static constexpr int IDC_TYPE = 1315;
    static constexpr int IDC_BRANCH = 1035;
    static constexpr int IDC_SYMBOL = 1026;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_CLOSED = 1078;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_SORT = 1311;
    static constexpr int IDC_CLEAR = 1312;

    explicit CPosMgmtDlg(CWndFrm* owner);

    PosMgmtModel& GetModel() { return m_model; }

    void QueryFor(const char* trader, const char* account);
    void OnPositionChanged(const st_Position& position);
    void SetRow(const st_Position& position);
    void FillGrid();

    void OnRecordChanged(void* record) override;
    void OnFilter() override;
    bool OnCommand(int id) override;
    void OnRowsSorted() override;
    void OnClear();
    void OnSort();

protected:
    MgmtSettings& Settings() override { return m_model.Settings(); }
    std::vector<std::string> ColumnTitles() const override { return PosMgmtModel::Titles(); }
    void OnRowsCleared() override { m_model.ClearRows(); }
    void OnRowClick(int row, int col) override;
    void OnRowDoubleClick(int row, int col) override;

private:
    PosMgmtModel m_model;
};
