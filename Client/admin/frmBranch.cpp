#include "frmBranch.h"

#include "CGridCtrl.h"
#include "CPaneSplitter.h"
#include "st_Branch.h"
#include "viewBranch.h"
#include "viewBranchlst.h"

namespace {

constexpr int kListHeight = 100;

// The frame opens fitted to the form with the list's first rows below it.
class BranchSplitter : public CPaneSplitter
{
public:
    QSize sizeHint() const override
    {
        return {viewBranch::kWidth + 200, viewBranch::kHeight + kListHeight};
    }
};

} // namespace

viewBranch* frmBranch::Form() const
{
    return m_form;
}

viewBranchlst* frmBranch::List() const
{
    return m_list;
}

QWidget* frmBranch::MakeView()
{
    auto* splitter = new BranchSplitter;
    splitter->Root().orientation = CPaneNode::kStacked;
    auto* form = new viewBranch;
    auto* list = new viewBranchlst(form);
    form->setParent(splitter);
    list->setParent(splitter);
    // The form's row keeps the form's height; the list takes what is left.
    splitter->AddPane(form, 0)->share = viewBranch::kHeight;
    splitter->AddPane(list, 2)->share = kListHeight;
    splitter->resize(splitter->sizeHint());
    m_form = form;
    m_list = list;
    return splitter;
}

void frmBranch::OnOpened()
{
    ForEachBranch([](const st_Branch& branch) { OnBranchChanged(branch); });
    m_list->Grid()->AutoSizeColumns();
}

void frmBranch::OnBranchChanged(const st_Branch& branch)
{
    frmBranch* open = Get();
    if (open == nullptr || open->m_list == nullptr)
        return;
    open->m_list->List().OnBranchChanged(branch);
    open->m_form->TakeBranch(branch);
}

void frmBranch::OnPersonChanged(const st_Person& person)
{
    frmBranch* open = Get();
    if (open != nullptr && open->m_list != nullptr)
        open->m_list->List().OnPersonChanged(person);
}

void frmBranch::OnAddressChanged(const st_Address& address)
{
    frmBranch* open = Get();
    if (open != nullptr && open->m_list != nullptr)
        open->m_list->List().OnAddressChanged(address);
}
