#pragma once
// The administrator's manual order window's MDI frame: one at most, registered by class name so
// Admin > Manual Order opens it and a trader's new manual order opens it by itself; it hosts
// one viewAdmManualOrder. GUI thread; lives as a child of its MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;
class viewAdmManualOrder;

class frmAdmManualOrder : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmAdmManualOrder";
    static constexpr int kIconId = 131;
    static constexpr const char* kTitle = "Manual Order";

    frmAdmManualOrder();

    // The registered class's maker: the open frame is kept and nothing is made.
    static QWidget* CreateFrame(int iconId);
    // The open frame, or null.
    static frmAdmManualOrder* Get();

    viewAdmManualOrder* GetView() const { return m_view; }

private:
    QPointer<viewAdmManualOrder> m_view;
};
