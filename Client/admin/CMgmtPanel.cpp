#include "CMgmtPanel.h"

#include "CFontSample.h"
#include "CMgmtCfgDlg.h"
#include "CMgmtGrid.h"
#include "COrderSession.h"
#include "CWndFrm.h"
#include "DlgItem.h"
#include "FontDesc.h"
#include "MgmtSettings.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The pass of the windows' idle update in which the grids repaint.
constexpr int kRepaintPass = 1;

} // namespace

CMgmtPanel::CMgmtPanel(CWndFrm* owner, int templateId, const char* section)
    : QWidget(owner), m_owner(owner), m_section(section)
{
    (void)templateId;
    setObjectName(QString::number(CWndFrm::kPaneId));
}

CMgmtPanel::~CMgmtPanel() = default;

void CMgmtPanel::AddGridPlaceholder()
{
    auto* placeholder = new QLabel(this);
    placeholder->setGeometry(kGridMargin, kGridTop, 400, 200);
    controls::SetDlgCtrlID(placeholder, IDC_GRID);
}

void CMgmtPanel::CreateGrid()
{
    MgmtSettings& settings = Settings();
    settings.Load(m_section, static_cast<int>(ColumnTitles().size()), HasRowCap());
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

void CMgmtPanel::SetupGrid(bool applyFont)
{
    const MgmtSettings& settings = Settings();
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
    const std::vector<std::string> titles = ColumnTitles();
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
    CMgmtCfgDlg dialog(this, Settings(), ColumnTitles(), HasRowCap());
    if (dialog.Run() != IDOK)
        return;
    MgmtSettings& settings = Settings();
    settings = dialog.GetSettings();
    OnRowsCleared();
    SetupGrid(true);
    settings.Save(m_section, HasRowCap());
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
    Settings().SaveWidths(m_section);
}

void CMgmtPanel::Repaint()
{
    m_grid->viewport()->update();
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

bool CMgmtPanel::OnCommand(int id)
{
    switch (id)
    {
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
    const std::optional<std::intptr_t> key = m_menuMark ? *m_menuMark : FocusKey();
    if (!key)
        return -1;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, 0) == *key)
            return row;
    }
    return -1;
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
    if (m_grid != nullptr)
        m_grid->setGeometry(kGridMargin, kGridTop, width() - 2 * kGridMargin, height() - kGridTop);
}

QWidget* CMgmtPanel::AddBandField(const char* label, int id, QRect at, int labelWidth,
                                  BandKind kind)
{
    QWidget* control;
    if (kind == BandKind::Check)
    {
        control = new QCheckBox(QString::fromLatin1(label), this);
        control->setGeometry(at);
    }
    else
    {
        (new QLabel(QString::fromLatin1(label), this))
            ->setGeometry(at.x(), at.y(), labelWidth, at.height());
        if (kind == BandKind::Edit)
        {
            control = new QLineEdit(this);
        }
        else
        {
            auto* box = new QComboBox(this);
            if (kind == BandKind::EditableCombo)
            {
                box->setEditable(true);
                box->setInsertPolicy(QComboBox::NoInsert);
            }
            control = box;
        }
        control->setGeometry(at.x() + labelWidth + 2, at.y(), at.width(), at.height());
    }
    controls::SetDlgCtrlID(control, id);
    return control;
}

QPushButton* CMgmtPanel::AddBandButton(const char* text, int id, QRect at)
{
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setGeometry(at);
    button->setAutoDefault(false);
    controls::SetDlgCtrlID(button, id);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

void CMgmtPanel::FillRouteCombo(int id)
{
    QComboBox* box = GetCombo(id);
    box->clear();
    box->addItem(QString());
    for (auto* node = RouteStatusMap.GetFirst(); node; node = RouteStatusMap.GetNext(node))
        box->addItem(QString::fromLatin1(node->key));
    box->setCurrentIndex(0);
}

void CMgmtPanel::SelectEntry(int id, const std::string& text)
{
    QComboBox* box = GetCombo(id);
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

std::string CMgmtPanel::EditText(int id) const
{
    return GetEdit(id)->text().toLatin1().toStdString();
}

std::string CMgmtPanel::ComboText(int id) const
{
    return GetCombo(id)->currentText().toLatin1().toStdString();
}

std::vector<std::intptr_t> CMgmtPanel::RowKeys() const
{
    std::vector<std::intptr_t> keys;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
        keys.push_back(m_grid->GetItemData(row, 0));
    return keys;
}

int CMgmtPanel::FocusColumn() const
{
    return m_grid->GetFocusCell().col;
}

void CMgmtPanel::SetEditText(int id, const std::string& text)
{
    GetEdit(id)->setText(QString::fromLatin1(text.c_str()));
}
