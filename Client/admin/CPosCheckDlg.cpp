/*
 * Lets an administrator compare positions with a chosen file and send corrections for the
 * differences. Compare loads the file and the account filter, has m_check sort the differences
 * into three lists, and copies each list into its grid. From then on the grids are the working
 * copy: the report and the corrections read cell texts back from them, not from m_check. Each
 * correction passes ConfirmCorrection first, then sends its rows through PositionCheck and removes
 * them from the grid. Row 0 of every grid is the heading, so data rows start at 1.
 */
#include "CPosCheckDlg.h"

#include "AppCommands.h"
#include "CGridCtrl.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FileSave.h"
#include "Folders.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using List = PositionCheck::List;

constexpr const char* kPositionFilter = "position File(*.txt)|*.txt *.TXT||";
// The clearing firm names its files "Ext868..." with the extension "ps"; position files of
// the other kinds are listed too.
constexpr const char* kPensonFilter =
    "Penson File(Ext868* EXT868* ext868* *.ps *.PS *.txt *.TXT)|Ext868* EXT868* ext868* *.ps "
    "*.PS *.txt *.TXT|All Files(*)|*||";
constexpr const char* kSavedFilter =
    "Saved Position File(Positions*.*)|Positions*.* positions*.*||";

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // Dialog buttons are auto-default otherwise, and Enter could then press one of them.
    button->setAutoDefault(false);
    controls::SetDlgCtrlID(button, id);
    return button;
}

// Makes a read-only list with one heading row and no data rows; the number of headings sets the
// number of columns.
CGridCtrl* Grid(std::initializer_list<const char*> columns, int id, QWidget* parent)
{
    auto* grid = new CGridCtrl(1, static_cast<int>(columns.size()), 1, 0, parent);
    controls::SetDlgCtrlID(grid, id);
    grid->SetEditable(false);
    grid->SetListMode(true);
    int col = 0;
    for (const char* heading : columns)
        grid->SetItemText(0, col++, heading);
    grid->AutoSizeColumns();
    return grid;
}

} // namespace

CPosCheckDlg::CPosCheckDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Position Check Report"));

    auto* filter = new QHBoxLayout;
    filter->addWidget(Button("AccFilter....", IDC_ACC_FILTER, this));
    m_filterMode = new QComboBox(this);
    controls::SetDlgCtrlID(m_filterMode, IDC_FILTER_MODE);
    m_filterMode->addItems({QStringLiteral("Exclude filter"), QStringLiteral("Include  filter")});
    // No mode is chosen at first. ReadOptions then sees no text starting with "I" and takes it as
    // exclude.
    m_filterMode->setCurrentIndex(-1);
    filter->addWidget(m_filterMode);
    m_showAll = new QCheckBox(QStringLiteral("Show Accounts even not in system"), this);
    controls::SetDlgCtrlID(m_showAll, IDC_SHOW_ALL);
    filter->addWidget(m_showAll);
    m_avgCost = new QCheckBox(QStringLiteral("AvgCost"), this);
    controls::SetDlgCtrlID(m_avgCost, IDC_AVG_COST);
    filter->addWidget(m_avgCost);
    filter->addStretch(1);

    auto* compare = new QGridLayout;
    compare->addWidget(Button("Compare with IBOSS File", IDC_IBOSS, this), 0, 0);
    compare->addWidget(Button("Compare with IBOSS File ( NewOSI )", IDC_NEW_OSI, this), 0, 1);
    compare->addWidget(Button("Compare with Penson File(Ext868, ps)", IDC_PENSON, this), 0, 2);
    compare->addWidget(
        Button("Compare with Pelmora Yesterday saved File (positions*.txt)", IDC_SAVED, this), 1, 0,
        1, 2);
    compare->addWidget(Button("Save", IDC_SAVE, this), 1, 2);
    compare->addWidget(Button("Quit", IDC_QUIT, this), 1, 3);

    m_mismatch = Grid({"ACC", "Sec", "Type", "Our ", "Their", "Avg"}, IDC_GRID_MISMATCH, this);
    m_system = Grid({"ACC", "Sec", "Type", "Our"}, IDC_GRID_SYSTEM, this);
    m_file = Grid({"ACC", "Sec", "Type", "Their", "Price"}, IDC_GRID_FILE, this);

    auto* grids = new QGridLayout;
    // Each entry ties a grid to its caption, its correction button and its "Fit" button, and the
    // loop below lays each one out as a column.
    const struct
    {
        const char* caption;
        CGridCtrl* grid;
        const char* action;
        int actionId;
        int fitId;
    } kGrids[] = {
        {"Position mismatches in system and file", m_mismatch, "Update", IDC_UPDATE,
         IDC_FIT_MISMATCH},
        {"Position only found in System.", m_system, "Delete", IDC_DELETE, IDC_FIT_SYSTEM},
        {"Position only found in file", m_file, "Insert", IDC_INSERT, IDC_FIT_FILE},
    };
    int column = 0;
    for (const auto& part : kGrids)
    {
        grids->addWidget(new QLabel(QString::fromLatin1(part.caption), this), 0, column);
        grids->addWidget(part.grid, 1, column);
        auto* actions = new QHBoxLayout;
        actions->addWidget(Button(part.action, part.actionId, this));
        QPushButton* fit = Button("Fit", part.fitId, this);
        // The lambda outlives this constructor, so it captures a copy of the pointer and not the
        // local table entry.
        CGridCtrl* grid = part.grid;
        connect(fit, &QPushButton::clicked, this, [grid] { grid->AutoSizeColumns(); });
        actions->addWidget(fit);
        actions->addStretch(1);
        grids->addLayout(actions, 2, column);
        ++column;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addLayout(compare);
    layout->addLayout(grids, 1);
    resize(1000, 520);

    const struct
    {
        int id;
        void (CPosCheckDlg::*handler)();
    } kHandlers[] = {
        {IDC_ACC_FILTER, &CPosCheckDlg::OnAccFilter},
        {IDC_IBOSS, &CPosCheckDlg::ReadIbossFile},
        {IDC_NEW_OSI, &CPosCheckDlg::ReadNewOsiFile},
        {IDC_PENSON, &CPosCheckDlg::ReadPositionFile},
        {IDC_SAVED, &CPosCheckDlg::ReadSavedPositions},
        {IDC_SAVE, &CPosCheckDlg::WriteMismatchReport},
        {IDC_UPDATE, &CPosCheckDlg::OnUpdate},
        {IDC_DELETE, &CPosCheckDlg::OnDelete},
        {IDC_INSERT, &CPosCheckDlg::OnInsert},
    };
    // Buttons are looked up by id, so this loop has to come after all of them are made. The cast
    // is unchecked: each id in the table must belong to a push button.
    for (const auto& entry : kHandlers)
    {
        // Copied for the same reason as the grid pointer above: kHandlers is gone by the time a
        // button is clicked.
        auto handler = entry.handler;
        connect(static_cast<QPushButton*>(Item(entry.id)), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    }
    connect(static_cast<QPushButton*>(Item(IDC_QUIT)), &QPushButton::clicked, this,
            [this] { done(IDCANCEL); });
}

void CPosCheckDlg::RunCommand()
{
    platform::OwnedDialog<CPosCheckDlg>(nullptr).Run();
}

int CPosCheckDlg::Run()
{
    return platform::ExecModal(*this);
}

QWidget* CPosCheckDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

// Every list has a grid: FileOnly leaves the switch and gets the return at the end.
CGridCtrl* CPosCheckDlg::GetGrid(List list) const
{
    switch (list)
    {
    case List::Mismatch:
        return m_mismatch;
    case List::SystemOnly:
        return m_system;
    case List::FileOnly:
        break;
    }
    return m_file;
}

PositionCheck::Options CPosCheckDlg::ReadOptions() const
{
    PositionCheck::Options options;
    // The first letter tells the two entries apart, "Include" from "Exclude", so rewording either
    // one in the constructor affects this test.
    options.include = m_filterMode->currentText().startsWith(QLatin1Char('I'));
    options.showAll = m_showAll->isChecked();
    options.avgCost = m_avgCost->isChecked();
    return options;
}

// Runs in a fixed order: clear the grids, pick and load the file, load the filter, parse, compare,
// show. Each early return leaves the grids with their headings only, as rows are added only after
// parsing has found no bad lines.
void CPosCheckDlg::Compare(PositionFile::Kind kind)
{
    // Cleared before the file is picked, so rows of an earlier comparison do not stay on screen
    // under a new file that was cancelled or could not be read.
    for (CGridCtrl* grid : {m_mismatch, m_system, m_file})
        grid->SetRowCount(1);
    const bool saved = kind == PositionFile::Kind::Saved;
    std::string path;
    if (!GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST,
                                saved ? "Open Saved Position File" : "Open Position File",
                                saved                                ? kSavedFilter
                                : kind == PositionFile::Kind::Penson ? kPensonFilter
                                                                     : kPositionFilter))
        return;
    std::string bytes;
    if (!platform::LoadFile(path, bytes))
    {
        platform::MessageBox("Open File Error!");
        return;
    }
    // Unlike the position file, a filter file that cannot be read does not stop the comparison; it
    // goes on with empty filter text.
    std::string filter;
    if (!platform::LoadFile(GetSystem().GetPath(0, kFilterFile), filter))
        filter.clear();
    const PositionFile file = PositionFile::Read(kind, bytes);
    // Bad lines stop the comparison before a row is shown, whereas a wrong format or long symbols
    // are reported at the end, with the rows already in the grids.
    if (!file.badLines.empty())
    {
        platform::MessageBox(file.BadLineText());
        return;
    }
    m_check.Compare(kind, file, filter, ReadOptions());
    ShowRows(m_mismatch, m_check.mismatches);
    ShowRows(m_system, m_check.systemOnly);
    ShowRows(m_file, m_check.fileOnly);
    // The file-only grid gets its columns sized too: its account names would show cut.
    for (CGridCtrl* grid : {m_mismatch, m_system, m_file})
        grid->AutoSizeColumns();
    m_file->AutoSizeRows();
    for (CGridCtrl* grid : {m_mismatch, m_system, m_file})
        grid->Refresh();
    if (file.wrongFormat)
        platform::MessageBox(PositionFile::WrongFormatText(kind));
    if (file.longSymbols)
        platform::MessageBox(file.LongSymbolText());
}

// Appends to what the grid holds, so the caller clears it first. The first cell goes in with
// InsertRow and the others from column 1 on; a negative row number means the insert failed and
// ends the fill.
void CPosCheckDlg::ShowRows(CGridCtrl* grid, const std::vector<PositionCheck::Row>& rows)
{
    for (const PositionCheck::Row& cells : rows)
    {
        const int row = grid->InsertRow(cells.empty() ? "" : cells[0].c_str());
        if (row < 0)
            return;
        for (std::size_t col = 1; col < cells.size(); ++col)
            grid->SetItemText(row, static_cast<int>(col), cells[col].c_str());
    }
}

// Copies the cells out as text in column order, so the result stays valid after the row is deleted
// from the grid.
PositionCheck::Row CPosCheckDlg::RowOf(const CGridCtrl& grid, int row)
{
    PositionCheck::Row cells;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        cells.push_back(grid.GetItemText(row, col));
    return cells;
}

std::vector<PositionCheck::Row> CPosCheckDlg::RowsOf(const CGridCtrl& grid)
{
    std::vector<PositionCheck::Row> rows;
    // Starts at 1 to leave out the heading.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        rows.push_back(RowOf(grid, row));
    return rows;
}

void CPosCheckDlg::OnAccFilter()
{
    const std::string path = GetSystem().GetPath(0, kFilterFile);
    // A new filter file holds a comment only, so it leaves every account in.
    if (!platform::FileExists(path) &&
        !platform::SaveFileAtomic(path, "# one account name a line\r\n"))
    {
        platform::MessageBox("Open File Error!");
        return;
    }
    AppCommands::ShellExecute("open", path);
}

// Writes what the grids hold now. If the comparison found five mismatches and two have since been
// corrected, the report lists the other three.
void CPosCheckDlg::WriteMismatchReport()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, false, 0, "Save Compare File", "text File(*.txt)|*.txt||",
                                "txt"))
        return;
    const std::string report =
        PositionCheck::MismatchReport(RowsOf(*m_mismatch), RowsOf(*m_system), RowsOf(*m_file));
    if (!platform::SaveFileAtomic(path, report))
    {
        platform::MessageBox("Open File Error!");
        return;
    }
    AppCommands::ShellExecute("open", path);
}

// Checks authority before asking, so a user without it gets the refusal and not the warning. Only
// OK returns true; callers must send nothing on false.
bool CPosCheckDlg::ConfirmCorrection(const char* warning)
{
    if (!PositionCheck::HasAuthority())
    {
        platform::MessageBox(core::kNoPositionCheckAuthority);
        return false;
    }
    return platform::MessageBox(warning, "Pelmora", MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void CPosCheckDlg::ShowMessages(const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
        platform::MessageBox(message);
}

void CPosCheckDlg::OnUpdate()
{
    CorrectSelectedRows(List::Mismatch, "NOTICE:Are you sure this change?");
}

void CPosCheckDlg::OnInsert()
{
    CorrectSelectedRows(List::FileOnly, "NOTICE:Are you sure to insert?");
}

// Takes every row from the first to the last of the selected range, without testing rows in
// between. It copies them all, sends them in one call, then deletes them.
void CPosCheckDlg::CorrectSelectedRows(List list, const char* warning)
{
    if (!ConfirmCorrection(warning))
        return;
    CGridCtrl& grid = *GetGrid(list);
    const CGridCellSpan range = grid.GetSelectedCellRange();
    // A range that touches the heading is refused as a whole, not trimmed.
    if (!range.IsValid() || range.minRow < 1)
        return;
    std::vector<PositionCheck::Row> rows;
    for (int row = range.minRow; row <= range.maxRow; ++row)
        rows.push_back(RowOf(grid, row));
    std::vector<std::string> messages;
    PositionCheck::SendRows(list, rows, m_avgCost->isChecked(), messages);
    // Sent or not, the rows leave the grid.
    for (int row = range.maxRow; row >= range.minRow; --row)
        grid.DeleteRow(row);
    grid.Refresh();
    // Shown last, so the grid is already up to date when the message boxes open.
    ShowMessages(messages);
}

// Differs from CorrectSelectedRows in testing each row of the range: a row goes only if at least
// one of its cells is selected. With rows 2 and 4 selected, row 3 stays.
void CPosCheckDlg::OnDelete()
{
    if (!ConfirmCorrection("NOTICE:Are you sure to delete?"))
        return;
    const CGridCellSpan range = m_system->GetSelectedCellRange();
    if (!range.IsValid())
        return;
    std::vector<std::string> messages;
    // Each row is deleted as soon as it is sent, so the walk goes upwards to keep the numbers of
    // the rows still to come. The lower bound of 1 protects the heading when the range includes
    // row 0.
    for (int row = range.maxRow; row >= std::max(range.minRow, 1); --row)
    {
        bool selected = false;
        for (int col = range.minCol; col <= range.maxCol && !selected; ++col)
            selected = m_system->IsCellSelected(row, col);
        if (!selected)
            continue;
        // Rows are sent one at a time with the average cost option off, whatever the check box
        // says.
        PositionCheck::SendRows(List::SystemOnly, {RowOf(*m_system, row)}, false, messages);
        m_system->DeleteRow(row);
    }
    m_system->Refresh();
    ShowMessages(messages);
}
