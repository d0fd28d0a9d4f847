// The trade panel's orders in action: its buttons, the trigger box and the Enter key, the
// order server's answers, the order-script statements, and the panel services the order
// actions and the script use.
#include "CAdvComboBox.h"
#include "CMsgLine.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "DlgItem.h"
#include "Lv1Panel.h"
#include "OrderScript.h"
#include "PanelHost.h"
#include "ScriptRunner.h"
#include "TradeActions.h"
#include "TradePanelIds.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimerEvent>

using namespace tradepanel;

// SendToHost passes a HostRequest on as a bare int, so the two sets of codes must stay equal.
// These checks stop the build when either one is renumbered alone.
static_assert(static_cast<int>(OrderPanel::HostRequest::SetSymbol) == PanelHost::kSetSymbol);
static_assert(static_cast<int>(OrderPanel::HostRequest::NextMontage) == PanelHost::kNextMontage);
static_assert(static_cast<int>(OrderPanel::HostRequest::Resubscribe) == PanelHost::kResubscribe);
static_assert(static_cast<int>(OrderPanel::HostRequest::OrderEntryToggle) ==
              PanelHost::kOrderEntryToggle);

// ---- commands ----

bool CTradePanel::OnOrderCommand(int id)
{
    // The TradeActions object lives for this one call, so anything an order action must remember
    // until the next call has to be stored in the panel, as the armed and prepared bits are in
    // m_state.
    TradeActions actions(*this);
    switch (id)
    {
    case kIdBuy:
        actions.OnBuy();
        return true;
    case kIdSell:
        actions.OnSell();
        return true;
    case kIdShort:
        actions.OnShort();
        return true;
    case kIdCancel:
        actions.OnCancel();
        return true;
    case kIdSellShort:
        actions.OnSellOrShort();
        return true;
    case kIdReplace:
        actions.OnReplace();
        return true;
    case kIdPrepared:
        actions.SendPrepared();
        return true;
    case kIdBidTrigger:
        actions.OnBidTrigger();
        return true;
    case kIdAskTrigger:
        actions.OnAskTrigger();
        return true;
    case kIdTriggerReset:
        actions.OnResetBox();
        return true;
    case kIdBox:
        actions.OnBoxPosition();
        return true;
    // False tells the caller that the id is no order command. OnCommand tries this switch last and
    // ignores the result, so an unknown id ends here without effect.
    default:
        return false;
    }
}

int CTradePanel::CheckArmed()
{
    return TradeActions(*this).CheckArmed();
}

int CTradePanel::SendPrepared()
{
    return TradeActions(*this).SendPrepared();
}

// Returns the script's own result code. PreTranslateMessage counts only a result of 1 as a
// statement that was taken; any other value leaves the event unaccepted.
int CTradePanel::RunScript(const char* statement)
{
    return OrderScript(*this).RunScript(statement);
}

int CTradePanel::OnOrderNotice(const st_Order& order, std::uint32_t mask)
{
    return TradeActions(*this).OnOrderNotice(order, mask);
}

int CTradePanel::OnOrderEvent(const st_OrderEvent& event)
{
    return TradeActions(*this).OnOrderEvent(event);
}

// ---- messages ----

bool CTradePanel::PreTranslateMessage(QEvent* event)
{
    if (event->type() == ScriptCmdEvent::kType)
        return RunScript(static_cast<ScriptCmdEvent*>(event)->GetStatement()) == 1;
    return false;
}

// A script event ends here whatever its outcome. The outcome travels back in the event's accepted
// flag, so a sender that delivers the event synchronously can read it there, and true is returned
// even for a refused statement to keep the event away from QWidget. A help event that OnHelp
// declines still gets Qt's default handling.
bool CTradePanel::event(QEvent* event)
{
    if (event->type() == ScriptCmdEvent::kType)
    {
        event->setAccepted(PreTranslateMessage(event));
        return true;
    }
    if (event->type() == QEvent::WhatsThis && OnHelp(static_cast<QHelpEvent*>(event)))
        return true;
    return QWidget::event(event);
}

void CTradePanel::timerEvent(QTimerEvent* event)
{
    OnTimer(event->timerId());
    QWidget::timerEvent(event);
}

// A right press on the route box or the default order button opens the matching setup dialog in
// place of the control's own action. Returning true keeps the press from the control; a left press
// passes through and works as usual.
bool CTradePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    {
        if (watched == Item(kIdRoute))
        {
            OnCommand(kIdRouteConfig);
            return true;
        }
        if (watched == Item(kIdDefOrder))
        {
            OnCommand(kIdOrderTemplate);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the order panel ----

bool CTradePanel::SelectEntry(int id, const std::string& text, bool prefix)
{
    // Picks a list entry by text and then runs the same follow-up as a choice by the user. Without
    // a match, or when the control is not a list, it returns false and changes nothing.
    QWidget* item = Item(id);
    if (auto* combo = dynamic_cast<CAdvComboBox*>(item))
    {
        const int index = prefix ? combo->FindString(-1, text) : combo->FindStringExact(-1, text);
        if (index < 0)
            return false;
        // While the counter is raised, OnComboCommand drops any notice that SetCurSel may cause.
        // The explicit call after it then runs the follow-up exactly once.
        ++m_selfChange;
        combo->SetCurSel(index);
        --m_selfChange;
        OnComboCommand(id, CBN_SELCHANGE, combo);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(item))
    {
        // Neither match flag asks for case sensitivity, so Qt compares without regard to case
        // here.
        const int index = combo->findText(QString::fromLatin1(text.c_str()),
                                          prefix ? Qt::MatchStartsWith : Qt::MatchFixedString);
        if (index < 0)
            return false;
        combo->setCurrentIndex(index);
        // The stop type list does not go through OnComboCommand, so its dependent fields are
        // brought into line by this direct call.
        if (id == kIdStopType)
            ApplyStopType(combo->currentText().toLatin1().constData());
        return true;
    }
    return false;
}

void CTradePanel::FocusControl(int id, bool selectAll)
{
    // Id 0 stands for the panel itself, matching GetFocusId, which returns 0 when no control of
    // the form has the focus.
    QWidget* target = id == 0 ? this : Item(id);
    if (target == nullptr)
        return;
    target->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(target); edit != nullptr && selectAll)
        edit->selectAll();
}

int CTradePanel::GetFocusId() const
{
    // The focus may sit on an inner widget, such as the edit line inside a combo box. The loop
    // climbs until it reaches a direct child of the form, because that is the widget whose control
    // id the callers know.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != m_form;
         w = w->parentWidget())
    {
        if (w->parentWidget() == m_form)
            return controls::GetDlgCtrlID(w);
    }
    return 0;
}

void CTradePanel::EnableControl(int id, bool on)
{
    if (QWidget* item = Item(id))
        item->setEnabled(on);
}

void CTradePanel::ShowMsg(const std::string& text)
{
    // Without a message line the text is dropped silently, so callers need not check for one.
    if (CMsgLine* line = GetMsgLine())
        line->ShowMsg(text);
}

void CTradePanel::ShowMsgColor(const std::string& text, int kind)
{
    if (CMsgLine* line = GetMsgLine())
        line->ShowMsgColor(text, kind);
}

void CTradePanel::PostCommand(int id)
{
    // The queued call runs after control returns to the event loop, not inside the caller. With
    // the panel as its context object, Qt discards the call if the panel is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CTradePanel::SendToHost(HostRequest request, int argument, const std::string& text)
{
    PanelHost::Send(this, static_cast<int>(request), argument, text);
}

void CTradePanel::FocusOrderEntrySymbol()
{
    if (m_orderEntry != nullptr)
        m_orderEntry->FocusSymbol();
}

void CTradePanel::Speak(const std::string& text)
{
    // Asynchronous, cutting off what is being spoken.
    GetSystem().Speak(text.c_str(), 3, -1);
}

void CTradePanel::OpenUrl(const std::string& url)
{
    platform::OpenUrl(url);
}
