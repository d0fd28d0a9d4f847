#pragma once
// The commission deal editor's MDI frame: a new one for each Admin > Deal Manager, hosting one
// viewDeal. GUI thread; lives as a child of its MDI frame.

#include "MdiFormFrame.h"

#include <QPointer>

class QWidget;
class viewDeal;

class frmDealEdit : public MdiFormFrame
{
public:
    static constexpr const char* kClass = "frmDealEdit";
    static constexpr int kIconId = 178;
    static constexpr const char* kTitle = "Deal Manager";

    frmDealEdit();

    // The registered class's maker: a new editor every time.
    static QWidget* CreateFrame(int iconId);

    viewDeal* GetView() const { return m_view; }

private:
    QPointer<viewDeal> m_view;
};
