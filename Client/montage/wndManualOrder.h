#pragma once
// The trader's manual order window: the manual order form with the list of manual orders.
// Several may be open; each hears every manual order record. Desktop files do not keep it.
// GUI thread; owns its form.

#include "CWndFrm.h"

#include <vector>

class CManualOrderDlg;

class wndManualOrder : public CWndFrm
{
public:
    static constexpr int kIconId = 131;
    static const WndClass kClass;

    wndManualOrder();
    ~wndManualOrder() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    CManualOrderDlg* GetForm() const { return m_form; }

    // Every open manual order window.
    static std::vector<wndManualOrder*> GetOpen();

protected:
    void OnDestroy() override;

private:
    CManualOrderDlg* m_form;
};
