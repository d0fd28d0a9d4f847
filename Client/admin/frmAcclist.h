#pragma once
// The account editor's MDI frame: one at most, registered by class name so Admin > Accounts
// opens it; it hosts one viewAccInfo and exports its list. GUI thread; lives as a child of its
// MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;
class viewAccInfo;

class frmAcclist : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmAcclist";
    static constexpr int kIconId = 174;
    static constexpr const char* kTitle = "Accounts";
    static constexpr int ID_EXPORT_LIST = 32812;

    frmAcclist();

    // The registered class's maker: the open frame is kept and nothing is made.
    static QWidget* CreateFrame(int iconId);
    // The open frame, or null.
    static frmAcclist* Get();

    viewAccInfo* GetView() const { return m_view; }
    // The list into a tab-separated text file chosen by the user.
    void ExportList();
    // The list's rows into path, whole or not at all; false when it could not be written.
    bool WriteList(const std::string& path) const;

private:
    QPointer<viewAccInfo> m_view;
};
