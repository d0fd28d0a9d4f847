/*
 * Fills a grid with order events and keeps it current. The constructor reads the whole log file in
 * one pass, while AddOrderEvent puts a single later event on top; both let MayShow decide which
 * events appear, and take their cells from TradeLogRow and their colour from RowColour. Grid row 0
 * holds the headings, so body rows start at 1. A right click opens m_menu, and the chosen id comes
 * back through OnCommand.
 */
#include "wndTradeLog.h"

#include "CGridCtrl.h"
#include "CSystem.h"
#include "GridSamples.h"
#include "PaneGrid.h"
#include "TradeLogRow.h"
#include "st_AccAccess.h"
#include "st_OrderEvent.h"

#include <algorithm>
#include <vector>

const WndClass wndTradeLog::kClass{"wndTradeLog",
                                   [] { return static_cast<CWndFrm*>(new wndTradeLog); }};

wndTradeLog::wndTradeLog() : m_grid(new CGridCtrl)
{
    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 600, 200), true);
    m_grid->SetColumnCount(TradeLogRow::kColumns);
    // The headings go in before AutoSize, so that it has their texts to measure; the samples then
    // widen the columns from there.
    for (int column = 0; column < TradeLogRow::kColumns; ++column)
        m_grid->SetItemText(0, column, TradeLogRow::Heading(column));
    m_grid->AutoSize();
    // Room for what the columns commonly hold, measured once rather than cell by cell: a
    // day's log may hold tens of thousands of rows.
    constexpr const char* kSamples[TradeLogRow::kColumns] = {"ReplaceRej", "Shrt",      "XXXXXX",
                                                             "100000",     "1000.125",  "XXXXXX",
                                                             "00:00:00",   "XXXXXXXXX", "XXXXXXXX"};
    for (int column = 0; column < TradeLogRow::kColumns; ++column)
        WidenToSample(*m_grid, column, kSamples[column]);

    RegisterWnd();
    // The writer's file, through a handle of our own: the dated path may name another day.
    // Rows go in newest first, as the events would have arrived one by one on top.
    const std::string path = GetSystem().GetOrdLogPath();
    const auto events = path.empty() ? std::vector<st_OrderEvent>() : CSystem::ReadOrdLog(path);
    // Points into events, which is const and outlives this list, so the records are neither copied
    // nor moved while the rows are written.
    std::vector<const st_OrderEvent*> shown;
    shown.reserve(events.size());
    for (auto event = events.rbegin(); event != events.rend(); ++event)
    {
        if (MayShow(*event))
            shown.push_back(&*event);
    }
    // The rows made in one pass, each then written whole.
    int row = shown.empty() ? -1 : m_grid->AppendRows(static_cast<int>(shown.size()));
    // AppendRows gives the index of the first new row and the others follow it, so row counts up
    // in step with shown; -1 stands for nothing to write.
    if (row >= 0)
    {
        for (const st_OrderEvent* event : shown)
        {
            const auto texts = TradeLogRow::Texts(*event);
            const COLORREF text = RowColour(*event);
            for (int column = 0; column < TradeLogRow::kColumns; ++column)
                m_grid->FillCell(row, column, texts[column].c_str(), controls::kFormatDefault, text,
                                 kBackground);
            ++row;
        }
    }
    m_grid->Refresh();
}

wndTradeLog::~wndTradeLog()
{
    UnregisterWnd();
}

bool wndTradeLog::MayShow(const st_OrderEvent& event)
{
    return GetAccAccess(GetSystem().GetLogonTrader().TraderId, event.Account) != nullptr;
}

void wndTradeLog::AddOrderEvent(const st_OrderEvent& event)
{
    if (!MayShow(event))
        return;
    // With body rows present the new one goes in at index 1, just under the headings; with the
    // headings alone, -1 is passed, as there is no row 1 yet.
    const int row = m_grid->InsertRow("", m_grid->GetRowCount() > 1 ? 1 : -1);
    if (row < 0)
        return;
    WriteRow(row, event);
    const char* name = st_OrderEvent::GetEventName(event.GetType());
    // Only column 0 is measured here, and it only grows: a name 80 wide widens a column of 70 and
    // leaves one of 90 alone.
    const int width = m_grid->GetCellTextExtent(row, 0, name).cx;
    if (width > m_grid->GetColumnWidth(0))
        m_grid->SetColumnWidth(0, width);
    m_grid->Refresh();
}

void wndTradeLog::WriteRow(int row, const st_OrderEvent& event)
{
    if (row < 0)
        return;
    const auto texts = TradeLogRow::Texts(event);
    const COLORREF text = RowColour(event);
    for (int column = 0; column < TradeLogRow::kColumns; ++column)
    {
        m_grid->SetItemText(row, column, texts[column].c_str());
        m_grid->SetItemFgColour(row, column, text);
        m_grid->SetItemBkColour(row, column, kBackground);
    }
}

COLORREF wndTradeLog::RowColour(const st_OrderEvent& event)
{
    return TradeLogRow::IsColoured(event) ? TradeLogRow::TextColour(event, kBuyColour, kSellColour)
                                          : kTextColour;
}

std::string wndTradeLog::Dump() const
{
    return m_grid->TextDump();
}

bool wndTradeLog::OnCommand(int id)
{
    // The grid menu gets the first chance at the id; what it does not take goes to the base class.
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    default:
        return CWndFrm::OnCommand(id);
    }
}

long wndTradeLog::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        m_menu.Popup({}, [this](int id) { OnCommand(id); });
    return 0;
}

QSize wndTradeLog::sizeHint() const
{
    constexpr int kMinWidth = 300;
    constexpr int kMaxWidth = 1000;
    constexpr int kHeight = 260;
    // The 24 is added before clamping: a grid of 500 asks for 524, one of 100 for 300 and one of
    // 1200 for 1000.
    return {std::clamp(m_grid->GetTotalWidth() + 24, kMinWidth, kMaxWidth), kHeight};
}

QMenu* wndTradeLog::GetContextMenu() const
{
    return m_menu.Menu();
}
