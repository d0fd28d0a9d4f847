// The trade panel's orders: the order its fields build and an order shown in its fields.
#include "CDC.h"
#include "CImageList.h"
#include "CMsgLine.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "OrderTicket.h"
#include "SystemImages.h"
#include "TradePanelIds.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Trader.h"

#include <QComboBox>

#include <cstdio>
#include <cstring>

using namespace tradepanel;

// Gathers what the fields alone cannot tell, such as quotes, market and trading flags, and lets
// orderticket::BuildOrder read the fields through the panel. It returns 1 when the order is built.
// On refusal it returns 0 and shows the reason if there is one.
int CTradePanel::BuildOrder(st_Order& order)
{
    orderticket::Context context;
    context.symbol = GetSymbolText();
    context.isStock = m_symbolData != nullptr;
    // The order's exchange byte: the stock's type letter, or the option's market letter.
    context.market = m_symbolData != nullptr ? m_symbolData->m_type
                     : m_option != nullptr   ? m_option->rootByte
                                             : 0;
    // Both prices come from GetPrice, where 1 is the bid and 2 the ask.
    context.bid = GetPrice(1);
    context.ask = GetPrice(2);
    context.tick = m_symbolData != nullptr ? m_symbolData->GetTick() : 0;
    context.boxPosition = m_state.boxPosition != 0;
    context.autoCancelCover = m_state.autoCancelCover != 0;
    context.tradingFlags = GetTradingFlags();
    const std::string& firm = GetSystem().GetFirmPrefix();
    const char* second = GetSystem().ReadCfgStr("TradeWnd", "DiscretionFirm");
    // The firm qualifies if its prefix is "TEST" or equals the configured one. The check for an
    // empty setting keeps it from matching an empty prefix.
    context.discretionFirm = firm == "TEST" || (second[0] != '\0' && firm == second);
    orderticket::Refusal refusal;
    if (orderticket::BuildOrder(*this, context, order, refusal))
        return 1;
    if (CMsgLine* line = GetMsgLine(); line != nullptr && !refusal.text.empty())
    {
        // A negative kind asks for the plain message style; from 0 up, the kind is handed on to
        // ShowMsgColor.
        if (refusal.kind < 0)
            line->ShowMsg(refusal.text);
        else
            line->ShowMsgColor(refusal.text, refusal.kind);
    }
    return 0;
}

// Shows an existing order in the fields, roughly the reverse of BuildOrder. An order for another
// symbol returns 0 and leaves both the fields and the pending order untouched.
int CTradePanel::LoadOrder(const st_Order& order)
{
    if (std::strncmp(order.symb, m_symbol, sizeof order.symb) != 0)
        return 0;
    // The whole order is kept, not just what the fields show, since OnTrigger passes it to the
    // trigger dialog.
    m_state.pendingOrder = order;
    char text[64];

    // The route with its type letter, added to the list when the list lacks it.
    char venue[sizeof order.route + 1] = {};
    // The route may fill its array without a terminator. The copy is one byte longer and zeroed,
    // so it always ends properly; the broker below is copied the same way.
    std::memcpy(venue, order.route, sizeof order.route);
    // The first match wins, so a stop order shows S even if it is also a market order. A stop on
    // route "XYZ" becomes "XYZS".
    const char type = (order.StatusBit & st_Order::kStop)       ? 'S'
                      : (order.OrderOpts & st_Order::kOptTypeP) ? 'P'
                      : order.IsMarket()                        ? 'M'
                                                                : 'L';
    std::snprintf(text, sizeof text, "%s%c", venue, type);
    if (CAdvComboBox* routes = Combo(kIdRoute); routes != nullptr && !HasRoute(text))
        routes->AddStringEx(text, false);
    SetRoute(text);

    std::snprintf(text, sizeof text, "%d", order.qty);
    SetText(kIdShares, text);
    const bool hidden = (order.StatusBit & st_Order::kHidden) != 0;
    std::snprintf(text, sizeof text, "%d", order.ShowQty);
    // The displayed amount appears only when it says something: 100 of 500 shows "100", while 500
    // of 500 or 0 leaves the field empty. A hidden order shows its number in any case, even "0".
    SetText(kIdShowShares,
            (order.ShowQty != 0 && order.ShowQty != order.qty) || hidden ? text : "");
    std::snprintf(text, sizeof text, "%g", order.price);
    SetText(kIdPrice, text);

    if (auto* stopType = qobject_cast<QComboBox*>(Item(kIdStopType)))
    {
        char stop[32];
        char trail[32];
        std::snprintf(stop, sizeof stop, "%g", order.stopprice);
        std::snprintf(trail, sizeof trail, "%g", order.trailprice);
        if (order.IsRange())
        {
            stopType->setCurrentIndex(3);
            SetText(kIdTrailPrice, stop);
            SetText(kIdStopPrice, trail);
        }
        else if (order.IsTrailStop())
        {
            // An amount, or a percentage carried in the stop price: the field the order
            // building reads back.
            stopType->setCurrentIndex(2);
            // A trail price of 0 means that the trail is a percentage: a stop price of 5 then
            // shows as "5%".
            if (order.trailprice != 0)
                SetText(kIdTrailPrice, trail);
            else
                SetText(kIdTrailPrice, std::string(stop) + "%");
        }
        else
        {
            // A plain stop takes entry 0 when it is a market order and entry 1 when it carries a
            // limit.
            stopType->setCurrentIndex(order.IsMarket() ? 0 : 1);
            SetText(kIdStopPrice, stop);
        }
    }

    char broker[sizeof order.bkrsym + 1] = {};
    std::memcpy(broker, order.bkrsym, sizeof order.bkrsym);
    SetPref(broker);

    switch (order.Tif)
    {
    case st_Order::kTifDayPlus:
    case st_Order::kTifGtc:
    case st_Order::kTifOpen:
    case st_Order::kTifClose:
    case st_Order::kTifDay:
        std::snprintf(text, sizeof text, "%s", order.GetTifText().c_str());
        break;
    default:
        // Any other value is a number of minutes, so 10 gives "10Min".
        std::snprintf(text, sizeof text, "%dMin", order.Tif);
        break;
    }
    // A time that the list lacks, such as "7Min", is written into the box as text.
    if (CAdvComboBox* tif = Combo(kIdTif); tif != nullptr && tif->SelectString(-1, text) < 0)
        tif->SetWindowText(text);

    const char* aon = (order.StatusBit & (1 << 12))             ? "AON"
                      : (order.OrderOpts & st_Order::kOptNHold) ? "N Hold"
                                                                : "ANY";
    if (CAdvComboBox* aonList = Combo(kIdAon))
        aonList->SelectString(-1, aon);

    std::string account;
    if (const st_Account* record = ::GetAccount(order.Account))
        account = record->AccName;
    const st_Trader* trader = GetTrader(order.Trader);
    // An order of another trader gets the login name in front, as in "login:ACC1"; the user's own
    // orders show the account alone.
    if (trader != nullptr && order.Trader != GetSystem().GetTraderID())
        account = std::string(trader->LoginName) + ":" + account;
    if (CAdvComboBox* accounts = Combo(kIdAccount))
    {
        // Keeps OnComboCommand from taking this as an account chosen by the user, which would run
        // OnAccountChange in the middle of loading.
        ++m_selfChange;
        if (accounts->SelectString(-1, account) < 0)
            accounts->SetWindowText(account);
        --m_selfChange;
    }

    SetCheck(kIdNoRouteOut, (order.StatusBit & (1 << 28)) != 0);
    SetCheck(kIdNoDirectPlus, (order.StatusBit & (1 << 30)) != 0);
    return 1;
}

// Works in two ways. Without a device context it only asks for a repaint, and only when the
// direction differs from m_shownTick, so frequent quotes cause no needless painting. With one it
// draws at once, filling the background first so that the old arrow disappears.
void CTradePanel::DrawTick(CDC* dc)
{
    QWidget* tick = Item(kIdTick);
    if (tick == nullptr)
        return;
    // Without a device context the arrow is drawn by the panel's next paint, when it changed.
    if (dc == nullptr)
    {
        const int direction = m_symbolData != nullptr ? m_symbolData->GetTick() : 0;
        if (direction != m_shownTick)
        {
            m_shownTick = direction;
            update(tick->geometry());
        }
        return;
    }
    const CRect rect(tick->x(), tick->y(), tick->x() + tick->width(), tick->y() + tick->height());
    dc->FillRect(rect, 0xC0C0C0);
    if (m_symbolData != nullptr)
        DrawTickArrow(*dc, CPoint(rect.left, rect.top), m_symbolData->GetTick());
}

void CTradePanel::DrawGlyph(CDC& dc, int image, CPoint at)
{
    // Without the image list nothing is drawn, and the button keeps its bare face.
    if (const CImageList* glyphs = GetSystemImageList(191))
        glyphs->Draw(&dc, image, at, ILD_NORMAL);
}
