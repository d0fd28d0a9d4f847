/*
 * Opens the access-rights editor's frame: CreateFrame hands back the one held in g_open or builds
 * a new one around its view.
 */
#include "frmAcct_Access.h"

#include "CWndMdiFrm.h"
#include "viewAcct_Access.h"

namespace {

QPointer<frmAcct_Access> g_open;

} // namespace

frmAcct_Access::frmAcct_Access() : MdiFormFrame(kClass) {}

frmAcct_Access* frmAcct_Access::Get()
{
    return g_open;
}

QWidget* frmAcct_Access::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmAcct_Access;
    auto* view = new viewAcct_Access;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    // Set after Create has succeeded; the QPointer goes null when the frame is destroyed.
    g_open = frame;
    return frame->Frame();
}
