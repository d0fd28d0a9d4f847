#include "frmAdmManualOrder.h"

#include "CWndMdiFrm.h"
#include "viewAdmManualOrder.h"

namespace {

QPointer<frmAdmManualOrder> g_open;

} // namespace

frmAdmManualOrder::frmAdmManualOrder() : MdiFormFrame(kClass) {}

frmAdmManualOrder* frmAdmManualOrder::Get()
{
    return g_open;
}

QWidget* frmAdmManualOrder::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmAdmManualOrder;
    auto* view = new viewAdmManualOrder;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    g_open = frame;
    return frame->Frame();
}
