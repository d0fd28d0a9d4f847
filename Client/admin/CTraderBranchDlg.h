#pragma once
// "Branch List for Trader": the extra branches a trader may work for, one branch code a line.
// Opening asks the order server for the trader's list and the answer fills the lines; OK
// checks the codes and sends the list. Runs modally through the prompt service. GUI thread;
// owns its controls.

#include <QDialog>

#include <cstdint>

class CTraderBranchDlg : public QDialog
{
public:
    static constexpr int IDD = 358;
    static constexpr int IDC_BRANCHES = 1701;
    static constexpr int IDC_TRADER = 1702;

    explicit CTraderBranchDlg(std::int32_t traderId, QWidget* parent = nullptr);
    ~CTraderBranchDlg() override;

    int Run();
    // Checks every line up to the first empty one, sends the list and closes; an unknown
    // branch code keeps the dialog open with its message.
    void OnOK();
    QWidget* Item(int id) const;

    // EvAccRisk: part 3 of the dialog's trader fills the lines.
    static int OnBranchList(int channel, void* context, void* data, int argument);

private:
    std::int32_t m_traderId;
};
