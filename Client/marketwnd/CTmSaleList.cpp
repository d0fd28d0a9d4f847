/*
 * Shows the trade prints and quote lines of one symbol, newest on top, and keeps them current from
 * two event feeds. SetSymbol refills the rows from the symbol's record; after that the static
 * callbacks filter events by symbol and pass them to AddPrint or AddQuoteLine. The row store,
 * m_rows, decides whether a print is shown or only counted; for a counted one the owner is asked
 * for an idle update, and CatchUp adds what is outstanding. ApplyFont sets the row height and
 * creates the scroll bar, which paging, hit testing and painting build on. New rows are shown by
 * moving pixels where possible, so the geometry in RowArea and Paint must agree.
 */
#include "CTmSaleList.h"

#include "CDC.h"
#include "CFontSample.h"
#include "CImageList.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTmSaleCfgDlg.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "NumberFormat.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtGdi.h"
#include "QuoteEventRecords.h"
#include "SystemImages.h"
#include "frmTimeSell.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

// "NYSE" as a level 2 entry's market maker code.
constexpr uint32_t kNyseCode = 'N' | 'Y' << 8 | 'S' << 16 | static_cast<uint32_t>('E') << 24;
constexpr int kCellMargin = 2;

// Gives the horizontal part of the format only; DrawCell adds vertical centring and single line.
// Symbol, bid, ask and size columns take the default: right aligned, shortened with an ellipsis.
unsigned ColumnFormat(int id)
{
    switch (id)
    {
    case kTsColPrice:
        return DT_LEFT;
    case kTsColQty:
    case kTsColFlag:
        return DT_RIGHT;
    case kTsColTime:
        return DT_CENTER;
    case kTsColExch:
        return DT_CENTER | DT_END_ELLIPSIS;
    default:
        return DT_RIGHT | DT_END_ELLIPSIS;
    }
}

TmSaleRows::ScrollCode CodeOfAction(int action)
{
    switch (action)
    {
    case QAbstractSlider::SliderSingleStepSub:
        return TmSaleRows::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return TmSaleRows::kLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return TmSaleRows::kPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return TmSaleRows::kPageDown;
    case QAbstractSlider::SliderToMinimum:
        return TmSaleRows::kTop;
    case QAbstractSlider::SliderToMaximum:
        return TmSaleRows::kBottom;
    // What remains is a move of the slider itself, since ApplyFont's handler drops SliderNoAction
    // before calling here.
    default:
        return TmSaleRows::kThumbTrack;
    }
}

} // namespace

CTmSaleList::CTmSaleList(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so Paint has to fill the whole clip
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button down would not arrive, and the cursor could not
    // change over a column edge.
    setMouseTracking(true);
    // The list passes itself as the context that the static callbacks cast back. The destructor
    // must remove the same pairs, or a later event would reach a destroyed list.
    AddTmSaleListener(this, &OnTmSale);
    AddEventListener(EvNyseQuote, this, &OnNyseQuote);
    m_settings.LoadDefaults();
}

CTmSaleList::~CTmSaleList()
{
    RemoveTmSaleListener(this, &OnTmSale);
    RemoveEventListener(EvNyseQuote, this, &OnNyseQuote);
}

int CTmSaleList::OnTmSale(void* context, CSymbolData* symbol, st_TmSale* print)
{
    auto* list = static_cast<CTmSaleList*>(context);
    if (symbol != nullptr && print != nullptr && list->m_symbol == symbol->m_symbol)
        list->AddPrint(symbol, *print, 0);
    return 0;
}

int CTmSaleList::OnNyseQuote(int /*channel*/, void* context, void* data, int /*argument*/)
{
    auto* list = static_cast<CTmSaleList*>(context);
    const auto* quote = static_cast<const NyseQuoteRecord*>(data);
    // With the tape option off, a quote is dropped here and not stored, so turning the option on
    // later does not bring it back.
    if ((list->m_settings.grid & TmSaleSettings::kNyseTape) && quote != nullptr &&
        quote->symbol != nullptr && list->m_symbol == quote->symbol->m_symbol)
        list->AddQuoteLine(quote->symbol, quote->bid, quote->ask, quote->bidSize, quote->askSize,
                           quote->time);
    return 0;
}

void CTmSaleList::SetSymbol(const char* symbol)
{
    m_rows.Clear();
    // A null symbol counts as empty: the rows are cleared and no record is looked up.
    m_symbol = std::string(symbol != nullptr ? symbol : "").substr(0, kMaxSymbol);
    if (CSymbolData* record = m_symbol.empty() ? nullptr : ::GetSymbol(m_symbol.c_str(), 0))
    {
        const bool batch = net::GetTmSaleBatchMode() != 0;
        // Walks from the oldest print to the newer ones, the order in which live prints arrive, so
        // the newest is added last and ends on top.
        for (st_TmSale* print = record->m_oldestPrint; print != nullptr; print = print->newer)
        {
            // In batch mode a print may only be counted. The owner then has to be asked for an
            // idle update, just as for a live print.
            if (m_rows.AddPrint(record, *print, m_settings, false, batch) == TmSaleRows::kCounted &&
                m_owner != nullptr)
                m_owner->QueueIdleUpdate(0);
        }
        if (m_settings.grid & TmSaleSettings::kNyseTape)
        {
            // Starts the tape with the current NYSE quote, taken from the level 2 book. It needs a
            // bid entry; if the ask is missing, its price, size and the line's time are 0.
            if (const st_BookEntry* bid = record->m_lv2Bid.Find(kNyseCode))
            {
                const st_BookEntry* ask = record->m_lv2Ask.Find(kNyseCode);
                m_rows.AddQuoteLine(record, bid->price, ask ? ask->price : 0, bid->size,
                                    ask ? ask->size : 0, ask ? ask->time : 0);
            }
        }
    }
    SyncScrollBar();
    update();
}

void CTmSaleList::AddPrint(CSymbolData* symbol, const st_TmSale& print, int force)
{
    const TmSaleRows::Outcome outcome =
        m_rows.AddPrint(symbol, print, m_settings, force != 0, net::GetTmSaleBatchMode() != 0);
    // A counted print has added no visible row, so there is nothing to paint yet; only the idle
    // update is requested.
    if (outcome == TmSaleRows::kCounted)
    {
        if (m_owner != nullptr)
            m_owner->QueueIdleUpdate(0);
        return;
    }
    ShowAdded(outcome);
}

void CTmSaleList::AddQuoteLine(CSymbolData* symbol, double bid, double ask, int bidSize,
                               int askSize, int time)
{
    ShowAdded(m_rows.AddQuoteLine(symbol, bid, ask, bidSize, askSize, time));
}

void CTmSaleList::ShowAdded(TmSaleRows::Outcome outcome)
{
    // A hidden list needs no painting now, because it is painted whole when it is shown.
    if (outcome != TmSaleRows::kShown || !isVisible())
        return;
    // The pixels move; only the uncovered top row is painted.
    const CRect area = RowArea();
    // With rows 15 high in a widget 100 high, the area runs from 15 to 100; its pixels move down
    // 15 and the strip from 15 to 30 is painted. If the area is no taller than one row, nothing
    // would be left to move, so it is painted whole.
    if (area.Height() > m_rowHeight)
        scroll(0, m_rowHeight, platform::ToQRect(area));
    else
        update(platform::ToQRect(area));
}

void CTmSaleList::CatchUp()
{
    // With no symbol there is no record to read; the row store is still called, with null, and
    // nothing is repainted.
    if (m_symbol.empty())
    {
        m_rows.CatchUp(nullptr, m_settings);
        return;
    }
    const bool held = m_rows.IsThumbTracking();
    // The record is looked up afresh on each call; the list keeps the symbol's text, not a pointer
    // to the record.
    const int added = m_rows.CatchUp(::GetSymbol(m_symbol.c_str(), 0), m_settings);
    if (added <= 0)
        return;
    SyncScrollBar();
    if (!isVisible())
        return;
    // As for one print, the rows in view move down by the rows added and only the uncovered
    // top rows are painted; the header and the scroll bar (which costs more to paint than the
    // rows) keep their pixels. Under a held thumb the rows are painted again as they are.
    const CRect area = RowArea();
    const int shift = added * m_rowHeight;
    // In an area 85 high with rows of 15, three new rows shift by 45 and are scrolled, while six
    // would shift by 90, past the area, so all of it is painted.
    if (!held && shift < area.Height())
        scroll(0, shift, platform::ToQRect(area));
    else
        update(platform::ToQRect(area));
}

// The symbol stays set, so new prints keep arriving in the emptied list.
void CTmSaleList::ClearRows()
{
    m_rows.Clear();
    SyncScrollBar();
    update();
}

// The order matters: the font gives the row height, the height gives the page, and the scroll bar
// and the return to the top both use the page. Later calls reuse the scroll bar.
void CTmSaleList::ApplyFont()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_settings.font.c_str());
    // If the font cannot be created, the previous row height stays in force.
    if (m_font.CreateFontIndirect(ToLogFont(spec)))
    {
        CDC measure;
        measure.SelectFont(&m_font);
        // Two pixels are added to the text height, so text 13 high gives rows of 15. The minimum
        // of 1 keeps the height usable as a divisor.
        m_rowHeight = std::max(1, static_cast<int>(measure.GetTextExtent("ABC").cy) + 2);
    }
    if (m_scrollBar == nullptr)
    {
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        m_scrollBar->setObjectName(QString::number(kScrollBarId));
        m_scrollBar->setFocusPolicy(Qt::NoFocus);
        // Qt sends this after moving the slider position but before changing the value, so
        // sliderPosition is already the new place.
        connect(m_scrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderNoAction)
                return;
            OnVScroll(CodeOfAction(action), m_scrollBar->sliderPosition());
        });
        // Letting go of the thumb is not reported as an action, so the end of tracking needs its
        // own signal.
        connect(m_scrollBar, &QAbstractSlider::sliderReleased, this,
                [this] { OnVScroll(TmSaleRows::kEndScroll, 0); });
        m_scrollBar->show();
    }
    PlaceScrollBar();
    m_rows.Scroll(TmSaleRows::kTop, 0, GetPage());
    SyncScrollBar();
    update();
}

void CTmSaleList::PlaceScrollBar()
{
    // A resize can come before the first ApplyFont, when there is no bar yet.
    if (m_scrollBar == nullptr)
        return;
    m_scrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
    // The range is fixed and does not follow the number of rows; m_rows turns a thumb position
    // into a row and back.
    m_scrollBar->setRange(0, kScrollRange);
    m_scrollBar->setPageStep(std::max(1, GetPage()));
}

void CTmSaleList::SyncScrollBar()
{
    // While the user holds the thumb, moving it from here would pull it away from the mouse.
    if (m_scrollBar != nullptr && !m_rows.IsThumbTracking())
        m_scrollBar->setSliderPosition(m_rows.GetScrollPos());
}

int CTmSaleList::GetPage() const
{
    // One row is taken off for the header: a height of 100 with rows of 15 gives 6 - 1 = 5. A list
    // too low for any row gives 0, not -1.
    return std::max(0, height() / std::max(1, m_rowHeight) - 1);
}

void CTmSaleList::OnVScroll(TmSaleRows::ScrollCode code, int thumb)
{
    m_rows.Scroll(code, thumb, GetPage());
    // The row store's position replaces the step Qt made by itself. During a drag the thumb stays
    // where the user holds it.
    if (m_scrollBar != nullptr && code != TmSaleRows::kThumbTrack)
        m_scrollBar->setSliderPosition(m_rows.GetScrollPos());
    update();
}

void CTmSaleList::OnConfig()
{
    platform::OwnedDialog<CTmSaleCfgDlg> dialog(this, m_settings);
    if (dialog.Run() != IDOK)
        return;
    // The dialog worked on a copy, so any result other than IDOK leaves the list as it was. The
    // column choice may have changed, so the widths are fixed before ApplyFont repaints.
    m_settings = dialog->GetSettings();
    m_settings.FixWidths();
    ApplyFont();
}

CRect CTmSaleList::RowArea() const
{
    // Leaves out the header and the scroll bar, so that scrolling this area does not move their
    // pixels.
    return CRect(0, m_rowHeight, std::max(0, width() - kScrollBarWidth), height());
}

int CTmSaleList::HitTestColumnEdge(CPoint point) const
{
    if (point.y < 0 || point.y >= m_rowHeight)
        return -1;
    int right = 0;
    for (int i = 0; i < m_settings.ColumnCount(); ++i)
    {
        right += std::max(0, m_settings.widths[static_cast<size_t>(i)]);
        // An edge can be caught one pixel to either side: for an edge at 50, x may be 49, 50 or
        // 51. Where two edges overlap, the left column wins.
        if (point.x > right - 2 && point.x < right + 2)
            return i;
    }
    return -1;
}

void CTmSaleList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const CRect clip = platform::FromQRect(event->rect());
    CDC dc(&painter, clip);
    Paint(dc, clip);
}

void CTmSaleList::Paint(CDC& dc, const CRect& clip) const
{
    dc.FillRect(clip, m_settings.colours[kTsBackground]);
    if (m_font.IsCreated())
        dc.SelectFont(&m_font);
    dc.SetBkMode(TRANSPARENT);
    if (clip.top < m_rowHeight)
        DrawHeader(dc);
    int top = m_rowHeight;
    // Goes from the first visible row to older ones until the bottom of the widget, so a partly
    // visible last row is drawn too. Rows outside the clip are still walked, because each one's
    // place comes from adding up the heights before it.
    for (const st_TmSaleRow* row = m_rows.GetFirstVisible(); row != nullptr && top < height();
         row = row->older, top += m_rowHeight)
    {
        if (top + m_rowHeight > clip.top && top < clip.bottom)
            DrawRow(dc, *row, top);
    }
}

void CTmSaleList::DrawHeader(CDC& dc) const
{
    int left = 0;
    for (int i = 0; i < m_settings.ColumnCount(); ++i)
    {
        const int width = std::max(0, m_settings.widths[static_cast<size_t>(i)]);
        CRect cell(left, 0, left + width, m_rowHeight);
        dc.FillRect(cell, kHeaderColour);
        dc.Draw3dRect(cell, RGB(255, 255, 255), kEdgeShadow);
        dc.SetTextColor(0);
        dc.DrawText(TmSaleColumnName(m_settings.columns[static_cast<size_t>(i)]), &cell,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        left += width;
    }
}

void CTmSaleList::DrawRow(CDC& dc, const st_TmSaleRow& row, int top) const
{
    const TmSaleSettings& s = m_settings;
    const bool print = row.kind == 0;
    const COLORREF classColour =
        s.colours[print ? TmSaleColourClass(row.flags) : static_cast<int>(kTsTape)];
    // The name is built in the form the Exch column shows, so the monitor text is compared with
    // the short name when abbreviations are on. A quote line has no exchange and passes an empty
    // name.
    const std::string name =
        print ? GetExchangeName(row.exchange, (s.grid & TmSaleSettings::kAbbreviation) != 0)
              : std::string();
    const bool monitored = IsMonitoredExchange(name, s.monitor);
    const bool wholeRow = monitored && s.monitorWholeRow;
    const CRect rowRect(0, top, width(), top + m_rowHeight);
    // The fill spans the whole width, so a highlighted row also covers the space right of the last
    // column.
    dc.FillRect(rowRect, wholeRow ? s.monitorBack : s.colours[kTsBackground]);

    // Set at the Exch column and kept for the rest of the row. With columns Price, Exch, Qty,
    // Price keeps its class colour, Exch gets the monitor background and text colour, and Qty gets
    // the text colour only.
    bool fromExch = false;
    int left = 0;
    for (int i = 0; i < s.ColumnCount(); ++i)
    {
        const int id = s.columns[static_cast<size_t>(i)];
        const int width = std::max(0, s.widths[static_cast<size_t>(i)]);
        const CRect cell(left, top, left + width, top + m_rowHeight);
        left += width;
        COLORREF colour = wholeRow ? s.monitorText : classColour;
        if (monitored && !wholeRow)
        {
            if (id == kTsColExch)
            {
                fromExch = true;
                dc.FillRect(cell, s.monitorBack);
            }
            if (fromExch)
                colour = s.monitorText;
        }
        DrawCell(dc, row, id, cell, colour);
        if (s.grid & TmSaleSettings::kVertLines)
        {
            // Drawn after the text and on the cell's own last pixel, so neither this cell's text
            // nor the next cell's fill covers it.
            dc.SelectPen(CPen{PS_SOLID, 0, kGridLineColour});
            dc.MoveTo(cell.right - 1, cell.top);
            dc.LineTo(cell.right - 1, cell.bottom);
        }
    }
    if (s.grid & TmSaleSettings::kHorzLines)
    {
        dc.SelectPen(CPen{PS_SOLID, 0, kGridLineColour});
        dc.MoveTo(0, rowRect.bottom - 1);
        dc.LineTo(rowRect.right, rowRect.bottom - 1);
    }
}

// Each column leaves the text empty when it has nothing to show, and an empty text draws nothing.
// Price, Qty, Exch and Flag are blank on a quote line.
void CTmSaleList::DrawCell(CDC& dc, const st_TmSaleRow& row, int id, const CRect& cell,
                           COLORREF colour) const
{
    const bool print = row.kind == 0;
    char text[64] = {};
    switch (id)
    {
    case kTsColPrice:
        if (print)
            PriceToStr(row.price, text);
        break;
    case kTsColQty:
        // With Share / 100 the division drops the rest: 250 shows as 2 and 50 as 0.
        if (print)
            std::snprintf(text, sizeof text, "%d",
                          (m_settings.grid & TmSaleSettings::kShare100) ? row.size / 100
                                                                        : row.size);
        break;
    case kTsColTime:
        if (const auto tm = GetSystem().GetServerClock().GetServerTm(row.time))
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm->tm_hour, tm->tm_min, tm->tm_sec);
        else
            std::snprintf(text, sizeof text, "N/A");
        break;
    case kTsColExch:
        if (!print)
            break;
        // The arrow is drawn before the name, at the cell's left, so the centred name lies on top
        // where they meet.
        if ((m_settings.grid & TmSaleSettings::kNyseTape) && row.exchange == 'n' &&
            (row.tick == 1 || row.tick == 2))
        {
            if (CImageList* images = GetSystemImageList(191))
                images->Draw(&dc, row.tick == 1 ? kImgUpArrow : kImgDownArrow,
                             CPoint(cell.left, cell.top), ILD_NORMAL);
        }
        std::snprintf(
            text, sizeof text, "%s",
            GetExchangeName(row.exchange, (m_settings.grid & TmSaleSettings::kAbbreviation) != 0)
                .c_str());
        break;
    case kTsColFlag: {
        // The condition character is the second byte of the flags: 0x4100 gives 0x41, the letter
        // A. A zero byte or '@' leaves the cell blank.
        const char condition = static_cast<char>((row.flags >> 8) & 0xFF);
        if (print && condition != '@' && condition != 0)
            text[0] = condition;
        break;
    }
    case kTsColSymb:
        if (row.symbol != nullptr)
            std::snprintf(text, sizeof text, "%s", row.symbol->m_symbol);
        break;
    case kTsColBid:
        PriceToStr(row.bid, text);
        break;
    case kTsColAsk:
        PriceToStr(row.ask, text);
        break;
    case kTsColBxA:
        std::snprintf(text, sizeof text, "%d x %d", row.bidSize, row.askSize);
        break;
    default:
        break;
    }
    if (text[0] == '\0')
        return;
    // Texts against a cell's side keep off its edge; centred ones take the whole cell.
    const unsigned format = ColumnFormat(id);
    const int margin = (format & DT_CENTER) ? 0 : kCellMargin;
    CRect inner(cell.left + margin, cell.top, cell.right - margin, cell.bottom);
    dc.SetTextColor(colour);
    dc.DrawText(text, &inner, format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CTmSaleList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceScrollBar();
}

void CTmSaleList::mousePressEvent(QMouseEvent* event)
{
    const CPoint at(event->position().toPoint().x(), event->position().toPoint().y());
    if (event->button() == Qt::RightButton)
    {
        OnConfig();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const int column = HitTestColumnEdge(at);
    // Off a column edge, a left click does nothing.
    if (column < 0)
        return;
    m_resizing = true;
    m_resizeColumn = column;
    setCursor(Qt::SplitHCursor);
}

void CTmSaleList::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint at(event->position().toPoint().x(), event->position().toPoint().y());
    if (!m_resizing)
    {
        // With no drag under way, a move only shows whether an edge could be caught here.
        if (HitTestColumnEdge(at) >= 0)
            setCursor(Qt::SplitHCursor);
        else
            unsetCursor();
        return;
    }
    int left = 0;
    for (int i = 0; i < m_resizeColumn; ++i)
        left += std::max(0, m_settings.widths[static_cast<size_t>(i)]);
    // The new width runs from the column's left side to the mouse: with 100 pixels of columns
    // before it, x 130 gives 30. Farther left it stops at 2, which keeps this edge apart from the
    // one before it, so it can be caught again.
    m_settings.widths[static_cast<size_t>(m_resizeColumn)] = std::max(2, at.x - left);
    update();
}

void CTmSaleList::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends the drag; the width has already been stored by the moves.
    if (event->button() == Qt::LeftButton && m_resizing)
    {
        m_resizing = false;
        m_resizeColumn = -1;
        unsetCursor();
    }
}
