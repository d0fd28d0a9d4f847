#pragma once
// "Account Control": the small trading window that holds one account's risk limits dialog and
// a "Close" button, which closes it on a desktop without a window manager's title bar. Made for
// an account by the account editor and the risk control window, popped out; never stored in
// desktops. GUI thread; owns its dialog.

#include "CWndFrm.h"

#include <cstdint>

class CSymRiskLimitDlg;

class CAccInfoFrm : public CWndFrm
{
public:
    static constexpr int kIconId = 61221;
    static constexpr const char* kTitle = "Account Control";

    CAccInfoFrm() = default;

    // Before CreateWnd.
    void SetAccount(std::int32_t accountId);
    // CreateWnd, then the dialog sized into the window.
    int Create(bool popup);
    CSymRiskLimitDlg* Dialog() const { return m_dialog; }

    void OnDestroy() override;

    // A new window over the account's limits, popped out.
    static CAccInfoFrm* Open(std::int32_t accountId);

private:
    std::int32_t m_accountId = 0;
    CSymRiskLimitDlg* m_dialog = nullptr;
};
