/*
 * Builds the report widget in code, fills it from AccReport and opens a trade list for a
 * double-clicked row. The constructor lays out labels, grid and buttons, builds the report once
 * and then starts the timer; after that the Refresh button, or a tick while the check box is
 * ticked, builds it again into the same labels and grid. A double click reaches OpenTrades through
 * OnGridNotify, and the lookup there relies on the total row being last. OnClose ends the timer
 * and the popup.
 */
#include "CAccReportWnd.h"

#include "CGridCtrl.h"
#include "CGridPopupFrame.h"
#include "CResizeLayout.h"
#include "CTradeListGrid.h"
#include "DlgItem.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

struct LabelItem
{
    int id;
    const char* caption;
};

// Three rows of four labels above the grid.
constexpr LabelItem kLabels[] = {
    {AccReport::IDC_ACCOUNT, "Account:"},
    {AccReport::IDC_EQUITY, "Equity:"},
    {AccReport::IDC_BP, "BP:"},
    {AccReport::IDC_SYMBOLS, "Symbols:"},
    {AccReport::IDC_TICKETS, "Tickets:"},
    {AccReport::IDC_SHARES, "Shares:"},
    {AccReport::IDC_SEC, "SEC:"},
    {AccReport::IDC_NASD, "NASD:"},
    {AccReport::IDC_COMMISSION, "Commission:"},
    {AccReport::IDC_ECN, "ECN:"},
    {AccReport::IDC_TRADE_PL, "Trade P&L:"},
    {AccReport::IDC_NET_PL, "Net P&L:"},
};

constexpr int kWidth = 760;
constexpr int kHeight = 420;
constexpr int kLabelWidth = 186;
constexpr int kCaptionWidth = 84;

} // namespace

CAccReportWnd::CAccReportWnd(int accountId, QWidget* parent)
    : QWidget(parent), m_accountId(accountId), m_layout(std::make_unique<CResizeLayout>(this)),
      m_timers([this](int id) { OnTimer(id); })
{
    resize(kWidth, kHeight);
    for (size_t i = 0; i < std::size(kLabels); ++i)
    {
        const int column = static_cast<int>(i % 4);
        const int line = static_cast<int>(i / 4);
        AddLabel(kLabels[i].id, kLabels[i].caption, 8 + column * kLabelWidth, 6 + line * 20);
    }

    // The grid takes the place of its placeholder.
    auto* placeholder = new QLabel(this);
    // The area runs from y 68 to 376 (420 - 112 = 308 high), which leaves 10 pixels above the
    // buttons at 386.
    placeholder->setGeometry(8, 68, kWidth - 16, kHeight - 112);
    // The id must be set before CreateFromDlgItem, which is given only this id and the parent to
    // find the placeholder.
    controls::SetDlgCtrlID(placeholder, IDC_GRID);
    m_grid = new CGridCtrl(1, AccReport::kColumns, 1, 1);
    m_grid->CreateFromDlgItem(IDC_GRID, this);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    const auto& headings = AccReport::Headings();
    for (int column = 0; column < AccReport::kColumns; ++column)
    {
        m_grid->SetItemText(0, column, headings[static_cast<size_t>(column)]);
        m_grid->SetItemFormat(0, column, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        m_grid->SetHeadingTip(column, AccReport::HeadingTip(column));
    }
    m_grid->SetTextColumn(0);
    m_grid->AutoSizeRow(0);

    const int y = kHeight - 34;
    m_autoRefresh = new QCheckBox(QStringLiteral("Automatically Refresh"), this);
    m_autoRefresh->setGeometry(8, y, 170, 24);
    controls::SetDlgCtrlID(m_autoRefresh, IDC_AUTO_REFRESH);
    m_layout->AddControl(m_autoRefresh, CResizeLayout::kMoveDown);
    const std::pair<int, const char*> buttons[] = {
        {IDC_REFRESH, "Refresh"}, {IDC_PRINT, "&Print"}, {IDC_EXPORT, "&Export"}};
    // Three buttons at a pitch of 88 start at 760 - 264 - 8 = 488 and follow at 576 and 664.
    int x = kWidth - 3 * 88 - 8;
    for (const auto& item : buttons)
    {
        auto* button = new QPushButton(QString::fromLatin1(item.second), this);
        button->setGeometry(x, y, 80, 24);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, item.first);
        m_layout->AddControl(button, CResizeLayout::kMoveDown | CResizeLayout::kMoveRight);
        x += 88;
        // The id is copied for the lambda, since item refers to a local array that is gone when
        // the button is clicked.
        const int id = item.first;
        QObject::connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == IDC_REFRESH)
                BuildReport();
            else if (id == IDC_PRINT)
                m_grid->Print();
            else
                m_grid->ExportCsv();
        });
    }
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->Attach(this, kWidth, kHeight);

    // The first build needs the labels and the grid in place, so it comes after the layout; the
    // timer starts last.
    BuildReport();
    m_timers.Set(kTimerId, kRefreshMs);
}

CAccReportWnd::~CAccReportWnd()
{
    OnClose();
}

void CAccReportWnd::AddLabel(int id, const char* caption, int x, int y)
{
    // Splits the 186 pixels of a label cell into an 84 pixel caption and a 98 pixel value with a
    // gap of 4. Only the value gets the control id, so a lookup by id finds the text that changes
    // and not the caption.
    auto* text = new QLabel(QString::fromLatin1(caption), this);
    text->setGeometry(x, y, kCaptionWidth, 18);
    auto* value = new QLabel(this);
    value->setGeometry(x + kCaptionWidth, y, kLabelWidth - kCaptionWidth - 4, 18);
    controls::SetDlgCtrlID(value, id);
    const QString tip = QString::fromLatin1(AccReport::LabelTip(id));
    text->setToolTip(tip);
    value->setToolTip(tip);
}

std::string CAccReportWnd::LabelText(int id) const
{
    // An id that is absent or belongs to another kind of control gives an empty string.
    const auto* label = dynamic_cast<QLabel*>(controls::GetDlgItem(this, id));
    return label ? label->text().toStdString() : std::string();
}

void CAccReportWnd::BuildReport()
{
    // The window title is set even for an invalid report, while the labels and rows of the
    // previous build then stay as they were.
    const AccReport report = AccReport::Build(m_accountId);
    setWindowTitle(QString::fromLatin1(report.title.c_str()));
    if (!report.valid)
        return;
    for (const auto& [id, text] : report.Labels())
    {
        if (auto* label = dynamic_cast<QLabel*>(controls::GetDlgItem(this, id)))
            label->setText(QString::fromLatin1(text.c_str()));
    }

    // Cutting the grid down to its heading row drops the rows of the last build, so a refresh does
    // not add them twice.
    m_grid->SetRowCount(1);
    const LOGFONT* font = m_grid->GetItemFont(0, 0);
    if (font == nullptr)
        return;
    // The bold font is a copy of the heading's own font with only the weight changed, so face and
    // size match the grid.
    LOGFONT bold = *font;
    bold.lfWeight = 700;
    for (int column = 0; column < AccReport::kColumns; ++column)
        m_grid->SetItemFont(0, column, &bold);

    // Appends one row and returns its index, which the total row needs for its styling. The first
    // column keeps the default alignment and the others are set to the right. Only a P/L below
    // zero is coloured; zero keeps the normal text colour.
    auto addRow = [&](const std::array<std::string, AccReport::kColumns>& cells, double pl) {
        const int row = m_grid->InsertRow(cells[0].c_str());
        for (int column = 0; column < AccReport::kColumns; ++column)
        {
            m_grid->SetItemText(row, column, cells[static_cast<size_t>(column)].c_str());
            if (column > 0)
                m_grid->SetItemFormat(row, column, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        if (pl < 0)
            m_grid->SetItemFgColour(row, AccReport::kPLColumn, kLossText);
        return row;
    };
    for (const AccReport::Row& row : report.rows)
        addRow(AccReport::Cells(row), row.dayPL);
    // The total must be added last, because OpenTrades recognises it by its position.
    const int total = addRow(report.TotalCells(), report.total.dayPL);
    m_grid->SetItemFont(total, 0, &bold);
    for (int column = 0; column < AccReport::kColumns; ++column)
        m_grid->SetItemBkColour(total, column, kTotalBack);
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void CAccReportWnd::OnTimer(int id)
{
    // The timer keeps ticking with the box unticked; the tick is then ignored, so ticking the box
    // takes effect at the next one, within about 3 seconds.
    if (id == kTimerId && m_autoRefresh->isChecked())
        BuildReport();
}

long CAccReportWnd::OnGridNotify(const st_GridNotify& notify)
{
    // Row 0 is the heading and opens nothing.
    if (notify.code == controls::kGridNotifyDblClick && notify.iRow >= 1)
        OpenTrades(notify.iRow);
    return 0;
}

void CAccReportWnd::OpenTrades(int row)
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    // The frame and its list are made together at the first use and kept until OnClose, so later
    // double clicks only change the filter.
    if (!m_popup)
    {
        m_popup = std::make_unique<CGridPopupFrame>();
        m_tradeList = new CTradeListGrid;
    }
    if (!m_popup->isVisible())
    {
        // The child is set only after CreatePopup succeeds, so a failed attempt is repeated at the
        // next double click, while a popup the user closed is simply shown again.
        if (m_popup->GetChild() == nullptr)
        {
            // The name comes first because CreatePopup looks up the stored rectangle under it.
            m_popup->SetName(kPopupSection);
            if (!m_popup->CreatePopup(this))
                return;
            m_popup->SetChild(m_tradeList);
            m_tradeList->LoadSettings(kPopupSection);
            m_tradeList->SetSection(kPopupSection);
        }
        m_popup->show();
    }
    // The total row lists every symbol; the all-accounts report every account.
    const bool totalRow = row == m_grid->GetRowCount() - 1;
    // With a heading, two symbols and the total there are 4 rows: row 3 is the total, rows 1 and 2
    // filter by the symbol in their first cell.
    m_tradeList->GetFilter().SetSymbol(totalRow ? "" : m_grid->GetItemText(row, 0));
    m_tradeList->GetFilter().SetAccountId(m_accountId == 0 ? -1 : m_accountId);
    m_tradeList->FillAllTrades();
}

void CAccReportWnd::OnClose()
{
    // Runs from the frame's OnDestroy and again from the destructor, so every step here has to
    // bear repeating. The trade list is a child of the popup and dies with it, hence the pointer
    // is cleared.
    m_timers.Kill(kTimerId);
    // The grid saves its settings as it is destroyed with the popup.
    m_popup.reset();
    m_tradeList = nullptr;
}

std::string CAccReportWnd::Dump() const
{
    return m_grid->TextDump();
}

void CAccReportWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout->Reposition();
}

void CAccReportWnd::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc do not close the report.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
    {
        // Accepting the event keeps the key from travelling on to the parent window.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
