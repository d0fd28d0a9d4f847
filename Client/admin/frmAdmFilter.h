#pragma once
// The administrator filter's MDI frame: one at most, registered by class name so Admin > Filter
// opens it; it hosts one viewAdmFilter. GUI thread; lives as a child of its MDI frame.

#include "AdminFrame.h"

class viewAdmFilter;

class frmAdmFilter : public AdminFrame<frmAdmFilter>
{
public:
    static constexpr const char* kClass = "frmAdmFilter";
    static constexpr int kIconId = 331;
    static constexpr const char* kTitle = " Filter ";

    viewAdmFilter* GetView() const { return m_view; }

private:
    friend AdminFrame;
    QWidget* MakeView();

    QPointer<viewAdmFilter> m_view;
};
