#pragma once
// The access-rights editor's form view: one (trader, account) entry with its kind, flags and
// deals, the buttons that commit or delete it, and the list of stored entries with its
// filter. The editor model decides; the view routes and shows. GUI thread; owns its controls.

#include "AccessEditor.h"
#include "ContextMenu.h"
#include "GridOwner.h"

#include <QWidget>

#include <memory>

class CGridCtrl;
class CResizeLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;

class viewAcct_Access : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDD = 176;
    static constexpr int IDC_LIST = 1137;
    static constexpr int IDC_CHOOSE_TRADER = 1142;
    static constexpr int IDC_CHOOSE_ACCOUNT = 1020;
    static constexpr int IDC_CLEAR = 1045;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_DELETE = 1144;
    static constexpr int IDC_COMMIT = 1118;

    viewAcct_Access();
    ~viewAcct_Access() override;

    void OnInitialUpdate();

    // The order session's hook, through the open frame's view (2 stored, 3 removed).
    static void OnAccessChanged(const st_AccAccess& entry, int action);
    // The store was refilled: the open view lists what passes its filter. 1 when one is open.
    static int RefillOpenView();

    // Puts the names into their boxes (which loads the pair's entry) and runs "Filter".
    void ShowEntries(const char* traderName, const char* accountName);
    void FillForm(bool names);
    void FillGrid();
    void SetRow(const st_AccAccess& entry, int action);
    void OnFilter();
    void OnClear();
    void OnCommit();
    void OnDelete();
    void OnChooseTrader();
    void OnChooseAccount();
    void OnSelChanged();
    void OnGridRClick(QPoint globalPoint);

    long OnGridNotify(const st_GridNotify& notify) override;

    AccessForm ReadForm() const;
    QWidget* Item(int id) const;
    CGridCtrl* Grid() const { return m_grid; }
    const AccessEditor& Editor() const { return m_editor; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTraderEdited();
    void OnAccountEdited();
    int FindRow(std::int32_t traderId, std::int32_t accountId) const;
    void WriteRow(int row, const st_AccAccess& entry);

    AccessEditor m_editor;
    // Set while the form writes the name boxes, so their change signals load nothing.
    bool m_writingNames = false;
    CGridCtrl* m_grid = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
    platform::ContextMenu m_menu{this};
};
