#pragma once
// The "Basket define" dialog: lists the predefined-order groups and adds, renames and
// deletes them; each change is saved at once. Modal, through the prompt service; GUI thread.

#include "GridOwner.h"

#include <QDialog>

class CGridCtrl;

class CBasketDefineDlg : public QDialog, public controls::GridOwner
{
public:
    static constexpr int kTemplateId = 266;
    static constexpr int IDC_GRID = 1137;
    static constexpr int IDC_ADD = 1405;
    static constexpr int IDC_RENAME = 1046;
    static constexpr int IDC_DELETE = 1144;

    explicit CBasketDefineDlg(QWidget* parent);

    int Run();
    void Fill();
    void OnAdd();
    void OnRename();
    void OnDelete();

    long OnGridNotify(const st_GridNotify& notify) override;
    void OnGridCommand(int controlId, CGridCtrl* grid) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    // The group of the row last clicked; 0 for none.
    int m_groupId = 0;

private:
    void Remember(int row);

    CGridCtrl* m_grid = nullptr;
};
