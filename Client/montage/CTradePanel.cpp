/*
 * Hosts one order-entry form and keeps it in step with the stock or option being traded. SetStyle
 * builds a form, and OnInitDialog swaps some of its plain controls for the program's own, fills
 * them and connects them. The other methods reach a control by its number through Item and accept
 * that a form may lack it. SetSymbolData and SetOption choose the instrument: a new one goes
 * through InstrumentChanged, which resets the form, and the same one again only refreshes the
 * message line.
 */
#include "CTradePanel.h"

#include "CDC.h"
#include "CFontSample.h"
#include "CHintEdit.h"
#include "CMsgLine.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "NumberFormat.h"
#include "OrderEntryFields.h"
#include "QtGdi.h"
#include "StopOrderRules.h"
#include "TradePanelIds.h"
#include "WindowStyles.h"
#include "st_Option.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tradepanel;

namespace {

// Firms whose traders choose the discretion type.
bool IsDiscretionFirm()
{
    CSystem& system = GetSystem();
    const std::string& firm = system.GetFirmPrefix();
    const char* second = system.ReadCfgStr("TradeWnd", "DiscretionFirm");
    // An unset second firm must match nothing, or it would equal an empty firm prefix.
    return firm == "TEST" || (second[0] != '\0' && firm == second);
}

} // namespace

std::vector<CTradePanel*> OpenTradePanels()
{
    std::vector<CTradePanel*> panels;
    // The lock covers the walk only. The returned pointers do not keep their panels alive, so they
    // should not be stored. Entries of another type are passed over.
    ScopedLock<CLockedList<TradePanelHooks*>> hold(TradePanelList);
    for (auto* node = TradePanelList.GetHead(); node; node = node->next)
    {
        if (auto* panel = dynamic_cast<CTradePanel*>(node->value))
            panels.push_back(panel);
    }
    return panels;
}

CTradePanel::CTradePanel(QWidget* parent) : QWidget(parent)
{
    TradePanelList.AddTail(0, this);
}

CTradePanel::~CTradePanel()
{
    // The list stores TradePanelHooks pointers, and the cast gives the same address that AddTail
    // put in.
    TradePanelList.RemoveValue(static_cast<TradePanelHooks*>(this));
}

int CTradePanel::GetTradingFlags()
{
    return GetSystem().GetSettings().defOrdFlag;
}

// ---- style and form ----

int CTradePanel::SetStyle(int style, QWidget* parent)
{
    const int previous = m_style;
    // A negative style, or the current one with its form in place, changes nothing. The style in
    // force before the call is returned in every case.
    if (style < 0 || (style == m_style && !m_form.isNull()))
        return previous;
    if (parent != nullptr)
        setParent(parent);
    // Without a parent nothing is built and m_style stays as it was, so the same call works once
    // there is one.
    if (parentWidget() == nullptr)
        return previous;
    if (!m_form.isNull())
    {
        // deleteLater keeps the old form until control is back in the event loop, so one of its
        // own controls may ask for the change. Until then Item does not find its controls, because
        // their parent is no longer m_form.
        m_form->hide();
        m_form->deleteLater();
    }
    m_style = style;
    // m_form has to be set before OnInitDialog, whose lookups all search it.
    m_form = BuildForm(style, this);
    resize(m_form->size());
    OnInitDialog();
    UpdateSideButtons(0);
    m_form->show();
    // setParent hides a widget, so the panel is shown again here.
    show();
    // Posted, not sent: the parent lays itself out for the new size after this call has returned.
    QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
    return previous;
}

// Returns the top of the separator line and, through width, its right end; both are 0 on a form
// without the line.
int CTradePanel::GetTickerRect(int* width) const
{
    QWidget* line = Item(kIdSeparator);
    if (width != nullptr)
        *width = line != nullptr ? line->x() + line->width() : 0;
    return line != nullptr ? line->y() : 0;
}

QWidget* CTradePanel::Item(int id) const
{
    if (QWidget* item = IndexedItem(id))
        return item;
    // The form is scanned only when the index has no match, and the index is searched again only
    // if the scan added something.
    return IndexNewItems() ? IndexedItem(id) : nullptr;
}

QWidget* CTradePanel::IndexedItem(int id) const
{
    for (const auto& [itemId, item] : m_items)
    {
        // An entry counts only while its control exists and sits directly on the current form,
        // which rules out replaced controls and those of an earlier form.
        if (itemId == id && item != nullptr && item->parentWidget() == m_form)
            return item;
    }
    return nullptr;
}

bool CTradePanel::IndexNewItems() const
{
    if (m_form == nullptr)
        return false;
    std::erase_if(m_items, [this](const auto& entry) {
        return entry.second == nullptr || entry.second->parentWidget() != m_form;
    });
    // Only a control the index does not hold has its id read: a control keeps its id once it
    // has one (one without is read again next time).
    bool added = false;
    // Direct children only: a control nested deeper in the form is not found by Item.
    for (QWidget* child : m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        if (std::any_of(m_items.begin(), m_items.end(),
                        [child](const auto& entry) { return entry.second == child; }))
            continue;
        if (const int id = controls::GetDlgCtrlID(child); id != 0)
        {
            m_items.emplace_back(id, child);
            added = true;
        }
    }
    return added;
}

CMsgLine* CTradePanel::GetMsgLine() const
{
    return dynamic_cast<CMsgLine*>(Item(kIdMsgLine));
}

CAdvComboBox* CTradePanel::Combo(int id) const
{
    return dynamic_cast<CAdvComboBox*>(Item(id));
}

CHintEdit* CTradePanel::HintEdit(int id) const
{
    return dynamic_cast<CHintEdit*>(Item(id));
}

void CTradePanel::ReplaceCombo(int id, unsigned style)
{
    if (Item(id) == nullptr)
        return;
    auto* combo = new CAdvComboBox;
    combo->SetButtonWidth(12);
    // A combo that could not take the item's place has no owner yet, so it is deleted here.
    if (!combo->CreateFromDlgItem(id, m_form, style | WS_VISIBLE | WS_TABSTOP))
        delete combo;
}

// The order matters: controls are swapped first, then filled, and connected near the end. Items or
// signals given to a plain control would not carry over to the one that replaces it.
void CTradePanel::OnInitDialog()
{
    QWidget* form = m_form;
    if (auto* symbol = qobject_cast<QLineEdit*>(Item(kIdSymbol)))
        symbol->setMaxLength(19);
    for (int id : {kIdShares, kIdShowShares, kIdPrice})
    {
        if (Item(id) == nullptr)
            continue;
        auto* edit = new CHintEdit;
        if (!edit->CreateFromDlgItem(id, form, WS_VISIBLE | WS_BORDER | WS_TABSTOP))
            delete edit;
    }
    ReplaceCombo(kIdRoute, CBS_DROPDOWNLIST);
    ReplaceCombo(kIdPreference, CBS_DROPDOWN);
    ReplaceCombo(kIdTif, CBS_DROPDOWN);
    ReplaceCombo(kIdAon, CBS_DROPDOWNLIST);
    ReplaceCombo(kIdAccount, CBS_DROPDOWN | CBS_SORT);
    if (CAdvComboBox* preference = Combo(kIdPreference))
        preference->ResetContent();
    FillTifList();
    FillAonList();
    if (GetSystem().GetSettings().disableHint == 0)
        SetHints();
    if (auto* stopType = qobject_cast<QComboBox*>(Item(kIdStopType)))
    {
        for (const char* name : stoporder::kTypeNames)
            stopType->addItem(QString::fromLatin1(name));
        // The combo's signal is connected later, in ConnectControls, so the starting state is
        // applied by hand.
        ApplyStopType("DISABLE");
    }
    for (int id : {kIdSharesSpin, kIdPriceFineSpin, kIdPriceSpin, kIdTriggerSpin})
    {
        if (Item(id) == nullptr)
            continue;
        auto* spin = new CSpinButton;
        if (!spin->CreateFromDlgItem(id, form))
            delete spin;
    }
    if (Item(kIdMsgLine) != nullptr)
    {
        auto* line = new CMsgLine;
        if (!line->Create(kIdMsgLine, form))
            delete line;
    }
    if (Item(kIdChange) != nullptr)
    {
        auto* change = new CFontSample;
        // The sample takes the form's window colour as background, so it does not stand out as a
        // box.
        if (change->CreateFromDlgItem(kIdChange, form))
            change->SetBkColor(platform::FromQColor(form->palette().color(QPalette::Window)));
        else
            delete change;
    }
    if (QWidget* discretion = Item(kIdDiscretion))
    {
        // For a discretion firm the list replaces the box, and its popup opens at least twice as
        // wide as the combo.
        if (IsDiscretionFirm())
        {
            if (QWidget* box = Item(kIdBox))
                box->hide();
            discretion->show();
            if (auto* combo = qobject_cast<QComboBox*>(discretion))
                combo->view()->setMinimumWidth(2 * combo->width());
        }
        else
        {
            // Deleted, not hidden, so that Has(kIdDiscretion) answers false for other firms.
            delete discretion;
        }
    }
    ConnectControls();
    FillAccounts();
    RefreshRouteList();
    ActivateTooltips((GetTradingFlags() & kSetTooltips) != 0);
    // The trigger can be used only for a pending order that has an id and is still open.
    if (QWidget* trigger = Item(kIdTrigger))
        trigger->setEnabled(m_state.pendingOrder.OrderID != 0 && m_state.pendingOrder.IsOpen());
}

void CTradePanel::ConnectControls()
{
    // Unlike Item, this search also reaches buttons nested inside other widgets. The connections
    // end with the buttons, so each new form is connected afresh.
    for (QAbstractButton* button : m_form->findChildren<QAbstractButton*>())
    {
        // The id is read once and kept in the lambda, so buttons need their ids before this runs.
        const int id = controls::GetDlgCtrlID(button);
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    for (int id : {kIdShares, kIdPrice})
    {
        if (auto* edit = qobject_cast<QLineEdit*>(Item(id)))
            connect(edit, &QLineEdit::textChanged, this, [this, id] { OnEditChange(id); });
    }
    for (int id : {kIdRoute, kIdDefOrder})
    {
        if (QWidget* item = Item(id))
            item->installEventFilter(this);
    }
    if (auto* stopType = qobject_cast<QComboBox*>(Item(kIdStopType)))
    {
        connect(stopType, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { ApplyStopType(text.toLatin1().constData()); });
    }
}

void CTradePanel::SetMontage(int slot, int defOrdFlags)
{
    m_montageSlot = slot;
    m_defOrdFlags = defOrdFlags;
}

// ---- the field interface ----

bool CTradePanel::Has(int id) const
{
    return Item(id) != nullptr;
}

std::string CTradePanel::GetText(int id) const
{
    // The program's own classes are tried before the Qt ones, so their GetWindowText is used
    // wherever it exists. A missing control gives "" just like an empty one; Has tells the two
    // apart.
    QWidget* item = Item(id);
    if (auto* combo = dynamic_cast<CAdvComboBox*>(item))
        return combo->GetWindowText();
    if (auto* sample = dynamic_cast<CFontSample*>(item))
        return sample->GetWindowText();
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        return edit->text().toLatin1().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(item))
        return combo->currentText().toLatin1().toStdString();
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().toLatin1().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return button->text().toLatin1().toStdString();
    return "";
}

bool CTradePanel::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    return button != nullptr && button->isChecked();
}

int CTradePanel::GetCurSel(int id) const
{
    QWidget* item = Item(id);
    if (auto* combo = dynamic_cast<CAdvComboBox*>(item))
        return combo->GetCurSel();
    if (auto* combo = qobject_cast<QComboBox*>(item))
        return combo->currentIndex();
    // -1 stands for no such combo as well as for nothing selected.
    return -1;
}

void CTradePanel::SetCheck(int id, bool on)
{
    auto* button = qobject_cast<QAbstractButton*>(Item(id));
    if (button == nullptr)
        return;
    // A radio button of a group unchecks only while the group lets none be checked.
    const bool exclusive = button->autoExclusive();
    // When checking, the group stays exclusive, so the neighbouring radio buttons are unchecked as
    // usual.
    button->setAutoExclusive(exclusive && on);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

void CTradePanel::SetText(int id, const std::string& text)
{
    QWidget* item = Item(id);
    const QString qtext = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // A missing control, or a plain QComboBox, is left as it is.
    if (auto* combo = dynamic_cast<CAdvComboBox*>(item))
        combo->SetWindowText(text);
    else if (auto* sample = dynamic_cast<CFontSample*>(item))
        sample->SetWindowText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(qtext);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(qtext);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(qtext);
}

// ---- the instrument ----

void CTradePanel::SetSymbolText(const char* symbol)
{
    // Zeroed first because the memcpy below takes the whole field, bytes after the terminator
    // included. m_symbol must be at least as long as the order's symb; a symbol too long for
    // m_symbol is cut.
    std::memset(m_symbol, 0, sizeof m_symbol);
    std::snprintf(m_symbol, sizeof m_symbol, "%s", symbol != nullptr ? symbol : "");
    std::memcpy(m_state.pendingOrder.symb, m_symbol, sizeof m_state.pendingOrder.symb);
}

// The pointer leads into the symbol record or into m_symbol, so a caller that needs the text past
// a change of instrument has to copy it.
const char* CTradePanel::GetSymbolText() const
{
    if (m_symbolData != nullptr)
        return m_symbolData->m_symbol;
    // An option's symbol as the montage shows and orders name it: with its '+'.
    return m_option != nullptr ? m_symbol : "";
}

char CTradePanel::GetMarket() const
{
    // A leading '#' makes the market 'F' whatever the record's m_type says; 0 means no instrument.
    if (m_symbolData != nullptr)
        return m_symbolData->m_symbol[0] == '#' ? 'F' : m_symbolData->m_type;
    if (m_option != nullptr)
        return 'O';
    return 0;
}

void CTradePanel::SetSymbolData(CSymbolData* symbol, int /*mask*/)
{
    bool changed = false;
    if (symbol != m_symbolData)
    {
        // A symbol and an option exclude each other: setting one drops the other, and GetPrice and
        // GetMarket rely on that.
        m_option = nullptr;
        m_symbolData = symbol;
        SetSymbolText(symbol != nullptr ? symbol->m_symbol : "");
        changed = true;
    }
    // Checked for an unchanged symbol too, since the type in its record can differ from the one
    // last seen; the form is then reset as for a new symbol.
    const char market = GetMarket();
    if (market != m_market)
    {
        m_market = market;
        changed = true;
    }
    if (changed)
        InstrumentChanged();
    else
        RefreshInstrumentMessage();
    DrawTick(nullptr);
    CheckArmed();
}

void CTradePanel::SetOption(st_Option* option, int /*mask*/)
{
    bool changed = false;
    if (option != m_option)
    {
        m_symbolData = nullptr;
        m_option = option;
        SetSymbolText(option != nullptr ? option->QuoteSymbol().c_str() : "");
        changed = true;
    }
    // Returns before ShowOptionValues, which uses m_option without a null check.
    if (option == nullptr)
    {
        ClearLv1();
        if (CMsgLine* line = GetMsgLine())
            line->Clear(false);
        return;
    }
    if (m_market != 'O')
    {
        m_market = 'O';
        changed = true;
    }
    if (changed)
        InstrumentChanged();
    else
        RefreshInstrumentMessage();
    // Has to follow InstrumentChanged, whose ClearLv1 blanks the very fields filled here.
    ShowOptionValues();
    DrawTick(nullptr);
    CheckArmed();
}

void CTradePanel::InstrumentChanged()
{
    ClearLv1();
    if (CMsgLine* line = GetMsgLine())
        line->Clear(false);
    if (auto* symbol = qobject_cast<QLineEdit*>(Item(kIdSymbol)))
    {
        symbol->setText(QString::fromLatin1(m_symbol));
        symbol->selectAll();
    }
    // The route list is renewed before the default order is applied. SharesToPosition comes after
    // both, so the position has the last word on the shares, and the message comes last because
    // the line was cleared above.
    RefreshRouteList();
    ApplyDefOrder();
    if ((GetTradingFlags() & kSetPositionOnSymbol) && GetPosition() != 0)
        SharesToPosition();
    ShowInstrumentMessage();
}

// Price kinds 1 and 2 are bid and ask, at six significant digits. A short position keeps its sign:
// -200 at 10.5 by 10.52 gives "ABCD Bid:10.5 Ask:10.52    Short:-200".
std::string CTradePanel::InstrumentMessage() const
{
    // Made again on every quote of the symbol: appended, not printed.
    std::string text = m_symbol;
    text += " Bid:";
    text += core::FormatDouble(GetPrice(1), 'g', 6);
    text += " Ask:";
    text += core::FormatDouble(GetPrice(2), 'g', 6);
    const int position = GetPosition();
    if (position > 0)
        text += "    Long:" + std::to_string(position);
    else if (position < 0)
        text += "    Short:" + std::to_string(position);
    return text;
}

void CTradePanel::ShowInstrumentMessage()
{
    CMsgLine* line = GetMsgLine();
    if (line == nullptr || (m_symbolData == nullptr && m_option == nullptr))
        return;
    // The text is remembered so that RefreshInstrumentMessage can tell whether the line still
    // shows it.
    m_instrumentMsg = InstrumentMessage();
    line->ShowMsg(m_instrumentMsg);
}

void CTradePanel::RefreshInstrumentMessage()
{
    CMsgLine* line = GetMsgLine();
    // A line that has since shown something else is left alone, so a quote cannot wipe out a later
    // message. An unchanged text is not written again either.
    if (line == nullptr || m_instrumentMsg.empty() || line->GetText() != m_instrumentMsg)
        return;
    std::string text = InstrumentMessage();
    if (text == m_instrumentMsg)
        return;
    m_instrumentMsg = std::move(text);
    line->ReplaceMsg(m_instrumentMsg);
}

double CTradePanel::GetPrice(int kind) const
{
    if (m_symbolData != nullptr)
        return m_symbolData->GetPrice(kind);
    if (m_option == nullptr)
        return 0;
    // An option has no separate prices for kinds 3 and 4, which repeat bid and ask. Kind 15 falls
    // back on the previous close when there is no last price: last 0 and close 1.25 give 1.25.
    // Unlisted kinds give 0.
    switch (kind)
    {
    case 1:
    case 3:
        return m_option->bid;
    case 2:
    case 4:
        return m_option->ask;
    case 5:
        return m_option->last;
    case 15:
        return m_option->last > 0.00001 ? m_option->last : m_option->prevClose;
    default:
        return 0;
    }
}

void CTradePanel::ShowOptionValues()
{
    const st_Option& o = *m_option;
    char text[200];
    const std::string expiry = GetSystem().GetServerClock().Format(o.expiry, "%b%d %y");
    // The strike is held in thousandths: 52500 is shown as 52.5.
    std::snprintf(text, sizeof text, "%s %s %s %g %s", m_symbol, o.underlying, expiry.c_str(),
                  o.strike / 1000.0, o.IsCallPutSym() ? "Call" : "Put");
    SetText(kIdOptionText, text);
    char high[kNumTextSize];
    char low[kNumTextSize];
    std::snprintf(text, sizeof text, "H %s - L %s", PriceToStr(o.high, high),
                  PriceToStr(o.low, low));
    SetText(kIdHighLow, text);
    char value[kNumTextSize];
    // value is used again for each field; that works because SetText takes a std::string, made
    // before the next call overwrites the buffer.
    SetText(kIdClose, PriceToStr(o.prevClose, value));
    SetText(kIdLast, PriceToStr(o.last, value));

    COLORREF colour = 0;
    std::string change;
    // Without both a last price and a previous close there is no change to work out, so the field
    // is emptied and its colour set to black.
    if (o.last > 1e-8 && o.prevClose > 1e-8)
        change = orderentry::ChangeText(o.last, o.prevClose, colour);
    if (auto* sample = dynamic_cast<CFontSample*>(Item(kIdChange)))
        sample->SetTextColor(colour);
    SetText(kIdChange, change);
    SetText(kIdVolume, IntToStrComma(o.volume, value));
    // The root byte followed by 'O': 'A' gives "AO", and 0 gives "?O".
    std::snprintf(text, sizeof text, "%cO", o.rootByte != 0 ? o.rootByte : '?');
    SetText(kIdMarket, text);
}

void CTradePanel::ClearLv1()
{
    SetText(kIdHighLow, "H  - L ");
    for (int id : {kIdClose, kIdLast, kIdChange, kIdVolume, kIdOptionText})
        SetText(id, "");
    // Reset before the buttons are redrawn, so that they are painted from the new state.
    m_state.prepare = 0;
    RedrawSideButtons();
    if (QWidget* trigger = Item(kIdTrigger))
        trigger->setEnabled(false);
}

void CTradePanel::RedrawSideButtons()
{
    for (int id : {kIdBuy, kIdSell, kIdShort, kIdSellShort, kIdCancel, kIdReplace})
    {
        // update only schedules a repaint, so several calls in a row cost one painting.
        if (QWidget* button = Item(id))
            button->update();
    }
}

void CTradePanel::TakeFocus()
{
    // On a form without a price field the panel itself takes the focus, which moves it off
    // whatever had it.
    if (QWidget* price = Item(kIdPrice))
        price->setFocus();
    else
        setFocus();
}

void CTradePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    // The only call here that passes a device context; SetSymbolData and SetOption run outside a
    // paint event and pass nullptr. The context uses painter, so it must not outlive this method.
    DrawTick(&dc);
}
