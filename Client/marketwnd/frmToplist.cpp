/*
 * Shows the server's top lists in a grid whose column number is also the list number, with the
 * rank in column 0 and headings in row 0. The constructor builds and styles the grid, subscribes
 * the feed and fills the cells from MarketInfoStore; RefreshLists repeats that fill. Mouse
 * notifications read the symbol back from the cell text: a double click acts at once, while a
 * right click parks the symbol in m_pending until the timer fires. The feed is held from
 * construction until OnDestroy or the destructor, whichever comes first.
 */
#include "frmToplist.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CMarketInfo.h"
#include "CToplistCfgDlg.h"
#include "FontDesc.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "TextHelpers.h"

#include <cstring>

namespace {

// The index is the list number handed to GetTopListTitle, so the order here must match the
// server's numbering.
constexpr const char* kHeadings[frmToplist::kColumns] = {
    "", "NASActive", "NASGain", "NASLost", "LSTActive", "LSTGain", "LSTLost"};
// A list block is 20 slots of 10 bytes: slot 3 starts at byte 30 and lands in grid row 4, below
// the heading row.
constexpr int kSlot = 10;
constexpr int kSlots = 20;

} // namespace

const WndClass frmToplist::kClass{"frmToplist",
                                  [] { return static_cast<CWndFrm*>(new frmToplist); }};

frmToplist::frmToplist() : m_grid(new CGridCtrl(kRows, kColumns, 1, 1, this))
{
    RegisterWnd();
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    for (int column = 0; column < kColumns; ++column)
        m_grid->SetItemText(0, column, kHeadings[column]);
    m_grid->EnableTitleTips(false);
    m_grid->SetFocusFrame(false);
    m_grid->EnableSelection(false);
    for (int row = 1; row < kRows; ++row)
        m_grid->SetItemTextFmt(row, 0, "%d", row);

    // The style comes before the sizing, because AutoSize has to measure with the font the grid
    // will use.
    m_style.Load();
    m_grid->SetDefCellMargin(1);
    ApplyStyle();
    m_grid->AutoSize();
    // The empty corner cell would size the number column to a default cell's width.
    m_grid->AutoSizeColumn(0, controls::kAutoSizeData);

    net::GetQuoteManagerLink().Subscribe("", kTopListType);
    m_subscribed = true;
    RefreshLists();

    // Single shot: one right click leads to at most one hand-over.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

frmToplist::~frmToplist()
{
    m_timer.stop();
    ReleaseFeed();
    UnregisterWnd();
}

QSize frmToplist::sizeHint() const
{
    return m_grid->SizeForRows(kShownRows);
}

// Runs from both OnDestroy and the destructor; m_subscribed makes the second call do nothing, so
// one Subscribe is matched by one Unsubscribe.
void frmToplist::ReleaseFeed()
{
    if (!m_subscribed)
        return;
    net::GetQuoteManagerLink().Unsubscribe("", kTopListType);
    m_subscribed = false;
}

void frmToplist::OnDestroy()
{
    m_timer.stop();
    ReleaseFeed();
    CWndFrm::OnDestroy();
}

void frmToplist::RefreshLists()
{
    for (int list = 1; list < kColumns; ++list)
    {
        const char* block =
            MarketInfoStore != nullptr ? MarketInfoStore->GetTopListTitle(list) : nullptr;
        // A list with no data leaves its column as it was instead of blanking it.
        if (block == nullptr)
            continue;
        for (int j = 0; j < kSlots; ++j)
        {
            // A slot fills its 10 bytes when the symbol does: never read past them.
            const char* slot = block + j * kSlot;
            const std::string symbol(slot, strnlen(slot, kSlot));
            // An empty slot writes an empty text, which clears a symbol left from a longer list.
            m_grid->SetItemText(j + 1, list, symbol.c_str());
        }
    }
    m_grid->Refresh();
}

void frmToplist::ApplyStyle()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_style.font.c_str());
    CFont font;
    // If the font cannot be created, the grid keeps its present one and the rest of the style
    // still applies. Row heights depend on the font, so they are measured again after a change.
    if (font.CreateFontIndirect(ToLogFont(spec)))
    {
        m_grid->OnSetFont(font.GetLogFont());
        m_grid->AutoSizeRows();
    }
    // The low two bits of the flags select the grid lines; other bits are masked off.
    m_grid->SetGridLines(m_style.flags & 3);
    for (int row = 1; row < kRows; ++row)
    {
        for (int column = 1; column < kColumns; ++column)
        {
            m_grid->SetItemBkColour(row, column, m_style.background);
            m_grid->SetItemFgColour(row, column, m_style.text);
        }
    }
    m_grid->Refresh();
}

std::string frmToplist::CellSymbol(int row, int column) const
{
    return Trimmed(m_grid->GetItemText(row, column));
}

// Row 0 and column 0 hold headings and ranks, so a click there opens the configuration instead of
// acting on a symbol.
long frmToplist::OnGridNotify(const st_GridNotify& notify)
{
    const int row = notify.iRow;
    const int column = notify.iColumn;
    switch (notify.code)
    {
    case controls::kGridNotifyDblClick: {
        if (row < 1 || column < 1)
        {
            OnConfig();
            return 0;
        }
        const std::string symbol = CellSymbol(row, column);
        if (!symbol.empty())
        {
            // The context symbol is set first, since the link command carries no symbol of its
            // own.
            SetContext(symbol.c_str(), 0);
            OnCommand(ID_LINK_MONTAGE);
        }
        // Drops a right click still waiting, so its symbol does not reach the first montage after
        // the double click. The timer may keep running; OnTimer returns when it finds nothing
        // pending.
        m_pending.clear();
        return 0;
    }
    case controls::kGridNotifyRClick: {
        if (row < 1 || column < 1)
        {
            OnConfig();
            return 0;
        }
        const std::string symbol = CellSymbol(row, column);
        if (!symbol.empty())
        {
            // A second right click within the 800 ms replaces the symbol and restarts the wait, so
            // the last one wins.
            m_pending = symbol;
            m_timer.start(kPendingMs);
        }
        return 0;
    }
    default:
        return 0;
    }
}

void frmToplist::OnTimer()
{
    m_timer.stop();
    // The symbol is taken out before the montage is called, so m_pending is already empty by then.
    // The clear is needed because a moved-from string has no guaranteed content.
    const std::string symbol = std::move(m_pending);
    m_pending.clear();
    if (symbol.empty())
        return;
    if (CWndFrm* montage = GetFirstMontage())
        montage->SetSymbol(symbol.c_str());
}

bool frmToplist::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        OnConfig();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

void frmToplist::OnConfig()
{
    platform::OwnedDialog<CToplistCfgDlg> dialog(this, m_style);
    if (dialog.Run() != IDOK)
        return;
    // The dialog works from the current style; the grid is restyled only when Commit returns true.
    if (m_style.Commit(dialog->GetStyle()))
        ApplyStyle();
}

int frmToplist::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    // The column widths follow the base window's part directly, and the returned length covers
    // both.
    ToplistBlock block;
    for (int column = 0; column < kColumns; ++column)
        block.widths[static_cast<size_t>(column)] = m_grid->GetColumnWidth(column);
    if (block.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base)) == 0)
        return 0;
    return base + ToplistBlock::kSize;
}

int frmToplist::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    ToplistBlock own;
    // The widths are read before the base class makes the window, so a block too short for them
    // fails with nothing changed.
    if (block == nullptr || length < base ||
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base)) == 0)
        return 0;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    for (int column = 0; column < kColumns; ++column)
    {
        // A stored width of zero or less is ignored and the column keeps its automatic size.
        if (const int width = own.widths[static_cast<size_t>(column)]; width > 0)
            m_grid->SetColumnWidth(column, width);
    }
    m_grid->Refresh();
    return base + ToplistBlock::kSize;
}
