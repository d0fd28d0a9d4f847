/*
 * Runs an option chain window by passing data, clicks and settings between four child panels.
 * ChangeUnderlying drops the old subscriptions, subscribes the new symbol and resets the panels; a
 * contract picked in the chain then goes through SelectOption, which swaps the book subscription
 * and fills the book grid. Level 1 updates are gathered in OnLv1 and drawn later in OnIdleUpdate.
 * Settings, whether from the dialog or a saved desktop, are stored in the window's fields first
 * and reach the children through ApplySettings, with LayoutPanels called after it because flags
 * and column widths affect the geometry.
 */
#include "frmOptions.h"

#include "CFontSample.h"
#include "CGridCtrl.h"
#include "COptCfgDlg.h"
#include "COrderEntryPanel.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "NumberFormat.h"
#include "OptionsModel.h"
#include "OwnedDialog.h"
#include "TextHelpers.h"
#include "st_Option.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <cstring>

// Raised in the constructor and lowered in the destructor, so a hidden window still counts.
int OptionWindowCount = 0;

const WndClass frmOptions::kClass{"frmOptions",
                                  [] { return static_cast<CWndFrm*>(new frmOptions); }};

namespace {

// The column numbers in FillBook and OnBookClick follow this order: bids start at 0, asks at 4,
// and the empty heading is the separator.
constexpr const char* kBookHeadings[frmOptions::kBookColumns] = {"BID", "Price", "Size", "",
                                                                 "ASK", "Price", "Size"};

} // namespace

frmOptions::frmOptions()
{
    // Zero counts as no setting and gives kDefaultFlags, whose 0x30711 includes kExchangeNames,
    // kShowBook and kShowTrade.
    const int flags = GetSystem().ReadCfgInt("OPTION", "DISPSTAT");
    m_flags = flags != 0 ? static_cast<uint32_t>(flags) : kDefaultFlags;
    RegisterWnd();
    ++OptionWindowCount;
    // The listener also hears of other symbols; OnLv1 sorts them out. The destructor must remove
    // the same pair of object and function.
    AddLv1Listener(this, &frmOptions::OnLv1Update);

    m_orderEntry = new COrderEntryPanel(this);
    m_orderEntry->setObjectName(QString::number(kOrderEntryId));
    m_orderEntry->show();

    m_chain = new COptChainWnd;
    m_chain->SetDisplayFlags(m_flags);
    m_chain->Create(CRect(0, 0, 400, 200), this, kChainId, this);
    m_chain->SetVolumeMin(m_volumeMin);
    m_chain->SetPriceRange(m_priceRange);

    m_book = new CGridCtrl;
    m_book->Create(CRect(0, 0, 300, 60), this, kBookId);
    m_book->SetOwner(this);
    m_book->show();

    // Not a montage: no slot, and the default-order flags of the option windows.
    m_trade = new CTradePanel(this);
    m_trade->setObjectName(QString::number(kTradeId));
    m_trade->SetOwnerWnd(this);
    m_trade->SetOrderEntryPanel(m_orderEntry);
    m_trade->SetOptionPanel(true);
    m_trade->SetMontage(-1, GetSystem().ReadCfgInt("DEFORDFLG", "-1"));
    m_trade->SetStyle(CTradePanel::kStyleOption, this);
    m_trade->show();
    m_orderEntry->SetKeyForward(m_trade);

    SetupBookGrid();
    ApplySettings();
    SetTitle(OptionsModel::BaseCaption("", nullptr).c_str(), true);
}

frmOptions::~frmOptions()
{
    // The listener goes first, so no level 1 update reaches a window that is being taken down. The
    // child widgets outlive this body, as Qt deletes them in the base destructor, which is why the
    // owner pointers are cleared below.
    RemoveLv1Listener(this, &frmOptions::OnLv1Update);
    --OptionWindowCount;
    UnregisterWnd();
    // The children go with the widget; none of them calls back into the window on the way.
    m_chain->SetOwner(nullptr);
    m_book->SetOwner(nullptr);
}

void frmOptions::OnDestroy()
{
    UnsubscribeAll();
    CWndFrm::OnDestroy();
}

// ---- the underlying ----

int frmOptions::SetSymbol(const char* text)
{
    return ChangeUnderlying(text, true);
}

// Null counts as an empty symbol, which leaves the window without an underlying or subscriptions.
// The old state is dropped completely before the new symbol is stored and subscribed.
int frmOptions::ChangeUnderlying(const char* text, bool showChain)
{
    const char* symbol = text != nullptr ? text : "";
    char wanted[kSymbolSize];
    CopyText(wanted, sizeof wanted, symbol);
    // The comparison uses the copy, so it sees the text as it would be stored. It also ends a loop
    // between linked windows: m_underlying is set before SendSymbolToLinked, so the same symbol
    // coming back stops here.
    if (wanted[0] == '+' || std::strcmp(wanted, m_underlying) == 0)
        return 0;
    UnsubscribeAll();
    // While this is empty OnLv1 rejects updates, and with the pending record cleared an idle pass
    // already queued finds nothing to draw.
    m_underlying[0] = '\0';
    m_lv1Symbol = nullptr;
    m_lv1Mask = 0;
    m_orderEntry->ClearLv1();
    m_trade->ClearLv1();
    CSymbolData* record = nullptr;
    if (wanted[0] != '\0')
    {
        // A null record is allowed for: the symbol is still subscribed, and the caption is built
        // without a record.
        record = GetSymbol(wanted, 1);
        if (record != nullptr)
            record->RequestInfo();
        // Whole, zeros after the text: the field goes into desktop files as it stands.
        std::memset(m_underlying, 0, sizeof m_underlying);
        std::memcpy(m_underlying, wanted, std::strlen(wanted));
        SubscribeSymbol(m_underlying, kLevel1);
        SubscribeSymbol(m_underlying, kOptions);
        if (record != nullptr)
            m_orderEntry->ShowLv1(record, 0xFFFF);
    }
    SetTitle(OptionsModel::BaseCaption(m_underlying, record).c_str(), true);
    m_chain->SetUnderlying(m_underlying);
    if (showChain)
        m_chain->ApplySettings();
    ClearBook();
    SendSymbolToLinked(m_underlying);
    // UnsubscribeAll above released the contract's book already; releasing it again here
    // would take a reference another window (a montage on the contract) still holds.
    if (m_selected[0] != '\0')
        ClearSelection();
    return 0;
}

// Releases no subscription, so the contract's book must have been released before the call.
void frmOptions::ClearSelection()
{
    m_selected[0] = '\0';
    // The panel forgets the contract too: it must not go on ordering one the window no
    // longer shows.
    m_trade->SetOption(nullptr, 0);
}

// The context is the window pointer given to AddLv1Listener, turned back into a member call.
int frmOptions::OnLv1Update(void* context, CSymbolData* symbol, int mask)
{
    return static_cast<frmOptions*>(context)->OnLv1(symbol, mask);
}

int frmOptions::OnLv1(CSymbolData* symbol, int mask)
{
    if (symbol == nullptr || m_underlying[0] == '\0' ||
        std::strcmp(symbol->m_symbol, m_underlying) != 0)
        return 1;
    // Shown once per idle pass, however many updates came in between.
    m_lv1Symbol = symbol;
    // Masks add up between passes: an update with 0x1 followed by one with 0x4 reaches the panel
    // as 0x5.
    m_lv1Mask |= mask;
    QueueIdleUpdate(1);
    return 1;
}

int frmOptions::OnIdleUpdate(int /*pass*/)
{
    // The pending pair is taken and emptied before drawing, so an update that arrives meanwhile
    // starts a new batch and is not wiped out.
    CSymbolData* symbol = m_lv1Symbol;
    const int mask = m_lv1Mask;
    m_lv1Symbol = nullptr;
    m_lv1Mask = 0;
    // The record is null when the underlying was changed after the pass had been queued.
    if (symbol == nullptr || std::strcmp(symbol->m_symbol, m_underlying) != 0)
        return 0;
    SetTitle(OptionsModel::Lv1Caption(*symbol).c_str(), false);
    m_orderEntry->ShowLv1(symbol, mask);
    return 0;
}

int frmOptions::OnPanelMsg(int code, int /*argument*/, const std::string& text)
{
    if (code == kSetSymbol)
        SetSymbol(text.c_str());
    return 0;
}

// ---- options ----

void frmOptions::OnOptionUpdate(st_Option& option, int mask)
{
    m_chain->OnOptionUpdate(option, mask);
    // m_selected carries a leading '+', so OptionKey brings it to the form of option.symbol. The
    // book grid is not redrawn here.
    if (m_selected[0] != '\0' && std::strcmp(OptionKey(m_selected), option.symbol) == 0)
        m_trade->SetOption(&option, mask);
}

void frmOptions::SelectOption(const char* symbol)
{
    if (symbol == nullptr || symbol[0] == '\0')
        return;
    char wanted[kSymbolSize];
    // Both forms of a symbol end up as one '+' text, so picking the selected contract again
    // returns below without taking a second book subscription.
    std::snprintf(wanted, sizeof wanted, "+%s", OptionKey(symbol));
    if (std::strcmp(wanted, m_selected) == 0)
        return;
    if (m_selected[0] != '\0')
    {
        UnsubscribeSymbol(m_selected, kOptionBook);
        m_selected[0] = '\0';
    }
    // Emptied before the lookup, so the old contract's quotes do not stay on screen when GetOption
    // finds nothing.
    ClearBook();
    SubscribeSymbol(wanted, kOptionBook);
    std::memcpy(m_selected, wanted, sizeof m_selected);
    m_book->Refresh();
    st_Option* option = GetOption(m_selected, 1);
    // Called with a null option too, so that the trade panel lets go of the previous contract.
    m_trade->SetOption(option, 0xFFFF);
    if (option != nullptr)
        FillBook(*option);
}

void frmOptions::OnChainMontage(const char* symbol)
{
    // The command receives just an id, so the symbol has to be in the context first.
    SetContext(symbol, 0);
    OnCommand(ID_LINK_MONTAGE);
}

// ---- the book ----

void frmOptions::SetupBookGrid()
{
    m_book->SetEditable(false);
    m_book->SetColumnCount(kBookColumns);
    // One heading row and one data row, the latter being where FitBookColumns puts its sample
    // texts.
    m_book->SetRowCount(2);
    m_book->SetFixedRowCount(1);
    for (int col = 0; col < kBookColumns; ++col)
        m_book->SetItemText(0, col, kBookHeadings[col]);
    m_book->EnableTitleTips(false);
    FitBookColumns();
}

void frmOptions::FitBookColumns()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_lv2Font);
    m_book->OnSetFont(ToLogFont(spec));
    // Fitted to what a row holds (an exchange name, a price, a size), not to empty cells.
    static constexpr const char* kSample[kBookColumns] = {"WWW", "9999.99", "99999", "",
                                                          "WWW", "9999.99", "99999"};
    // Row 1 is borrowed for measuring. After ClearBook there is only the heading, so the count
    // goes from 1 to 2 here and back to 1 at the end.
    const int rows = m_book->GetRowCount();
    if (rows < 2)
        m_book->SetRowCount(2);
    std::string kept[kBookColumns];
    for (int col = 0; col < kBookColumns; ++col)
    {
        // Saving the texts is enough, as the samples overwrite neither the cells' data nor their
        // colours.
        kept[col] = m_book->GetItemText(1, col);
        m_book->SetItemText(1, col, kSample[col]);
    }
    m_book->AutoSizeColumns();
    // Set after the automatic sizing, which would otherwise decide the separator's width as well.
    m_book->SetColumnWidth(kSeparatorColumn, kSeparatorWidth);
    for (int col = 0; col < kBookColumns; ++col)
        m_book->SetItemText(1, col, kept[col].c_str());
    m_book->SetRowCount(rows);
}

void frmOptions::ClearBook()
{
    m_book->SetRowCount(1);
}

// Walks the bid and ask lists in step until both run out. With three bids and one ask it writes
// rows 1 to 3, leaves the ask cells of rows 2 and 3 blank, and ends with row at 4, the count
// including the heading.
void frmOptions::FillBook(st_Option& option)
{
    const st_OptQuote* bid = option.quotes[1];
    const st_OptQuote* ask = option.quotes[0];
    const bool names = (m_flags & kExchangeNames) != 0;
    auto writeSide = [&](int row, int first, const st_OptQuote* quote) {
        if (quote == nullptr)
        {
            for (int col = first; col < first + 3; ++col)
                m_book->SetItemText(row, col, "");
            // Zero tells OnBookClick that the cell has no exchange; without it a reused row would
            // keep the letter of an earlier quote.
            m_book->SetItemData(row, first, 0);
            return;
        }
        if (names)
            m_book->SetItemText(row, first, CSystem::GetRouteTypeName(quote->exch).c_str());
        else
            m_book->SetItemTextFmt(row, first, "%c", quote->exch);
        // The letter is kept beside the text because the cell may show a name instead. The
        // unsigned cast keeps a letter above 127 from becoming negative.
        m_book->SetItemData(row, first, static_cast<unsigned char>(quote->exch));
        // With a '.' whatever the process locale: a click reads the price back in the C locale.
        m_book->SetItemText(row, first + 1, core::FormatDouble(quote->price, 'g', 6).c_str());
        m_book->SetItemTextFmt(row, first + 2, "%d", quote->size);
    };
    int row = 1;
    for (; bid != nullptr || ask != nullptr; ++row)
    {
        // Existing rows are reused and only added ones get the text colour. A new m_lv2Color
        // therefore needs ClearBook before the refill, as ApplySettings does.
        if (row >= m_book->GetRowCount())
        {
            m_book->InsertRow(nullptr);
            for (int col = 0; col < kBookColumns; ++col)
                m_book->SetItemFgColour(row, col, m_lv2Color);
        }
        writeSide(row, 0, bid);
        m_book->SetItemBkColour(row, kSeparatorColumn, kSeparatorColour);
        writeSide(row, 4, ask);
        if (bid != nullptr)
            bid = bid->next;
        if (ask != nullptr)
            ask = ask->next;
    }
    // Cuts off rows left from a longer book; with no quotes on either side row is still 1 and the
    // heading alone remains.
    m_book->SetRowCount(std::max(row, 1));
    m_book->Refresh();
}

void frmOptions::OnBookClick(int row, int col)
{
    // Row 0 is the heading.
    if (row < 1 || row >= m_book->GetRowCount())
        return;
    double price = 0;
    // False for an empty or unreadable cell, in which case the trade panel keeps its price.
    auto priceAt = [&](int at) {
        const std::string text = m_book->GetItemText(row, at);
        return !text.empty() && core::ParseDouble(text.c_str(), price);
    };
    // An exchange cell takes its price from the column to its right, so a click in column 4 reads
    // column 5. Clicks on sizes and the separator do nothing.
    if (col == 0 || col == 4)
    {
        const auto letter = static_cast<char>(m_book->GetItemData(row, col));
        if (letter == 0)
            return;
        m_trade->SetPref(CSystem::GetRouteTypeName(letter).c_str());
        if (priceAt(col + 1))
            m_trade->SetPrice(price);
    }
    else if ((col == 1 || col == 5) && priceAt(col))
    {
        m_trade->SetPrice(price);
    }
}

long frmOptions::OnGridNotify(const st_GridNotify& notify)
{
    // The chain has this window as its owner too, so the sender is checked as well as the code.
    if (notify.hwndFrom == m_book && notify.code == controls::kGridNotifyClick)
        OnBookClick(notify.iRow, notify.iColumn);
    return 0;
}

// ---- settings ----

uint32_t frmOptions::GetDisplayFlags() const
{
    // The user can switch calls and puts in the chain itself, so these two bits come from there
    // and the rest from m_flags, whose own copy of them may be out of date.
    constexpr uint32_t boxes = OptChainFilter::kCalls | OptChainFilter::kPuts;
    return (m_flags & ~boxes) | (m_chain->GetDisplayFlags() & boxes);
}

// Sends m_flags to the chain, overwriting its calls and puts boxes. A caller that wants to keep
// the user's boxes must first bring them into m_flags, as OnConfig does by way of GetDisplayFlags.
void frmOptions::ApplySettings()
{
    FitBookColumns();
    m_chain->SetDisplayFlags(m_flags);
    m_chain->SetVolumeMin(m_volumeMin);
    m_chain->SetPriceRange(m_priceRange);
    m_chain->SetMonths(m_months);
    m_chain->ApplySettings();
    m_flags = GetDisplayFlags();
    // The rows are dropped and rebuilt so that the exchange format and text colour apply to all of
    // them; without a stored option the heading stays alone.
    ClearBook();
    if (m_selected[0] != '\0')
    {
        if (st_Option* option = GetOption(m_selected, 1))
            FillBook(*option);
    }
}

void frmOptions::OnConfig()
{
    // The dialog works on a copy of the current state, so leaving it with anything but IDOK
    // changes nothing.
    OptionSettings settings;
    settings.lv1Font = m_chain->GetLv1Font();
    settings.lv2Font = m_lv2Font;
    settings.lv2Color = m_lv2Color;
    settings.flags = GetDisplayFlags();
    settings.volumeMin = m_volumeMin;
    settings.priceRange = m_priceRange;
    settings.months = m_months;
    settings.strip1 = m_chain->GetStripColor1();
    settings.strip2 = m_chain->GetStripColor2();
    settings.columnIds = m_chain->GetColumnIds();
    platform::OwnedDialog<COptCfgDlg> dialog(this, settings);
    if (dialog.Run() != IDOK)
        return;
    const OptionSettings& chosen = dialog->GetSettings();
    m_chain->SetLv1Font(chosen.lv1Font.c_str());
    CopyText(m_lv2Font, sizeof m_lv2Font, chosen.lv2Font.c_str());
    m_lv2Color = chosen.lv2Color;
    m_flags = chosen.flags;
    m_volumeMin = chosen.volumeMin;
    m_priceRange = chosen.priceRange;
    m_months = chosen.months;
    m_chain->SetColumnIds(chosen.columnIds.data(), OptionSettings::kMaxColumnIds);
    // The columns and flags go to the configuration, where the constructor reads DISPSTAT for the
    // next window. The other choices are kept in this window and its chain.
    GetSystem().WriteCfgIntList("OPTION", "COLUMNID", chosen.columnIds.data(),
                                OptionSettings::kMaxColumnIds);
    GetSystem().WriteCfgInt("OPTION", "DISPSTAT", static_cast<int>(m_flags));
    GetSystem().CommitCfg();
    m_chain->SetStripColors(chosen.strip1, chosen.strip2);
    ApplySettings();
    // Comes after ApplySettings because the book's width depends on the columns just refitted, and
    // the flags may have shown or hidden a panel.
    LayoutPanels();
}

// ---- layout ----

void frmOptions::LayoutPanels()
{
    // Resize and layout events can arrive while the constructor is still creating children;
    // m_trade is the last of the four to be set.
    if (m_trade == nullptr)
        return;
    const int w = width();
    const int h = height();
    const int top = m_orderEntry->GetTickerRect();
    m_orderEntry->setGeometry(0, 0, w, top);
    const bool book = (m_flags & kShowBook) != 0;
    const bool trade = (m_flags & kShowTrade) != 0;
    // The trade panel's height serves the book as well, even when the trade panel is hidden. With
    // both off the chain reaches the bottom edge.
    const int bottom = book || trade ? m_trade->GetTickerRect() : 0;
    // With a height of 600, a top of 100 and a bottom of 150 the chain gets 350; at a height of
    // 200 the result would be -50 and is held at 0.
    const int chain = std::max(h - top - bottom, 0);
    m_chain->setGeometry(0, top, w, chain);
    int left = 0;
    if (book)
    {
        // Capped at the window's width: a grid 320 wide in a window of 300 takes all 300, and the
        // trade panel then gets an empty rectangle.
        const int bookWidth = std::min(m_book->GetTotalWidth() + 20, w);
        m_book->setGeometry(0, top + chain, bookWidth, bottom);
        left = bookWidth;
    }
    m_book->setVisible(book);
    if (trade)
    {
        if (w - left > 0)
            m_trade->setGeometry(left, top + chain, w - left, bottom);
        else
            m_trade->setGeometry(0, 0, 0, 0);
    }
    m_trade->setVisible(trade);
}

void frmOptions::resizeEvent(QResizeEvent* event)
{
    LayoutPanels();
    CWndFrm::resizeEvent(event);
}

void frmOptions::showEvent(QShowEvent* event)
{
    CWndFrm::showEvent(event);
    // Qt sends a show event each time the window is shown again; the symbol box takes the focus on
    // the first one only.
    if (m_shown)
        return;
    m_shown = true;
    m_orderEntry->FocusSymbol();
}

QSize frmOptions::sizeHint() const
{
    int width = 0;
    // This call returns the height and fills in the width. A trade panel of 500 and a book of 200
    // ask for 720; narrower sums are raised to 560.
    const int bottom = m_trade->GetTickerRect(&width);
    return {std::max(width + m_book->GetTotalWidth() + 20, 560),
            m_orderEntry->GetTickerRect() + 260 + bottom};
}

bool frmOptions::event(QEvent* event)
{
    // A panel whose height changed (the trade panel's style) asks to be laid out again.
    if (event->type() == QEvent::LayoutRequest)
        LayoutPanels();
    return CWndFrm::event(event);
}

// ---- desktops ----

int frmOptions::SaveLayout(void* buffer, int max)
{
    // The base class writes its part first and this window's block follows directly behind; zero
    // from the base ends the save.
    const int used = CWndFrm::SaveLayout(buffer, max);
    if (used == 0)
        return 0;
    OptionsBlock block;
    std::memcpy(block.underlying, m_underlying, sizeof block.underlying);
    CopyText(block.lv1Font, sizeof block.lv1Font, m_chain->GetLv1Font());
    CopyText(block.lv2Font, sizeof block.lv2Font, m_lv2Font);
    block.flags = GetDisplayFlags();
    // The block is built in a string first, so its size is known before the buffer is touched: if
    // it does not fit, none of it is written and the result is 0.
    std::string bytes;
    platform::LeAppender out(bytes);
    block.Write(out);
    if (bytes.size() > static_cast<size_t>(max - used))
        return 0;
    std::memcpy(static_cast<char*>(buffer) + used, bytes.data(), bytes.size());
    return used + static_cast<int>(bytes.size());
}

int frmOptions::LoadLayout(const void* block, int length)
{
    // The size of the frame's part depends on the layout version, and this window's block starts
    // right after it.
    const int layout = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < layout)
        return 0;
    // The window's own fields are read whole first: a damaged block makes no window.
    OptionsBlock read;
    platform::LeReader in(static_cast<const char*>(block) + layout,
                          static_cast<size_t>(length - layout));
    if (!read.Read(in, GetLayoutVersion()))
        return 0;
    // The window may be destroyed during the base class's load; the QPointer then turns null and
    // no member is touched afterwards.
    QPointer<frmOptions> alive(this);
    if (CWndFrm::LoadLayout(block, length) == 0 || alive.isNull())
        return 0;
    // The chain is laid out once, with the fonts and flags read below.
    ChangeUnderlying(read.underlying, false);
    // A block without fonts or flags leaves the window's current ones in place.
    if (read.hasFonts)
    {
        m_chain->SetLv1Font(read.lv1Font);
        CopyText(m_lv2Font, sizeof m_lv2Font, read.lv2Font);
    }
    if (read.hasFlags)
        m_flags = read.flags;
    ApplySettings();
    LayoutPanels();
    // The total consumed: the frame's part plus what the reader took, since its position counts
    // from the end of that part.
    return layout + static_cast<int>(in.Position());
}
