/*
 * Connects one level-2 panel to its inputs: book events, the mouse, the scroll bar, the tabs, a
 * timer and the menu. A book change goes through a listener to a side, which is then repainted at
 * once, invalidated, or marked in m_dirty for RefreshDirty() when painting is deferred. Clicks are
 * turned into a row and cell by m_layout and read against m_rows, the records of the rows, where
 * side 0 is the bid and side 1 the ask. A change of settings passes through BuildControls() and
 * RecalcLayout(), so that fonts, row height and layout are renewed together.
 */
#include "CLv2Panel.h"

#include "CDC.h"
#include "CFontSample.h"
#include "CLv2ConfigDlg.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CWndFrm.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "Lv2Click.h"
#include "Lv2Merge.h"
#include "MarketLink.h"
#include "OwnedDialog.h"
#include "PanelHost.h"
#include "Prompts.h"
#include "QtGdi.h"
#include "SoundPlayer.h"
#include "SysMetrics.h"
#include "frmTrade.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <QMouseEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

CLv2Panel::CLv2Panel(QWidget* parent) : Lv2Panel(parent)
{
    controls::SetDlgCtrlID(this, kControlId);
    // Every paint covers its whole rectangle: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a column divider.
    setMouseTracking(true);
    BuildControls();
    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
    // Both buses keep this panel's pointer as the context of the callbacks, so the destructor has
    // to remove the same pairs.
    AddEcnBookListener(this, &CLv2Panel::OnEcnBook);
    AddEventListener(EvSingleBook, this, &CLv2Panel::OnSingleBook);
}

// After this no event can reach the panel through its raw pointer. The timer needs no such step:
// it is a child object and goes with the panel.
CLv2Panel::~CLv2Panel()
{
    RemoveEcnBookListener(this, &CLv2Panel::OnEcnBook);
    RemoveEventListener(EvSingleBook, this, &CLv2Panel::OnSingleBook);
}

// Null when there is no owner or the owner is not a frmTrade; callers test for it.
frmTrade* CLv2Panel::Montage() const
{
    return dynamic_cast<frmTrade*>(m_owner);
}

int CLv2Panel::IsBookShown(int type) const
{
    return Settings().IsBookShown(type);
}

// ---- settings and layout ----

void CLv2Panel::BuildControls()
{
    // Runs at construction and again after each settings change: fonts are made anew each time,
    // while the scroll bar and tabs are made once and kept.
    const st_Lv2Settings& s = Settings();
    FontDesc spec{};
    ParseFontDesc(spec, s.Font);
    LOGFONT lf = ToLogFont(spec);
    CFont rowFont;
    // If the font cannot be created the previous one stays in use; the header font below is
    // treated the same way.
    if (rowFont.CreateFontIndirect(lf))
        m_rowFont = rowFont;
    // The header uses the row font's description with only the weight changed.
    lf.lfWeight = 800;
    CFont headerFont;
    if (headerFont.CreateFontIndirect(lf))
        m_headerFont = headerFont;
    CDC measure;
    measure.SelectFont(&m_headerFont);
    // The heavier header font sets the height for all rows. At least 1, so the layout is never
    // given a zero row height.
    m_rowHeight = std::max(measure.GetTextExtent("ABC").cy, 1);

    if (m_scroll == nullptr)
    {
        m_scroll = new QScrollBar(Qt::Vertical, this);
        m_scroll->setObjectName(QString::number(kScrollBarId));
        controls::SetDlgCtrlID(m_scroll, kScrollBarId);
        connect(m_scroll, &QAbstractSlider::actionTriggered, this,
                [this](int action) { OnScrollAction(action); });
    }
    // The tab strip is made the first time the selector is switched on. Switching it off later
    // only hides it, in RecalcLayout.
    if (s.ShowFlag & st_Lv2Settings::kShowSelector)
    {
        if (m_tabs == nullptr)
        {
            m_tabs = new CFolderTabCtrl;
            m_tabs->Create(0, CRect(), this, kTabsId, 0);
            for (const char* tab : kTabs)
                m_tabs->AddItem(tab);
            m_tabs->RecomputeLayout();
        }
        // Tab indices and Mode values are the same numbers; OnFolderTabNotify relies on this in
        // the other direction.
        m_tabs->SelectItem(s.Mode);
    }
    RecalcLayout();
}

// Call after changing Settings(). BuildControls ends in RecalcLayout, so the new layout is in
// place before the redraw message goes out.
void CLv2Panel::ApplySettings()
{
    BuildControls();
    PanelHost::Send(this, PanelHost::kRedrawLv2);
    update();
}

// Recomputes the layout from the settings, widget size and row height, then moves the child
// controls to match. Needed after a change to any of these; it does not repaint the panel itself.
void CLv2Panel::RecalcLayout()
{
    const st_Lv2Settings& s = Settings();
    m_layout.Recalc(s, ColumnWeights(), width(), height(), m_rowHeight,
                    GetSystemMetrics(SM_CYHSCROLL));
    if (m_scroll != nullptr)
    {
        const bool shown = !(s.ShowFlag & st_Lv2Settings::kNoScrollBar);
        if (shown)
        {
            m_scroll->setGeometry(platform::ToQRect(m_layout.ScrollBarRect()));
            // The bar is following the layout here, not the user, so its signals are held back
            // while range and value are set.
            const QSignalBlocker quiet(m_scroll);
            m_scroll->setRange(0, Lv2Layout::kScrollMax);
            m_scroll->setPageStep(std::max(m_layout.GetRowsPerPage(), 1));
            m_scroll->setValue(m_layout.GetFirstVisible());
        }
        m_scroll->setVisible(shown);
    }
    if (m_tabs != nullptr)
    {
        const bool shown = (s.ShowFlag & st_Lv2Settings::kShowSelector) != 0;
        if (shown)
            m_tabs->setGeometry(platform::ToQRect(m_layout.TabRect()));
        m_tabs->setVisible(shown);
    }
}

void CLv2Panel::resizeEvent(QResizeEvent* event)
{
    Lv2Panel::resizeEvent(event);
    RecalcLayout();
}

// Null becomes an empty string, and a text too long for the buffer is cut. OnEcnBook matches
// events against this text.
void CLv2Panel::SetSymbolText(const char* symbol)
{
    std::snprintf(m_symbolText, sizeof m_symbolText, "%s", symbol != nullptr ? symbol : "");
}

void CLv2Panel::Clear()
{
    // Drops the book but leaves m_symbolText as it is. The row records are emptied because clicks
    // and size updates read them, and m_dirty is reset so that a queued refresh finds nothing to
    // do.
    m_symbol = nullptr;
    m_option = nullptr;
    m_dirty = 0;
    for (int side = 0; side < 2; ++side)
    {
        for (st_Lv2Row& row : m_rows[side])
            row = st_Lv2Row{};
        m_lines[side].clear();
    }
    m_layout.ScrollTo(Lv2Layout::kTop);
    RecalcLayout();
    update();
    m_sound.Clear();
}

// ---- book changes ----

void CLv2Panel::Defer(int side, CSymbolData* symbol)
{
    // Bit 1 marks the bid side and bit 2 the ask. Many changes before the next RefreshDirty
    // collapse into one repaint: a change on each side leaves 3.
    m_dirty |= side == 0 ? 1 : 2;
    m_symbol = symbol;
    CWndFrm::CountMontageRepaint();
    if (m_owner != nullptr)
        m_owner->QueueIdleUpdate(1);
}

// With now set the side is painted before the call returns. Otherwise it is invalidated once, and
// further calls return early while m_invalidated is set for that side.
void CLv2Panel::RedrawSide(int side, bool now)
{
    const QRect rect = platform::ToQRect(m_layout.SideRect(side));
    if (now)
    {
        repaint(rect);
        return;
    }
    if (m_invalidated[side])
        return;
    m_invalidated[side] = true;
    update(rect);
}

// Takes over the symbol in both branches, since a deferred paint will need it too. During a
// backlog or burst the settings may choose to defer; otherwise the fast-paint flag decides between
// painting now and invalidating.
void CLv2Panel::UpdateBook(int sideFlag, CSymbolData* symbol)
{
    const int side = SideIndex(sideFlag);
    if (Settings().DefersPaint(net::GetQuoteBacklogFlag() != 0, net::GetLv2BurstFlag() != 0))
    {
        Defer(side, symbol);
        return;
    }
    m_symbol = symbol;
    RedrawSide(side, (Settings().ShowFlag & st_Lv2Settings::kFastPaint) != 0);
}

void CLv2Panel::UpdateOptionBook(int sideFlag, st_Option* option)
{
    if (option == nullptr)
        return;
    // A panel showing an option has no m_symbol, which also turns off single-book changes, sticky
    // removal and the change sound, as each of them tests it.
    m_symbol = nullptr;
    m_option = option;
    RedrawSide(SideIndex(sideFlag), (Settings().ShowFlag & st_Lv2Settings::kFastPaint) != 0);
}

void CLv2Panel::RefreshDirty()
{
    if (m_dirty == 0)
        return;
    // Only the rows of the sides changed: the header, the heat-map row, the tab strip and the
    // scroll bar (whose repaint costs more than a side's rows) keep their pixels.
    QRegion rows;
    for (int side = 0; side < 2; ++side)
    {
        if (m_dirty & (side == 0 ? 1 : 2))
            rows += platform::ToQRect(m_layout.SideRect(side));
    }
    // Cleared before painting, so a change deferred while repaint() runs is marked again instead
    // of being wiped.
    m_dirty = 0;
    if (Settings().ShowFlag & st_Lv2Settings::kFastPaint)
        repaint(rows);
    else
        update(rows);
}

int CLv2Panel::OnEcnBook(void* context, CSymbolData* symbol, std::uint8_t bookType,
                         std::uint8_t flags, int /*orderReference*/)
{
    auto* panel = static_cast<CLv2Panel*>(context);
    // Compares the text, not m_symbol, which is null after Clear(): the first matching change is
    // what sets it, through UpdateBook.
    if (symbol == nullptr || std::strcmp(symbol->m_symbol, panel->m_symbolText) != 0)
        return 0;
    const st_Lv2Settings& s = panel->Settings();
    bool shown = false;
    // The event's book types are numbered differently from the books of IsBookShown: type 4 is
    // book 8 and type 5 is book 10. A type not listed draws nothing.
    switch (bookType)
    {
    case 4:
        shown = panel->IsBookShown(8) != 0;
        break;
    case 5:
        shown = panel->IsBookShown(10) != 0;
        break;
    // The montage merges these two as well: their changes are drawn like the others'.
    case 2:
        shown = s.Mode == 0 && s.IncaTier > 0;
        break;
    case 3:
        shown = s.Mode == 0 && s.BrutTier > 0;
        break;
    default:
        break;
    }
    // The low flag bit means the bid side.
    if (shown)
        panel->UpdateBook((flags & 0x01) ? 0 : 1, symbol);
    return 0;
}

int CLv2Panel::OnSingleBook(int /*channel*/, void* context, void* data, int argument)
{
    auto* panel = static_cast<CLv2Panel*>(context);
    auto* order = static_cast<st_IsldOrder*>(data);
    // Compares pointers, so nothing passes until the panel has taken a symbol.
    if (order != nullptr && panel->m_symbol != nullptr && order->symbol == panel->m_symbol)
        panel->OnSingleBookChange(*order, argument);
    return 0;
}

// Change 1 is a new size and 2 an order being removed; other values redraw the side. Rows are
// forgotten before the deferral test, because a deferred repaint would otherwise leave a removed
// order clickable in the meantime.
void CLv2Panel::OnSingleBookChange(st_IsldOrder& order, int change)
{
    const int side = order.askSide ? 1 : 0;
    // The order is about to go back to its pool: no row may keep it.
    if (change == 2)
        ForgetOrderRows(order.ref);
    const st_Lv2Settings& s = Settings();
    if (s.DefersPaint(net::GetQuoteBacklogFlag() != 0, net::GetSingleBookBurstFlag() != 0))
    {
        Defer(side, m_symbol);
        return;
    }
    // An order left without shares takes no row: its side is drawn again rather than its size
    // cell showing 0.
    const bool sizeOnly = change == 1 && order.shares > 0;
    // Mode 1 always repaints the side at once, while mode 0 does so only with the fast-paint flag.
    // In other modes single-book changes draw nothing.
    if (s.Mode == 1)
    {
        if (sizeOnly)
            RefreshSizeCell(side, order);
        else
            RedrawSide(side, true);
    }
    else if (s.Mode == 0)
    {
        if (sizeOnly)
            RefreshSizeCell(side, order);
        else
            RedrawSide(side, (s.ShowFlag & st_Lv2Settings::kFastPaint) != 0);
    }
}

// Clears the order from the row records and from the prepared lines, on both sides. Refs are
// compared only in rows of the order kind. The cell texts of a line stay until the side is drawn
// again.
void CLv2Panel::ForgetOrderRows(std::int32_t ref)
{
    for (int side = 0; side < 2; ++side)
    {
        for (st_Lv2Row& row : m_rows[side])
        {
            if (row.used && row.kind == lv2kind::kIsldOrder && row.ref == ref)
                row = st_Lv2Row{};
        }
        for (Lv2Line& line : m_lines[side])
        {
            if (line.record.used && line.record.kind == lv2kind::kIsldOrder &&
                line.record.ref == ref)
                line.record = st_Lv2Row{};
        }
    }
}

// Paints just the size cell of the row that shows this order, instead of the whole side. An order
// that is not in a visible row with a size cell needs no painting, and the loop ends without
// effect.
void CLv2Panel::RefreshSizeCell(int side, const st_IsldOrder& order)
{
    const bool merged = Settings().Mode == 0;
    // The page may hold more rows than m_rows has records, so the smaller count limits the loop.
    const int rows = std::min(m_layout.GetRowsPerPage(), Lv2View::kMaxRows);
    for (int i = 0; i < rows; ++i)
    {
        st_Lv2Row& row = m_rows[side][i];
        if (!row.used || row.kind != lv2kind::kIsldOrder || row.ref != order.ref ||
            row.sizeCell.IsRectEmpty())
            continue;
        // The merged view counts in hundreds: 250 shares are stored as 250 / 100 * 100 = 200 and
        // shown as "2". In mode 1 the same order is stored as 250 and shown as "250".
        row.shares = merged ? order.shares / 100 * 100 : order.shares;
        m_directText = std::to_string(merged ? order.shares / 100 : order.shares);
        // Keeps the prepared line in step with the cell. There may be fewer lines than rows, hence
        // the test.
        if (static_cast<std::size_t>(i) < m_lines[side].size())
            m_lines[side][static_cast<std::size_t>(i)].cells[st_Lv2Settings::kColSize] =
                m_directText;
        // Tells the paint to draw only this cell. It has to be repaint(): update() would paint
        // later, when m_direct is already back to None.
        m_direct = Direct::SizeCell;
        m_directSide = side;
        m_directRow = i;
        repaint(platform::ToQRect(row.sizeCell));
        m_direct = Direct::None;
        return;
    }
}

// ---- commands ----

void CLv2Panel::OnClickRow(int row, int cell)
{
    frmTrade* montage = Montage();
    if (montage == nullptr || row < 0 || row >= Lv2View::kMaxRows || cell < 0)
        return;
    // Cell codes below 100 belong to the bid side, the others to the ask side.
    const int side = cell < 100 ? 0 : 1;
    lv2click::RowClick click;
    // OnRow fills click from the row and the settings; when it returns false the click means
    // nothing and the montage is not told.
    if (lv2click::OnRow(m_rows[side][row], cell, Settings(), click))
        montage->OnLv2Click(click.flags, click.code, click.price, click.shares);
}

void CLv2Panel::OnRemoveSticky()
{
    int row = -1;
    int cell = -1;
    // The menu command carries no position, so the point saved by mousePressEvent is tested again.
    // The record is the one in that row now, which may differ from the one there when the menu
    // opened.
    if (!m_layout.HitTestCell(m_rightClick, row, cell) || row >= Lv2View::kMaxRows ||
        m_symbol == nullptr)
        return;
    const int side = cell < 100 ? 0 : 1;
    const st_Lv2Row record = m_rows[side][row];
    if (!record.used)
        return;
    if (record.kind == lv2kind::kQuote)
    {
        CBookLevelList& list = side == 0 ? m_symbol->m_lv2Bid : m_symbol->m_lv2Ask;
        // Unlinking hands the entry over, so it is freed here. If it has already left the list
        // there is nothing to free, but the row is still cleared and the listeners told.
        if (st_BookEntry* entry = list.Unlink(record.code))
            CBookLevelList::FreeEntry(entry);
        m_rows[side][row] = st_Lv2Row{};
        m_symbol->NotifyLv2(side, nullptr);
        update();
    }
    else if (record.kind == lv2kind::kIsldOrder)
    {
        // The order is looked up afresh by its ref: one that has since gone, or that belongs to
        // another symbol, is left alone.
        auto* node = IsldOrderIndex.Find(record.ref);
        st_IsldOrder* order = node != nullptr ? node->value : nullptr;
        if (order != nullptr && order->symbol == m_symbol)
            CSymbolData::DropIsldOrder(order);
    }
}

void CLv2Panel::OnFullSingleBook()
{
    if (m_symbolText[0] != '\0')
        GetMarketLink().RequestFullSingleBook(m_symbolText);
}

void CLv2Panel::OnConfig()
{
    platform::OwnedDialog<CLv2ConfigDlg> dialog(this);
    dialog->SetSettings(Settings());
    // The dialog worked on a copy, so any result but IDOK leaves the panel's settings untouched.
    if (dialog.Run() != IDOK)
        return;
    // Stored before ApplySettings, which builds the fonts and layout from them.
    Settings() = dialog->GetSettings();
    if (frmTrade* montage = Montage())
        montage->SubscribeBooks();
    ApplySettings();
}

void CLv2Panel::OnCommand(int id)
{
    switch (id)
    {
    case ID_REMOVE_STICKY:
        OnRemoveSticky();
        break;
    case ID_FULL_SINGLE_BOOK:
        OnFullSingleBook();
        break;
    case ID_LV2_CONFIG:
        OnConfig();
        break;
    default:
        // Commands the panel does not handle, such as ID_LAYOUT_CONFIG from its own menu, go to
        // the owner.
        if (m_owner != nullptr)
            m_owner->OnCommand(id);
        break;
    }
}

void CLv2Panel::OnFolderTabNotify(const st_FolderTabNotify& notify)
{
    if (notify.idFrom != kTabsId || notify.code != controls::kFolderTabNotifySelect ||
        notify.iItem < 0 || notify.iItem > 3)
        return;
    // Tab indices 0 to 3 are the modes. The montage then renews its subscriptions, as which books
    // are shown can depend on the mode.
    Settings().Mode = notify.iItem;
    update();
    if (frmTrade* montage = Montage())
        montage->SubscribeBooks();
}

void CLv2Panel::OnTimer()
{
    const st_Lv2Settings& s = Settings();
    if (s.ShowFlag & st_Lv2Settings::kHeatMap)
    {
        // Only the top row across the book is drawn, with m_direct set for just the length of the
        // synchronous repaint.
        m_direct = Direct::HeatMap;
        repaint(0, 0, m_layout.BookRect().right, m_rowHeight);
        m_direct = Direct::None;
    }
    // The order of the tests matters: CheckSound runs on each tick while sound is on and a symbol
    // is set, even if no sound file is named.
    if (s.SoundOn && m_symbol != nullptr && m_sound.CheckSound(*m_symbol, s.SoundMmid) &&
        s.SoundFile[0] != '\0')
        platform::GetSoundPlayer().Play(s.SoundFile);
}

// ---- mouse ----

void CLv2Panel::OnScrollAction(int action)
{
    // Any action not listed, such as dragging the slider, counts as a move to the slider's
    // position.
    Lv2Layout::Scroll request = Lv2Layout::kThumb;
    switch (action)
    {
    case QAbstractSlider::SliderSingleStepSub:
        request = Lv2Layout::kLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = Lv2Layout::kLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = Lv2Layout::kPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = Lv2Layout::kPageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        request = Lv2Layout::kTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        request = Lv2Layout::kBottom;
        break;
    default:
        break;
    }
    // Qt has already moved sliderPosition when it sends this signal but sets the value only
    // afterwards. Writing back the position the layout settled on makes the bar end up there.
    const int position = m_layout.ScrollTo(request, m_scroll->sliderPosition());
    m_scroll->setSliderPosition(position);
    update();
}

void CLv2Panel::ShowMenu(const CPoint& at)
{
    std::vector<std::pair<int, const char*>> items = {{ID_REMOVE_STICKY, "Remove Sticky Quotes"}};
    if (IsBookShown(3))
        items.emplace_back(ID_FULL_SINGLE_BOOK, "All Single BOOK Level");
    items.emplace_back(ID_LV2_CONFIG, "Level2 Config");
    items.emplace_back(ID_LAYOUT_CONFIG, "Layout Config");
    // The menu opens 3 pixels up and left of the click, which puts the pointer just inside it.
    m_menu.Popup(platform::CommandEntries(items, [this](int id) { OnCommand(id); }),
                 mapToGlobal(QPoint(at.x - 3, at.y - 3)));
}

void CLv2Panel::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const CPoint point(position.x(), position.y());
    if (event->button() == Qt::RightButton)
    {
        // Saved before the menu opens, because OnRemoveSticky reads it when the command arrives.
        m_rightClick = point;
        ShowMenu(point);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Dividers are tested before cells, so pressing on one starts a drag and never counts as a
    // click on a row. Codes are 0 or more; -1 in m_dragCode means no drag.
    const int divider = m_layout.HitTestDivider(point);
    if (divider >= 0)
    {
        m_dragCode = divider;
        setCursor(Qt::SizeHorCursor);
        return;
    }
    int row = -1;
    int cell = -1;
    if (m_layout.HitTestCell(point, row, cell))
        OnClickRow(row, cell);
}

void CLv2Panel::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (m_dragCode >= 0)
    {
        // DragDivider takes the settings and column weights to adjust. Layout and repaint follow
        // only when it reports a change.
        if (m_layout.DragDivider(m_dragCode, x, Settings(), ColumnWeights()))
        {
            RecalcLayout();
            update();
        }
        // The hover test below is skipped during a drag, so the resize cursor stays even when the
        // pointer leaves the divider.
        return;
    }
    if (m_layout.HitTestDivider(CPoint(x, event->position().toPoint().y())) >= 0)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

// The release of any button ends a drag. The widths were applied during the moves, so nothing is
// left to store.
void CLv2Panel::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    if (m_dragCode < 0)
        return;
    m_dragCode = -1;
    unsetCursor();
}
