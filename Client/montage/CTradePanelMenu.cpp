// The trade panel's menu and its commands: the styles, the option order buttons, the route
// box and default order dialogs, the trading settings, the trigger order, and field help.
#include "CDefOrderDlg.h"
#include "CRouteCfgDlg.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "CommandRegistry.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "TradeActions.h"
#include "TradePanelIds.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QWhatsThis>

#include <cstdio>

using namespace tradepanel;

namespace {

// Ties a control id to the text that OnHelp shows for it. A control without an entry gets no
// message box, and its help event goes on to Qt.
struct FieldHelp
{
    int id;
    const char* text;
};

constexpr FieldHelp kFieldHelp[] = {
    {kIdMsgLine, "The instant message for this trading window."},
    {kIdPrice, "Price for this order. If missing, a default price will be selected."},
    {kIdShareCap, "The Overfill protection field.  System will auto-cancel orders once the "
                  "position reaches this amount."},
    {kIdTif, "Expire Time(TimeInForce)"},
    {kIdAon, "Minume Share"},
    {kIdAccount, "The Account for this order."},
    {kIdShares, "Shares for this order"},
    {kIdRoute, "Select the route for this order. The last letter in the route is the order "
               "type:\n  L is a limit order\n  M is a market order\n  P is a peg order\n  S is a "
               "stop order"},
    {kIdToPosition, "Set the shares for the order by the position"},
    {kIdDefOrder, "Load the default order fields specified in Setup/Order Templates."},
    {kIdLock, "Lock or unlock the trading window.  Locking the window prevents orders from "
              "being sent."},
    {kIdPriceSide, "Set the default price to Buy Bid/Sell Ask when it is B, Buy Ask/Sell Bid "
                   "when it is A, "},
    {kIdShowShares, "For a reserve order, this field is the number of shares displayed.  The "
                    "remainder of the shares (the reserve) will be undisplayed."},
    {kIdNoRouteOut, "When checked, the order will be sent with instructions not to re-route "
                    "marketable orders to other destinations.  Do not use for market orders."},
    {kIdNoDirectPlus,
     "For NYSE-listed securities, when checked, the order will not use the Direct+ system."},
    {kIdStopType,
     "When Stop order is selected, this field will contain a menu of stop order types."},
    {kIdStopPrice, "When Stop order is selected, the user should input the stop order trigger "
                   "price or range value."},
    {kIdTrailPrice, "When Stop order is selected, the user can enter a stop value or a range "
                    "value."},
    {kIdPreference, " For a preference order, this field is for the broker ID."},
};

// Links a menu command to the style it switches to and the name shown for it.
struct StyleEntry
{
    int command;
    const char* name;
    int style;
};

// The style submenu and the dispatch in OnMenuCommand both read this table, so a new row gives a
// menu entry that already works.
constexpr StyleEntry kStyleMenu[] = {
    {kIdStyleDefault, "Default", CTradePanel::kStyleDefault},
    {kIdStyleBasic, "Basic", CTradePanel::kStyleBasic},
    {kIdStyleStop, "Stop order", CTradePanel::kStyleStop},
    {kIdStyleDetail, "Detail", CTradePanel::kStyleDetail},
    {kIdStyleOption, "Option", CTradePanel::kStyleOption},
};

} // namespace

// Returns the text of the first entry with this id, or null when there is none. The text is a
// literal, so the caller may keep the pointer.
const char* CTradePanel::FieldHelpText(int id)
{
    for (const FieldHelp& entry : kFieldHelp)
    {
        if (entry.id == id)
            return entry.text;
    }
    return nullptr;
}

// The entries are built anew for each popup, so the check mark follows the style in use at that
// moment. Each entry runs through OnCommand and so behaves exactly like a button with the same id.
std::vector<platform::MenuEntry> CTradePanel::ContextMenuEntries()
{
    auto entry = [this](int id, const char* text) {
        // The stored action outlives this function, so it holds its own copy of the id and not a
        // reference to the parameter.
        return platform::MenuEntry::Command(
            text, [this, id] { OnCommand(id); }, id);
    };
    std::vector<platform::MenuEntry> styles = {entry(kIdStyleSetDefault, "Set as default"),
                                               platform::MenuEntry::Separator()};
    for (const StyleEntry& style : kStyleMenu)
    {
        styles.push_back(entry(style.command, style.name));
        styles.back().checkable = true;
        // Marks the panel's current style, not the saved default, which may differ.
        styles.back().checked = style.style == m_style;
    }
    return {entry(kIdRouteConfig, "Route Config"), entry(kIdOrderTemplate, "Order Template"),
            entry(kIdTradingSettings, "Trading Settings"),
            platform::MenuEntry::Submenu("Style", std::move(styles))};
}

void CTradePanel::ShowContextMenu(const QPoint& global)
{
    m_menu.Popup(ContextMenuEntries(), global);
}

void CTradePanel::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(event->globalPos());
}

// Handles the styles first and then the other menu commands. True means that the id was taken,
// even if the action itself did nothing, such as a trigger command without a primary order. False
// lets OnCommand go on to the order commands.
bool CTradePanel::OnMenuCommand(int id)
{
    for (const StyleEntry& entry : kStyleMenu)
    {
        if (entry.command == id)
        {
            SetStyle(entry.style);
            return true;
        }
    }
    switch (id)
    {
    case kIdBuyOpen:
        OrderByKind(TradeActions::kBuyOpen);
        return true;
    case kIdSellOpen:
        OrderByKind(TradeActions::kSellOpen);
        return true;
    case kIdBuyClose:
        OrderByKind(TradeActions::kBuyClose);
        return true;
    case kIdSellClose:
        OrderByKind(TradeActions::kSellClose);
        return true;
    case kIdStyleSetDefault:
        // Saves the style this panel shows now as the default and leaves the panel as it is.
        // CommitCfg follows the write, as it does after the template flags.
        GetSystem().WriteCfgInt("TRADINGWND", "DefaultStyle", m_style);
        GetSystem().CommitCfg();
        return true;
    case kIdRouteConfig:
        OnRouteConfig();
        return true;
    case kIdOrderTemplate:
        OnOrderTemplate();
        return true;
    case kIdTradingSettings:
        // On to the application's trading settings, once this command has returned.
        QMetaObject::invokeMethod(
            this, [] { CommandRegistry::Get().Run(kIdAppTradingSettings); }, Qt::QueuedConnection);
        return true;
    case kIdConfig:
        // The command carries no position, so the menu opens at the mouse pointer.
        ShowContextMenu(QCursor::pos());
        return true;
    case kIdHelp:
        // OnHelp answers only when this flag is set and Qt is in its help mode, so both are
        // switched on together. Help mode started elsewhere in the application does not set the
        // flag and keeps Qt's own behaviour.
        m_helpMode = true;
        QWhatsThis::enterWhatsThisMode();
        return true;
    case kIdTrigger:
        OnTrigger();
        return true;
    default:
        return false;
    }
}

void CTradePanel::OrderByKind(int kind)
{
    TradeActions(*this).OrderByKind(kind);
}

void CTradePanel::OnRouteConfig()
{
    platform::OwnedDialog<CRouteCfgDlg> dialog(this, GetMarket());
    dialog.Run();
    // The dialog may be gone when Run returns, so it is tested before use. The route lists are
    // refreshed only if something was applied, and through the montage hooks rather than in this
    // panel alone.
    if (dialog && dialog->GetApplied() > 0)
        GetMontageHooks().RefreshRouteLists();
}

void CTradePanel::OnOrderTemplate()
{
    platform::OwnedDialog<CDefOrderDlg> dialog(this);
    // The window id, flags and market must be set before Run, because the dialog works with them
    // while it is open. A market of 0 means none is known, and the dialog then keeps its own.
    dialog->SetWindowId(m_montageSlot);
    dialog->SetFlags(m_defOrdFlags);
    if (const char market = GetMarket(); market != 0)
        dialog->SetMarket(market);
    dialog.Run();
    // No member may be touched past this point if the dialog is gone, because the panel has been
    // destroyed as well.
    if (!dialog)
        return; // it went with this panel
    // The flags are read back without looking at how the dialog was closed, then kept here and
    // written to the settings.
    m_defOrdFlags = dialog->GetFlags();
    char key[16];
    // Each montage slot has its own entry: slot 3 is stored under the key "3". Sixteen characters
    // hold any 32-bit number with its sign and terminator.
    std::snprintf(key, sizeof key, "%d", m_montageSlot);
    GetSystem().WriteCfgInt("DEFORDFLG", key, m_defOrdFlags);
    GetSystem().CommitCfg();
}

void CTradePanel::OnTrigger()
{
    // An order id of 0 means that no order has been taken in. LoadOrder is one place that fills
    // pendingOrder.
    if (m_state.pendingOrder.OrderID == 0)
    {
        ShowMsg("No primary order found!");
        return;
    }
    GetTriggerHooks().RunTriggerOrderDialog(m_state.pendingOrder);
}

void CTradePanel::OnTimer(int id)
{
    if (id != kTimerSendBuy)
        return;
    // Goes through the same command as the Buy button, so a timed order is built from what the
    // fields hold when the timer fires, not when it was set.
    OnOrderCommand(kIdBuy);
    ShowMsg("On timer Send Order");
}

// Shows the help text of the control under the pointer. It returns true only when a text was
// shown, and event() then stops there.
bool CTradePanel::OnHelp(QHelpEvent* event)
{
    if (!m_helpMode || !QWhatsThis::inWhatsThisMode() || m_form.isNull())
        return false;
    QWidget* hit = childAt(event->pos());
    // The hit may be a part inside a control, so the loop climbs to the form's direct child, which
    // carries the control id. A click outside the form ends with null and finds no text.
    while (hit != nullptr && hit->parentWidget() != m_form)
        hit = hit->parentWidget();
    const char* text = hit != nullptr ? FieldHelpText(controls::GetDlgCtrlID(hit)) : nullptr;
    if (text == nullptr)
        return false;
    // One press of the help button gives one text. A click on a control without text returns
    // earlier and leaves the flag set, so the user can still try another control.
    m_helpMode = false;
    platform::MessageBox(text, "Control info", MB_OK | MB_ICONINFORMATION);
    return true;
}
