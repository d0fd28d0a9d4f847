#include "frmAdmFilter.h"

#include "CWndMdiFrm.h"
#include "viewAdmFilter.h"

namespace {

QPointer<frmAdmFilter> g_open;

} // namespace

frmAdmFilter::frmAdmFilter() : MdiFormFrame(kClass) {}

frmAdmFilter* frmAdmFilter::Get()
{
    return g_open;
}

QWidget* frmAdmFilter::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmAdmFilter;
    auto* view = new viewAdmFilter;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    g_open = frame;
    return frame->Frame();
}
