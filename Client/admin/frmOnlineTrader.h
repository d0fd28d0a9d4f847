#pragma once
// The administrator's online traders window: who is logged on to the order server, asked for
// with "Refresh". One at most, registered by class name so Admin > Online Traders opens it;
// the order server's answer reaches it through AddRow. GUI thread; lives as a child of its
// MDI frame.

#include "AdminGridFrame.h"

#include <QPoint>

#include <cstdint>

class frmOnlineTrader : public AdminGridFrame<frmOnlineTrader>
{
public:
    static constexpr const char* kClass = "frmOnlineTrader";
    // The shell opens it with the trader list's resource; the caption is its own.
    static constexpr int kIconId = 161;
    static constexpr const char* kTitle = "Online Traders";

    // One entry of the order server's answer, while the window is open.
    static void AddRow(int traderId, int logonTime, int version, std::uint32_t publicIp,
                       std::uint32_t internalIp);
    // "Refresh": the rows go and the list is asked for again.
    void OnRefresh();
    void OnPopup(QPoint globalPoint);

private:
    friend AdminFrame;
    QWidget* MakeView();
};
