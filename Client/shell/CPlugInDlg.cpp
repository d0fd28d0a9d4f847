/*
 * Lets the user edit the list of plug-in libraries kept in the configuration. The grid is the
 * working copy: the constructor fills it from ReadPaths, Add and Delete change its rows, and
 * accept writes it back through GetPaths and WritePaths. Row 0 holds the headings, so a plug-in's
 * row is its number plus one. Cancel writes nothing.
 */
#include "CPlugInDlg.h"

#include "CGridCtrl.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The keys in this section are the decimal numbers from 0 to kMaxPlugIns - 1.
constexpr const char* kSection = "PELPLUGIN";

} // namespace

CPlugInDlg::CPlugInDlg(QWidget* parent)
    : QDialog(parent), m_grid(new CGridCtrl(1, 2, 1, 0, this)),
      m_add(new QPushButton(QStringLiteral("Add..."), this))
{
    setWindowTitle(QStringLiteral("Plugin"));
    controls::SetDlgCtrlID(m_grid, IDC_GRID);
    controls::SetDlgCtrlID(m_add, IDC_ADD);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetItemText(0, 0, "No");
    m_grid->SetItemText(0, 1, "Plugin DLL");
    m_grid->SetColumnWidth(0, 40);
    m_grid->SetColumnWidth(1, 400);

    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    controls::SetDlgCtrlID(remove, IDC_DELETE);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(m_add, &QPushButton::clicked, this, &CPlugInDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CPlugInDlg::OnDelete);
    connect(ok, &QPushButton::clicked, this, &CPlugInDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPlugInDlg::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, remove, ok, cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(520, 300);

    for (const std::string& path : ReadPaths())
        AddRow(path);
}

int CPlugInDlg::Run()
{
    return platform::ExecModal(*this);
}

std::vector<std::string> CPlugInDlg::ReadPaths()
{
    // Every non-empty key: start-up loads plug-ins configured after a gap too, and OK
    // rewrites every key, so the list must show them all.
    std::vector<std::string> paths;
    // Gaps close up here: paths under keys 0 and 2 become entries 0 and 1, and OK stores them
    // under those numbers.
    for (int i = 0; i < kMaxPlugIns; ++i)
    {
        const char* path = GetSystem().ReadCfgStr(kSection, std::to_string(i).c_str());
        if (path != nullptr && *path != '\0')
            paths.emplace_back(path);
    }
    return paths;
}

void CPlugInDlg::WritePaths(const std::vector<std::string>& paths)
{
    // Unused keys are overwritten with an empty string, or a deleted entry would return: when
    // three paths shrink to two, key 2 is blanked and ReadPaths then skips it.
    for (int i = 0; i < kMaxPlugIns; ++i)
    {
        const std::string& path = i < static_cast<int>(paths.size()) ? paths[i] : std::string();
        GetSystem().WriteCfgStr(kSection, std::to_string(i).c_str(), path.c_str());
    }
    GetSystem().CommitCfg();
}

std::vector<std::string> CPlugInDlg::GetPaths() const
{
    std::vector<std::string> paths;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        paths.push_back(m_grid->GetItemText(row, 1));
    return paths;
}

void CPlugInDlg::AddRow(const std::string& path)
{
    int row = m_grid->InsertRow("");
    m_grid->SetItemText(row, 1, path.c_str());
    Renumber();
}

// Runs after each added or deleted row, to keep the shown numbers equal to the keys OK will write
// and to switch Add off at the limit and on again below it.
void CPlugInDlg::Renumber()
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        m_grid->SetItemText(row, 0, std::to_string(row - 1).c_str());
    m_add->setEnabled(m_grid->GetRowCount() - 1 < kMaxPlugIns);
    m_grid->Refresh();
}

void CPlugInDlg::OnAdd()
{
    if (m_grid->GetRowCount() - 1 >= kMaxPlugIns)
        return;
    std::string path;
    if (GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Open PlugIn DLL",
                               "Plugin (*.so)|*.so|All Files (*.*)|*.*||"))
        AddRow(path);
}

void CPlugInDlg::OnDelete()
{
    int row = m_grid->GetFocusCell().row;
    // Keeps the heading row from being deleted and ignores a focus outside the rows.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    m_grid->DeleteRow(row);
    Renumber();
}

// Changes only the configuration; libraries are loaded at start-up, so the new list counts from
// the next start.
void CPlugInDlg::accept()
{
    WritePaths(GetPaths());
    QDialog::accept();
}
