#include "frmBranch.h"

#include "CGridCtrl.h"
#include "CPaneSplitter.h"
#include "CWndMdiFrm.h"
#include "st_Branch.h"
#include "viewBranch.h"
#include "viewBranchlst.h"

namespace {

QPointer<frmBranch> g_open;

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

frmBranch::frmBranch() : MdiFormFrame(kClass) {}

viewBranch* frmBranch::Form() const
{
    return m_form;
}

viewBranchlst* frmBranch::List() const
{
    return m_list;
}

frmBranch* frmBranch::Get()
{
    return g_open;
}

QWidget* frmBranch::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmBranch;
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
    frame->m_form = form;
    frame->m_list = list;
    if (!frame->Create(iconId, splitter))
        return nullptr;
    g_open = frame;
    ForEachBranch([](const st_Branch& branch) { OnBranchChanged(branch); });
    list->Grid()->AutoSizeColumns();
    return frame->Frame();
}

void frmBranch::OnBranchChanged(const st_Branch& branch)
{
    if (g_open == nullptr || g_open->m_list == nullptr)
        return;
    g_open->m_list->List().OnBranchChanged(branch);
    g_open->m_form->TakeBranch(branch);
}

void frmBranch::OnPersonChanged(const st_Person& person)
{
    if (g_open != nullptr && g_open->m_list != nullptr)
        g_open->m_list->List().OnPersonChanged(person);
}

void frmBranch::OnAddressChanged(const st_Address& address)
{
    if (g_open != nullptr && g_open->m_list != nullptr)
        g_open->m_list->List().OnAddressChanged(address);
}
