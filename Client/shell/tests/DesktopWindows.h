#pragma once
// Small window classes registered under the names a desktop stores, the way the real window
// classes register: a montage and an orders window without extra data, a chart and an
// administrator's orders window that append a counted text of their own after the layout.

#include "CWndFrm.h"
#include "LeAppender.h"
#include "WndClass.h"

#include <algorithm>
#include <cstring>
#include <string>

class DeskWnd : public CWndFrm
{
public:
    explicit DeskWnd(const WndClass* cls, bool hasExtra) : m_cls(cls), m_hasExtra(hasExtra)
    {
        RegisterWnd();
    }
    ~DeskWnd() override { UnregisterWnd(); }
    const WndClass* GetRuntimeClass() const override { return m_cls; }

    int SaveExtra(std::string& out) override
    {
        if (!m_hasExtra)
            return 0;
        platform::LeAppender w(out);
        w.I32(static_cast<int32_t>(extra.size()));
        w.Bytes(extra.data(), extra.size());
        return 1;
    }
    int LoadExtra(platform::LeReader& in) override
    {
        if (!m_hasExtra)
            return 0;
        int32_t size = in.I32();
        if (size < 0 || static_cast<size_t>(size) > in.Remaining())
        {
            in.Skip(in.Remaining() + 1);
            return 0;
        }
        extra.assign(static_cast<size_t>(size), '\0');
        in.Bytes(extra.data(), extra.size());
        return 1;
    }

    // Pads the layout block with up to this many bytes more, as far as the buffer allows.
    int SaveLayout(void* buffer, int max) override
    {
        int used = CWndFrm::SaveLayout(buffer, max);
        if (used == 0 || padLayout == 0)
            return used;
        int padded = std::min(max, used + padLayout);
        std::memset(static_cast<char*>(buffer) + used, 'p', static_cast<size_t>(padded - used));
        return padded;
    }

    std::string extra;
    int padLayout = 0;

private:
    const WndClass* m_cls;
    bool m_hasExtra;
};

namespace desktopwnd {

inline CWndFrm* MakeTrade();
inline CWndFrm* MakeOrders();
inline CWndFrm* MakeChart();
inline CWndFrm* MakeAdminOrder();
inline CWndFrm* MakeManualOrder();

inline const WndClass kTrade{"frmTrade", &MakeTrade};
inline const WndClass kOrders{"wndOrders", &MakeOrders};
inline const WndClass kChart{"frmChart", &MakeChart};
inline const WndClass kAdminOrder{"WndAdminOrder", &MakeAdminOrder};
inline const WndClass kManualOrder{"wndManualOrder", &MakeManualOrder};

inline CWndFrm* MakeTrade()
{
    return new DeskWnd(&kTrade, false);
}
inline CWndFrm* MakeOrders()
{
    return new DeskWnd(&kOrders, false);
}
inline CWndFrm* MakeChart()
{
    return new DeskWnd(&kChart, true);
}
inline CWndFrm* MakeAdminOrder()
{
    return new DeskWnd(&kAdminOrder, true);
}
inline CWndFrm* MakeManualOrder()
{
    return new DeskWnd(&kManualOrder, true);
}

// More classes of the names the menu commands and scripts open, without extra data.
template <int N> CWndFrm* MakeNamed();
inline const WndClass kNamed[] = {
    {"wndRouteStat", &MakeNamed<0>}, {"frmL1Ticker", &MakeNamed<1>},
    {"wndPosition", &MakeNamed<2>},  {"frmTimeSell", &MakeNamed<3>},
    {"frmMktViewer", &MakeNamed<4>}, {"wndStatistic", &MakeNamed<5>},
};
template <int N> CWndFrm* MakeNamed()
{
    return new DeskWnd(&kNamed[N], false);
}

inline void RegisterAll()
{
    for (const WndClass* cls : {&kTrade, &kOrders, &kChart, &kAdminOrder, &kManualOrder})
        RegisterWndClass(*cls);
    for (const WndClass& cls : kNamed)
        RegisterWndClass(cls);
}

} // namespace desktopwnd
