/*
 * Runs a blotter window around one grid, its row list and the settings of its section. Changed
 * settings and filters reach the screen when the rows are filled anew: Rebuild remakes columns and
 * rows, while FullRefill also applies font and background and sizes the cells. The derived class
 * supplies the rows through FillRows. The widths on screen go into the settings before columns are
 * remade and when the window is destroyed.
 */
#include "BlotterWnd.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "FontDesc.h"
#include "GridLayoutBlock.h"
#include "GridSamples.h"
#include "PaneGrid.h"

#include <algorithm>
#include <strings.h>

// m_list refers to the grid and to m_settings, so the class has to declare both before it: members
// are made in order of declaration.
BlotterWnd::BlotterWnd(const char* section, const BlotterColumn* columns, int columnKinds,
                       int defaultColumns, int reserved)
    : m_grid(new CGridCtrl), m_list(*m_grid, columns, m_settings), m_section(section),
      m_columnTable(columns), m_columnKinds(columnKinds)
{
    m_settings.colourCount = 4;
    m_settings.colours[kReserved] = reserved;
    m_settings.colours[kBackground] = 0xFFFFFF;
    m_settings.colours[kBuyColour] = 0xFF0000;
    m_settings.colours[kSellColour] = 0x0000FF;
    m_settings.Load(section, columnKinds, defaultColumns);

    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 600, 200), true);
    m_grid->SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kBackground]));
    m_grid->SetFixedColumnCount(0);
}

BlotterWnd::~BlotterWnd() = default;

std::string BlotterWnd::Dump() const
{
    return m_grid->TextDump();
}

void BlotterWnd::Rebuild()
{
    // The columns are made anew: the widths they have now are kept by their ids.
    PaneGrid::StoreShownWidths(*m_grid, m_list.Columns(), m_settings);
    m_list.BuildColumns();
    FillRows();
}

void BlotterWnd::FullRefill()
{
    m_list.ClearRows();
    FontDesc spec{};
    ParseFontDesc(spec, m_settings.font.c_str());
    m_grid->OnSetFont(ToLogFont(spec));
    m_grid->SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kBackground]));
    // Rebuild, with the rows measured as they are written for the sizing below.
    PaneGrid::StoreShownWidths(*m_grid, m_list.Columns(), m_settings);
    m_list.BuildColumns();
    // The rows fit their cells. A width the user left stays; the other columns fit what they
    // show, and at least what they commonly hold, as a blotter often opens before its records
    // arrive.
    const std::vector<int>& columns = m_list.Columns();
    // Holds grid positions, not column ids. The ids start at 1, hence the - 1 at the sample below:
    // with the ids 3 and 1 shown, position 0 takes the sample of table entry 2.
    std::vector<int> unsized;
    for (size_t column = 0; column < columns.size(); ++column)
    {
        if (m_settings.WidthOf(columns[column]) <= 0)
            unsized.push_back(static_cast<int>(column));
    }
    m_grid->MeasureAppendedRows(unsized);
    FillRows();
    m_grid->AutoSizeRowsAndColumns(unsized);
    for (const int column : unsized)
        WidenToSample(*m_grid, column,
                      m_columnTable[columns[static_cast<size_t>(column)] - 1].sample);
    m_grid->Refresh();
}

void BlotterWnd::TakeSettings(const ListWndSettings& chosen)
{
    // The column widths in m_settings stay as they are. The new font and background reach the grid
    // with the next FullRefill.
    m_settings.colours = chosen.colours;
    m_settings.font = chosen.font;
    m_settings.columnIds = chosen.columnIds;
}

QMenu* BlotterWnd::GetContextMenu() const
{
    return m_menu.Menu();
}

void BlotterWnd::ShowMenu(const std::vector<std::pair<int, const char*>>& items)
{
    m_menu.Popup(items, [this](int id) { OnCommand(id); });
}

int BlotterWnd::OnScriptCmd(const char* statement)
{
    // A statement the script filter takes ends here with 1. The two words below act on this window
    // and then go on to the base, whose answer is the result. Case and what follows the word do
    // not matter.
    if (m_filter.DoCommand(statement) != 0)
        return 1;
    const char* text = statement ? statement : "";
    if (strncasecmp(text, "ClearFilter", 11) == 0)
        m_window.Clear();
    if (strncasecmp(text, "DoFilter", 8) == 0)
        Rebuild();
    return CWndFrm::OnScriptCmd(statement);
}

bool BlotterWnd::OnCommand(int id)
{
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_WND_CONFIG:
        Configure();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

int BlotterWnd::SaveLayout(void* buffer, int max)
{
    return GridLayoutBlock::Save(*this, *m_grid, buffer, max);
}

int BlotterWnd::LoadLayout(const void* block, int length)
{
    return GridLayoutBlock::Load(*this, *m_grid, block, length);
}

QSize BlotterWnd::sizeHint() const
{
    // Room for the vertical scroll bar, and about ten rows.
    constexpr int kMinWidth = 300;
    constexpr int kMaxWidth = 1200;
    constexpr int kHeight = 260;
    // A total width of 500 gives 524; 200 gives the minimum of 300 and 1500 the maximum of 1200.
    return {std::clamp(m_grid->GetTotalWidth() + 24, kMinWidth, kMaxWidth), kHeight};
}

void BlotterWnd::OnDestroy()
{
    // The widths are read from the grid and saved before the base takes the window down.
    PaneGrid::StoreShownWidths(*m_grid, m_list.Columns(), m_settings);
    m_settings.SaveWidths(m_section);
    CWndFrm::OnDestroy();
}
