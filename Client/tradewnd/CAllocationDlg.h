#pragma once
// The "Allocation" dialog: loads the trades of a master account, splits the selected ones
// over the sub-accounts by percent (TradeAllocation decides), commits the split to the order
// server, shows the chain of an allocation and cancels it. Runs modally through the prompt
// service. GUI thread; owns its grids.

#include "TradeAllocation.h"

#include <QDialog>

#include <string>

class CGridCtrl;
class QComboBox;
struct st_Trade;

class CAllocationDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 341;
    static constexpr int IDC_MASTER = 1638;
    static constexpr int IDC_LOAD = 1641;
    static constexpr int IDC_MASTER_GRID = 1634;
    static constexpr int IDC_SUB_GRID = 1635;
    static constexpr int IDC_RESULT_GRID = 1637;
    static constexpr int IDC_ADD = 1640;
    static constexpr int IDC_DEL = 1639;
    static constexpr int IDC_ALLOCATE = 1636;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int IDC_CHAIN = 1119;
    static constexpr int IDC_CANCEL_ALLOC = 1120;

    explicit CAllocationDlg(QWidget* parent = nullptr);
    ~CAllocationDlg() override;

    // The Trade > Allocation command: runs the dialog.
    static void RunCommand();
    int Run();

    void OnLoad();
    void OnAdd();
    void OnDel();
    void OnAllocate();
    void OnCommit();
    void OnChain();
    void OnCancelAllocation();

    QComboBox* GetMasterCombo() const { return m_combo; }
    CGridCtrl* GetMasterGrid() const { return m_master; }
    CGridCtrl* GetSubGrid() const { return m_subs; }
    CGridCtrl* GetResultGrid() const { return m_result; }
    const TradeAllocation& GetAllocation() const { return m_allocation; }

private:
    CGridCtrl* MakeGrid(int id, int x, int y, int width, int height);
    static void ResetTradeGrid(CGridCtrl& grid);
    static void AddTradeRow(CGridCtrl& grid, const st_Trade& trade);
    // Rewrites the "Stat" cell of the master row of the trade.
    void UpdateMasterStat(const st_Trade& trade);

    QComboBox* m_combo;
    CGridCtrl* m_master;
    CGridCtrl* m_subs;
    CGridCtrl* m_result;
    TradeAllocation m_allocation;
};
