#pragma once
// The administrator trade window: every trade of the firm that matches its filter, kept
// current from the trade channel. Several may be open, each with its own filter. GUI thread;
// owns its panel.

#include "CMgmtWnd.h"

class CTradeMgmtDlg;

class WndAdminTrade : public CMgmtWnd
{
public:
    static constexpr int kIconId = 193;
    static constexpr const char* kTitle = "Trade Manager";
    static const WndClass kClass;

    WndAdminTrade();
    ~WndAdminTrade() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    CTradeMgmtDlg* GetTradePanel() const { return m_trades; }

private:
    CTradeMgmtDlg* m_trades;
};
