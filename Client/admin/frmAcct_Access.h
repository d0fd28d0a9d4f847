#pragma once
// The access-rights editor's MDI frame: one at most, registered by class name so Admin >
// Trading Control opens it; it hosts one viewAcct_Access. GUI thread; lives as a child of its
// MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;
class viewAcct_Access;

class frmAcct_Access : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmAcct_Access";
    static constexpr int kIconId = 179;
    static constexpr const char* kTitle = "Trading Control";

    frmAcct_Access();

    // The registered class's maker: the open frame is kept and nothing is made.
    static QWidget* CreateFrame(int iconId);
    // The open frame, or null.
    static frmAcct_Access* Get();

    viewAcct_Access* GetView() const { return m_view; }

private:
    QPointer<viewAcct_Access> m_view;
};
