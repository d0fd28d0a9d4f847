/*
 * Builds and runs the common parts of a form with a record grid. A derived editor makes its
 * controls from tables, then the list, then the layout, because later steps use widgets that
 * earlier ones made. Afterwards the grid reports selection changes and right clicks to
 * OnGridNotify, which hands them to the editor or the menu; refills go through BeginFill, AddRow
 * and EndFill, single changes through PutRow. The list methods use m_grid, so MakeList or
 * MakeListPane must have run before them.
 */
#include "RecordEditorView.h"

#include "AdminGridMenu.h"
#include "CAddressPanel.h"
#include "CGridCtrl.h"
#include "CPermissionGrid.h"
#include "CPersonPanel.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "GridRowSink.h"
#include "Prompts.h"
#include "st_Trader.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kLabelLeft = 8;

} // namespace

RecordEditorView::RecordEditorView(int width, int height, int fieldLeft)
    : m_width(width), m_height(height), m_fieldLeft(fieldLeft)
{
    resize(width, height);
}

// Defined here, where CResizeLayout and GridRowSink are complete types; the header only declares
// them, and unique_ptr needs the full type to delete.
RecordEditorView::~RecordEditorView() = default;

QWidget* RecordEditorView::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

QSize RecordEditorView::sizeHint() const
{
    return {m_width, m_height};
}

void RecordEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout->Reposition();
}

void RecordEditorView::PlaceWidget(QWidget* widget, const EditorControl& control)
{
    widget->setGeometry(control.rect);
    controls::SetDlgCtrlID(widget, control.id);
    if (control.label != nullptr)
    {
        auto* label = new QLabel(QString::fromLatin1(control.label), this);
        // The label ends 4 pixels before the fields: with m_fieldLeft 120 it is 120 - 8 - 4 = 108
        // wide and spans 8 to 116.
        label->setGeometry(kLabelLeft, control.rect.top(), m_fieldLeft - kLabelLeft - 4,
                           m_labelHeight > 0 ? m_labelHeight : control.rect.height());
    }
}

void RecordEditorView::MakeButton(const EditorControl& control, std::function<void()> run)
{
    auto* button = new QPushButton(QString::fromLatin1(control.label), this);
    button->setGeometry(control.rect);
    controls::SetDlgCtrlID(button, control.id);
    connect(button, &QPushButton::clicked, this, std::move(run));
}

void RecordEditorView::MakePanels(const PanelPlaces& places, const PermissionItem* permissions)
{
    const int top = places.personTop;
    const int width = places.fieldWidth;
    const EditorControl placeholders[] = {
        {IDC_PERSON, places.personLabel, QRect(m_fieldLeft, top, width, 28)},
        {IDC_ADDRESS1, "Address 1", QRect(m_fieldLeft, top + 34, width, 28)},
        {IDC_ADDRESS2, "Address 2", QRect(m_fieldLeft, top + 68, width, 28)},
        {IDC_PERMISSIONS, nullptr,
         QRect(kLabelLeft, places.permissionsTop, m_fieldLeft + width - kLabelLeft,
               places.permissionsHeight)},
        {IDC_LIST, nullptr, places.list},
    };
    // Plain widgets that only mark an id and a place; the panels and grids made next refer to them
    // by id, so they must exist first. With personTop 10 the three panels lie at 10, 44 and 78.
    MakeAll<QWidget>(placeholders);
    MakeOwnerPanels(2);
    m_permissions = new CPermissionGrid;
    m_permissions->CreateFromDlgItem(IDC_PERMISSIONS, this);
    m_permissions->SetItems(permissions);
}

void RecordEditorView::MakeOwnerPanels(int addresses)
{
    m_person = new CPersonPanel;
    m_person->CreateFromDlgItem(IDC_PERSON, this);
    m_address1 = new CAddressPanel;
    m_address1->CreateFromDlgItem(IDC_ADDRESS1, this);
    if (addresses < 2)
        return;
    m_address2 = new CAddressPanel;
    m_address2->CreateFromDlgItem(IDC_ADDRESS2, this);
}

void RecordEditorView::MakeList(const ListShape& shape)
{
    m_grid = new CGridCtrl;
    m_grid->CreateFromDlgItem(IDC_LIST, this);
    SetUpList(shape);
    m_grid->AutoSizeColumns();
    if (m_fitColumns)
        m_grid->ExpandColumnsToFit();
}

namespace {

// A pane that its one grid fills.
class ListPane : public QWidget
{
public:
    explicit ListPane(QSize size) { resize(size); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Direct children only, so the grid fills the pane while widgets inside the grid keep
        // their own places.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

} // namespace

// The pane is made without a parent, so the caller must give it one or delete it. Columns are
// sized at the first EndFill, not here as in MakeList.
QWidget* RecordEditorView::MakeListPane(const ListShape& shape, QSize size)
{
    auto* pane = new ListPane(size);
    m_grid = new CGridCtrl;
    m_grid->Create(CRect(0, 0, size.width(), size.height()), pane, IDC_LIST);
    SetUpList(shape);
    return pane;
}

MgmtRowSink& RecordEditorView::ListRows()
{
    // The sink keeps the grid it is made with; having no repaint callback, it refreshes that grid
    // at once after an insertion or removal.
    if (!m_rows)
        m_rows = std::make_unique<GridRowSink>(m_grid);
    return *m_rows;
}

void RecordEditorView::SetUpList(const ListShape& shape)
{
    m_fitColumns = shape.fitColumns;
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    if (shape.fixedColumnSelection)
        m_grid->SetFixedColumnSelection(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetHeaderSort(shape.headerSort);
    if (shape.numericSort)
        m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    const int columns = static_cast<int>(shape.headings.size());
    m_grid->SetColumnCount(columns);
    m_grid->SetFixedRowCount(1);
    if (shape.fixedColumns > 0)
        m_grid->SetFixedColumnCount(shape.fixedColumns);
    m_grid->SetRowCount(1);
    for (int col = 0; col < columns; ++col)
        m_grid->SetItemText(0, col, shape.headings[static_cast<std::size_t>(col)]);
}

// Comes after the list, the permission grid and the moveDown buttons are made, since they are
// registered here.
void RecordEditorView::AttachLayout(std::initializer_list<int> moveDown)
{
    setMinimumSize(400, 300);
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, m_width, m_height);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    if (m_permissions != nullptr)
        m_layout->AddControl(m_permissions, CResizeLayout::kStretchHeight);
    for (int id : moveDown)
        m_layout->AddControl(Item(id), CResizeLayout::kMoveDown);
}

std::string RecordEditorView::ReadText(int id) const
{
    // Whatever is not a combo box is taken for a line edit, so id must name one of these two
    // kinds.
    QWidget* item = Item(id);
    const QString text = qobject_cast<QComboBox*>(item) != nullptr
                             ? static_cast<QComboBox*>(item)->currentText()
                             : static_cast<QLineEdit*>(item)->text();
    return text.toLatin1().toStdString();
}

void RecordEditorView::ShowText(int id, const std::string& text)
{
    static_cast<QLineEdit*>(Item(id))->setText(QString::fromLatin1(text.c_str()));
}

void RecordEditorView::ShowChoices(int id, std::span<const char* const> choices,
                                   const std::string& shown)
{
    auto* box = static_cast<QComboBox*>(Item(id));
    box->clear();
    for (const char* text : choices)
        box->addItem(QString::fromLatin1(text));
    // findText gives -1 for a text not in the list, which max turns into 0: of A and B, B selects
    // 1 and C selects 0.
    box->setCurrentIndex(std::max(0, box->findText(QString::fromLatin1(shown.c_str()))));
}

void RecordEditorView::SelectFirst(std::span<const int> ids)
{
    for (int id : ids)
        static_cast<QComboBox*>(Item(id))->setCurrentIndex(0);
}

// Reads both address panels, so the editor must have made them with MakeOwnerPanels(2), as
// MakePanels does; ShowParts needs the same.
OwnerParts RecordEditorView::ReadParts() const
{
    OwnerParts parts;
    m_person->GetPerson(parts.person);
    m_address1->GetAddress(parts.address1);
    m_address2->GetAddress(parts.address2);
    return parts;
}

void RecordEditorView::ShowParts(const OwnerParts& parts)
{
    m_person->SetPerson(parts.person);
    m_address1->SetAddress(parts.address1);
    m_address2->SetAddress(parts.address2);
}

int RecordEditorView::SelectedRow() const
{
    // A selected heading counts as no selection: with one fixed row, row 0 gives -1 and row 3
    // gives 3.
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    if (!range.IsValid() || range.minRow < m_grid->GetFixedRowCount())
        return -1;
    return range.minRow;
}

bool RecordEditorView::SelectedId(std::int32_t& id) const
{
    const int row = SelectedRow();
    if (row < 0)
        return false;
    id = core::ReadId(m_grid->GetItemText(row, 0));
    return true;
}

int RecordEditorView::FindRow(const std::function<bool(int row)>& is) const
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (is(row))
            return row;
    }
    return -1;
}

int RecordEditorView::FindRowByText(int col, const std::string& text) const
{
    return FindRow([&](int row) { return m_grid->GetItemText(row, col) == text; });
}

// Row and gone make four cases: -1 and gone does nothing, 4 and gone deletes row 4, -1 and not
// gone inserts a row and writes at the index InsertRow returned, 4 and not gone rewrites row 4.
// Removal refreshes the whole grid because the rows below move up.
void RecordEditorView::PutRow(int row, bool gone, const std::function<void(int row)>& write)
{
    if (gone)
    {
        if (row >= 0)
        {
            m_grid->DeleteRow(row);
            m_grid->Refresh();
        }
        return;
    }
    if (row < 0)
        row = m_grid->InsertRow("");
    write(row);
    m_grid->RedrawRow(row);
}

void RecordEditorView::WriteTexts(int row, std::span<const std::string> texts,
                                  const std::function<bool(int col)>& inMask)
{
    for (std::size_t col = 0; col < texts.size(); ++col)
    {
        // Columns outside the mask keep the text they had, so a partial change does not blank
        // them.
        if (inMask(static_cast<int>(col)))
            m_grid->SetItemText(row, static_cast<int>(col), texts[col].c_str());
    }
}

std::string RecordEditorView::CellText(int row, int col) const
{
    return m_grid->GetItemText(row, col);
}

std::int32_t RecordEditorView::LogonFlags()
{
    return GetSystem().GetLogonTrader().TraderFlags;
}

int RecordEditorView::AddRow()
{
    return m_grid->InsertRow("");
}

void RecordEditorView::BeginFill()
{
    // Drawing stays off until EndFill, so the two must be paired; the one row left is the heading.
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
}

void RecordEditorView::EndFill()
{
    // Widths are settled before drawing is on again, so the refresh shows the finished list.
    m_grid->AutoSizeColumns();
    if (m_fitColumns)
        m_grid->ExpandColumnsToFit();
    m_grid->SetRedraw(true);
    m_grid->Refresh();
}

void RecordEditorView::RunCommit(const std::function<void(std::string& message)>& save)
{
    std::string message;
    save(message);
    if (!message.empty())
        platform::MessageBox(message);
}

bool RecordEditorView::Confirm(const std::string& text, bool warn)
{
    return platform::MessageBox(text, "Pelmora",
                                MB_OKCANCEL | (warn ? MB_ICONWARNING : MB_ICONQUESTION)) == IDOK;
}

void RecordEditorView::OnGridRClick(QPoint globalPoint)
{
    // The menu point moves 3 pixels up and left, for example from (100, 200) to (97, 197).
    m_menu.Popup(AdminGridMenu::Entries(m_grid), globalPoint - QPoint(3, 3));
}

long RecordEditorView::OnGridNotify(const st_GridNotify& notify)
{
    // A notification from another grid must not load a record into the form.
    if (notify.hwndFrom != m_grid)
        return 0;
    if (notify.code == controls::kGridNotifySelChanged)
        OnSelChanged();
    else if (notify.code == controls::kGridNotifyRClick)
        OnGridRClick(QCursor::pos());
    return 0;
}
