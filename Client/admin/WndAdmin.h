#pragma once
// The administrator list windows: every order, trade, ticket or position of the firm that
// matches the window's filter, kept current from that list's event channel. Several of each
// may be open, each with its own filter. GUI thread; each owns its panel.

#include "CMgmtWnd.h"
#include "EventBuses.h"

class COrderMgmtDlg;
class CPosMgmtDlg;
class CTicketMgmtDlg;
class CTradeMgmtDlg;

// What names a list window: the class name desktop files store, its resource icon and title.
struct AdminWndKind
{
    const char* className;
    int iconId;
    const char* title;
};

// The window of one list: Panel (a CMgmtPanel) fills its whole client area and hears channel
// Bus. It is the final class, so it registers itself as kClass once it is whole.
template <class Panel, int Bus, const AdminWndKind& Kind> class WndAdminOf final : public CMgmtWnd
{
public:
    static constexpr int kIconId = Kind.iconId;
    static constexpr const char* kTitle = Kind.title;
    inline static const WndClass kClass{Kind.className,
                                        []() -> CWndFrm* { return new WndAdminOf; }};

    WndAdminOf();
    ~WndAdminOf() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    Panel* GetPanel() const { return m_list; }

private:
    Panel* m_list;
};

inline constexpr AdminWndKind kAdminOrderWnd{"WndAdminOrder", 186, "Order Manager"};
inline constexpr AdminWndKind kAdminTradeWnd{"WndAdminTrade", 193, "Trade Manager"};
// The ticket panel asks the server for one branch's tickets at a time.
inline constexpr AdminWndKind kAdminTicketWnd{"WndAdminTicket", 206, "Ticket Manager"};
inline constexpr AdminWndKind kAdminPositionWnd{"WndAdminPosition", 183, "Position Manager"};

using WndAdminOrder = WndAdminOf<COrderMgmtDlg, EvOrder, kAdminOrderWnd>;
using WndAdminTrade = WndAdminOf<CTradeMgmtDlg, EvTrade, kAdminTradeWnd>;
using WndAdminTicket = WndAdminOf<CTicketMgmtDlg, EvTicket, kAdminTicketWnd>;
using WndAdminPosition = WndAdminOf<CPosMgmtDlg, EvPosition, kAdminPositionWnd>;

// Made once, in WndAdmin.cpp, where the panels are whole.
extern template class WndAdminOf<COrderMgmtDlg, EvOrder, kAdminOrderWnd>;
extern template class WndAdminOf<CTradeMgmtDlg, EvTrade, kAdminTradeWnd>;
extern template class WndAdminOf<CTicketMgmtDlg, EvTicket, kAdminTicketWnd>;
extern template class WndAdminOf<CPosMgmtDlg, EvPosition, kAdminPositionWnd>;
