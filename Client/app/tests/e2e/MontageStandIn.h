#pragma once
// A montage as far as the program sees one, for the program tests until the montage window
// lands: a "frmTrade" window that subscribes its symbol's level 1 while it shows it and tells
// the quote-vendor bridge of each symbol it takes.

#include "CQuoteBridge.h"
#include "CWndFrm.h"
#include "WndClass.h"

#include <string>

namespace e2e {

class MontageWnd : public CWndFrm
{
public:
    static const WndClass kClass;

    MontageWnd() { RegisterWnd(); }
    ~MontageWnd() override { UnregisterWnd(); }
    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* symbol) override
    {
        if (!m_symbol.empty())
            UnsubscribeSymbol(m_symbol.c_str(), 0);
        m_symbol = symbol;
        if (CQuoteBridge* bridge = GetQuoteBridge())
            bridge->RunCmd(("Symbol " + m_symbol).c_str());
        return SubscribeSymbol(symbol, 0);
    }
    const std::string& Symbol() const { return m_symbol; }

    // A docked or popped-out montage showing symbol.
    static MontageWnd* Open(const std::string& symbol = {}, bool poppedOut = false)
    {
        auto* wnd = new MontageWnd;
        if (wnd->CreateWnd(135, poppedOut) != 1)
            return nullptr;
        if (!symbol.empty())
            wnd->SetSymbol(symbol.c_str());
        return wnd;
    }

private:
    std::string m_symbol;
};

inline const WndClass MontageWnd::kClass{"frmTrade",
                                         [] { return static_cast<CWndFrm*>(new MontageWnd); }};

} // namespace e2e
