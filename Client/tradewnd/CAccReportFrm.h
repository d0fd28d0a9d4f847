#pragma once
// The window of the P/L report: a CWndFrm without a runtime class (desktops do not keep it)
// whose pane is the report of its account (0: all accounts), titled "Account Report  --- "
// and the account's name. GUI thread; owns the report.

#include "CWndFrm.h"

class CAccReportWnd;

class CAccReportFrm : public CWndFrm
{
public:
    static constexpr int kIconId = 429;

    explicit CAccReportFrm(int accountId);
    ~CAccReportFrm() override;

    // Opens the report of the account popped out; null when the window could not be made.
    static CAccReportFrm* Open(int accountId);
    // As Open, with the icon and docked unless popup.
    static CAccReportFrm* Open(int accountId, int iconId, bool popup);

    CAccReportWnd* GetReport() const { return m_report; }
    int GetAccountId() const { return m_accountId; }

    QSize sizeHint() const override;

protected:
    void OnDestroy() override;

private:
    int m_accountId;
    CAccReportWnd* m_report;
};
