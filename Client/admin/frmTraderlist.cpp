/*
 * Opens a single trader list window and writes its rows to a text file the user picks. CreateFrame
 * returns the frame already open or builds one around a new viewTrader, and the system menu entry
 * it adds leads through ExportList to WriteList, which reads the rows back from the view.
 */
#include "frmTraderlist.h"

#include "AdminGridMenu.h"
#include "CGridCtrl.h"
#include "CWndMdiFrm.h"
#include "FileSave.h"
#include "Prompts.h"
#include "viewTrader.h"

namespace {

// QPointer turns null when the frame is destroyed, so the next CreateFrame builds a new window.
QPointer<frmTraderlist> g_open;

} // namespace

frmTraderlist::frmTraderlist() : MdiFormFrame(kClass) {}

frmTraderlist* frmTraderlist::Get()
{
    return g_open;
}

QWidget* frmTraderlist::CreateFrame(int iconId)
{
    if (g_open != nullptr)
        return g_open->Frame();
    auto* frame = new frmTraderlist;
    auto* view = new viewTrader;
    frame->m_view = view;
    if (!frame->Create(iconId, view))
        return nullptr;
    g_open = frame;
    frame->AddExportToSystemMenu([frame] { frame->ExportList(); });
    return frame->Frame();
}

void frmTraderlist::ExportList()
{
    std::string path;
    if (!AdminGridMenu::ChooseTextFile("Export Trader List", path))
        return;
    if (!WriteList(path))
        platform::MessageBox("Open File Error!");
}

bool frmTraderlist::WriteList(const std::string& path) const
{
    if (m_view == nullptr)
        return false;
    const CGridCtrl* grid = m_view->Grid();
    std::string text;
    // Starts after the fixed rows, so the headings stay out of the export.
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        text += TraderEditor::ExportLine(m_view->RowTexts(row));
    return platform::SaveFileAtomic(path, text);
}
