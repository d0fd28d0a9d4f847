#pragma once
// "Manual Order Execution": the share count and price of an administrator's execution of a
// manual order, checked against the order's left shares before the dialog ends with OK. Runs
// modally through the prompt service. GUI thread; owns its controls and a copy of the order.

#include "ManualExecution.h"
#include "st_ManualOrder.h"

#include <QDialog>

class CManualExecDlg : public QDialog
{
public:
    static constexpr int IDD = 355;
    static constexpr int IDC_DESCRIPTION = 1693;
    static constexpr int IDC_SHARE = 1688;
    static constexpr int IDC_PRICE = 1031;

    CManualExecDlg(const st_ManualOrder& order, QWidget* parent = nullptr);

    // Reads the fields; a refused input shows its message and keeps the dialog open.
    void OnOK();
    // Whether OnOK took the fields.
    bool IsValid() const { return m_valid; }
    std::int32_t Shares() const { return m_execution.shares; }
    double Price() const { return m_execution.price; }
    const st_ManualOrder& Order() const { return m_order; }
    QWidget* Item(int id) const;

private:
    st_ManualOrder m_order;
    ManualExecution m_execution;
    bool m_valid = false;
};
