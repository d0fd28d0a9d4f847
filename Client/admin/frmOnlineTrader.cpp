#include "frmOnlineTrader.h"

#include "CGridCtrl.h"
#include "GridView.h"
#include "OnlineTraderRows.h"

frmOnlineTrader::frmOnlineTrader() = default;

frmOnlineTrader::~frmOnlineTrader() = default;

GridView* frmOnlineTrader::View() const
{
    return m_view;
}

QWidget* frmOnlineTrader::MakeView()
{
    auto* view = new GridView(OnlineTraderRows::kHeadings, OnlineTraderRows::kColumnCount);
    view->SetSizeHint(QSize(640, 300));
    m_view = view;
    m_sink = std::make_unique<GridRowSink>(view->Grid());
    view->SetPopup([this](QPoint point) { OnPopup(point); });
    return view;
}

void frmOnlineTrader::OnOpened()
{
    Frame()->setWindowTitle(QString::fromLatin1(kTitle));
}

void frmOnlineTrader::AddRow(int traderId, int logonTime, int version, std::uint32_t publicIp,
                             std::uint32_t internalIp)
{
    frmOnlineTrader* open = Get();
    if (open == nullptr || open->m_view == nullptr)
        return;
    OnlineTraderRows::AddRow(*open->m_sink, traderId, logonTime, version, publicIp, internalIp);
    open->m_view->Grid()->AutoSizeColumns();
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
