#pragma once
// The commission deal editor's MDI frame: a new one for each Admin > Deal Manager, hosting one
// viewDeal. GUI thread; lives as a child of its MDI frame.

#include "AdminFrame.h"

class viewDeal;

class frmDealEdit : public AdminFrame<frmDealEdit, false>
{
public:
    static constexpr const char* kClass = "frmDealEdit";
    static constexpr int kIconId = 178;
    static constexpr const char* kTitle = "Deal Manager";

    viewDeal* GetView() const { return m_view; }

private:
    friend AdminFrame;
    QWidget* MakeView();

    QPointer<viewDeal> m_view;
};
