#pragma once
// The panel of the administrator order window: the order filter band, its buttons, and the
// grid of every order that passes the filter, new ones on top. Decisions are the order model's;
// the panel reads its controls into it and acts on the grid's focus and selection. GUI thread;
// a child of its window, owning its controls.

#include "CMgmtPanel.h"
#include "OrderMgmtModel.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
struct st_Order;

class COrderMgmtDlg : public CMgmtPanel
{
public:
    static constexpr int IDD = 416;
    // The filter band.
    static constexpr int IDC_ORDER_ID = 1495;
    static constexpr int IDC_TIF = 1819;
    static constexpr int IDC_STATUS = 1034;
    static constexpr int IDC_BRANCH = 1035;
    static constexpr int IDC_SYMBOL = 1026;
    static constexpr int IDC_ROUTE = 1309;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_TOKEN = 1313;
    static constexpr int IDC_CATEGORY = 1337;
    // Buttons.
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_CLEAR = 1312;
    static constexpr int IDC_SORT = 1311;
    static constexpr int IDC_FIT = 1369;
    static constexpr int IDC_TOTALS = 1370;
    static constexpr int IDC_CANCEL = 1169;
    static constexpr int IDC_CANCEL_ALL = 1308;
    static constexpr int IDC_CLOSE = 1207;
    static constexpr int IDC_CLOSE_ALL = 1208;
    // Menu command.
    static constexpr int ID_ADD_FILL = 33119;

    explicit COrderMgmtDlg(CWndFrm* owner);

    OrderMgmtModel& GetModel() { return m_model; }

    // The filter band emptied when reset, the trader and account names put in, then "Filter".
    void QueryFor(const char* trader, const char* account, int reset);
    // The order channel's listener: the order's row with every field.
    void OnOrderChanged(const st_Order& order);
    // The order's row up to date under mask (see OrderMgmtModel::SetRow).
    void SetRow(const st_Order& order, std::uint32_t mask);
    // The grid rebuilt from the order store by the filter, columns sized to their contents.
    void FillGrid();

    void OnRecordChanged(void* record) override;
    void OnFilter() override;
    bool OnCommand(int id) override;
    void OnRowsSorted() override;

    void OnClear();
    // "Sort": by the focus cell's column, the other way than the last sort of any order panel.
    void OnSort();
    void ShowTotals();
    void OnCancel();
    void OnCancelAll();
    void OnCloseOrder();
    void OnCloseAll();
    void OnAddFill();

protected:
    MgmtSettings& Settings() override { return m_model.Settings(); }
    std::vector<std::string> ColumnTitles() const override;
    bool HasRowCap() const override { return true; }
    void OnRowsCleared() override { m_model.ClearRows(); }
    void OnRowClick(int row, int col) override;
    std::vector<std::pair<int, const char*>> MenuItems() const override;

private:
    void BuildBand();
    void OnInitDialog();
    OrderFilterInput ReadBand() const;

    OrderMgmtModel m_model;
};
