#pragma once
// "Configure Global Default Order": the default shares, route, all-or-none choice, time in
// force and account of new orders per market, for every montage (global mode) or for one
// montage (local mode, by its window id). Apply saves the shown market's options and keeps
// the dialog open; Quit closes it. Built on the stack; GUI thread.

#include "st_DefOrdOpt.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CDefOrderDlg : public QDialog
{
public:
    static constexpr int IDC_MARKET = 1631;
    static constexpr int IDC_SCOPE = 1633;
    static constexpr int IDC_SHARES = 1248;
    static constexpr int IDC_ROUTE = 1249;
    static constexpr int IDC_AON = 1034;
    static constexpr int IDC_TIF = 1035;
    static constexpr int IDC_ACCOUNT = 1036;
    static constexpr int IDC_USE_GLOBAL = 1255;
    static constexpr const char* kTifRefusal =
        "Time In Force: DAY, DAY+, GTC, IOC, At Open, At Close, or minutes as 5Min";

    explicit CDefOrderDlg(QWidget* parent = nullptr);

    // Set before Run: global mode, or local mode for a montage's window id.
    void SetGlobal() { m_global = true; }
    void SetWindowId(int windowId);
    // The market shown first ('Q' unless set).
    void SetMarket(char market) { m_market = market; }
    // The montage's default-order flags; bit st_DefOrdOpt::kUseGlobal is the "Use Global
    // Default" box, taken back by Apply.
    void SetFlags(int flags) { m_flags = flags; }
    int GetFlags() const { return m_flags; }
    char GetMarket() const { return m_market; }

    // Runs the dialog through the prompt service: IDOK when Apply was pressed.
    int Run();

    // The market entry changed: its saved options are shown.
    void OnMarketChange();
    // Apply: saves the shown options for the market; nothing without a market.
    void accept() override;

    // The handler of the order templates command: global mode over flags.
    static int RunGlobal(int& flags);

private:
    void Start();
    std::string Key() const;

    bool m_global = false;
    int m_windowId = -1;
    char m_market = 'Q';
    int m_flags = 0;
    bool m_applied = false;
    QComboBox* m_marketBox;
    QLabel* m_scope;
    QLineEdit* m_shares;
    QComboBox* m_route;
    QComboBox* m_aon;
    QComboBox* m_tif;
    QComboBox* m_account;
    QCheckBox* m_useGlobal;
};
