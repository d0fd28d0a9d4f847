#pragma once
// The commission deal editor's form view: the deal id and parent boxes, the twelve parameters
// (own and editable, or inherited and read-only), the path grid and the buttons that commit,
// delete and export. The editor model decides; the view routes and shows. Every open view is
// on one process-wide list that the order session's deal notifications walk. GUI thread; owns
// its controls.

#include "ContextMenu.h"
#include "DealEditor.h"
#include "GridOwner.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class CDealPathGrid;
class CResizeLayout;
class QCheckBox;
class QComboBox;

class viewDeal : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDD = 177;
    static constexpr int IDC_PATHS = 1137;
    static constexpr int IDC_DEAL_ID = 1035;
    static constexpr int IDC_NAME = 1224;
    static constexpr int IDC_BRANCH = 1036;
    static constexpr int IDC_DEFAULT = 1034;
    static constexpr int IDC_MULTIPLE_BASE = 1078;
    static constexpr int IDC_SYMBOL_FEE = 1665;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int IDC_DELETE = 1407;
    static constexpr int IDC_EXPORT = 1713;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int ID_DELETE_PATH = 32892;
    static constexpr int ID_EXPORT_PATHS = 32893;
    static constexpr int ID_NEW_PATH = 32894;
    static constexpr int ID_PRINT_PATHS = 32895;

    viewDeal();
    ~viewDeal() override;

    void OnInitialUpdate();
    // The order session's notification, for every open editor.
    static void NotifyAll(const st_Deal* deal);
    static int OpenCount();
    void OnDealChanged(const st_Deal* deal);

    void FillForm(bool combosOnly = false);
    void ShowInherited();
    void FillPaths();
    void OnCheck(int n);
    void OnIdSelected(int index);
    void OnIdKillFocus();
    void OnDefaultSelected(int index);
    void OnSave();
    void OnDelete();
    void ExportDeals();
    // A command of the path grid's pop-up menu, over the row last right-clicked.
    void OnPathCommand(int id);
    void SetClickedRow(int row) { m_clickedRow = row; }

    // Around a cut or delete of many path cells.
    void BeginBulkEdit();
    void EndBulkEdit();

    long OnGridNotify(const st_GridNotify& notify) override;

    DealForm ReadForm() const;
    QWidget* Item(int id) const;
    CDealPathGrid* Grid() const { return m_grid; }
    const DealEditor& Editor() const { return m_editor; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the deal may change to next: true unless path edits not yet committed would be
    // lost and the user keeps them.
    bool MayDropPathEdits(std::int32_t next);
    // The deal the id box names becomes the working deal; true when it changed.
    bool TakeIdBox();
    void WriteRow(int row, const DealPathRow& cells);
    void OnEndEditPath(int row, int col);
    long OnBeginEditPath(int row, int col);
    void NewPath();
    void DeletePath();

    DealEditor m_editor;
    CDealPathGrid* m_grid = nullptr;
    int m_clickedRow = -1;
    // A question of MayDropPathEdits is open: the focus it takes is no loss of the id box's.
    bool m_asking = false;
    std::unique_ptr<CResizeLayout> m_layout;
    platform::ContextMenu m_menu{this};
};
