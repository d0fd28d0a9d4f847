#pragma once
// The account editor's form view: the account list with its filter, one account's form with
// its holder, addresses and permissions, and the buttons that commit it, change its equity
// and open its risk limits. The editor model decides; the view routes and shows. GUI thread;
// owns its controls.

#include "AccountEditor.h"
#include "CPermissionGrid.h"
#include "ContextMenu.h"
#include "GridOwner.h"

#include <QWidget>

#include <memory>

class CAddressPanel;
class CGridCtrl;
class CPersonPanel;
class CResizeLayout;
class QComboBox;
class QLineEdit;
class QPushButton;

class viewAccInfo : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDD = 173;
    static constexpr int IDC_LIST = 1137;
    static constexpr int IDC_PERMISSIONS = 1672;
    static constexpr int IDC_PERSON = 1081;
    static constexpr int IDC_ADDRESS1 = 1088;
    static constexpr int IDC_ADDRESS2 = 1087;
    static constexpr int IDC_EQUITY = 1205;
    static constexpr int IDC_CLEAR = 1045;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int IDC_RISK = 1647;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;

    viewAccInfo();
    ~viewAccInfo() override;

    void OnInitialUpdate();

    // The order session's hooks, through the open frame's view.
    static void OnAccountChanged(const st_Account& account, std::uint32_t mask);
    static void OnAccBalanceChanged(const st_AccBalance& balance);

    void ShowAccountByName(const char* name);
    void FillForm();
    void SetRow(const st_Account& account, std::uint32_t mask);
    void OnFilter();
    void FillList();
    void OnSelChanged();
    void OnClear();
    void OnSave();
    void OnEquity();
    void OnRiskControl();
    // The pop-up menu at the global point; returns the command chosen (0 none).
    void OnGridRClick(QPoint globalPoint);

    long OnGridNotify(const st_GridNotify& notify) override;

    AccountForm ReadForm() const;
    QWidget* Item(int id) const;
    CGridCtrl* Grid() const { return m_grid; }
    CPermissionGrid* Permissions() const { return m_permissions; }
    CPersonPanel* PersonPanel() const { return m_person; }
    CAddressPanel* AddressPanel(int n) const { return n == 1 ? m_address1 : m_address2; }
    const AccountEditor& Editor() const { return m_editor; }
    // The texts of a list row, as the export writes them.
    std::array<std::string, AccountEditor::kColumnCount> RowTexts(int row) const;

    // The account permission table, ended by a 0 bit.
    static const PermissionItem kAccountPermissions[];

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int FindRow(std::int32_t accountId) const;
    void WriteRow(int row, const st_Account& account, std::uint32_t mask);
    AccountEditor::Parts ReadParts() const;

    AccountEditor m_editor;
    CGridCtrl* m_grid = nullptr;
    CPermissionGrid* m_permissions = nullptr;
    CPersonPanel* m_person = nullptr;
    CAddressPanel* m_address1 = nullptr;
    CAddressPanel* m_address2 = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
    platform::ContextMenu m_menu{this};
};
