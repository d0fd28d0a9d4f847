#pragma once
// The administrator order window: every order of the firm that matches its filter, kept
// current from the order channel. Several may be open, each with its own filter. GUI thread;
// owns its panel.

#include "CMgmtWnd.h"

class COrderMgmtDlg;

class WndAdminOrder : public CMgmtWnd
{
public:
    static constexpr int kIconId = 186;
    static constexpr const char* kTitle = "Order Manager";
    static const WndClass kClass;

    WndAdminOrder();
    ~WndAdminOrder() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    COrderMgmtDlg* GetOrderPanel() const { return m_orders; }

private:
    COrderMgmtDlg* m_orders;
};
