#pragma once
// The branch window's editor: one branch's code, name, status, note, contact person and
// address, with "New" and "Commit", over the list of every branch that is not deleted, which
// follows the order server's branch, person and address records; selecting a row shows that
// branch in the form. The list stands in a pane of its own under the form. The editor model
// keeps the working copy and decides, the list model writes the rows; the view routes and
// shows. GUI thread; owns its controls.

#include "BranchEditor.h"
#include "RecordEditorView.h"

#include <QPointer>

#include <memory>

class viewBranch : public RecordEditorViewOf<BranchEditor>
{
public:
    static constexpr int IDC_ID = 1111;
    static constexpr int IDC_CODE = 1110;
    static constexpr int IDC_NAME = 1113;
    static constexpr int IDC_STATUS = 1112;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 250;
    static constexpr int kListHeight = 100;

    viewBranch();
    ~viewBranch() override;

    // The list's pane, for the frame to place under the form.
    QWidget* ListPane() const { return m_listPane; }
    BranchList& List() { return *m_list; }

    // Every stored branch into the list, and to the form when it takes it; then the columns
    // sized.
    void FillList();
    void FillForm() override;
    void OnCommit();
    // An announced branch: its row follows it; shown when the form shows it or a new branch.
    void TakeBranch(const st_Branch& branch);

    BranchForm ReadForm() const;

private:
    QPointer<QWidget> m_listPane;
    std::unique_ptr<BranchList> m_list;
};
