/*
 * Shows one of two day reports in a read-only grid. The report runs only on request: the button's
 * click goes through OnCommand to RunReport, which turns the combo box text into a kind and lets
 * StatisticReport supply headings, entries and cell texts. Commands chosen from the grid's context
 * menu come back through the same OnCommand.
 */
#include "wndStatistic.h"

#include "CDC.h"
#include "CGridCtrl.h"
#include "StatisticReport.h"

#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

const WndClass wndStatistic::kClass{"wndStatistic",
                                    [] { return static_cast<CWndFrm*>(new wndStatistic); }};

wndStatistic::wndStatistic()
    : m_combo(new QComboBox(this)), m_refresh(new QPushButton("Refresh", this)),
      m_grid(new CGridCtrl)
{
    m_combo->setObjectName(QString::number(kComboId));
    m_combo->addItem("1:P/L by position");
    m_combo->addItem("2:Execution by Route");
    // Index -1 selects nothing, so the current text stays empty until the user picks a report.
    m_combo->setCurrentIndex(-1);
    m_refresh->setObjectName(QString::number(ID_REFRESH));
    QObject::connect(m_refresh, &QPushButton::clicked, this, [this] { OnCommand(ID_REFRESH); });
    // Not the window's pane: the combo box and the button sit above it.
    m_grid->Create(CRect(0, 30, 400, 200), this, kPaneId);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    RegisterWnd();
}

wndStatistic::~wndStatistic()
{
    UnregisterWnd();
}

void wndStatistic::RunReport()
{
    const int kind = StatisticReport::KindOf(m_combo->currentText().toStdString());
    if (kind == 0)
        return;
    // Cutting the grid to the heading row drops the rows of the previous run; without it a second
    // Refresh would append below them.
    m_grid->SetRowCount(1);
    m_grid->SetColumnCount(StatisticReport::kColumns);
    m_grid->SetFixedRowCount(1);
    for (int column = 0; column < StatisticReport::kColumns; ++column)
    {
        m_grid->SetItemText(0, column, StatisticReport::Heading(kind, column));
        m_grid->SetHeadingTip(column, StatisticReport::HeadingTip(kind, column));
        m_grid->SetTextColumn(column, column < 2);
    }
    for (const StatisticReport::Entry& entry : StatisticReport::Run(kind))
    {
        const int row = m_grid->InsertRow("");
        // A negative row means the insert failed: the fill stops, and the rows already written are
        // kept and shown.
        if (row < 0)
            break;
        const auto texts = StatisticReport::Texts(kind, entry);
        for (int column = 0; column < StatisticReport::kColumns; ++column)
            m_grid->SetItemText(row, column, texts[column].c_str());
    }
    // Sized after the fill, so that the widths can follow the cell texts as well as the headings.
    m_grid->AutoSizeColumns();
    m_grid->SetHeaderSort(true);
    m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    m_grid->Refresh();
}

std::string wndStatistic::Dump() const
{
    return m_grid->TextDump(0);
}

bool wndStatistic::OnCommand(int id)
{
    // The menu gets the id first; only ids it does not handle reach the switch and then the base
    // class.
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_REFRESH:
        RunReport();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

long wndStatistic::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        m_menu.Popup({}, [this](int id) { OnCommand(id); });
    return 0;
}

QSize wndStatistic::sizeHint() const
{
    return {480, 300};
}

void wndStatistic::resizeEvent(QResizeEvent* event)
{
    CWndFrm::resizeEvent(event);
    LayoutChildren();
}

void wndStatistic::LayoutChildren()
{
    const QRect area = contentsRect();
    const CSize text = CDC().GetTextExtent("Refresh");
    const int w = text.cx + 5;
    const int h = text.cy + 9;
    // For a 40 by 15 text the button is 45 by 24. In an area 480 by 300 at the origin it starts at
    // x 431, the combo box is 425 wide, which leaves a gap of 6, and the grid takes 272 from y 28.
    // The max calls keep sizes from going negative in a small window.
    m_refresh->setGeometry(area.x() + area.width() - w - 4, area.y(), w, h);
    m_combo->setGeometry(area.x(), area.y(), std::max(0, area.width() - w - 10), h);
    m_combo->setMaxVisibleItems(10);
    m_grid->setGeometry(area.x(), area.y() + h + 4, area.width(),
                        std::max(0, area.height() - h - 4));
}

QMenu* wndStatistic::GetContextMenu() const
{
    return m_menu.Menu();
}
