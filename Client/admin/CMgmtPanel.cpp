/*
 * Builds a filter band and a grid from tables, then routes button clicks, menu entries and grid
 * notices to the commands. The model holds the filter, the settings and the row index; the grid
 * shows the rows, and column 0 of a data row keeps its record's key, which links the two. Whatever
 * reorders the grid must therefore end in OnRowsSorted, or MarkedRow would look up stale rows.
 */
#include "CMgmtPanel.h"

#include "BranchCombo.h"
#include "CFontSample.h"
#include "CMgmtCfgDlg.h"
#include "CMgmtGrid.h"
#include "COrderSession.h"
#include "CWndFrm.h"
#include "DlgItem.h"
#include "FontDesc.h"
#include "MgmtModel.h"
#include "OrderMgmtFilter.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <map>
#include <string>

namespace {

// The pass of the windows' idle update in which the grids repaint.
constexpr int kRepaintPass = 1;

// "Sort"'s direction, one for every panel of a section: the first press is ascending, the
// next descending.
bool& SortAscending(const char* section)
{
    // Keyed by the section's text, so panels with equal names share one flag; a new entry starts
    // false, which OnSort flips to true before its first use.
    static std::map<std::string, bool> ascending;
    return ascending[section];
}

} // namespace

// Model() is still pure virtual here, so the band and the grid wait for Open. The section name is
// kept as a pointer and must outlive the panel.
CMgmtPanel::CMgmtPanel(CWndFrm* owner, int templateId, const char* section)
    : QWidget(owner), m_owner(owner), m_section(section)
{
    (void)templateId;
    setObjectName(QString::number(CWndFrm::kPaneId));
}

CMgmtPanel::~CMgmtPanel() = default;

void CMgmtPanel::Open(std::span<const BandField> fields, std::span<const BandButton> buttons)
{
    // Only a view of the table is kept, and OnClear walks it later, so the table must live as long
    // as the panel.
    m_fields = fields;
    for (const BandField& field : fields)
        AddBandField(field);
    for (const BandButton& button : buttons)
        AddBandButton(button);
    if (!buttons.empty())
        GetButton(buttons.front().id)->setDefault(true);
    auto* placeholder = new QLabel(this);
    placeholder->setGeometry(kGridMargin, kGridTop, 400, 200);
    controls::SetDlgCtrlID(placeholder, IDC_GRID);
    CreateGrid();
}

void CMgmtPanel::CreateGrid()
{
    MgmtSettings& settings = Model().Settings();
    settings.Load(m_section, static_cast<int>(Model().ColumnTitles().size()), Model().HasRowCap());
    m_grid = new CMgmtGrid(this);
    if (!m_grid->CreateFromDlgItem(IDC_GRID, this))
        m_grid->Create(CRect(kGridMargin, kGridTop, 400, 260), this, IDC_GRID);
    m_grid->SetOwner(this);
    // An insertion or a removal moves the rows below it, so the idle pass repaints the grid.
    AttachGrid(m_grid, [this] { m_owner->QueueIdleUpdate(kRepaintPass); });
    m_grid->SetEditable(false);
    SetupGrid(!settings.font.empty());
    m_grid->SetListMode(true);
    m_grid->SetHeaderSort(true);
    m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
}

// Grid column 0 gets no title, and columns[i] lands in grid column i + 1. With columns {3, 1} the
// count grows to 3, column 1 shows titles[2] and column 2 shows titles[0]. An id outside 1 to
// titles.size() keeps its column with a blank heading, so positions still match the settings.
void CMgmtPanel::SetupGrid(bool applyFont)
{
    const MgmtSettings& settings = Model().Settings();
    if (applyFont && !settings.font.empty())
    {
        FontDesc spec{};
        ParseFontDesc(spec, settings.font.c_str());
        m_grid->OnSetFont(ToLogFont(spec));
        m_grid->SetGridBkColor(settings.back);
    }
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetColumnCount(1);
    m_grid->SetFixedColumnCount(0);
    const std::vector<std::string> titles = Model().ColumnTitles();
    for (std::size_t i = 0; i < settings.columns.size(); ++i)
    {
        const int id = settings.columns[i];
        m_grid->SetColumnCount(static_cast<int>(i) + 2);
        if (id >= 1 && id <= static_cast<int>(titles.size()))
            m_grid->SetItemText(0, static_cast<int>(i) + 1,
                                titles[static_cast<std::size_t>(id - 1)].c_str());
    }
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void CMgmtPanel::OnConfig()
{
    platform::OwnedDialog<CMgmtCfgDlg> dialog(this, Model().Settings(), Model().ColumnTitles(),
                                              Model().HasRowCap());
    if (dialog.Run() != IDOK)
        return;
    MgmtSettings& settings = Model().Settings();
    settings = dialog->GetSettings();
    // The model drops its rows before SetupGrid cuts the grid back to its heading, so the two
    // agree. Nothing here refills the grid.
    Model().ClearRows();
    SetupGrid(true);
    settings.Save(m_section, Model().HasRowCap());
}

void CMgmtPanel::OnFit()
{
    if (m_grid->GetRowCount() <= m_grid->GetFixedRowCount())
        return;
    m_grid->AutoSizeColumns(controls::kAutoSizeBoth);
    m_grid->Refresh();
}

void CMgmtPanel::OnClose()
{
    Model().Settings().SaveWidths(m_section);
}

void CMgmtPanel::Repaint()
{
    m_grid->viewport()->update();
    WholeRepainted();
}

void CMgmtPanel::SortColumn(int col, bool ascending, bool numeric)
{
    if (numeric)
        m_grid->SortNumeric(col, ascending);
    else
        m_grid->SortTextItems(col, ascending);
    OnRowsSorted();
    m_grid->Refresh();
}

void CMgmtPanel::OnRowsSorted()
{
    // Keys go in from top to bottom, the first data row first: rows keyed 30, 10, 20 hand the
    // model exactly that sequence.
    std::vector<std::intptr_t> keys;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        keys.push_back(m_grid->GetItemData(row, 0));
    Model().Reorder(keys);
}

void CMgmtPanel::FillIfPassed(bool passed, const std::string& refusal)
{
    if (passed)
        FillGrid();
    else if (!refusal.empty())
        platform::MessageBox(refusal);
}

void CMgmtPanel::FillGrid()
{
    Model().FillGrid();
    m_grid->AutoSizeColumns();
    Repaint();
}

// A check box is neither a combo box nor an edit, so its tick survives.
void CMgmtPanel::OnClear()
{
    for (const BandField& field : m_fields)
    {
        if (field.keptByClear)
            continue;
        if (QComboBox* box = GetCombo(field.id))
            box->setCurrentIndex(0);
        else if (QLineEdit* edit = GetEdit(field.id))
            edit->clear();
    }
}

// Null names empty their fields. Without reset the rest of the band still narrows the result:
// QueryFor("T1", nullptr, 0) sets the trader, empties the account and keeps, say, the chosen
// status.
void CMgmtPanel::QueryFor(const char* trader, const char* account, int reset)
{
    if (reset != 0)
        OnClear();
    SetEditText(IDC_TRADER, trader != nullptr ? trader : "");
    SetEditText(IDC_ACCOUNT, account != nullptr ? account : "");
    OnFilter();
}

void CMgmtPanel::OnSort()
{
    const int col = m_grid->GetFocusCell().col;
    if (col < 0)
        return;
    // Flipped only once a focus column is known, so a press without one does not use up a turn.
    // The flag is not per column: after an ascending sort, a press on another column sorts
    // descending.
    bool& ascending = SortAscending(m_section);
    ascending = !ascending;
    // By the column's id, so a rearranged layout keeps each column's kind.
    SortColumn(col, ascending, Model().IsNumericColumn(col));
}

void CMgmtPanel::ShowTotals()
{
    platform::MessageBox(Model().Totals());
}

bool CMgmtPanel::OnCommand(int id)
{
    switch (id)
    {
    case IDC_FILTER:
    case IDC_CLEAR:
    case IDC_SORT:
    case IDC_FIT:
    case IDC_TOTALS:
        if (GetButton(id) == nullptr)
            return false;
        if (id == IDC_FILTER)
            OnFilter();
        else if (id == IDC_CLEAR)
            OnClear();
        else if (id == IDC_SORT)
            OnSort();
        else if (id == IDC_FIT)
            OnFit();
        else
            ShowTotals();
        return true;
    case ID_CONFIG:
        OnConfig();
        return true;
    case ID_PRINT:
    case ID_FILE_PRINT:
        m_grid->Print();
        return true;
    case ID_EXPORT:
        m_grid->ExportCsv();
        return true;
    default:
        return false;
    }
}

void CMgmtPanel::ShowContextMenu()
{
    std::vector<std::pair<int, const char*>> items = {{ID_CONFIG, "Config"}};
    for (const auto& item : MenuItems())
        items.push_back(item);
    items.emplace_back(ID_PRINT, "Print");
    items.emplace_back(ID_EXPORT, "Export");
    // The rows may move before an entry is chosen (live rows come in on top): the command
    // takes the record marked now.
    m_menu.Popup(platform::CommandEntries(items,
                                          [this, mark = FocusKey()](int id) {
                                              // Set even when no row was marked, so that the
                                              // command then finds no record instead of falling
                                              // back on the present focus.
                                              m_menuMark = mark;
                                              OnCommand(id);
                                              m_menuMark.reset();
                                          }),
                 QCursor::pos() - QPoint(3, 3));
}

std::optional<std::intptr_t> CMgmtPanel::FocusKey() const
{
    const int row = m_grid->GetFocusCell().row;
    if (row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
        return std::nullopt;
    return m_grid->GetItemData(row, 0);
}

int CMgmtPanel::MarkedRow() const
{
    // The outer optional tells whether a menu command is running, the inner one whether a row was
    // marked. If key 42 was marked in row 2 and two rows came in on top, RowOfTag answers 4.
    const std::optional<std::intptr_t> key = m_menuMark ? *m_menuMark : FocusKey();
    return key ? Model().RowOfTag(*key) : -1;
}

long CMgmtPanel::OnGridNotify(const st_GridNotify& notify)
{
    switch (notify.code)
    {
    case controls::kGridNotifyRClick:
        ShowContextMenu();
        break;
    case controls::kGridNotifyClick:
        OnRowClick(notify.iRow, notify.iColumn);
        break;
    case controls::kGridNotifyDblClick:
        OnRowDoubleClick(notify.iRow, notify.iColumn);
        break;
    default:
        break;
    }
    return 0;
}

void CMgmtPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before Open has made the grid. A panel of 800 by 600 gives the grid 794
    // by 540 at (3, 60).
    if (m_grid != nullptr)
        m_grid->setGeometry(kGridMargin, kGridTop, width() - 2 * kGridMargin, height() - kGridTop);
}

// The width in field.at is the control's own and leaves out the label, except for a check box,
// which carries its label itself. At (10, 8) with width 80 and labelWidth 40, the label covers x
// 10 to 50 and the edit runs from 52 to 132.
QWidget* CMgmtPanel::AddBandField(const BandField& field)
{
    const QRect at = field.at;
    QWidget* control;
    if (field.kind == BandKind::Check)
    {
        control = new QCheckBox(QString::fromLatin1(field.label), this);
        control->setGeometry(at);
    }
    else
    {
        (new QLabel(QString::fromLatin1(field.label), this))
            ->setGeometry(at.x(), at.y(), field.labelWidth, at.height());
        if (field.kind == BandKind::Edit)
        {
            control = new QLineEdit(this);
        }
        else
        {
            auto* box = new QComboBox(this);
            if (field.kind == BandKind::EditableCombo)
            {
                box->setEditable(true);
                box->setInsertPolicy(QComboBox::NoInsert);
            }
            for (const char* entry : field.entries)
                box->addItem(QString::fromLatin1(entry));
            control = box;
        }
        control->setGeometry(at.x() + field.labelWidth + 2, at.y(), at.width(), at.height());
    }
    // The id must be set before the lists are filled, since GetCombo finds the box by it.
    controls::SetDlgCtrlID(control, field.id);
    if (field.list == BandList::Branches)
        FillBranchCombo(GetCombo(field.id), -1);
    else if (field.list == BandList::Routes)
        FillRouteCombo(field.id);
    return control;
}

QPushButton* CMgmtPanel::AddBandButton(const BandButton& item)
{
    auto* button = new QPushButton(QString::fromLatin1(item.text), this);
    button->setGeometry(item.at);
    button->setAutoDefault(false);
    controls::SetDlgCtrlID(button, item.id);
    const int id = item.id;
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

// Takes the routes known when the band is built; the clear also drops the field's fixed entries.
// The empty first entry is the one OnClear goes back to.
void CMgmtPanel::FillRouteCombo(int id)
{
    QComboBox* box = GetCombo(id);
    box->clear();
    box->addItem(QString());
    for (auto* node = RouteStatusMap.GetFirst(); node; node = RouteStatusMap.GetNext(node))
        box->addItem(QString::fromLatin1(node->key));
    box->setCurrentIndex(0);
}

// The band must have each field read here, in the kind asked for, as the lookups are used
// directly. The category goes over as an index, in the order of kCategories: 0 Both, 1 Real, 2
// Training.
void CMgmtPanel::ReadBand(MgmtFilterInput& band) const
{
    band.status = ComboText(IDC_STATUS);
    band.branch = ComboText(IDC_BRANCH);
    band.symbol = EditText(IDC_SYMBOL);
    band.route = ComboText(IDC_ROUTE);
    band.trader = EditText(IDC_TRADER);
    band.account = EditText(IDC_ACCOUNT);
    band.category = GetCombo(IDC_CATEGORY)->currentIndex();
}

OrderFilterInput CMgmtPanel::ReadOrderBand() const
{
    OrderFilterInput band;
    ReadBand(band);
    band.orderId = EditText(IDC_ORDER_ID);
    band.token = EditText(IDC_TOKEN);
    return band;
}

CMgmtPanel::BandValues CMgmtPanel::OrderBandValues(const OrderFilterInput& values)
{
    return {{IDC_STATUS, values.status}, {IDC_BRANCH, values.branch}, {IDC_ROUTE, values.route},
            {IDC_SYMBOL, values.symbol}, {IDC_TRADER, values.trader}, {IDC_ACCOUNT, values.account},
            {IDC_TOKEN, values.token}};
}

void CMgmtPanel::OnRowClick(int row, int col)
{
    if (col != 0)
        return;
    for (const auto& [id, text] : RowClickValues(row))
    {
        if (QComboBox* box = GetCombo(id))
        {
            // Goes back to the first entry, so a value that a fixed box does not list leaves no
            // earlier choice standing.
            box->setCurrentIndex(0);
            SelectEntry(id, text);
        }
        else
        {
            SetEditText(id, text);
        }
    }
}

void CMgmtPanel::SelectEntry(int id, const std::string& text)
{
    QComboBox* box = GetCombo(id);
    // The match ignores case and takes the first entry with that beginning: "can" selects
    // "Canceled" in kOpenStatuses.
    const int at = box->findText(QString::fromLatin1(text.c_str()), Qt::MatchStartsWith);
    if (at >= 0)
        box->setCurrentIndex(at);
    else if (box->isEditable())
        box->setEditText(QString::fromLatin1(text.c_str()));
}

QLineEdit* CMgmtPanel::GetEdit(int id) const
{
    return dynamic_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

// Null when the control is of another kind; OnClear and OnRowClick use that to tell combo boxes
// from edits.
QComboBox* CMgmtPanel::GetCombo(int id) const
{
    return dynamic_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

QPushButton* CMgmtPanel::GetButton(int id) const
{
    return dynamic_cast<QPushButton*>(controls::GetDlgItem(this, id));
}

QCheckBox* CMgmtPanel::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}

// Characters outside Latin-1 are lost in the conversion, so what reaches the filter may differ
// from what the field shows.
std::string CMgmtPanel::EditText(int id) const
{
    return GetEdit(id)->text().toLatin1().toStdString();
}

std::string CMgmtPanel::ComboText(int id) const
{
    return GetCombo(id)->currentText().toLatin1().toStdString();
}

void CMgmtPanel::SetEditText(int id, const std::string& text)
{
    GetEdit(id)->setText(QString::fromLatin1(text.c_str()));
}
