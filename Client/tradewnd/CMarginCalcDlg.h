#pragma once
// The risk window's margin calculator: the account's name, "Calculate" and the lines of the
// calculation (margincalc::Calculate), which runs once when the dialog opens and again at each
// "Calculate" for the same account. Runs modally through the prompt service. GUI thread.

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QListWidget;

class CMarginCalcDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 247;
    static constexpr int IDC_ACCOUNT = 1150;
    static constexpr int IDC_CALCULATE = 1056;
    static constexpr int IDC_LINES = 1059;
    static constexpr int IDC_QUIT = 1314;

    CMarginCalcDlg(QWidget* parent, std::int32_t accountId);

    int Run();
    // Refills the list; an account no longer in the store is told in a message box.
    void OnCalculate();

    QListWidget* Lines() const { return m_lines; }

private:
    std::int32_t m_accountId;
    QLineEdit* m_account;
    QListWidget* m_lines;
};
