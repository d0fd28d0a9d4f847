/*
 * Shows the traders who are logged on. OnRefresh asks for the list through OnlineTraderRows, and
 * the entries come back one by one through the static AddRow, which looks up the open frame
 * itself.
 */
#include "frmOnlineTrader.h"

#include "CGridCtrl.h"
#include "GridView.h"
#include "OnlineTraderRows.h"

QWidget* frmOnlineTrader::MakeView()
{
    return MakeGrid(OnlineTraderRows::kHeadings, OnlineTraderRows::kColumnCount, QSize(640, 300));
}

void frmOnlineTrader::AddRow(int traderId, int logonTime, int version, std::uint32_t publicIp,
                             std::uint32_t internalIp)
{
    // An entry that arrives after the window has closed is dropped.
    frmOnlineTrader* open = Get();
    if (open == nullptr || open->m_view == nullptr)
        return;
    OnlineTraderRows::AddRow(*open->m_sink, traderId, logonTime, version, publicIp, internalIp);
    // Refitted after each entry, since a new row may hold wider text.
    open->m_view->Grid()->AutoSizeColumns();
}

void frmOnlineTrader::OnRefresh()
{
    OnlineTraderRows::Refresh(*m_sink);
}

void frmOnlineTrader::OnPopup(QPoint globalPoint)
{
    // The view is tested when the command runs, not when the menu is built.
    auto exportCsv = [this] {
        if (m_view != nullptr)
            m_view->Grid()->ExportCsv();
    };
    m_menu.Popup({platform::MenuEntry::Command("Refresh", [this] { OnRefresh(); }),
                  platform::MenuEntry::Command("Export", exportCsv)},
                 globalPoint - QPoint(3, 3), m_view);
}
