/*
 * Shows the state and traffic of three connections in a grid with one heading row. Refresh asks
 * the order link and the quote manager for their present figures and passes each set to FillRow,
 * which overwrites the whole row except its name. The constructor calls it once and a timer
 * repeats it, so no figures are kept between passes.
 */
#include "CTrafficStatDlg.h"

#include "CGridCtrl.h"
#include "OrderServerLink.h"
#include "OwnedDialog.h"
#include "QtPrompts.h"
#include "QuoteManagerLink.h"
#include "TrafficFormat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order must match the column numbers used in FillRow, and the count must match kColumns: a
// missing heading would leave a null pointer for the constructor's loop.
constexpr const char* kHeadings[CTrafficStatDlg::kColumns] = {
    "Server",         "Status",         "IP/Address",  "Port",
    "Avg Recv Speed", "Max Recv Speed", "Recved Data", "Avg Sent Speed",
    "Max Sent Speed", "Sent Data",      "Connect Time"};

// Gathers the order link's state into the same structure the quote manager returns, so FillRow
// serves both kinds of connection.
net::ConnTraffic OrderTraffic()
{
    const net::OrderServerLink& order = net::GetOrderServerLink();
    net::ConnTraffic conn;
    conn.loggedOn = order.IsLoggedOn();
    conn.attached = order.IsAttached();
    conn.connecting = order.IsConnecting();
    conn.host = order.GetHost();
    conn.port = order.GetPort();
    conn.stat = order.GetTrafficStat();
    return conn;
}

} // namespace

CTrafficStatDlg::CTrafficStatDlg(QWidget* parent)
    : QDialog(parent), m_grid(new CGridCtrl), m_timer(new QTimer(this))
{
    setWindowTitle("Network Traffic Statistics");
    m_grid->Create(CRect(0, 0, 760, 100), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->SetColumnCount(kColumns);
    m_grid->SetRowCount(4);
    m_grid->SetFixedRowCount(1);
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, kHeadings[col]);
    m_grid->SetItemText(1, 0, "OrderServer");
    // Numbers 1 and 2 name rows 2 and 3, below the order server.
    for (int i = 1; i <= 2; ++i)
        m_grid->SetItemTextFmt(1 + i, 0, "QuoteServer%d", i);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(kOkId));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(
        new QLabel("Note: 1 Byte will be around 10 bits \n          1KB=1024 Bytes;    1MB=1024 KB",
                   this),
        1);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Filled before the columns are sized, so the widths suit real figures, and before the timer
    // starts, so the first second is not blank. Later passes leave the widths alone.
    Refresh();
    m_grid->AutoSizeColumns();
    // The timer is a child of the dialog and is destroyed with it, so it cannot call Refresh on a
    // dialog that is gone.
    connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    m_timer->start(kRefreshMs);
    resize(820, 200);
}

void CTrafficStatDlg::FillRow(int row, const net::ConnTraffic& conn)
{
    // White means logged on and grey anything else, so a connection that is attached but not yet
    // logged on reads "Connected" on grey.
    const COLORREF back = conn.loggedOn ? RGB(255, 255, 255) : RGB(200, 200, 200);
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemBkColour(row, col, back);
    // Connecting is tested first and wins over attached; with neither, the cell is emptied, which
    // also removes the text of an earlier pass.
    m_grid->SetItemText(row, 1, conn.connecting ? "Connecting" : conn.attached ? "Connected" : "");
    m_grid->SetItemText(row, 2, conn.host.c_str());
    m_grid->SetItemTextFmt(row, 3, "%d", conn.port);
    const st_TrafficStat& stat = conn.stat;
    m_grid->SetItemText(row, 4, net::FormatRate(stat.avgIn).c_str());
    m_grid->SetItemText(row, 5, net::FormatRate(stat.maxIn).c_str());
    m_grid->SetItemText(row, 6, net::FormatBytes(stat.totalIn).c_str());
    m_grid->SetItemText(row, 7, net::FormatRate(stat.avgOut).c_str());
    m_grid->SetItemText(row, 8, net::FormatRate(stat.maxOut).c_str());
    m_grid->SetItemText(row, 9, net::FormatBytes(stat.totalOut).c_str());
    // The time is kept in milliseconds and formatted from seconds: 90000 becomes 90.
    m_grid->SetItemText(row, 10, net::FormatDuration(stat.totalMs / 1000).c_str());
}

void CTrafficStatDlg::Refresh()
{
    FillRow(1, OrderTraffic());
    const net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    // The manager counts its connections from 0, so index 0 belongs to the row named QuoteServer1
    // and index 1 to QuoteServer2.
    FillRow(2, quotes.GetConnTraffic(0));
    FillRow(3, quotes.GetConnTraffic(1));
    m_grid->Refresh();
}

int RunTrafficStatDlg()
{
    return platform::OwnedDialog<CTrafficStatDlg>(nullptr).Exec();
}
