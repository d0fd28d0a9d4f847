#pragma once
// The branch window's form: one branch's code, name, status, note, contact person and
// address, with "New" and "Commit". The editor model keeps the working copy and decides; the
// form routes and shows. GUI thread; owns its controls.

#include "BranchEditor.h"

#include <QWidget>

class CAddressPanel;
class CPersonPanel;

class viewBranch : public QWidget
{
public:
    static constexpr int IDC_ID = 1111;
    static constexpr int IDC_CODE = 1110;
    static constexpr int IDC_NAME = 1113;
    static constexpr int IDC_STATUS = 1112;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int IDC_PERSON = 1081;
    static constexpr int IDC_ADDRESS = 1088;
    static constexpr int IDC_NEW = 1045;
    static constexpr int IDC_COMMIT = 1118;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 250;

    viewBranch();

    // Shows the working copy.
    void FillForm();
    void OnNew();
    void OnCommit();
    // The stored branch of that id, or a new one when none.
    void SelectBranch(std::int32_t branchId);
    // An announced branch: shown when the form shows it or a new branch.
    void TakeBranch(const st_Branch& branch);

    BranchForm ReadForm() const;
    QWidget* Item(int id) const;
    CPersonPanel* PersonPanel() const { return m_person; }
    CAddressPanel* AddressPanel() const { return m_address; }
    const BranchEditor& Editor() const { return m_editor; }

    QSize sizeHint() const override;

private:
    BranchEditor m_editor;
    CPersonPanel* m_person = nullptr;
    CAddressPanel* m_address = nullptr;
};
