#pragma once
// The administrator's branch window: a splitter of two rows, the branch editor's form over its
// list. One at most, registered by class name so Admin > Branches opens it; the order
// session's branch, person and address records reach it through its static notifications.
// GUI thread; lives as a child of its MDI frame.

#include "AdminFrame.h"

struct st_Address;
struct st_Branch;
struct st_Person;
class viewBranch;

class frmBranch : public AdminFrame<frmBranch>
{
public:
    static constexpr const char* kClass = "frmBranch";
    static constexpr int kIconId = 130;
    static constexpr const char* kTitle = "Branches";

    // The list row follows the branch; the form takes it when it shows it or a new branch.
    static void OnBranchChanged(const st_Branch& branch);
    static void OnPersonChanged(const st_Person& person);
    static void OnAddressChanged(const st_Address& address);

    viewBranch* Form() const;
    // The open frame's editor, or null.
    static viewBranch* OpenView();

private:
    friend AdminFrame;
    QWidget* MakeView();
    void OnOpened();

    QPointer<viewBranch> m_form;
};
