/*
 * Shows one symbol's orders in a grid: bids in columns 0 and 1, asks in 3 and 4, headings in row
 * 0. SetSymbol swaps the subscription and fills both sides; later changes come in through
 * OnBookChanged, which refills at once or leaves a dirty flag for OnIdleUpdate. Both ways end in
 * RefillSide, which compares each row with m_shown and writes those that differ. Code that removes
 * rows or needs them all written again must call ForgetShown, or m_shown no longer matches the
 * cells.
 */
#include "frmIsldBook.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CIsldBookCfgDlg.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "FontDesc.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <cstring>

namespace {

constexpr const char* kHeadings[frmIsldBook::kColumns] = {"Price", "Size", " ", "Price", "Size"};

} // namespace

// The address of kClass identifies the window type: GetRuntimeClass returns it, and OnConfig finds
// the registered books by it.
const WndClass frmIsldBook::kClass{"frmIsldBook",
                                   [] { return static_cast<CWndFrm*>(new frmIsldBook); }};

frmIsldBook::frmIsldBook() : m_grid(new CGridCtrl)
{
    RegisterWnd();
    // The grid covers the window; nothing of the window shows to be erased.
    setAutoFillBackground(false);
    m_grid->Create(CRect(0, 0, 300, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(kColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    for (int column = 0; column < kColumns; ++column)
        m_grid->SetItemText(0, column, kHeadings[column]);
    // The font is set before the columns are fitted, so the headings are measured as they will be
    // shown. No symbol is set yet, so the refill inside ApplyFont does nothing.
    ApplyFont();
    m_grid->AutoSizeColumns();
    EnableTypeAhead(1);
}

frmIsldBook::~frmIsldBook()
{
    UnregisterWnd();
}

QSize frmIsldBook::sizeHint() const
{
    return {m_grid->GetTotalWidth() + 20, m_grid->SizeForRows(kShownRows).height()};
}

void frmIsldBook::OnDestroy()
{
    UnsubscribeAll();
    CWndFrm::OnDestroy();
}

// The result is 0 on every path, so it does not tell a caller whether the symbol was taken. An
// empty string is a valid symbol: it ends the old subscription, clears the rows and goes to the
// linked windows.
int frmIsldBook::SetSymbol(const char* symbol)
{
    if (symbol == nullptr || std::strcmp(symbol, m_symbol) == 0)
        return 0;
    // The symbol field of the desktop block keeps 19 characters.
    if (std::strlen(symbol) >= sizeof m_symbol)
        return 0;
    if (m_symbol[0] != '\0')
        UnsubscribeSymbol(m_symbol, kSingleBook);
    m_grid->SetRowCount(1);
    ForgetShown();
    m_symbol[0] = '\0';
    // An idle pass queued for the old symbol may still come; with both flags down it rewrites
    // nothing.
    m_dirtyBid = m_dirtyAsk = false;
    if (symbol[0] != '\0')
    {
        SubscribeSymbol(symbol, kSingleBook);
        std::strcpy(m_symbol, symbol);
    }
    UpdateCaption();
    RefillBoth();
    // m_symbol already holds the new symbol here, so a linked window that sent it back would be
    // stopped by the comparison at the top.
    SendSymbolToLinked(m_symbol);
    return 0;
}

void frmIsldBook::UpdateCaption()
{
    const CSymbolData* record = m_symbol[0] != '\0' ? ::GetSymbol(m_symbol, 0) : nullptr;
    SetTitle(IsldBookModel::Caption(m_symbol, record).c_str(), true);
}

// A side without orders is skipped. After SetSymbol only the heading row is left, so such a side
// has nothing to blank; one that runs empty later is blanked by RefillSide, called from
// OnBookChanged or OnIdleUpdate.
void frmIsldBook::RefillBoth()
{
    CSymbolData* record = m_symbol[0] != '\0' ? ::GetSymbol(m_symbol, 0) : nullptr;
    if (record == nullptr)
        return;
    if (record->m_isldAsk.GetFirst() != nullptr)
        RefillSide(*record, 'S');
    if (record->m_isldBid.GetFirst() != nullptr)
        RefillSide(*record, 'B');
}

// Two blank rows are equal whatever their other fields hold. Colours count too, so a row with the
// same price and size is still rewritten when its band colour changes.
bool frmIsldBook::ShownRow::operator==(const ShownRow& other) const
{
    if (blank || other.blank)
        return blank == other.blank;
    return price == other.price && shares == other.shares && back == other.back &&
           text == other.text;
}

void frmIsldBook::RefillSide(CSymbolData& record, char side)
{
    // The time is shared by both sides: a refill of the bids also holds back an immediate refill
    // of the asks.
    m_lastRefill = platform::TickCount();
    (side == 'B' ? m_dirtyBid : m_dirtyAsk) = false;
    UpdateCaption();
    const GlobalSettings& settings = GetSystem().GetSettings();
    const CIsldBookSide& list = side == 'B' ? record.m_isldBid : record.m_isldAsk;
    const std::vector<IsldBookLevel> levels =
        IsldBookModel::SideLevels(list.GetFirst(), settings.isbookGroupSize);
    const int priceColumn = PriceColumn(side);
    const int sizeColumn = priceColumn + 1;
    std::vector<ShownRow>& shown = m_shown[side == 'B' ? 0 : 1];
    // A cache longer than the grid describes rows that no longer exist, so it is dropped whole.
    if (shown.size() + 1 > static_cast<size_t>(m_grid->GetRowCount()))
        shown.clear();
    // Rows are added as a side grows and never taken away while the symbol stays: a side
    // that shrinks blanks its own cells below its last order.
    if (m_grid->GetRowCount() < static_cast<int>(levels.size()) + 1)
    {
        // New rows take the heading's height, as in ApplyFont. Their cells are blanked in all
        // columns, the other side's included; they lie past the end of that side's cache, so its
        // next refill still writes them.
        const int height = m_grid->GetRowHeight(0);
        const int first = m_grid->GetRowCount();
        m_grid->SetRowCount(static_cast<int>(levels.size()) + 1);
        for (int row = first; row < m_grid->GetRowCount(); ++row)
        {
            m_grid->SetRowHeight(row, height);
            for (int column = 0; column < kColumns; ++column)
                m_grid->SetItemBkColour(row, column, IsldBookModel::kBlankBack);
        }
    }
    // Only rows whose order, band or blankness differs from what they show are written and
    // repainted.
    auto changed = [&shown](int row, const ShownRow& now) {
        // Row 0 holds the headings, so grid row 1 is cache entry 0.
        const auto at = static_cast<size_t>(row - 1);
        if (at < shown.size() && shown[at] == now)
            return false;
        if (at >= shown.size())
            shown.resize(at + 1);
        shown[at] = now;
        return true;
    };
    int row = 1;
    for (const IsldBookLevel& level : levels)
    {
        const uint32_t back =
            IsldBookModel::GroupBack(level.group, settings.isbookColb1, settings.isbookColb2);
        const uint32_t text = CSystem::GetContrastColor(back);
        if (changed(row, {level.price, level.shares, back, text, false}))
        {
            const IsldBookRow texts = IsldBookModel::RowOf(level);
            m_grid->SetItemText(row, priceColumn, texts.price.c_str());
            m_grid->SetItemText(row, sizeColumn, texts.size.c_str());
            for (int column : {priceColumn, sizeColumn})
            {
                m_grid->SetItemBkColour(row, column, back);
                m_grid->SetItemFgColour(row, column, text);
            }
            m_grid->RedrawRow(row);
        }
        ++row;
    }
    // The row number carries on from the last order. With 12 grid rows and 8 orders, rows 1 to 8
    // are filled and rows 9 to 11 blanked, unless they are blank already.
    for (; row < m_grid->GetRowCount(); ++row)
    {
        if (!changed(row, {0, 0, 0, 0, true}))
            continue;
        for (int column : {priceColumn, sizeColumn})
        {
            m_grid->SetItemText(row, column, "");
            m_grid->SetItemBkColour(row, column, IsldBookModel::kBlankBack);
        }
        m_grid->RedrawRow(row);
    }
}

void frmIsldBook::ForgetShown()
{
    for (std::vector<ShownRow>& side : m_shown)
        side.clear();
}

// The flag is raised first, so the change is kept when the refill has to wait. After a refill at
// 1000 ms, a change at 1100 is queued for the idle pass, while one at 1250 is written at once.
void frmIsldBook::OnBookChanged(char side)
{
    (side == 'B' ? m_dirtyBid : m_dirtyAsk) = true;
    CSymbolData* record = ::GetSymbol(m_symbol, 0);
    if (record != nullptr && platform::TickCount() - m_lastRefill >= kRefillSpacingMs)
    {
        RefillSide(*record, side);
        return;
    }
    QueueIdleUpdate(1);
}

int frmIsldBook::OnIdleUpdate(int pass)
{
    (void)pass;
    // The symbol may have been cleared since the pass was queued, so the record is looked up
    // again. Several changes to a side since then cost one refill, which takes the flag down.
    CSymbolData* record = m_symbol[0] != '\0' ? ::GetSymbol(m_symbol, 0) : nullptr;
    if (record == nullptr)
        return 0;
    if (m_dirtyAsk)
        RefillSide(*record, 'S');
    if (m_dirtyBid)
        RefillSide(*record, 'B');
    return 0;
}

void frmIsldBook::ApplyFont()
{
    FontDesc spec{};
    ParseFontDesc(spec, GetSystem().GetSettings().isbookFont.c_str());
    CFont font;
    // Without a usable font the grid keeps its present font, heights and rows.
    if (!font.CreateFontIndirect(ToLogFont(spec)))
        return;
    m_grid->OnSetFont(font.GetLogFont());
    ForgetShown();
    m_grid->AutoSizeRow(0);
    const int height = m_grid->GetRowHeight(0);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        m_grid->SetRowHeight(row, height);
    RefillBoth();
}

void frmIsldBook::OnConfig()
{
    platform::OwnedDialog<CIsldBookCfgDlg> dialog(this);
    if (dialog.Run() != IDOK)
        return;
    // The refill in ApplyFont also reads the band colours and group size afresh, so one call
    // brings each registered book up to date.
    for (CWndFrm* wnd : GetRegistered(&kClass))
        static_cast<frmIsldBook*>(wnd)->ApplyFont();
}

long frmIsldBook::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        OnConfig();
    return 0;
}

int frmIsldBook::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    IsldBookBlock own;
    std::memcpy(own.symbol, m_symbol, sizeof own.symbol);
    for (int column = 0; column < kColumns; ++column)
        own.widths[static_cast<size_t>(column)] = m_grid->GetColumnWidth(column);
    // The book's part follows the window's part directly and gets only the room left. If it does
    // not fit, the whole save counts as failed with 0.
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base));
    return used == 0 ? 0 : base + used;
}

int frmIsldBook::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    // The book's part is read into a local before the base class loads, because after a failed
    // load the window is gone and no member may be touched.
    IsldBookBlock own;
    const int used = own.Read(static_cast<const char*>(block) + base,
                              static_cast<size_t>(length - base), GetLayoutVersion());
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    SetSymbol(own.symbol);
    for (int column = 0; column < kColumns; ++column)
    {
        const int width = own.widths[static_cast<size_t>(column)];
        // A negative width leaves the column as it is.
        if (width >= 0)
            m_grid->SetColumnWidth(column, width);
    }
    // The next refill writes every row again, fitting the columns to its figures.
    ForgetShown();
    return base + used;
}
