#include "frmOnlineTrader.h"

#include "CGridCtrl.h"
#include "CWndMdiFrm.h"
#include "GridView.h"
#include "OnlineTraderRows.h"

namespace {

QPointer<frmOnlineTrader> g_open;

} // namespace

frmOnlineTrader::frmOnlineTrader() : MdiFormFrame(kClass) {}

frmOnlineTrader::~frmOnlineTrader() = default;

GridView* frmOnlineTrader::View() const
{
    return m_view;
}

frmOnlineTrader* frmOnlineTrader::Get()
{
    return g_open;
}

QWidget* frmOnlineTrader::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmOnlineTrader;
    auto* view = new GridView(OnlineTraderRows::kHeadings, OnlineTraderRows::kColumnCount);
    view->SetSizeHint(QSize(640, 300));
    frame->m_view = view;
    frame->m_sink = std::make_unique<GridRowSink>(view->Grid());
    view->SetPopup([frame](QPoint point) { frame->OnPopup(point); });
    if (!frame->Create(iconId, view))
        return nullptr;
    g_open = frame;
    frame->Frame()->setWindowTitle(QString::fromLatin1(kTitle));
    return frame->Frame();
}

void frmOnlineTrader::AddRow(int traderId, int logonTime, int version, std::uint32_t publicIp,
                             std::uint32_t internalIp)
{
    if (g_open == nullptr || g_open->m_view == nullptr)
        return;
    OnlineTraderRows::AddRow(*g_open->m_sink, traderId, logonTime, version, publicIp, internalIp);
    g_open->m_view->Grid()->AutoSizeColumns();
}

void frmOnlineTrader::OnRefresh()
{
    OnlineTraderRows::Refresh(*m_sink);
}

void frmOnlineTrader::OnPopup(QPoint globalPoint)
{
    auto exportCsv = [this] {
        if (m_view != nullptr)
            m_view->Grid()->ExportCsv();
    };
    m_menu.Popup({platform::MenuEntry::Command("Refresh", [this] { OnRefresh(); }),
                  platform::MenuEntry::Command("Export", exportCsv)},
                 globalPoint - QPoint(3, 3), m_view);
}
