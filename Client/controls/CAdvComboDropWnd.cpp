/*
 * Builds the pop-up list of a combo box: a list that highlights the entry under the pointer, a
 * corner grip, and the top-level window that holds both. Open fills the list, works out the
 * rectangle, shows the window and starts watching the application's events. From then on a choice
 * or a close is queued to the box instead of called directly, so the box can delete this window
 * without one of its mouse handlers still running. A window serves one opening, since its closing
 * flag is never cleared.
 */
#include "CAdvComboDropWnd.h"

#include "QtGdi.h"
#include "SysColors.h"
#include "SysMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

CAdvComboListBox::CAdvComboListBox(CAdvComboDropWnd* drop) : QListWidget(drop), m_drop(drop)
{
    setMouseTracking(true);
    // Without tracking, moves would arrive only while a button is held and the highlight could not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, platform::ToQColor(GetSysColor(COLOR_WINDOW)));
    colours.setColor(QPalette::Text, platform::ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    colours.setColor(QPalette::Highlight, platform::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    colours.setColor(QPalette::HighlightedText,
                     platform::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
    setPalette(colours);
}

void CAdvComboListBox::SetCurSel(int index)
{
    if (index < 0 || index >= count())
    {
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
}

int CAdvComboListBox::GetTopIndex() const
{
    // In the default per-item scroll mode the bar counts rows, so its value is the top row's
    // index.
    return verticalScrollBar()->value();
}

int CAdvComboListBox::SetTopIndex(int index)
{
    if (index < 0 || index >= count())
    {
        return CB_ERR;
    }
    // The bar clamps the value to its range, so an index near the end can leave an earlier entry
    // on top.
    verticalScrollBar()->setValue(index);
    return 0;
}

int CAdvComboListBox::ItemHeight() const
{
    // An empty list has no row to measure, so the font's line height stands in. Otherwise the
    // result depends on the first entry and the font, which Open therefore sets before it asks.
    int height = count() > 0 ? sizeHintForRow(0) : -1;
    return height > 0 ? height : fontMetrics().height();
}

int CAdvComboListBox::ItemFromPoint(CPoint point) const
{
    QModelIndex index = indexAt(QPoint(point.x, point.y));
    return index.isValid() ? index.row() : -1;
}

void CAdvComboListBox::mouseMoveEvent(QMouseEvent* event)
{
    QPoint at = event->position().toPoint();
    int row = ItemFromPoint(CPoint(at.x(), at.y()));
    if (row >= 0 && row != currentRow())
    {
        setCurrentRow(row);
    }
}

void CAdvComboListBox::mousePressEvent(QMouseEvent* event)
{
    QPoint at = event->position().toPoint();
    int row = ItemFromPoint(CPoint(at.x(), at.y()));
    if (row >= 0)
    {
        setCurrentRow(row);
    }
}

// Chooses the highlighted entry, not the one under the pointer: a release below the last entry
// still takes the last one highlighted. The choice is posted before the close, and queued calls to
// one receiver run in that order, so the box handles the choice first.
void CAdvComboListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        return;
    }
    if (currentRow() >= 0)
    {
        m_drop->PostChoose(currentRow());
    }
    m_drop->PostClose();
}

namespace {

// The drop window's size grip: a drag sizes the window.
class DropSizeGrip : public QWidget
{
public:
    explicit DropSizeGrip(CAdvComboDropWnd* drop) : QWidget(drop), m_drop(drop)
    {
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().dark().color());
        // Diagonals 4 pixels apart from the right edge to the bottom edge; a grip 16 wide gets
        // four, at 3, 7, 11 and 15.
        for (int d = 3; d < width(); d += 4)
            painter.drawLine(width() - 1, height() - 1 - d, width() - 1 - d, height() - 1);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_sizing = true;
        m_drop->StartSizing(PointIn(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_sizing)
            m_drop->SizeTo(PointIn(event));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sizing = false;
    }

private:
    QPoint PointIn(QMouseEvent* event) const
    {
        // The grip moves as the window grows, so the point is taken relative to the drop window,
        // whose top-left corner stays put during the drag.
        return m_drop->mapFromGlobal(event->globalPosition().toPoint());
    }

    CAdvComboDropWnd* m_drop;
    bool m_sizing = false;
};

} // namespace

CAdvComboDropWnd::CAdvComboDropWnd(CAdvComboBox* box, const std::vector<AdvComboItem>& items)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_box(box), m_items(items)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_list = new CAdvComboListBox(this);
    // The list's scroll bar ends above the grip.
    auto* belowScrollBar = new QWidget;
    belowScrollBar->setFixedHeight(GetSystemMetrics(SM_CYHSCROLL));
    m_list->addScrollBarWidget(belowScrollBar, Qt::AlignBottom);
    m_grip = new DropSizeGrip(this);
}

void CAdvComboDropWnd::Layout()
{
    const int gripWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int gripHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The same sum as in Place: all rows plus 2 pixels. It is worked out again at each resize, so
    // dragging the grip can make the scroll bar come or go.
    const int needed = m_list->ItemHeight() * static_cast<int>(m_items.size()) + 2;
    m_scrollBar = height() < needed;
    m_list->setVerticalScrollBarPolicy(m_scrollBar ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    m_list->setGeometry(0, 0, width(), height());
    m_grip->setGeometry(width() - gripWidth, height() - gripHeight, gripWidth, gripHeight);
    // The list covers the whole client area, so the grip must lie above it to be seen and pressed.
    m_grip->raise();
}

void CAdvComboDropWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CAdvComboDropWnd::StartSizing(QPoint point)
{
    m_gripOffset = QPoint(width() - point.x(), height() - point.y());
}

void CAdvComboDropWnd::SizeTo(QPoint point)
{
    const int least = GetSystemMetrics(SM_CXVSCROLL) + 1;
    // The offset keeps the corner from jumping to the pointer. Pressed at (115, 190) in a 120 by
    // 200 window it is (5, 10), so a drag to (135, 220) gives 140 by 230.
    resize(std::max(point.x() + m_gripOffset.x(), least),
           std::max(point.y() + m_gripOffset.y(), least));
}

CAdvComboDropWnd::~CAdvComboDropWnd()
{
    qApp->removeEventFilter(this);
}

CRect CAdvComboDropWnd::Place(const CRect& boxRect, int itemHeight, int count, int widest,
                              const CSize& screen, bool* scrollBar)
{
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int y = boxRect.bottom;
    const int full = itemHeight * count + 2;
    const int below = screen.cy - y;
    int top = y;
    int height = 0;
    // Above is taken if the list is too tall for the space below and either the box's bottom edge
    // is at least the list's height or there is more room above. With a screen 768 high, a box
    // from 680 to 700 and 10 rows of 16, full is 162 and below is 68, so the list spans 518 to
    // 680.
    if (below < full && (y >= full || y > below))
    {
        int space = boxRect.top;
        top = std::max(space - full, 0);
        height = std::min(full, space - top);
    }
    else if (y + full > screen.cy)
    {
        // Reached when neither side fits and below is no smaller; 20 pixels stay free at the
        // screen's bottom. On a 768 screen with y at 100 and full at 802, the height is 648.
        height = std::max(0, screen.cy - y - 20);
    }
    else
    {
        // An empty list would be 2 pixels high; this minimum leaves room for the grip.
        height = std::max(full, scrollHeight);
    }
    if (scrollBar != nullptr)
    {
        *scrollBar = height < full;
    }
    int width = widest + scrollWidth + 8;
    // With a scroll width of 16 and a box 100 wide, a widest text of 50 gives 74, below 84, so the
    // box's width is used; a text of 70 gives 94, which stays.
    if (width < boxRect.Width() - scrollWidth)
    {
        width = boxRect.Width();
    }
    int left = boxRect.left;
    if (left + width > screen.cx)
    {
        left = std::max(0, screen.cx - width);
    }
    if (left == 0 && width > screen.cx)
    {
        width = screen.cx;
    }
    return CRect(left, top, left + width, top + height);
}

void CAdvComboDropWnd::Open(const CRect& boxRect, const QFont& font)
{
    setFont(font);
    m_list->setFont(font);
    int widest = 0;
    QFontMetrics metrics(font);
    for (const AdvComboItem& item : m_items)
    {
        m_list->addItem(
            QString::fromLatin1(item.text.data(), static_cast<qsizetype>(item.text.size())));
        widest =
            std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(item.text.c_str())));
    }
    QScreen* screen =
        m_box->screen() != nullptr ? m_box->screen() : QGuiApplication::primaryScreen();
    QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The entries and the font must already be in the list, as ItemHeight measures them. QRect's
    // right and bottom are the last pixels inside, hence the plus 1 for the screen's size.
    CRect rect = Place(boxRect, m_list->ItemHeight(), static_cast<int>(m_items.size()), widest,
                       CSize(area.right() + 1, area.bottom() + 1), &m_scrollBar);
    setGeometry(platform::ToQRect(rect));
    // A hidden window gets its resize event only when shown, so the parts are laid out here
    // beforehand.
    Layout();
    show();
    raise();
    qApp->installEventFilter(this);
    // Passing this as the context ends the connection when the window is deleted.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive)
                         {
                             PostClose();
                         }
                     });
}

void CAdvComboDropWnd::PostChoose(int position)
{
    // The queued call holds the box and not this window, which may be gone by the time it runs.
    CAdvComboBox* box = m_box;
    QMetaObject::invokeMethod(
        box, [box, position] { box->OnSelectItem(position); }, Qt::QueuedConnection);
}

void CAdvComboDropWnd::PostClose()
{
    // Several presses or a loss of activation can come before the queued close runs; only the
    // first posts one.
    if (m_closing)
    {
        return;
    }
    m_closing = true;
    CAdvComboBox* box = m_box;
    QMetaObject::invokeMethod(
        box, [box] { box->CloseList(); }, Qt::QueuedConnection);
}

// Walks up the parents, so the list, its viewport and the grip all count as inside.
bool CAdvComboDropWnd::Owns(QObject* object) const
{
    for (QObject* o = object; o != nullptr; o = o->parent())
    {
        if (o == this)
        {
            return true;
        }
    }
    return false;
}

bool CAdvComboDropWnd::eventFilter(QObject* watched, QEvent* event)
{
    // While the list is open it has the pointer: a press on any other window of the program,
    // the box's own button included, only closes the list.
    bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Qt also passes a press through the filter for the native window object; only widgets are
    // tested, so a press inside the list gets through to it. Returning true swallows an outside
    // press, or the box's button would act on it as well.
    if (press && watched->isWidgetType() && !Owns(watched))
    {
        PostClose();
        return true;
    }
    return false;
}
