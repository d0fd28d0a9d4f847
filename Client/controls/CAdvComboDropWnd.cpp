#include "CAdvComboDropWnd.h"

#include "QtGdi.h"
#include "SysColors.h"
#include "SysMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

CAdvComboListBox::CAdvComboListBox(CAdvComboDropWnd* drop) : QListWidget(drop), m_drop(drop)
{
    setMouseTracking(true);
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
    return verticalScrollBar()->value();
}

int CAdvComboListBox::SetTopIndex(int index)
{
    if (index < 0 || index >= count())
    {
        return CB_ERR;
    }
    verticalScrollBar()->setValue(index);
    return 0;
}

int CAdvComboListBox::ItemHeight() const
{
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

CAdvComboDropWnd::CAdvComboDropWnd(CAdvComboBox* box, const std::vector<AdvComboItem>& items)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_box(box), m_items(items)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_list = new CAdvComboListBox(this);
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
    if (below < full && (y >= full || y > below))
    {
        int space = boxRect.top;
        top = std::max(space - full, 0);
        height = std::min(full, space - top);
    }
    else if (y + full > screen.cy)
    {
        height = std::max(0, screen.cy - y - 20);
    }
    else
    {
        height = std::max(full, scrollHeight);
    }
    if (scrollBar != nullptr)
    {
        *scrollBar = height < full;
    }
    int width = widest + scrollWidth + 8;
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
    CRect rect = Place(boxRect, m_list->ItemHeight(), static_cast<int>(m_items.size()), widest,
                       CSize(area.right() + 1, area.bottom() + 1), &m_scrollBar);
    m_list->setVerticalScrollBarPolicy(m_scrollBar ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    setGeometry(platform::ToQRect(rect));
    m_list->setGeometry(0, 0, rect.Width(), rect.Height());
    show();
    raise();
    qApp->installEventFilter(this);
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
    CAdvComboBox* box = m_box;
    QMetaObject::invokeMethod(
        box, [box, position] { box->OnSelectItem(position); }, Qt::QueuedConnection);
}

void CAdvComboDropWnd::PostClose()
{
    if (m_closing)
    {
        return;
    }
    m_closing = true;
    CAdvComboBox* box = m_box;
    QMetaObject::invokeMethod(
        box, [box] { box->CloseList(); }, Qt::QueuedConnection);
}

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
    if (press && watched->isWidgetType() && !Owns(watched))
    {
        PostClose();
        return true;
    }
    return false;
}
