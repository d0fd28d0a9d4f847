#pragma once
// The trader editor's MDI frame: one at most, registered by class name so Admin > Trader
// Logons opens it; it hosts one viewTrader and exports its list. GUI thread; lives as a child
// of its MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

#include <string>

class QWidget;
class viewTrader;

class frmTraderlist : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmTraderlist";
    static constexpr int kIconId = 161;
    static constexpr const char* kTitle = "Traders";
    static constexpr int ID_EXPORT_LIST = 32812;

    frmTraderlist();

    // The registered class's maker: the open frame is kept and nothing is made.
    static QWidget* CreateFrame(int iconId);
    // The open frame, or null.
    static frmTraderlist* Get();

    viewTrader* GetView() const { return m_view; }
    // The list into a tab-separated text file chosen by the user.
    void ExportList();
    // The list's rows into path, whole or not at all; false when it could not be written.
    bool WriteList(const std::string& path) const;

private:
    QPointer<viewTrader> m_view;
};
