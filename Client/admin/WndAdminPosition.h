#pragma once
// The administrator position window: the positions that match its filter, kept current from
// the position channel. Several may be open, each with its own filter. GUI thread; owns its
// panel.

#include "CMgmtWnd.h"

class CPosMgmtDlg;

class WndAdminPosition : public CMgmtWnd
{
public:
    static constexpr int kIconId = 183;
    static constexpr const char* kTitle = "Position Manager";
    static const WndClass kClass;

    WndAdminPosition();
    ~WndAdminPosition() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    CPosMgmtDlg* GetPositionPanel() const { return m_positions; }

private:
    CPosMgmtDlg* m_positions;
};
