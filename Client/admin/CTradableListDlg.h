#pragma once
// "Tradable/Untradable List": shows and edits one of the server's two symbol lists (0 the
// untradeable list, 1 the tradeable list). The grid starts empty; "Refresh" asks for the list
// and its entries come back through the administration hooks while the dialog's modal loop
// runs. One at most: the open dialog is what GetOpen names. GUI thread; owns its controls.

#include "SingleModal.h"

#include <QDialog>

#include <string>

class CGridCtrl;

class CTradableListDlg : public QDialog
{
public:
    // The shell's Admin > Symbol Control command.
    static constexpr int ID_SYMBOL_CONTROL = 32877;

    // Control ids, also the widgets' object names.
    static constexpr int IDC_SYMBOL = 1001;
    static constexpr int IDC_LIST = 1002;
    static constexpr int IDC_GRID = 1003;
    static constexpr int IDC_REFRESH = 1004;
    static constexpr int IDC_FIND = 1005;
    static constexpr int IDC_SORT = 1006;
    static constexpr int IDC_ADD = 1007;
    static constexpr int IDC_REMOVE = 1008;
    static constexpr int IDC_REMOVE_ALL = 1009;
    static constexpr int IDC_QUIT = 1010;
    // One "Remove" takes at most this many selected rows.
    static constexpr int kMaxRemove = 201;

    explicit CTradableListDlg(QWidget* parent = nullptr);

    // The menu command's handler: nothing while one is open, else a new one, modally.
    static void RunCommand() { SingleModal<CTradableListDlg>::RunCommand(); }
    // The open dialog, or null.
    static CTradableListDlg* GetOpen() { return SingleModal<CTradableListDlg>::GetOpen(); }

    // The number at the start of the list box's text; -1 when there is none.
    int GetListNumber() const;
    void OnRefresh();
    void OnFind();
    void OnSort();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    // A symbol of list number list arrived: a row when the dialog shows that list.
    void OnListEntry(int list, const char* symbol);

    CGridCtrl* Grid() const { return m_grid; }
    QWidget* Item(int id) const;

private:
    void AppendRow(const std::string& symbol);

    CGridCtrl* m_grid = nullptr;
    bool m_ascending = false;
};
