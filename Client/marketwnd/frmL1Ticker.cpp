/*
 * Keeps a tape of quote changes, each inserted as a new row under the headings while the oldest
 * rows drop off the bottom. A row stores its direction as item data in column 0, so ColourRow can
 * paint it again when the colours change. LoadLayout takes a slot in TickerTable, through which
 * quotes arrive, and loads the named list; OnDestroy gives up both. Each ticker has its own copy
 * of the settings, and OnConfig hands a changed set to all tickers on the table.
 */
#include "frmL1Ticker.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CL1TickerDlg.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "FontDesc.h"
#include "GridSamples.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "TickerTable.h"

#include <cstring>

namespace {

constexpr const char* kHeadings[frmL1Ticker::kColumns] = {"Sym", "Bid", "Ask ", "Change", "Time"};

} // namespace

const WndClass frmL1Ticker::kClass{"frmL1Ticker",
                                   [] { return static_cast<CWndFrm*>(new frmL1Ticker); }};

frmL1Ticker::frmL1Ticker() : m_grid(new CGridCtrl)
{
    m_settings.Load();
    RegisterWnd();
    m_grid->Create(CRect(0, 0, 300, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(kColumns);
    // The empty row under the headings moves down as quotes are inserted above it, and is the
    // first to go when the tape is cut.
    m_grid->SetRowCount(2);
    m_grid->SetFixedRowCount(1);
    for (int column = 0; column < kColumns; ++column)
        m_grid->SetItemText(0, column, kHeadings[column]);
    m_grid->AutoSizeColumns(controls::kAutoSizeFixed);
    // The headings are narrower than what comes below them.
    const char* kSamples[kColumns] = {"MMMMM", "9999.99", "9999.99", "-99.99", "00:00:00"};
    for (int column = 0; column < kColumns; ++column)
        WidenToSample(*m_grid, column, kSamples[column]);
    ApplySettings();
}

frmL1Ticker::~frmL1Ticker()
{
    UnregisterWnd();
}

QSize frmL1Ticker::sizeHint() const
{
    return m_grid->SizeForRows(kShownRows);
}

void frmL1Ticker::OnDestroy()
{
    // The slot goes first, so the ticker is off the table before its subscriptions end.
    ReleaseTickerSlot(this);
    m_list.ReleaseAll();
    CWndFrm::OnDestroy();
}

// The record already holds the new bid and ask, so the caller must pass the earlier values for the
// direction to be worked out.
void frmL1Ticker::AddLevel1Row(const CSymbolData& q, double bidBefore, double askBefore)
{
    // Inserting at row 1 puts the newest quote right under the headings. The symbol goes in with
    // the row, so the loop below starts at column 1.
    const int row = m_grid->InsertRow(q.m_symbol, 1);
    if (row < 0)
        return;
    // Each of these resets the scroll bars at once (a repaint of the bar when its range moves):
    // the height only when it differs, and the cut below by a row deletion, whose reset waits
    // for the event loop and then finds the range as it was.
    if (m_grid->GetRowHeight(row) != m_grid->GetRowHeight(0))
        m_grid->SetRowHeight(row, m_grid->GetRowHeight(0));
    const auto texts = L1TickerModel::RowTexts(q, GetSystem().GetServerClock());
    for (int column = 1; column < kColumns; ++column)
        m_grid->SetItemText(row, column, texts[static_cast<size_t>(column)].c_str());
    // The direction must be stored before ColourRow, which reads it back from the cell.
    m_grid->SetItemData(row, 0, L1TickerModel::Direction(q.m_bid, bidBefore, q.m_ask, askBefore));
    ColourRow(row);
    // The row count includes the heading row, so the tape holds one quote fewer than kMaxRows.
    while (m_grid->GetRowCount() > L1TickerModel::kMaxRows)
        m_grid->DeleteRow(m_grid->GetRowCount() - 1);
    m_grid->Refresh();
}

// Any stored direction other than kUp gets the down colour.
void frmL1Ticker::ColourRow(int row)
{
    const bool up = m_grid->GetItemData(row, 0) == L1TickerModel::kUp;
    for (int column = 0; column < kColumns; ++column)
    {
        m_grid->SetItemFgColour(row, column, up ? m_settings.up : m_settings.down);
        m_grid->SetItemBkColour(row, column, m_settings.back);
    }
}

void frmL1Ticker::LoadList(const char* name)
{
    // A null name counts as empty. The cut name is used for the lookup as well as the caption:
    // "TECHSTOCKS" loads and shows the list "TECHSTOCK".
    m_name = std::string(name != nullptr ? name : "").substr(0, L1TickerModel::kMaxName);
    m_list.Load(L1TickerModel::ListText(m_name));
    const std::string caption = "L1 Ticker--" + m_name;
    SetTitle(caption.c_str(), true);
}

void frmL1Ticker::SetSettings(const L1TickerSettings& settings)
{
    m_settings = settings;
    ApplySettings();
}

void frmL1Ticker::ApplySettings()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_settings.font.c_str());
    CFont font;
    // If the font cannot be made, the old font and heights stay, but the grid lines and colours
    // below are still applied.
    if (font.CreateFontIndirect(ToLogFont(spec)))
    {
        m_grid->OnSetFont(font.GetLogFont());
        m_grid->AutoSizeRow(0);
        const int height = m_grid->GetRowHeight(0);
        for (int row = 1; row < m_grid->GetRowCount(); ++row)
            m_grid->SetRowHeight(row, height);
    }
    // Only the two low bits of the flags choose the grid lines: flags of 6 give 2.
    m_grid->SetGridLines(m_settings.flags & 3);
    m_grid->SetGridBkColor(m_settings.back);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        ColourRow(row);
    m_grid->Refresh();
}

void frmL1Ticker::OnConfig()
{
    platform::OwnedDialog<CL1TickerDlg> dialog(this, m_name, m_settings);
    if (dialog.Run() != IDOK)
        return;
    // The new settings are compared with m_settings, so they must be saved before SetSettings
    // overwrites it. The list name applies to this ticker alone, the settings to all of them.
    dialog->GetSettings().SaveChanged(m_settings);
    LoadList(dialog->GetListName().c_str());
    for (const auto& slot : TickerTable)
    {
        // The cast gives null for an empty slot or another kind of window, and both are passed
        // over.
        if (auto* ticker = dynamic_cast<frmL1Ticker*>(slot.data()))
            ticker->SetSettings(dialog->GetSettings());
    }
    // A ticker that found no slot is not on the table, but its own dialog restyles it.
    SetSettings(dialog->GetSettings());
}

long frmL1Ticker::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        OnConfig();
    return 0;
}

int frmL1Ticker::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    L1TickerBlock own;
    // LoadList limits the length of m_name, and this copy relies on that.
    std::memcpy(own.name, m_name.c_str(), m_name.size());
    for (int column = 0; column < kColumns; ++column)
        own.widths[static_cast<size_t>(column)] = m_grid->GetColumnWidth(column);
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base));
    return used == 0 ? 0 : base + used;
}

int frmL1Ticker::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    // Read into a local first, since no member may be touched once the base class has failed to
    // load.
    L1TickerBlock own;
    const int used =
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base));
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    // The level 1 hook feeds the tickers on the table: this one takes its old slot when it is
    // free, else any free one.
    const int slot = TakeTickerSlot(this, GetVariant());
    // Without a slot the ticker still opens with its list and widths. The log uses own.name
    // because m_name is not set until LoadList runs below.
    if (slot < 0)
        GetSystem().WriteLog(0, LOG_ERROR,
                             "L1 Ticker %s: all %d ticker slots are taken, it gets no quotes",
                             own.name, kTickerSlots);
    else
        SetVariant(slot);
    // The list is loaded only when the block held the whole name field; a shorter block leaves the
    // list as it was.
    if (used >= L1TickerBlock::kNameSize)
        LoadList(own.name);
    for (int column = 0; column < kColumns; ++column)
    {
        const int width = own.widths[static_cast<size_t>(column)];
        if (width >= 0)
            m_grid->SetColumnWidth(column, width);
    }
    return base + used;
}
