#pragma once
// The administrator ticket window: the tickets that match its filter, asked for by branch and
// kept current from the ticket channel. Several may be open, each with its own filter. GUI
// thread; owns its panel.

#include "CMgmtWnd.h"

class CTicketMgmtDlg;

class WndAdminTicket : public CMgmtWnd
{
public:
    static constexpr int kIconId = 206;
    static constexpr const char* kTitle = "Ticket Manager";
    static const WndClass kClass;

    WndAdminTicket();
    ~WndAdminTicket() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    CTicketMgmtDlg* GetTicketPanel() const { return m_tickets; }

private:
    CTicketMgmtDlg* m_tickets;
};
