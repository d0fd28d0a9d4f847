#pragma once
// The MDI frame of an administrator window that is one view (the record editors, the filter,
// the manual order window, the deal editor): registered by class name so its Admin menu entry
// opens it; it hosts one View, made when the frame is. With Single, one at most (see
// AdminFrame). A kind with an export dialog title also exports the view's list from the
// system menu, a line per row by the view's ExportLine(row). GUI thread; lives as a child of
// its MDI frame.

#include "AdminFrame.h"
#include "AdminGridMenu.h"
#include "CGridCtrl.h"
#include "FileSave.h"
#include "Prompts.h"

#include <string>

// What names a view's frame.
struct AdminViewKind
{
    const char* className;
    int iconId;
    const char* title;
    // The export dialog's title; null when the frame exports nothing.
    const char* exportTitle = nullptr;
};

template <class ViewType, const AdminViewKind& Kind, bool Single = true>
class AdminViewFrame : public AdminFrame<AdminViewFrame<ViewType, Kind, Single>, Single>
{
public:
    using View = ViewType;
    static constexpr const char* kClass = Kind.className;
    static constexpr int kIconId = Kind.iconId;
    static constexpr const char* kTitle = Kind.title;
    static constexpr int ID_EXPORT_LIST = 32812;
    static constexpr bool kExports = Kind.exportTitle != nullptr;

    // The open frame's view, or null.
    static View* OpenView() requires Single
    {
        AdminViewFrame* open = AdminViewFrame::Get();
        return open != nullptr ? open->GetView() : nullptr;
    }

    View* GetView() const { return m_view; }
    // The list into a tab-separated text file chosen by the user.
    void ExportList()
    {
        std::string path;
        if (!AdminGridMenu::ChooseTextFile(Kind.exportTitle, path))
            return;
        if (!WriteList(path))
            platform::MessageBox("Open File Error!");
    }
    // The list's rows into path, whole or not at all; false when it could not be written.
    bool WriteList(const std::string& path) const
    {
        if (m_view == nullptr)
            return false;
        const CGridCtrl* grid = m_view->Grid();
        std::string text;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
            text += m_view->ExportLine(row);
        return platform::SaveFileAtomic(path, text);
    }

private:
    friend AdminFrame<AdminViewFrame, Single>;
    QWidget* MakeView()
    {
        m_view = new View;
        return m_view;
    }
    void OnOpened()
    {
        if constexpr (kExports)
            this->AddExportToSystemMenu([this] { ExportList(); });
    }

    QPointer<View> m_view;
};
