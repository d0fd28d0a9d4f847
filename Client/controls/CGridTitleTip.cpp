/*
 * Shows a cell's full text in a small popup laid over the cell when the text is too wide for it.
 * Show measures the text in the cell's font, stops if it fits, and otherwise fills the popup's
 * public fields, places it in screen coordinates and shows it. The popup then paints itself from
 * those fields. Hide ends this, and must come before the next Show, which does nothing while a tip
 * is visible.
 */
#include "CGridTitleTip.h"

#include "CFont.h"
#include "QtGdi.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

// The popup itself: a frameless topmost window that never takes the focus or the mouse.
class CGridTitleTip::TipWindow : public QWidget
{
public:
    TipWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

    QString text;
    QFont textFont;
    QColor textColour;
    QColor backColour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), backColour);
        painter.setPen(palette().color(QPalette::ToolTipText));
        // One less each way, because drawRect with a thin pen draws its right and bottom lines
        // just outside the given size.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setFont(textFont);
        painter.setPen(textColour);
        painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

// Both are defined here, where TipWindow is a complete type, as unique_ptr needs that to destroy
// it.
CGridTitleTip::CGridTitleTip() = default;
CGridTitleTip::~CGridTitleTip() = default;

bool CGridTitleTip::Create(QWidget* grid)
{
    if (m_window)
    {
        return true;
    }
    m_pParentWnd = grid;
    m_window = std::make_unique<TipWindow>();
    return true;
}

QWidget* CGridTitleTip::Window() const
{
    return m_window.get();
}

bool CGridTitleTip::IsVisible() const
{
    return m_window && m_window->isVisible();
}

void CGridTitleTip::Show(CRect titleRect, const char* text, int xOffset, const CRect* hoverRect,
                         const LOGFONT* font, COLORREF textColour, COLORREF backColour)
{
    if (!m_window && !Create(m_pParentWnd))
    {
        return;
    }
    if (m_pParentWnd == nullptr || titleRect.IsRectEmpty() || m_window->isVisible())
    {
        return;
    }
    // Set before the tests below, so InHoverRect answers for this cell even when no tip turns out
    // to be needed.
    m_rectHover = hoverRect != nullptr ? *hoverRect : titleRect;
    m_rectHover.right++;
    m_rectHover.bottom++;
    // No widget of this application has the focus, so another program is probably in use; a
    // topmost tip would cover it.
    if (QApplication::focusWidget() == nullptr)
    {
        return;
    }
    QString shown = QStringLiteral(" ") + QString::fromLatin1(text != nullptr ? text : "") +
                    QStringLiteral(" ");
    QFont qfont = m_pParentWnd->font();
    if (font != nullptr)
    {
        CFont made;
        made.CreateFontIndirect(*font);
        qfont = made.QtFont();
    }
    int width = QFontMetrics(qfont).horizontalAdvance(shown);
    CRect display = titleRect;
    display.left += xOffset;
    // With left 10, an offset of 4 and text 100 wide, display runs from 14 to 118, so the text
    // counts as clipped when the title's right edge is below 122.
    display.right = display.left + width + xOffset;
    bool clipped =
        display.right > titleRect.right - xOffset || display.right > m_pParentWnd->rect().right();
    if (!clipped)
    {
        return;
    }
    m_text = shown.toLatin1().toStdString();
    m_window->text = shown;
    m_window->textFont = qfont;
    m_window->backColour = backColour != CLR_DEFAULT
                               ? platform::ToQColor(backColour)
                               : m_window->palette().color(QPalette::ToolTipBase);
    m_window->textColour = textColour != CLR_DEFAULT
                               ? platform::ToQColor(textColour)
                               : m_window->palette().color(QPalette::ToolTipText);
    QPoint topLeft = m_pParentWnd->mapToGlobal(QPoint(display.left, display.top));
    m_window->setGeometry(topLeft.x(), topLeft.y(), display.Width() + 2, display.Height());
    m_window->show();
    m_window->raise();
}

void CGridTitleTip::Hide()
{
    if (m_window)
    {
        m_window->hide();
    }
    // An empty rectangle holds no point, so InHoverRect is false until the next Show.
    m_rectHover = CRect();
}
