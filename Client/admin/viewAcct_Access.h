#pragma once
// The access-rights editor's form view: one (trader, account) entry with its kind, flags and
// deals, the buttons that commit or delete it, and the list of stored entries with its
// filter. The editor model decides; the view routes and shows. GUI thread; owns its controls.

#include "AccessEditor.h"
#include "RecordEditorView.h"

class viewAcct_Access : public RecordEditorView
{
public:
    static constexpr int IDD = 176;
    static constexpr int IDC_CHOOSE_TRADER = 1142;
    static constexpr int IDC_CHOOSE_ACCOUNT = 1020;
    static constexpr int IDC_DELETE = 1144;

    viewAcct_Access();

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
    void OnSelChanged() override;

    AccessForm ReadForm() const;
    const AccessEditor& Editor() const { return m_editor; }

private:
    void OnTraderEdited();
    void OnAccountEdited();
    void WriteRow(int row, const st_AccAccess& entry);

    AccessEditor m_editor;
    // Set while the form writes the name boxes, so their change signals load nothing.
    bool m_writingNames = false;
};
