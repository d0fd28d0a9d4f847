#pragma once
// The account editor's form view: the account list with its filter, one account's form with
// its holder, addresses and permissions, and the buttons that commit it, change its equity
// and open its risk limits. The editor model decides; the view routes and shows. GUI thread;
// owns its controls.

#include "AccountEditor.h"
#include "CPermissionGrid.h"
#include "RecordEditorView.h"

class viewAccInfo : public RecordEditorViewOf<AccountEditor>
{
public:
    static constexpr int IDD = 173;
    static constexpr int IDC_EQUITY = 1205;
    static constexpr int IDC_RISK = 1647;
    static constexpr const char* kNoAccountForRisk =
        "Risk Control: no account is shown. Pick one in the list first.";
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;

    viewAccInfo();

    void OnInitialUpdate();

    // The order session's hooks, through the open frame's view.
    static void OnAccountChanged(const st_Account& account, std::uint32_t mask);
    static void OnAccBalanceChanged(const st_AccBalance& balance);

    void ShowAccountByName(const char* name);
    void FillForm() override;
    void SetRow(const st_Account& account, std::uint32_t mask);
    void OnFilter();
    void FillList();
    void OnSave();
    void OnEquity();
    void OnRiskControl();

    AccountForm ReadForm() const;

    // The account permission table, ended by a 0 bit.
    static const PermissionItem kAccountPermissions[];
};
