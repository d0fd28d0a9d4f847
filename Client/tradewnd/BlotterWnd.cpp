#include "BlotterWnd.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "FontSpec.h"
#include "GridLayoutBlock.h"
#include "GridSamples.h"

#include <QCursor>

#include <algorithm>
#include <strings.h>

BlotterWnd::BlotterWnd(const char* section, const BlotterColumn* columns, int columnKinds,
                       int defaultColumns, int reserved)
    : m_grid(new CGridCtrl), m_section(section), m_columnTable(columns), m_columnKinds(columnKinds)
{
    m_settings.colourCount = 4;
    m_settings.colours[kReserved] = reserved;
    m_settings.colours[kBackground] = 0xFFFFFF;
    m_settings.colours[kBuyColour] = 0xFF0000;
    m_settings.colours[kSellColour] = 0x0000FF;
    m_settings.Load(section, columnKinds, defaultColumns);

    m_grid->Create(CRect(0, 0, 600, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kBackground]));
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(0);
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetFocusFrame(false);
    m_grid->EnableSelection(true);
}

BlotterWnd::~BlotterWnd() = default;

int BlotterWnd::ColumnOf(int id) const
{
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        if (m_columns[column] == id)
            return static_cast<int>(column);
    }
    return -1;
}

std::string BlotterWnd::Dump() const
{
    std::string text;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        for (int column = 0; column < m_grid->GetColumnCount(); ++column)
            text += (column ? "|" : "") + m_grid->GetItemText(row, column);
        text += '\n';
    }
    return text;
}

void BlotterWnd::Rebuild()
{
    // The columns are made anew: the widths they have now are kept by their ids.
    StoreShownWidths();
    m_grid->SetRowCount(1);
    m_rows.Clear();
    m_grid->SetColumnCount(0);
    m_columns = m_settings.Columns();
    m_grid->SetColumnCount(static_cast<int>(m_columns.size()));
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int id = m_columns[column];
        m_grid->SetItemText(0, static_cast<int>(column), m_columnTable[id - 1].heading);
        if (const int width = m_settings.WidthOf(id); width > 0)
            m_grid->SetColumnWidth(static_cast<int>(column), width);
    }
    FillRows();
}

void BlotterWnd::FullRefill()
{
    m_grid->SetRowCount(1);
    m_rows.Clear();
    FontSpec spec{};
    ParseFontSpec(spec, m_settings.font.c_str());
    m_grid->OnSetFont(ToLogFont(spec));
    m_grid->SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kBackground]));
    Rebuild();
    m_grid->AutoSizeRows();
    // A width the user left stays; the other columns fit what they show, and at least what
    // they commonly hold, as a blotter often opens before its records arrive.
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int id = m_columns[column];
        if (m_settings.WidthOf(id) > 0)
            continue;
        m_grid->AutoSizeColumn(static_cast<int>(column));
        WidenToSample(*m_grid, static_cast<int>(column), m_columnTable[id - 1].sample);
    }
    m_grid->Refresh();
}

int BlotterWnd::InsertRow(int row, std::int32_t id)
{
    const int made = m_grid->InsertRow("", row >= m_grid->GetRowCount() ? -1 : row);
    if (made < 0)
        return -1;
    m_grid->SetItemData(made, 0, id);
    m_rows.Insert(made, id);
    return made;
}

void BlotterWnd::DeleteRow(int row)
{
    m_grid->DeleteRow(row);
    m_rows.Remove(row);
}

void BlotterWnd::SetCell(int row, int column, const std::string& text, bool right)
{
    m_grid->SetItemText(row, column, text.c_str());
    if (right)
        m_grid->SetItemFormat(row, column, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void BlotterWnd::ColourRow(int row, bool buy)
{
    const auto text = static_cast<COLORREF>(m_settings.colours[buy ? kBuyColour : kSellColour]);
    const auto back = static_cast<COLORREF>(m_settings.colours[kBackground]);
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
    {
        m_grid->SetItemFgColour(row, column, text);
        m_grid->SetItemBkColour(row, column, back);
    }
}

void BlotterWnd::TakeSettings(const ListWndSettings& chosen)
{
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
    m_menu.Popup(platform::CommandEntries(items, [this](int id) { OnCommand(id); }),
                 QCursor::pos() - QPoint(3, 3));
}

int BlotterWnd::OnScriptCmd(const char* statement)
{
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
    switch (id)
    {
    case ID_WND_CONFIG:
        Configure();
        return true;
    case ID_PRINT:
        m_grid->Print();
        return true;
    case ID_EXPORT:
        m_grid->ExportCsv();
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
    return {std::clamp(m_grid->GetTotalWidth() + 24, kMinWidth, kMaxWidth), kHeight};
}

void BlotterWnd::StoreShownWidths()
{
    std::vector<int> widths;
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        widths.push_back(m_grid->GetColumnWidth(column));
    m_settings.TakeWidths(m_columns, widths);
}

void BlotterWnd::OnDestroy()
{
    StoreShownWidths();
    m_settings.SaveWidths(m_section);
    CWndFrm::OnDestroy();
}
