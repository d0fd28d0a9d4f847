/*
 * Opens the account editor's frame and exports its list as text. CreateFrame hands back the frame
 * held in g_open or builds one; the system menu's export command then runs ExportList, which asks
 * for a path and lets WriteList do the writing.
 */
#include "frmAcclist.h"

#include "AdminGridMenu.h"
#include "CGridCtrl.h"
#include "CWndMdiFrm.h"
#include "FileSave.h"
#include "Prompts.h"
#include "viewAccInfo.h"

namespace {

// Goes null by itself when the frame is destroyed, so the next CreateFrame builds a new one.
QPointer<frmAcclist> g_open;

} // namespace

frmAcclist::frmAcclist() : MdiFormFrame(kClass) {}

frmAcclist* frmAcclist::Get()
{
    return g_open;
}

QWidget* frmAcclist::CreateFrame(int iconId)
{
    // One at most: a second request leaves the open frame the only one.
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmAcclist;
    auto* view = new viewAccInfo;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    // Set after Create has succeeded, so a failed frame is not taken for the open one.
    g_open = frame;
    frame->AddExportToSystemMenu([frame] { frame->ExportList(); });
    return frame->Frame();
}

void frmAcclist::ExportList()
{
    std::string path;
    if (!AdminGridMenu::ChooseTextFile("", path))
        return;
    if (!WriteList(path))
        platform::MessageBox("Open File Error!");
}

bool frmAcclist::WriteList(const std::string& path) const
{
    if (m_view == nullptr)
        return false;
    const CGridCtrl* grid = m_view->Grid();
    std::string text;
    // Skips the heading rows: with 1 fixed row of 4, rows 1 to 3 are written.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        text += AccountEditor::ExportLine(m_view->RowTexts(row));
    return platform::SaveFileAtomic(path, text);
}
