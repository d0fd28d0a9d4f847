#include "frmDealEdit.h"

#include "CWndMdiFrm.h"
#include "viewDeal.h"

frmDealEdit::frmDealEdit() : MdiFormFrame(kClass) {}

QWidget* frmDealEdit::CreateFrame(int iconId)
{
    auto* frame = new frmDealEdit;
    auto* view = new viewDeal;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    return frame->Frame();
}
