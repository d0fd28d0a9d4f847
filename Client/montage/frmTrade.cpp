/*
 * Keeps one trading window in step with its symbol. SetSymbol drops the old subscriptions, clears
 * the panels, subscribes the new symbol and then fills the panels from the record or option it
 * looks up. After that, level-1 callbacks merely collect mask bits, and the idle update turns them
 * into one SetTitle call that feeds the trade and order-entry panels and the title line. Title
 * text made by quotes passes through a throttle, while other titles show at once. The listeners
 * set in the constructor carry a raw pointer to the montage, so the destructor has to remove them.
 */
#include "frmTrade.h"

#include "CMontageCfgDlg.h"
#include "CQuoteBridge.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "Clock.h"
#include "EventBuses.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "Lv1Panel.h"
#include "Lv2Panel.h"
#include "MontageBlock.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "st_Option.h"
#include "st_Order.h"

#include <QDrag>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

SlotTable<frmTrade, 10> MontageTable;

const WndClass frmTrade::kClass{"frmTrade", [] { return static_cast<CWndFrm*>(new frmTrade); }};

namespace {

// The buffer must hold kSymbolSize bytes; longer text is cut to 19 characters and null becomes an
// empty string. Everything after the text is zero, so a saved symbol carries no leftover bytes.
// The two pointers must not overlap, since the target is wiped before the source is read.
void CopySymbol(char* to, const char* from)
{
    std::memset(to, 0, frmTrade::kSymbolSize);
    std::snprintf(to, frmTrade::kSymbolSize, "%s", from != nullptr ? from : "");
}

} // namespace

frmTrade* frmTrade::GetFirstMontage()
{
    return MontageTable.First();
}

frmTrade::frmTrade()
{
    RegisterWnd();
    m_orderEntry = Lv1Panel::Create(this);
    m_orderEntry->show();
    m_lv2 = Lv2Panel::Create(this);
    m_lv2->SetOwner(this);
    m_lv2->show();
    m_trade = new CTradePanel(this);
    m_trade->SetOwnerWnd(this);
    m_trade->SetOrderEntryPanel(m_orderEntry);
    // A configured style outside 0 to kStyleOption falls back to 0.
    int style = GetSystem().ReadCfgInt("TRADINGWND", "DefaultStyle");
    m_trade->SetStyle(style >= 0 && style <= CTradePanel::kStyleOption ? style : 0, this);
    m_orderEntry->SetKeyForward(m_trade);
    // Set once all three panels exist; until then LayoutPanels returns early, so a resize during
    // construction touches no null panel.
    m_created = true;
    // The slot comes before TakeSlotSettings, which uses it as the configuration key.
    m_slot = MontageTable.Take(this);
    TakeSlotSettings();
    AddEventListener(EvCompanyName, this, &frmTrade::OnChannelEvent);
    AddEventListener(EvPosition, this, &frmTrade::OnChannelEvent);
    AddLv1Listener(this, &frmTrade::OnLv1Update);
    SetWindowTitle(MontageTitle::kNoSymbol);
}

frmTrade::~frmTrade()
{
    // Each removal repeats the channel, context and function of its registration above; a listener
    // left behind would be called with a dangling pointer.
    RemoveEventListener(EvCompanyName, this, &frmTrade::OnChannelEvent);
    RemoveEventListener(EvPosition, this, &frmTrade::OnChannelEvent);
    RemoveLv1Listener(this, &frmTrade::OnLv1Update);
    MontageTable.Free(this, m_slot);
    UnregisterWnd();
}

void frmTrade::OnDestroy()
{
    // Gives the slot back when the window goes, without waiting for the object to be deleted. The
    // destructor calls Free again, by then with slot -1.
    MontageTable.Free(this, m_slot);
    m_slot = -1;
    CWndFrm::OnDestroy();
}

void frmTrade::TakeSlotSettings()
{
    char key[16];
    // Slot 3 reads key "3". A montage without a slot reads key "0", the same as slot 0, but the
    // trade panel is still told -1.
    std::snprintf(key, sizeof key, "%d", m_slot < 0 ? 0 : m_slot);
    m_trade->SetMontage(m_slot, GetSystem().ReadCfgInt("DEFORDFLG", key));
}

// Returns the slot held afterwards, so a caller learns whether the move worked by comparing the
// result with n. The order flags are read again only when the slot really changed.
int frmTrade::SetSlot(int n)
{
    if (!MontageTable.IsSlot(n) || n == m_slot)
        return m_slot;
    const int slot = MontageTable.Move(this, m_slot, n);
    if (slot != m_slot)
    {
        m_slot = slot;
        TakeSlotSettings();
    }
    return m_slot;
}

// ---- layout ----

void frmTrade::SetWindowFlags(int flags)
{
    m_windowFlags = flags;
    LayoutPanels();
    update();
}

void frmTrade::LayoutPanels()
{
    if (!m_created)
        return;
    const int w = width();
    const int h = height();
    const int top = m_orderEntry->GetTickerRect();
    const int trade = m_trade->GetTickerRect();
    // A height of zero or less hides the panel, and the clamp keeps a negative height out of the
    // geometry.
    auto place = [w](QWidget* panel, int y, int height) {
        panel->setGeometry(0, y, w, std::max(height, 0));
        panel->setVisible(height > 0);
    };
    switch (GetWindowStyle())
    {
    // The book takes what the other two leave: with a height of 600, a strip of 40 and a trade
    // panel of 200, it starts at 240 and is 360 high.
    case kStyleTradeUp:
        place(m_orderEntry, 0, top);
        place(m_trade, top, trade);
        place(m_lv2, top + trade, h - top - trade);
        break;
    case kStyleNoTrade:
        place(m_orderEntry, 0, top);
        place(m_lv2, top, h - top);
        place(m_trade, h, 0);
        break;
    case kStyleBookOnly:
        place(m_orderEntry, 0, 0);
        place(m_lv2, 0, h);
        place(m_trade, h, 0);
        break;
    // Also catches a low byte that is none of the known styles. The trade panel keeps its full
    // height when space is short: with a height of 200, a strip of 40 and a trade panel of 200,
    // the book is hidden and the trade panel runs from 40 to 240, past the window's edge.
    default:
        place(m_orderEntry, 0, top);
        place(m_lv2, top, std::max(h - top - trade, 0));
        place(m_trade, top + std::max(h - top - trade, 0), trade);
        break;
    }
}

void frmTrade::resizeEvent(QResizeEvent* event)
{
    LayoutPanels();
    CWndFrm::resizeEvent(event);
}

void frmTrade::showEvent(QShowEvent* event)
{
    CWndFrm::showEvent(event);
    // Only the first show moves the focus; showing the window again leaves it where it was.
    if (m_shown)
        return;
    m_shown = true;
    m_orderEntry->setFocus();
}

QSize frmTrade::sizeHint() const
{
    int width = 0;
    // The trade panel supplies both numbers: it returns its height and writes its width, so a
    // height of 150 suggests a window 450 high.
    const int height = m_trade->GetTickerRect(&width);
    return {width, 3 * height};
}

void frmTrade::focusInEvent(QFocusEvent* event)
{
    CWndFrm::focusInEvent(event);
    // The frame hands the focus on: to the trade panel while bit 0 of its prepare word is set,
    // otherwise to order entry. OnChannelEvent relies on this when it calls setFocus on the
    // montage.
    if (m_trade->GetPrepareWord() & 1)
        m_trade->setFocus();
    else
        m_orderEntry->setFocus();
}

bool frmTrade::event(QEvent* event)
{
    // A panel whose height changed asks for the panels to be stacked again.
    if (event->type() == QEvent::LayoutRequest)
        LayoutPanels();
    return CWndFrm::event(event);
}

// ---- the symbol ----

int frmTrade::SetSymbol(const char* text)
{
    const char* symbol = text != nullptr ? text : "";
    // Dropped even if the symbol proves unchanged; OnLv1 then picks the record up again from the
    // next update with a matching symbol.
    m_symbolData = nullptr;
    m_pendingMask = 0;
    char wanted[kSymbolSize];
    CopySymbol(wanted, symbol);
    // Compares the cut form, which is what m_symbol holds. Returning here also stops a symbol that
    // a linked window sends back from being passed round again.
    if (std::strcmp(wanted, m_symbol) == 0)
    {
        m_trade->UpdateSideButtons(0);
        return 0;
    }
    UnsubscribeAll();
    m_trade->ClearLv1();
    m_orderEntry->ClearLv1();
    m_lv2->Clear();
    // Stays empty when the new symbol is empty, which leads to the null record and the cleared
    // panels below.
    m_symbol[0] = '\0';
    m_lv2->SetSymbolText(wanted);
    if (wanted[0] != '\0')
    {
        CopySymbol(m_symbol, wanted);
        m_trade->SetSymbolText(m_symbol);
        // SetShowCompanyName cuts the title by this name's length, so the old symbol's name must
        // not linger.
        m_companyName.clear();
        SubscribeSymbol(m_symbol, 0);
        // Needs m_symbol already set, because it reads the symbol from there.
        SubscribeBooks();
        if (CQuoteBridge* bridge = GetQuoteBridge())
        {
            // Room enough: "Symbol " is 7 characters, the symbol at most 19, plus the terminator
            // makes 27.
            char command[40];
            std::snprintf(command, sizeof command, "Symbol %s", m_symbol);
            bridge->RunCmd(command);
        }
    }
    // A leading '+' marks an option. This branch does not set m_symbolData, and the quote goes
    // through SetOptionQuote instead of SetTitle.
    if (m_symbol[0] == '+')
    {
        st_Option* option = GetOption(m_symbol, 0);
        SetOptionQuote(option, 0xFFFF);
        m_lv2->UpdateOptionBook(1, option);
        m_lv2->UpdateOptionBook(0, option);
    }
    else
    {
        CSymbolData* record = m_symbol[0] != '\0' ? GetSymbol(m_symbol, 0) : nullptr;
        if (record != nullptr)
            record->RequestInfo();
        m_symbolData = record;
        m_title.Reset();
        // The full mask and force make the panels take every field and the title appear without
        // waiting for the quote throttle. A null record clears the panels.
        SetTitle(record, 0xFFFF, 1);
        if (record != nullptr)
        {
            m_lv2->UpdateBook(1, record);
            m_lv2->UpdateBook(0, record);
        }
    }
    SendSymbolToLinked(symbol);
    m_trade->UpdateSideButtons(0);
    return 0;
}

int frmTrade::SubscribeBooks()
{
    if (m_symbol[0] == '\0' || !m_lv2->ShowsBooks())
        return 0;
    for (int type : m_lv2->Settings().BookTypes())
    {
        // Types that already have a subscription are skipped, so calling this again after a change
        // of depth or mode adds only what is lacking.
        if (GetSubscribeCount(m_symbol, type) == 0)
            SubscribeSymbol(m_symbol, type);
    }
    return 0;
}

void frmTrade::Resubscribe()
{
    // Type 0, which SetSymbol subscribes, is not in this list; listed types without a subscription
    // are passed over.
    for (int type : {1, 3, 9, 7, 8, 10})
    {
        if (GetSubscribeCount(m_symbol, type) > 0)
            net::GetQuoteManagerLink().Resubscribe(m_symbol, type);
    }
}

// ---- level 1 and the title ----

int frmTrade::OnLv1Update(void* context, CSymbolData* symbol, int mask)
{
    static_cast<frmTrade*>(context)->OnLv1(symbol, mask);
    return 0;
}

void frmTrade::OnLv1(CSymbolData* symbol, int mask)
{
    if (symbol == nullptr)
        return;
    // Adopts the record when SetSymbol found none or dropped it. From then on a pointer comparison
    // is enough to ignore other instruments.
    if (m_symbolData == nullptr && std::strcmp(symbol->m_symbol, m_symbol) == 0)
        m_symbolData = symbol;
    if (symbol == m_symbolData)
    {
        // Bits add up until the idle pass: updates 0x1 and 0x4 become one SetTitle with 0x5.
        m_pendingMask |= mask;
        QueueIdleUpdate(1);
    }
}

int frmTrade::OnIdleUpdate(int /*pass*/)
{
    if (m_created && m_symbolData != nullptr && m_pendingMask > 0)
    {
        const int mask = m_pendingMask & 0xFFFF;
        // Cleared before SetTitle runs, so bits that arrive during the call wait for the next pass
        // instead of being lost.
        m_pendingMask = 0;
        SetTitle(m_symbolData, mask, 0);
    }
    // Runs on every idle pass, also for options and when no level-1 bits are pending.
    m_lv2->RefreshDirty();
    return 0;
}

void frmTrade::SetTitle(CSymbolData* symbol, int mask, int force)
{
    if (symbol == nullptr)
    {
        // No record: the panels forget the last instrument, so nothing is ordered in it, and
        // neither its shortable marker nor its prints stand for the new symbol.
        m_trade->SetSymbolData(nullptr, mask);
        m_orderEntry->ShowLv1(nullptr, mask);
        SetWindowTitle(MontageTitle::kNoSymbol);
        return;
    }
    // A record of another symbol must not reach the panels, or they would show and trade the wrong
    // instrument.
    if (std::strcmp(symbol->m_symbol, m_symbol) != 0)
        return;
    if (m_symbolData == nullptr)
        m_symbolData = symbol;
    m_trade->SetSymbolData(symbol, mask);
    m_orderEntry->ShowLv1(symbol, mask);
    // The panels have their data by now; a refusal here only leaves the title as it is.
    if (!m_title.Take(*symbol, force != 0))
        return;
    const bool byQuote = force == 0;
    if (m_showCompanyName && !MontageTitle::IsIndex(*symbol))
    {
        char name[sizeof symbol->m_companyName];
        symbol->GetCompanyName(name, sizeof name);
        // Kept so that switching names off later knows how much to cut from the title.
        m_companyName = name;
        SetWindowTitle(m_title.Text(*symbol, name), byQuote);
    }
    else
    {
        SetWindowTitle(m_title.Text(*symbol, nullptr), byQuote);
    }
}

void frmTrade::SetOptionQuote(st_Option* option, int mask)
{
    // The record's symbol is compared with OptionKey of m_symbol, not with m_symbol itself. A null
    // option passes and goes on to the panels and the title.
    if (m_symbol[0] != '+' ||
        (option != nullptr && std::strcmp(option->symbol, OptionKey(m_symbol)) != 0))
        return;
    m_trade->SetOption(option, mask);
    m_orderEntry->ShowOptLv1(option, mask);
    SetWindowTitle(MontageTitle::OptionText(option));
}

void frmTrade::SetWindowTitle(const std::string& text, bool byQuote)
{
    // Stored before any waiting, because the timer shows whatever text is here when it fires. If a
    // quote title showed at 1000 ms and another comes at 1030, the timer is set for 70 ms; one at
    // 1050 just replaces the text, and that is what appears at about 1100.
    m_windowText = text;
    if (!byQuote)
    {
        // The text shown now is the newest, so a pending quote title has nothing left to do.
        if (m_quoteTitleTimer != nullptr)
            m_quoteTitleTimer->stop();
        ShowWindowTitle();
        return;
    }
    if (m_quoteTitleTimer != nullptr && m_quoteTitleTimer->isActive())
        return;
    const uint64_t now = platform::TickCount();
    const uint64_t since = now - m_quoteTitleAt;
    // m_quoteTitled lets the first quote title through whatever the tick count is.
    if (!m_quoteTitled || since >= static_cast<uint64_t>(kQuoteTitleMs))
    {
        m_quoteTitled = true;
        m_quoteTitleAt = now;
        ShowWindowTitle();
        return;
    }
    if (m_quoteTitleTimer == nullptr)
    {
        m_quoteTitleTimer = new QTimer(this);
        m_quoteTitleTimer->setSingleShot(true);
        connect(m_quoteTitleTimer, &QTimer::timeout, this, [this] {
            m_quoteTitleAt = platform::TickCount();
            ShowWindowTitle();
        });
    }
    // The elapsed time is below kQuoteTitleMs here, so the delay is 1 to 100 ms.
    m_quoteTitleTimer->start(static_cast<int>(kQuoteTitleMs - since));
}

void frmTrade::ShowWindowTitle()
{
    // Calls the text overload of CWndFrm, not the three-argument one that takes a record.
    SetTitle(m_windowText.c_str(), false);
}

void frmTrade::OnCompanyName(CSymbolData* symbol)
{
    // A name that arrives is shown whatever the company-name option says.
    if (symbol == nullptr || std::strcmp(symbol->m_symbol, m_symbol) != 0)
        return;
    m_companyName = symbol->m_companyName;
    SetWindowTitle(m_windowText + m_companyName);
}

void frmTrade::FetchCompanyNameIntoTitle()
{
    // Runs from a delayed timer, so the symbol may have changed since; it is read afresh, and an
    // empty symbol or an option gets no name.
    if (m_symbol[0] == '\0' || m_symbol[0] == '+')
        return;
    CSymbolData* symbol = GetSymbol(m_symbol, 1);
    if (symbol == nullptr)
        return;
    char name[sizeof symbol->m_companyName];
    symbol->GetCompanyName(name, sizeof name);
    m_companyName = name;
    SetWindowTitle(m_windowText + "   " + m_companyName);
}

void frmTrade::SetShowCompanyName(int on)
{
    const bool was = m_showCompanyName != 0;
    m_showCompanyName = on;
    // Compares on and off rather than the numbers, so going from 1 to 2 is stored but changes no
    // title.
    if (was == (on != 0))
        return;
    if (on)
    {
        // Tied to this object, so Qt drops the call if the montage is destroyed first.
        QTimer::singleShot(kCompanyNameDelayMs, this, [this] { FetchCompanyNameIntoTitle(); });
    }
    else
    {
        // Removes as many characters from the end as the name has: a title of 30 with a name of 12
        // keeps 18. The minimum stops the subtraction from wrapping when the title is the shorter
        // one.
        const size_t cut = std::min(m_companyName.size(), m_windowText.size());
        SetWindowTitle(m_windowText.substr(0, m_windowText.size() - cut));
    }
}

int frmTrade::OnChannelEvent(int channel, void* context, void* data, int /*argument*/)
{
    auto* montage = static_cast<frmTrade*>(context);
    if (channel == EvCompanyName)
    {
        montage->OnCompanyName(static_cast<CSymbolData*>(data));
    }
    else if (channel == EvPosition && GetSystem().GetSettings().coverMode)
    {
        // Position events count only in cover mode, where the side buttons may have to change; the
        // event's data is not looked at.
        montage->m_trade->UpdateSideButtons(0);
        montage->setFocus();
    }
    return 0;
}

// ---- the panels' requests ----

int frmTrade::OnPanelMsg(int code, int argument, const std::string& text)
{
    switch (code)
    {
    case kSetSymbol:
        SetSymbol(text.c_str());
        break;
    case kRedrawLv2:
        // Options are left out, since their book is drawn by UpdateOptionBook from another kind of
        // record.
        if (m_symbol[0] != '+')
        {
            if (CSymbolData* symbol = m_symbol[0] != '\0' ? GetSymbol(m_symbol, 0) : nullptr)
            {
                m_lv2->UpdateBook(1, symbol);
                m_lv2->UpdateBook(0, symbol);
            }
        }
        break;
    case kNextMontage:
        SwitchMontage();
        break;
    case kDragSymbol:
        StartSymbolDrag();
        break;
    case kResubscribe:
        Resubscribe();
        break;
    // Argument 0 swaps kStyleAll and kStyleNoTrade and leaves the other two styles alone; 1 and 2
    // choose one of the pair outright. Only the low byte is replaced, so flags 0x103 become 0x101.
    case kOrderEntryToggle: {
        const int style = GetWindowStyle();
        int next = style;
        if (argument == 0)
            next = style == kStyleAll ? kStyleNoTrade : style == kStyleNoTrade ? kStyleAll : style;
        else if (argument == 1)
            next = kStyleAll;
        else if (argument == 2)
            next = kStyleNoTrade;
        if (next != style)
            SetWindowFlags((m_windowFlags & ~0xFF) | next);
        break;
    }
    default:
        break;
    }
    return 0;
}

int frmTrade::OnScriptCmd(const char* statement)
{
    if (m_trade->RunScript(statement) == 1)
        return 1;
    return CWndFrm::OnScriptCmd(statement);
}

bool frmTrade::PreTranslateMessage(QKeyEvent* event)
{
    // The trade panel goes first; a key it consumes, Enter included, does not reach SendPrepared.
    // An Enter that sends nothing goes on to the base class.
    if (m_trade->PreTranslateMessage(event))
        return true;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_trade->SendPrepared() == 1)
        return true;
    return CWndFrm::PreTranslateMessage(event);
}

void frmTrade::StartSymbolDrag()
{
    // QDrag takes ownership of the mime data, and Qt deletes the drag object itself after exec, so
    // there is no delete here.
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeSymDrag(GetWndNumber(), m_symbol));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

int frmTrade::SwitchMontage()
{
    frmTrade* next = MontageTable.NextAfter(m_slot);
    // With no other montage open nothing is activated, yet the result is still 1.
    if (next != nullptr && next != this)
        next->ActivateWnd();
    return 1;
}

int frmTrade::OnLv2Click(int flags, const std::string& code, double price, int shares)
{
    lv2click::Apply(*m_trade, flags, code, price, shares);
    return 0;
}

int frmTrade::LoadOrder(const st_Order* order)
{
    if (order == nullptr)
        return 0;
    // The order's field may be filled to its last byte without a terminator, so the copy is one
    // byte longer and zeroed.
    char symbol[sizeof order->symb + 1] = {};
    std::memcpy(symbol, order->symb, sizeof order->symb);
    // Must come before the order is loaded, because a new symbol clears the trade panel's level-1
    // data and resets its side buttons.
    SetSymbol(symbol);
    return m_trade->LoadOrder(*order);
}

void frmTrade::ReceiveContextValue(int value)
{
    // The account goes first, since SharesToPosition takes no argument and works from the account
    // just set.
    m_trade->SetAccount(value);
    m_trade->SharesToPosition();
}

bool frmTrade::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        OnConfig();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

void frmTrade::OnConfig()
{
    platform::OwnedDialog<CMontageCfgDlg> dialog(this);
    dialog->SetValues(GetWindowStyle(), m_showCompanyName != 0);
    if (dialog.Run() != IDOK)
        return;
    // Keeps the flag bits above the style byte.
    SetWindowFlags((m_windowFlags & ~0xFF) | dialog->GetStyle());
    SetShowCompanyName(dialog->GetShowCompanyName() ? 1 : 0);
}

// ---- desktops ----

int frmTrade::SaveLayout(void* buffer, int max)
{
    const int used = CWndFrm::SaveLayout(buffer, max);
    if (used == 0)
        return 0;
    MontageBlock block;
    block.slot = m_slot;
    CopySymbol(block.symbol, m_symbol);
    block.lv2 = m_lv2->Settings();
    std::memcpy(block.lv2Weights, m_lv2->ColumnWeights(), sizeof block.lv2Weights);
    block.windowFlags = m_windowFlags;
    block.panelStyle = m_trade->GetStyle();
    m_trade->SaveChecks(block.panelChecks[0], block.panelChecks[1]);
    block.showCompanyName = m_showCompanyName;
    std::string bytes;
    platform::LeAppender out(bytes);
    block.Write(out);
    // The block is built in memory first, so one that does not fit is never written in part. With
    // a max of 4096 and 300 bytes used, up to 3796 fit.
    if (bytes.size() > static_cast<size_t>(max - used))
        return 0;
    std::memcpy(static_cast<char*>(buffer) + used, bytes.data(), bytes.size());
    return used + static_cast<int>(bytes.size());
}

int frmTrade::LoadLayout(const void* block, int length)
{
    const int version = GetLayoutVersion();
    const int layout = version >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < layout)
        return 0;
    // The montage's own fields are read whole before the window is made: a damaged entry
    // makes no window.
    MontageBlock read;
    // Filled with the present state, so whatever Read leaves untouched is applied below unchanged.
    read.slot = m_slot;
    read.lv2 = m_lv2->Settings();
    std::memcpy(read.lv2Weights, m_lv2->ColumnWeights(), sizeof read.lv2Weights);
    read.windowFlags = m_windowFlags;
    read.panelStyle = m_trade->GetStyle();
    m_trade->SaveChecks(read.panelChecks[0], read.panelChecks[1]);
    read.showCompanyName = m_showCompanyName;
    platform::LeReader in(static_cast<const char*>(block) + layout,
                          static_cast<size_t>(length - layout));
    if (!read.Read(in, version))
        return 0;

    // The base class's load can end with this montage deleted; the guarded pointer tells so before
    // any member is touched again.
    QPointer<frmTrade> alive(this);
    if (CWndFrm::LoadLayout(block, length) == 0 || alive.isNull())
        return 0;
    // If the saved slot is taken, the montage keeps the one it has.
    SetSlot(read.slot);
    m_lv2->Settings() = read.lv2;
    std::memcpy(m_lv2->ColumnWeights(), read.lv2Weights, sizeof read.lv2Weights);
    if (read.hasWindowFlags)
        SetWindowFlags(read.windowFlags);
    // The settings and weights were written straight into the panel, which acts on them only
    // through this call.
    m_lv2->ApplySettings();
    if (read.hasPanelStyle)
        m_trade->SetStyle(read.panelStyle);
    if (read.hasPanelChecks)
        m_trade->LoadChecks(read.panelChecks[0], read.panelChecks[1]);
    if (read.hasCompanyName)
        m_showCompanyName = read.showCompanyName;
    // Comes last because it subscribes the books by the level-2 settings restored above and builds
    // the title by the name option.
    SetSymbol(read.symbol);
    return layout + static_cast<int>(in.Position());
}
