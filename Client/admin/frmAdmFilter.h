#pragma once
// The administrator filter's MDI frame: one at most, registered by class name so Admin > Filter
// opens it; it hosts one viewAdmFilter. GUI thread; lives as a child of its MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;
class viewAdmFilter;

class frmAdmFilter : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmAdmFilter";
    static constexpr int kIconId = 331;
    static constexpr const char* kTitle = " Filter ";

    frmAdmFilter();

    // The registered class's maker: the open frame is kept and nothing is made.
    static QWidget* CreateFrame(int iconId);
    // The open frame, or null.
    static frmAdmFilter* Get();

    viewAdmFilter* GetView() const { return m_view; }

private:
    QPointer<viewAdmFilter> m_view;
};
