#pragma once
// The panel of the administrator trade window: the trade filter band, its buttons and the
// grid of every trade that passes the filter, new ones on top. Decisions are the trade model's;
// a double click opens the trade editor for an Admin. GUI thread; a child of its window.

#include "CMgmtPanel.h"
#include "TradeMgmtModel.h"

struct st_Trade;

class CTradeMgmtDlg : public CMgmtPanel
{
public:
    static constexpr int IDD = 418;
    static constexpr int IDC_ORDER_ID = 1495;
    static constexpr int IDC_TRADE_ID = 1814;
    static constexpr int IDC_STATUS = 1034;
    static constexpr int IDC_BRANCH = 1035;
    static constexpr int IDC_SYMBOL = 1026;
    static constexpr int IDC_ROUTE = 1309;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_TOKEN = 1313;
    static constexpr int IDC_CATEGORY = 1337;
    static constexpr int IDC_MARKS = 1489;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_CLEAR = 1312;
    static constexpr int IDC_SORT = 1311;
    static constexpr int IDC_FIT = 1369;
    static constexpr int IDC_TOTALS = 1370;

    explicit CTradeMgmtDlg(CWndFrm* owner);

    TradeMgmtModel& GetModel() { return m_model; }

    // "Clr", the names into the band, then "Filter".
    void QueryFor(const char* trader, const char* account);
    void OnTradeChanged(const st_Trade& trade);
    void SetRow(const st_Trade& trade, std::uint32_t mask);
    void FillGrid();

    void OnRecordChanged(void* record) override;
    void OnFilter() override;
    bool OnCommand(int id) override;
    void OnRowsSorted() override;
    void OnClear();
    void OnSort();
    void ShowTotals();

protected:
    MgmtSettings& Settings() override { return m_model.Settings(); }
    std::vector<std::string> ColumnTitles() const override;
    void OnRowsCleared() override { m_model.ClearRows(); }
    void OnRowClick(int row, int col) override;
    void OnRowDoubleClick(int row, int col) override;

private:
    TradeMgmtModel m_model;
};
