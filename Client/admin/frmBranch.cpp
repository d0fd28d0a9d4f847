/*
 * Builds the branch window, a form stacked over its list, and passes changed records on to it. The
 * static notifications find the window through OpenView and drop the record when none is open.
 * MakeView only lays the panes out; OnOpened fills the list.
 */
#include "frmBranch.h"

#include "CPaneSplitter.h"
#include "viewBranch.h"

namespace {

// The frame opens fitted to the form with the list's first rows below it.
class BranchSplitter : public CPaneSplitter
{
public:
    QSize sizeHint() const override
    {
        return {viewBranch::kWidth + 200, viewBranch::kHeight + viewBranch::kListHeight};
    }
};

} // namespace

viewBranch* frmBranch::Form() const
{
    return m_form;
}

viewBranch* frmBranch::OpenView()
{
    frmBranch* open = Get();
    // m_form is a QPointer, so a form already destroyed gives null here too.
    return open != nullptr ? open->m_form.data() : nullptr;
}

QWidget* frmBranch::MakeView()
{
    auto* splitter = new BranchSplitter;
    splitter->Root().orientation = CPaneNode::kStacked;
    auto* form = new viewBranch;
    // The form supplies the list pane, so it is made first; both then become children of the
    // splitter, which deletes them with itself.
    QWidget* list = form->ListPane();
    form->setParent(splitter);
    list->setParent(splitter);
    // The form's row keeps the form's height; the list takes what is left.
    splitter->AddPane(form, 0)->share = viewBranch::kHeight;
    splitter->AddPane(list, 2)->share = viewBranch::kListHeight;
    // The hint's height is the sum of the two shares above.
    splitter->resize(splitter->sizeHint());
    m_form = form;
    return splitter;
}

void frmBranch::OnOpened()
{
    m_form->FillList();
}

void frmBranch::OnBranchChanged(const st_Branch& branch)
{
    // A branch goes to the view itself, while persons and addresses go straight to its list.
    if (viewBranch* view = OpenView())
        view->TakeBranch(branch);
}

void frmBranch::OnPersonChanged(const st_Person& person)
{
    if (viewBranch* view = OpenView())
        view->List().OnPersonChanged(person);
}

void frmBranch::OnAddressChanged(const st_Address& address)
{
    if (viewBranch* view = OpenView())
        view->List().OnAddressChanged(address);
}
