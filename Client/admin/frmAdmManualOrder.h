#pragma once
// The administrator's manual order window's MDI frame: one at most, registered by class name so
// Admin > Manual Order opens it and a trader's new manual order opens it by itself; it hosts
// one viewAdmManualOrder. GUI thread; lives as a child of its MDI frame.

#include "AdminFrame.h"

class viewAdmManualOrder;

class frmAdmManualOrder : public AdminFrame<frmAdmManualOrder>
{
public:
    static constexpr const char* kClass = "frmAdmManualOrder";
    static constexpr int kIconId = 131;
    static constexpr const char* kTitle = "Manual Order";

    viewAdmManualOrder* GetView() const { return m_view; }

private:
    friend AdminFrame;
    QWidget* MakeView();

    QPointer<viewAdmManualOrder> m_view;
};
