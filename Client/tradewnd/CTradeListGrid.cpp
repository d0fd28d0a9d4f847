/*
 * Fills a grid with the trades of TradeStore that pass m_filter. Loading or configuring settings
 * ends in ApplySettings, which rebuilds the columns and then refills the rows; each trade goes
 * through UpdateTradeRow to m_list, which keeps the rows. The grid is its own owner, so its right
 * clicks come back to OnGridNotify, whose menu leads to OnCommand. Saving needs a section set
 * through SetSection.
 */
#include "CTradeListGrid.h"

#include "AppCommands.h"
#include "CFontSample.h"
#include "COrdColDlg.h"
#include "CSystem.h"
#include "FontDesc.h"
#include "FrameSession.h"
#include "OwnedDialog.h"
#include "PaneGrid.h"
#include "Prompts.h"
#include "TradeColumns.h"
#include "st_Trade.h"

#include <QCursor>

CTradeListGrid::CTradeListGrid()
{
    m_settings.colourCount = 4;
    SetOwner(this);
}

// The members and the grid base still exist in this body, so the column widths can still be read
// from the grid.
CTradeListGrid::~CTradeListGrid()
{
    SaveSettings();
}

// Does not remember section for saving; SetSection does that. The defaults must be set before
// Load, which reads over them. A COLORREF has red in its low byte, so 0xFF0000 makes buys blue and
// 0x0000FF makes sells red, on white.
void CTradeListGrid::LoadSettings(const char* section)
{
    m_settings.colours[kColourReserved] = 0;
    m_settings.colours[kColourBackground] = 0xFFFFFF;
    m_settings.colours[kColourBuy] = 0xFF0000;
    m_settings.colours[kColourSell] = 0x0000FF;
    m_settings.Load(section, TradeColumns::kCount, TradeColumns::kDefaultCount);
    ApplySettings(true);
}

void CTradeListGrid::SaveSettings()
{
    if (m_section.empty())
        return;
    // Widths the user dragged exist only in the grid until this copies them into the settings.
    PaneGrid::StoreShownWidths(*this, m_list.Columns(), m_settings);
    m_settings.SaveLooks(m_section.c_str());
    m_settings.SaveWidths(m_section.c_str());
}

void CTradeListGrid::ApplySettings(bool withFont)
{
    SetRowCount(1);
    if (withFont)
    {
        FontDesc spec{};
        ParseFontDesc(spec, m_settings.font.c_str());
        OnSetFont(ToLogFont(spec));
    }
    SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kColourBackground]));
    SetFixedRowCount(1);
    SetEditable(false);
    EnableTitleTips(false);
    SetFocusFrame(false);
    EnableSelection(true);
    m_list.BuildColumns();
    const std::vector<int>& columns = m_list.Columns();
    // BuildColumns has already set the saved widths. The others are sized now, while the grid
    // holds only its heading row, so they fit the headings and not the trades.
    for (size_t column = 0; column < columns.size(); ++column)
    {
        if (m_settings.WidthOf(columns[column]) <= 0)
            AutoSizeColumn(static_cast<int>(column));
    }
    // Needed after BuildColumns, which removes all body rows.
    FillAllTrades();
    AutoSizeRows();
    Refresh();
}

void CTradeListGrid::FillAllTrades()
{
    m_list.ClearRows();
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        if (node->value != nullptr)
            UpdateTradeRow(*node->value);
    }
    Refresh();
}

void CTradeListGrid::UpdateTradeRow(const st_Trade& trade)
{
    // An administrator sees the trades of every account.
    constexpr int kRoleBits = FrameSession::kRoleManager | FrameSession::kRoleAdmin;
    // Both role bits are masked but only the admin one may remain, so someone who is also a
    // manager keeps the filter as it stands.
    if ((GetFrameSession().GetTraderFlags() & kRoleBits) == FrameSession::kRoleAdmin)
        m_filter.SetAllAccounts(1);
    // The lambda supplies a cell's text by column id. It refers to trade and so is good only
    // during this call.
    if (m_filter.MatchTrade(&trade))
        m_list.Update(trade.TradeID, trade.IsOpenUnallocated(), st_Trade::kFullMask,
                      TradeColumns::kSide, trade.StatusBit,
                      [&](int id) { return TradeColumns::Text(id, trade); });
}

QMenu* CTradeListGrid::GetContextMenu() const
{
    return m_menu.Menu();
}

long CTradeListGrid::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code != controls::kGridNotifyRClick)
        return 0;
    m_menu.Popup(platform::CommandEntries(
                     {{ID_CONFIG, "Config"}, {ID_PRINT, "Print"}, {ID_EXPORT, "Export"}},
                     [this](int id) { OnCommand(id); }),
                 QCursor::pos());
    return 0;
}

bool CTradeListGrid::OnCommand(int id)
{
    switch (id)
    {
    case ID_CONFIG:
        Configure();
        return true;
    case ID_PRINT:
        Print();
        return true;
    case ID_EXPORT:
        Export();
        return true;
    default:
        return false;
    }
}

// Only the settings and headings are handed over, so the dialog's filter and sort start at their
// defaults and are ignored afterwards. Colours, font and columns are copied back one by one, which
// leaves the other settings, such as the widths, as they are.
void CTradeListGrid::Configure()
{
    COrdColDlg::Data current;
    current.settings = m_settings;
    current.names = BlotterTexts::Headings(TradeColumns::Table(), TradeColumns::kCount);
    platform::OwnedDialog<COrdColDlg> dialog(this, current);
    if (dialog.Run() != IDOK)
        return;
    const ListWndSettings& chosen = dialog->GetData().settings;
    m_settings.colours = chosen.colours;
    m_settings.font = chosen.font;
    m_settings.columnIds = chosen.columnIds;
    ApplySettings(true);
    if (!m_section.empty())
    {
        m_settings.SaveLooks(m_section.c_str());
        GetSystem().CommitCfg();
    }
}

void CTradeListGrid::Export()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, false, 0, nullptr, "CSV files (*.csv)", "csv"))
        return;
    if (!Save(path.c_str(), ','))
        return;
    // The message with the file's place appears only when the written file could not be opened.
    if (!AppCommands::ShellExecute("open", path, {}, "Could not open " + path))
        platform::MessageBox("The trades were written to " + path);
}
