/*
 * Keeps a grid of live executions in step with the event bus, the settings and the saved desktop.
 * An execution arrives in OnEcnExe, is matched against the symbol and becomes row 1 through
 * AddExe. The row stores its raw flags and share count as item data, and ApplyStyle rebuilds texts
 * and colours from them after a settings change. SetSymbol moves the subscription and empties the
 * grid. SaveLayout and LoadLayout place this window's block directly behind the base window's
 * bytes.
 */
#include "wndEcnTmSell.h"

#include "CEcnBook.h"
#include "CEcnTmSellDlg.h"
#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "NumberFormat.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QSize>

#include <cstring>

namespace {

// In the order of the Column values, which index this table.
constexpr const char* kHeadings[wndEcnTmSell::kColumns] = {"ECN", "Price", "Shr", "Time", "T"};

} // namespace

const WndClass wndEcnTmSell::kClass{"wndEcnTmSell",
                                    [] { return static_cast<CWndFrm*>(new wndEcnTmSell); }};

wndEcnTmSell::wndEcnTmSell() : m_grid(new CGridCtrl(1, kColumns, 1, 0, this))
{
    RegisterWnd();
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    for (int column = 0; column < kColumns; ++column)
        m_grid->SetItemText(0, column, kHeadings[column]);
    m_grid->AutoSizeColumns();
    EnableTypeAhead(1);
    // There are no data rows yet, so this call sets just the font, background and grid lines from
    // the default settings.
    ApplyStyle();
    m_grid->EnableTitleTips(false);
    m_grid->SetFocusFrame(false);
    m_grid->EnableSelection(false);
    m_grid->SetDefCellMargin(2);
    resize(sizeHint());
    // Registered last, when the grid is ready to take rows.
    AddEcnExeListener(this, &OnEcnExe);
}

wndEcnTmSell::~wndEcnTmSell()
{
    // Must name the same context and function as the constructor did; otherwise the bus would go
    // on calling a destroyed window.
    RemoveEcnExeListener(this, &OnEcnExe);
    UnregisterWnd();
}

QSize wndEcnTmSell::sizeHint() const
{
    return {kClientWidth, kClientHeight};
}

int wndEcnTmSell::OnEcnExe(void* context, CSymbolData* symbol, std::uint8_t bookType,
                           std::uint8_t flags, double price, int shares, int time)
{
    auto* wnd = static_cast<wndEcnTmSell*>(context);
    // The bus also reports other symbols. A window without a symbol takes nothing.
    if (symbol != nullptr && !wnd->m_symbol.empty() && wnd->m_symbol == symbol->m_symbol)
        wnd->AddExe(bookType, flags, price, shares, time);
    return 0;
}

int wndEcnTmSell::SetSymbol(const char* symbol)
{
    // 19 characters and a zero fill the 20-byte symbol field of the saved block. The cut comes
    // before the comparison, so setting the same long name again counts as no change.
    const std::string name = std::string(symbol != nullptr ? symbol : "").substr(0, 19);
    if (name == m_symbol)
        return 0;
    if (!m_symbol.empty())
        UnsubscribeAll();
    if (!name.empty())
        SubscribeSymbol(name.c_str(), 6);
    const std::string caption = "EcnTmSell " + name;
    SetTitle(caption.c_str(), true);
    m_symbol = name;
    // Keeps the heading alone, since the old rows belong to the previous symbol.
    m_grid->SetRowCount(1);
    m_grid->Refresh();
    return 0;
}

void wndEcnTmSell::AddExe(int bookType, int flags, double price, int shares, int time)
{
    const int before = m_grid->GetRowCount();
    // With just the heading there is no row 1 to insert before, so the first execution is
    // appended; later ones push the older rows down.
    const int row = before == 1 ? m_grid->InsertRow("") : m_grid->InsertRow("", 1);
    if (row < 0)
        return;
    m_grid->SetItemText(row, kColEcn, EcnBookName(bookType));
    // The raw flags, and the raw share count below, are what ApplyStyle reads back. The shown text
    // cannot serve, as "2" may stand for 250 shares.
    m_grid->SetItemData(row, kColEcn, flags);
    char text[40];
    m_grid->SetItemText(row, kColPrice, PriceToStr(price, text));
    m_grid->SetItemText(row, kColShares, m_settings.SharesText(shares).c_str());
    m_grid->SetItemData(row, kColShares, shares);
    m_grid->SetItemText(
        row, kColTime,
        GetSystem().GetServerClock().FmtTime(static_cast<std::time_t>(time)).c_str());
    m_grid->SetItemText(row, kColSide, EcnTmSellSettings::SideText(flags).c_str());
    ColourRow(row, flags);
    // Must follow ColourRow, which paints the background over this cell as well.
    m_grid->SetItemBkColour(row, kColEcn, m_settings.BookColour(bookType));
    // Cut once per dozen executions rather than at every one.
    if (before > kMaxRows)
        m_grid->SetRowCount(kKeptRows);
    m_grid->Refresh();
}

void wndEcnTmSell::ColourRow(int row, int flags)
{
    for (int column = 0; column < kColumns; ++column)
    {
        m_grid->SetItemBkColour(row, column, m_settings.colours[EcnTmSellSettings::kBackground]);
        m_grid->SetItemFgColour(row, column, m_settings.SideColour(flags));
    }
}

void wndEcnTmSell::ApplyStyle()
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        // Starting from the stored count lets the display switch between hundreds and full shares
        // without loss.
        const int shares = static_cast<int>(m_grid->GetItemData(row, kColShares));
        m_grid->SetItemText(row, kColShares, m_settings.SharesText(shares).c_str());
        ColourRow(row, static_cast<int>(m_grid->GetItemData(row, kColEcn)));
    }
    FontDesc spec{};
    // A font description that cannot be parsed leaves the grid's present font in place.
    if (ParseFontDesc(spec, m_settings.font.c_str()))
    {
        m_grid->OnSetFont(ToLogFont(spec));
        m_grid->SetDefCellMargin(2);
    }
    m_grid->SetGridBkColor(m_settings.colours[EcnTmSellSettings::kBackground]);
    // The low two bits of the flags are the grid line choice; the other bits are masked off.
    m_grid->SetGridLines(m_settings.flags & 3);
    m_grid->Refresh();
}

void wndEcnTmSell::OnConfig()
{
    platform::OwnedDialog<CEcnTmSellDlg> dialog(this, m_settings);
    if (dialog.Run() != IDOK)
        return;
    m_settings = dialog->GetSettings();
    ApplyStyle();
}

bool wndEcnTmSell::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        OnConfig();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

long wndEcnTmSell::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        OnConfig();
    return 0;
}

// Returns the total length, or 0 when the base part fails or the whole does not fit. The buffer
// may already hold the base part when 0 is returned.
int wndEcnTmSell::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    EcnTmSellBlock block;
    block.symbol = m_symbol;
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        block.widths.push_back(m_grid->GetColumnWidth(column));
    block.settings = m_settings;
    const std::string own = block.Write();
    const int length = base + static_cast<int>(own.size());
    if (length > max)
        return 0;
    std::memcpy(static_cast<char*>(buffer) + base, own.data(), own.size());
    return length;
}

int wndEcnTmSell::LoadLayout(const void* block, int length)
{
    // The base part has a different length in layouts before version 3, so the start of the own
    // part depends on the version.
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    EcnTmSellBlock own;
    // Also keeps length - base from going negative, which would become a huge size in the cast
    // below.
    if (block == nullptr || length < base)
        return 0;
    // Read before the base class makes the window, so a refused block leaves no window behind.
    const size_t used =
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base));
    if (used == 0)
        return 0;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    SetSymbol(own.symbol.c_str());
    for (size_t column = 0; column < own.widths.size(); ++column)
    {
        // A block may hold more widths than there are columns: with nine, the first five apply and
        // the rest are ignored.
        if (static_cast<int>(column) < m_grid->GetColumnCount())
            m_grid->SetColumnWidth(static_cast<int>(column), own.widths[column]);
    }
    m_settings = own.settings;
    ApplyStyle();
    return base + static_cast<int>(used);
}
