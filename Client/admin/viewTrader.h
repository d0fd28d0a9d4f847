#pragma once
// The trader editor's form view: the trader list with its filter, one trader's form with its
// person, addresses, permission and feed flags and expiry date, and the buttons that commit
// it and edit its extra branches. The editor model decides; the view routes and shows. GUI
// thread; owns its controls.

#include "CPermissionGrid.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "TraderEditor.h"

#include <QWidget>

#include <memory>

class CAddressPanel;
class CGridCtrl;
class CPersonPanel;
class CResizeLayout;

class viewTrader : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_LIST = 1137;
    static constexpr int IDC_PERMISSIONS = 1672;
    static constexpr int IDC_PERSON = 1081;
    static constexpr int IDC_ADDRESS1 = 1088;
    static constexpr int IDC_ADDRESS2 = 1087;
    static constexpr int IDC_CLEAR = 1045;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int IDC_EXTRA_BRANCHES = 1700;
    // The first server version that carries traders as 1105 with their expiry date.
    static constexpr int kExpireVersion = 550;

    viewTrader();
    ~viewTrader() override;

    void OnInitialUpdate();

    // The order session's hook, through the open frame's view.
    static void OnTraderChanged(const st_Trader& trader);

    void ShowTraderByName(const char* name);
    void FillForm();
    void SetRow(const st_Trader& trader, std::uint32_t mask);
    void OnFilter();
    void OnSelChanged();
    void OnClear();
    void OnSave();
    void OnExtraBranches();
    void OnGridRClick(QPoint globalPoint);

    long OnGridNotify(const st_GridNotify& notify) override;

    TraderForm ReadForm() const;
    TraderEditor::Words ReadWords() const;
    QWidget* Item(int id) const;
    CGridCtrl* Grid() const { return m_grid; }
    CPermissionGrid* Permissions() const { return m_permissions; }
    CPersonPanel* PersonPanel() const { return m_person; }
    CAddressPanel* AddressPanel(int n) const { return n == 1 ? m_address1 : m_address2; }
    const TraderEditor& Editor() const { return m_editor; }
    std::array<std::string, TraderEditor::kColumnCount> RowTexts(int row) const;

    // The trader permission table over the flag word and the three rights words, ended by a
    // 0 bit.
    static const PermissionItem kTraderPermissions[];

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int FindRow(std::int32_t traderId) const;
    void WriteRow(int row, const st_Trader& trader, std::uint32_t mask);
    TraderEditor::Parts ReadParts() const;

    TraderEditor m_editor;
    CGridCtrl* m_grid = nullptr;
    CPermissionGrid* m_permissions = nullptr;
    CPersonPanel* m_person = nullptr;
    CAddressPanel* m_address1 = nullptr;
    CAddressPanel* m_address2 = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
    platform::ContextMenu m_menu{this};
};
