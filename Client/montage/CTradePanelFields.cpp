// The trade panel's fields and buttons: shares and price with their spin buttons, the lock and
// bid/ask buttons, hints and tooltips, the check boxes the desktop keeps, and the painting of
// the owner-drawn buttons.
#include "CDC.h"
#include "CHintEdit.h"
#include "CMsgLine.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "FieldReader.h"
#include "SysColors.h"
#include "SystemImages.h"
#include "TradePanelIds.h"
#include "TradeSteps.h"

#include <QLineEdit>

#include <cstdio>

using namespace tradepanel;

namespace {

// The tooltips of the panel's controls.
struct Tip
{
    // Looked up afresh on each use. A control that the panel does not have at that moment is
    // skipped.
    int id;
    // For kTips this is the tooltip, for kHints the grey cue text; both tables share the struct.
    const char* text;
};

constexpr Tip kTips[] = {
    {kIdShowShares, "Shares shown on the book"},
    {kIdShares, "Shares"},
    {kIdPrice, "Price"},
    {kIdToPosition, "Set shares to Position"},
    {kIdPreference, "Preference"},
    {kIdDefOrder, "Default order"},
    {kIdAccount, "Account"},
    {kIdLock, "Lock/Unlock"},
    {kIdPriceSide, "Set price to Bid or Ask"},
    {kIdMsgLine, "instant log message"},
    {kIdNoRouteOut, "Do not route out"},
    {kIdNoDirectPlus, "Do not use Direct+"},
    {kIdRoute, "Order route & type"},
    {kIdShareCap, "Share Cap"},
    {kIdStopType, "Stop order type"},
    {kIdStopPrice, "Stop trigger price"},
    {kIdTrailPrice, "Stop trailer price"},
    {kIdTif, "Expire Time(TimeInForce)"},
    {kIdAon, "Minimum Share Amount"},
    {kIdHelp, "Help tool"},
};

// Grey cue texts of the empty fields.
constexpr Tip kHints[] = {
    {kIdRoute, "Route"},        {kIdPreference, "Perf"}, {kIdTif, "TIF"},
    {kIdAon, "Minume"},         {kIdAccount, "Account"}, {kIdShares, "Share"},
    {kIdShowShares, "Display"}, {kIdPrice, "Price"},
};

// The time-in-force and all-or-none lists.
constexpr const char* kTifs[] = {"DAY+", "DAY",  "IOC",  "GTC",  "At Open", "At Close",
                                 "1Min", "2Min", "3Min", "5Min", "10Min"};
// LoadOrder selects these entries by their text, so a renamed entry must be renamed there as well.
constexpr const char* kAons[] = {"AON", "ANY", "N Hold"};

void PutCaretAtEnd(QWidget* field)
{
    // Passing false moves the caret without selecting the text. A field that is not a line edit is
    // left alone.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->end(false);
}

} // namespace

// Offers the times as plain text. LoadOrder writes a time in minutes in the same form, so a Tif of
// 5 finds the entry "5Min".
void CTradePanel::FillTifList()
{
    if (CAdvComboBox* tif = Combo(kIdTif))
    {
        for (const char* text : kTifs)
            tif->AddStringEx(text, false);
    }
}

void CTradePanel::FillAonList()
{
    if (CAdvComboBox* aon = Combo(kIdAon))
    {
        for (const char* text : kAons)
            aon->AddStringEx(text, false);
    }
}

// Steps the number in a shares field, taking kIdShares when no field is given. The spin button
// passes mode 1 for up and -1 for down, with a count of 0. The step size depends on the symbol,
// and the field keeps its text when StepShares reports no new value.
void CTradePanel::SetShares(int mode, int count, QWidget* field)
{
    if (field == nullptr)
        field = Item(kIdShares);
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (edit == nullptr)
        return;
    std::string text;
    if (tradesteps::StepShares(edit->text().toLatin1().toStdString(), mode, count,
                               tradesteps::ShareStep(m_symbol), text))
        edit->setText(QString::fromLatin1(text.c_str()));
}

int CTradePanel::SetPref(const char* text)
{
    // A null text clears the box just as an empty one does, and the result is 1 in either case.
    if (CAdvComboBox* preference = Combo(kIdPreference))
        preference->SetWindowText(text != nullptr ? text : "");
    return 1;
}

void CTradePanel::SetPrice(double price)
{
    char text[32];
    // The %g format keeps six significant digits and drops trailing zeros, so 25.50 appears as
    // 25.5 and 123.4567 as 123.457.
    std::snprintf(text, sizeof text, "%g", price);
    SetText(kIdPrice, text);
    PutCaretAtEnd(Item(kIdPrice));
}

// Replaces the field's text with the next price up or down. The bid, GetPrice(1), and the ask,
// GetPrice(2), go along with the current text, and fine selects the step of the second price spin
// button. The caret ends up behind the new price.
void CTradePanel::StepPrice(int id, bool up, bool fine)
{
    auto* edit = qobject_cast<QLineEdit*>(Item(id));
    if (edit == nullptr)
        return;
    edit->setText(QString::fromLatin1(tradesteps::StepPrice(edit->text().toLatin1().toStdString(),
                                                            up, fine, GetPrice(1), GetPrice(2))
                                          .c_str()));
    edit->end(false);
}

void CTradePanel::OnSpin(int direction, int controlId)
{
    // Used for a spin press that is neither up nor down: it empties the field and puts the focus
    // there, ready for a new value.
    auto clear = [this](int id) {
        SetText(id, "");
        if (QWidget* field = Item(id))
            field->setFocus();
    };
    const bool step = direction == controls::kSpinUp || direction == controls::kSpinDown;
    const bool up = direction == controls::kSpinUp;
    switch (controlId)
    {
    case kIdSharesSpin:
        // A count of 0 leaves the size of the step to StepShares and the symbol's share step.
        if (step)
            SetShares(up ? 1 : -1, 0);
        else
            clear(kIdShares);
        break;
    case kIdPriceSpin:
    case kIdPriceFineSpin:
        if (step)
            StepPrice(kIdPrice, up, controlId == kIdPriceFineSpin);
        else
            clear(kIdPrice);
        break;
    case kIdTriggerSpin:
        if (step)
        {
            // A trigger that is no price starts from the quote, as an empty one does.
            double price = 0;
            core::ReadNumber(GetText(kIdTriggerPrice), 0, core::kMaxAmount, price);
            // With no usable price, up starts from the ask and down from the bid, and that first
            // press adds no step. A trigger of 25.1 moves to 25.11 on up and to 25.09 on down.
            if (price == 0)
                price = GetPrice(up ? 2 : 1);
            else
                price += up ? 0.01 : -0.01;
            char text[32];
            std::snprintf(text, sizeof text, "%g", price);
            SetText(kIdTriggerPrice, text);
        }
        else
        {
            clear(kIdTriggerPrice);
        }
        break;
    default:
        break;
    }
}

// Stores which quote the default price comes from and repaints the button, which shows B for a
// non-zero mode and A for 0. It returns the new mode, whereas SetLock returns the previous value.
int CTradePanel::SetPriceSideMode(int mode)
{
    m_state.bidAskMode = mode;
    if (QWidget* button = Item(kIdPriceSide))
        button->update();
    return mode;
}

// Any non-zero lock disables the six order buttons, and 0 enables them again. The previous value
// is returned so that a caller can restore it later.
int CTradePanel::SetLock(int lock)
{
    const int previous = m_state.lock;
    m_state.lock = lock;
    for (int id : {kIdSell, kIdBuy, kIdShort, kIdCancel, kIdSellShort, kIdReplace})
    {
        if (QWidget* button = Item(id))
            button->setEnabled(lock == 0);
    }
    // The lock button stays enabled, since it is the way to unlock. It only needs a repaint,
    // because OnDrawItem picks its glyph from m_state.lock.
    if (QWidget* button = Item(kIdLock))
        button->update();
    return previous;
}

bool CTradePanel::IsAccountLocked() const
{
    return IsChecked(kIdLockAccount);
}

void CTradePanel::SetHints()
{
    for (const auto& [id, text] : kHints)
    {
        // A field is either a combo box or a hint edit, so the second lookup runs only when the
        // first finds nothing.
        if (CAdvComboBox* combo = Combo(id))
            combo->SetHintText(text);
        else if (CHintEdit* edit = HintEdit(id))
            edit->SetHintText(text);
    }
}

// Walks the same table as SetHints, so a field added to kHints gets its cue and loses it again
// without further changes.
void CTradePanel::ClearHints()
{
    for (const auto& [id, text] : kHints)
    {
        (void)text;
        if (CAdvComboBox* combo = Combo(id))
            combo->SetHintText("");
        else if (CHintEdit* edit = HintEdit(id))
            edit->SetHintText("");
    }
}

void CTradePanel::ActivateTooltips(bool on)
{
    // The choice is remembered in m_tooltips as well as applied to the controls that exist now.
    m_tooltips = on;
    for (const auto& [id, text] : kTips)
    {
        // An empty QString removes a tooltip in Qt, so switching off needs no second table.
        if (QWidget* item = Item(id))
            item->setToolTip(on ? QString::fromLatin1(text) : QString());
    }
}

void CTradePanel::SaveChecks(int& noRouteOut, int& noDirectPlus) const
{
    noRouteOut = IsChecked(kIdNoRouteOut) ? 1 : 0;
    noDirectPlus = IsChecked(kIdNoDirectPlus) ? 1 : 0;
}

void CTradePanel::LoadChecks(int noRouteOut, int noDirectPlus)
{
    SetCheck(kIdNoRouteOut, noRouteOut != 0);
    SetCheck(kIdNoDirectPlus, noDirectPlus != 0);
}

// Commands are tried in three stages: the panel's own buttons here, then OnMenuCommand, then
// OnOrderCommand. kIdBuy, for example, matches nothing in the first two and reaches the orders,
// while kIdBuyOpen is taken by the menu stage. An id handled early never reaches a later stage.
void CTradePanel::OnCommand(int id)
{
    switch (id)
    {
    case kIdLock:
        // A lock of 1 becomes 0, and any other value becomes 1.
        SetLock(m_state.lock != 1 ? 1 : 0);
        break;
    case kIdPriceSide:
        SetPriceSideMode(m_state.bidAskMode ? 0 : 1);
        break;
    case kIdToPosition:
        SharesToPosition();
        break;
    case kIdDefOrder:
        ApplyDefOrder();
        break;
    default:
        if (!OnMenuCommand(id))
            OnOrderCommand(id);
        break;
    }
}

void CTradePanel::OnEditChange(int id)
{
    // The counter is above zero while the panel itself is changing a control. Such changes must
    // not be treated as input from the user. It is a counter rather than a flag so that nested
    // changes work, and every increment needs its decrement.
    if (m_selfChange > 0)
        return;
    if (id == kIdShares)
        UpdateSideButtons(0);
    else if (id == kIdPrice)
        OnPriceChange();
}

// Reacts to a user's choice in one of the four lists that other fields depend on. SelectEntry also
// calls it directly, after lowering m_selfChange, to get the same reaction for a choice made by
// the program.
void CTradePanel::OnComboCommand(int controlId, int code, QWidget* /*combo*/)
{
    if (m_selfChange > 0)
        return;
    const bool chosen = code == CBN_SELCHANGE;
    switch (controlId)
    {
    case kIdRoute:
        if (chosen)
            OnRouteSelChange();
        break;
    case kIdTif:
        // Typing counts here as well as choosing, unlike in the other three lists, because the box
        // can hold a time that is not in its list.
        if (chosen || code == CBN_EDITCHANGE)
            OnTifChange();
        break;
    case kIdAon:
        if (chosen)
            OnAonChange();
        break;
    case kIdAccount:
        if (chosen)
            OnAccountChange();
        break;
    default:
        break;
    }
}

// ---- painting ----

void CTradePanel::OnDrawItem(int id, OwnerDrawButton& button, CDC& dc, OwnerDrawButton::State state)
{
    // The lock and price side buttons show a glyph instead of a caption. The other ids go on to
    // DrawSideButton.
    if (id == kIdLock || id == kIdPriceSide)
    {
        CRect rect(0, 0, button.width(), button.height());
        dc.FillRect(rect, GetSysColor(COLOR_BTNFACE));
        dc.DrawEdge(&rect, state.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const int image = id == kIdLock ? (m_state.lock ? kImgLocked : kImgUnlocked)
                                        : (m_state.bidAskMode ? kImgLetterB : kImgLetterA);
        const int shift = state.pressed ? 2 : 0;
        // Centres a 16 pixel glyph and moves it by two pixels while the button is down. On a
        // button 24 pixels wide the left edge is at (24 - 16) / 2 = 4, or 6 when pressed.
        DrawGlyph(dc, image,
                  CPoint((button.width() - 16) / 2 + shift, (button.height() - 16) / 2 + shift));
        return;
    }
    DrawSideButton(id, button, dc, state);
}

// Paints in layers, so the order matters: face, double edge, focus line, caption, then the cross
// of an armed action and the prepare mark on top. The state comes from m_state, so code that
// changes the armed or prepare bits must also have the button repainted.
void CTradePanel::DrawSideButton(int id, OwnerDrawButton& button, CDC& dc,
                                 OwnerDrawButton::State state)
{
    const GlobalSettings& settings = GetSystem().GetSettings();
    const std::string caption = button.text().toLatin1().toStdString();
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    switch (id)
    {
    case kIdBuy:
        face = settings.buttonColors[0];
        break;
    case kIdSell:
    case kIdSellShort:
        // This button serves both sides, and its caption tells which one applies: "SHRT" takes the
        // short colour at index 2, any other caption the sell colour at index 1. Changing the
        // caption text elsewhere would change the colour here.
        face = settings.buttonColors[caption == "SHRT" ? 2 : 1];
        break;
    case kIdShort:
        face = settings.buttonColors[2];
        break;
    case kIdCancel:
        face = settings.buttonColors[3];
        break;
    case kIdReplace:
        face = settings.buttonColors[4];
        break;
    default:
        break;
    }
    CRect rect(0, 0, button.width(), button.height());
    // A disabled button loses its side colour and takes the plain button face.
    dc.FillRect(rect, state.enabled ? face : GetSysColor(COLOR_BTNFACE));
    const unsigned edge = state.pressed ? EDGE_SUNKEN : EDGE_RAISED;
    CRect frame = rect;
    dc.DrawEdge(&frame, edge, BF_RECT);
    // The first edge is two pixels wide, so the second is drawn directly inside it and the border
    // looks twice as thick.
    frame.DeflateRect(2, 2);
    dc.DrawEdge(&frame, edge, BF_RECT);
    if (state.focused)
    {
        dc.SelectPen(CPen{PS_SOLID, 1, 0});
        dc.MoveTo(rect.left + 4, rect.bottom - 3);
        dc.LineTo(rect.right - 4, rect.bottom - 3);
    }
    dc.SetBkMode(TRANSPARENT);
    CRect text = rect;
    // Moves the caption down and right by one pixel, so that it follows the sunken edge.
    if (state.pressed)
        text.OffsetRect(1, 1);
    constexpr unsigned kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (state.enabled)
    {
        dc.SetTextColor(0);
        dc.DrawText(caption, &text, kCentred);
    }
    else
    {
        dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.DrawText(caption, &text, kCentred);
        // The disabled caption is drawn twice for an etched look. The shadow copy comes second,
        // one pixel lower and further right, and covers the light one where they overlap.
        CRect shadow = text;
        shadow.OffsetRect(1, 1);
        dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        dc.DrawText(caption, &shadow, kCentred);
    }

    // An armed trigger action crosses its button.
    const int armedBit = id == kIdBuy         ? OrderPanelState::kArmBuy
                         : id == kIdSell      ? OrderPanelState::kArmSell
                         : id == kIdShort     ? OrderPanelState::kArmShort
                         : id == kIdCancel    ? OrderPanelState::kArmCancel
                         : id == kIdSellShort ? OrderPanelState::kArmSellOrShort
                                              : 0;
    // The replace button has no armed bit and so is never crossed.
    if (armedBit != 0 && (m_state.armed & armedBit))
    {
        dc.SelectPen(CPen{PS_SOLID, 1, 0});
        dc.MoveTo(rect.left, rect.top);
        dc.LineTo(rect.right, rect.bottom);
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.left, rect.bottom);
    }
    // In prepare mode the two sending buttons say whether their side is prepared.
    if ((m_state.prepare & OrderPanelState::kPrepareMode) && (id == kIdBuy || id == kIdSellShort))
    {
        const int side =
            id == kIdBuy ? OrderPanelState::kBuyPrepared : OrderPanelState::kSellPrepared;
        const bool prepared = (m_state.prepare & side) != 0;
        // A prepared side gets two nested frames and the mark "Enter"; an unprepared one gets only
        // "Prep". Each button looks at its own bit, so one side can be prepared while the other is
        // not.
        if (prepared)
        {
            CRect outer = rect;
            dc.FrameRect(outer, 0xFF0000);
            outer.DeflateRect(1, 1);
            dc.FrameRect(outer, 0x0000FF);
        }
        CRect mark = rect;
        mark.DeflateRect(3, 1);
        dc.SetTextColor(0);
        dc.DrawText(prepared ? "Enter" : "Prep", &mark, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    }
}
