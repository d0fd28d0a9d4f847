#pragma once
// The administrator's order flow window: today's order log, then every order event as it
// arrives and the order server's order flow on request, the newest on top. One at most,
// registered by class name so Admin > Order Flow opens it; it listens on the order event and
// order flow channels while it exists. GUI thread; lives as a child of its MDI frame.

#include "AdminGridFrame.h"

#include <QPoint>

#include <string>

struct st_OrderEvent;

class frmAdmOrderFlow : public AdminGridFrame<frmAdmOrderFlow>
{
public:
    static constexpr const char* kClass = "frmAdmOrderFlow";
    // The shell opens it with no resource of its own; the caption is set when it opens.
    static constexpr int kIconId = 0;
    static constexpr const char* kTitle = "Order Flow";
    static constexpr int ID_PRINT_DATA = 32895;
    static constexpr int ID_EXPORT_DATA = 32893;
    static constexpr int ID_REFRESH_DATA = 32910;

    frmAdmOrderFlow();
    ~frmAdmOrderFlow() override;

    // Channels 4 and 9: the event's row on top.
    static int OnOrderEvent(int channel, void* context, void* data, int argument);
    void AddEvent(const st_OrderEvent& event);
    // Today's order log.
    void LoadOrderLog();
    void OnCommand(int id);
    void OnRefresh();
    void OnExport();
    void OnPopup(QPoint globalPoint);

private:
    friend AdminFrame;
    QWidget* MakeView();
};
