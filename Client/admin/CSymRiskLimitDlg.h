#pragma once
// The risk limits of one account: the account-wide limits and options, the symbols it may
// trade with their limits, and the routes it may use for each order class. Shows what the
// server stored, follows the risk channel while it lives, and sends the edited settings on
// "Update". The editor model decides; the dialog routes. GUI thread; owns its controls.

#include "RiskLimitsEditor.h"

#include <QWidget>

class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
struct st_Account;

class CSymRiskLimitDlg : public QWidget
{
public:
    static constexpr int IDD = 344;
    static constexpr int IDC_SYMBOLS = 1137;
    static constexpr int IDC_ROUTES = 1138;
    static constexpr int IDC_UPDATE = 1118;
    static constexpr int IDC_ADD_SYMBOL = 1405;
    static constexpr int IDC_ADD_ROUTE = 1406;
    static constexpr int IDC_REFRESH = 1048;
    static constexpr int IDC_STATUS = 1441;

    CSymRiskLimitDlg(std::int32_t accountId, QWidget* parent);
    ~CSymRiskLimitDlg() override;

    void OnInitDialog();
    void OnUpdate();
    void OnAddSymbol();
    void OnAddRoute();
    // The risk channel: part 0 limits, 1 symbol table, 2 route list.
    static int OnRiskChanged(int channel, void* context, void* data, int argument);

    std::int32_t AccountId() const { return m_editor.AccountId(); }
    CGridCtrl* SymbolGrid() const { return m_symbols; }
    CGridCtrl* RouteGrid() const { return m_routes; }
    // The form as typed, and the limits shown.
    RiskForm ReadForm() const;
    QWidget* Item(int id) const;

private:
    void ShowLimits(const st_AccRisk& risk);
    void ShowSymbols(const st_Account& account);
    void ShowRoutes(const st_Account& account);
    void Apply(const st_Account& account, int part);

    RiskLimitsEditor m_editor;
    CGridCtrl* m_symbols = nullptr;
    CGridCtrl* m_routes = nullptr;
    QLabel* m_status = nullptr;
};
