/*
 * Creates five tool buttons, paints their icons in code and passes clicks on to the window. The
 * panel does not track which other panels are visible; SetIcon is told the state and redraws the
 * button accordingly. The number of the icon on show is stored on the button itself as the
 * property "iconId", which GetIcon reads back.
 */
#include "CBasketToolbarPanel.h"

#include "DlgItem.h"
#include "frmPerDefOrder.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// Buttons are kHeight - 4, that is 48 pixels high, and start at 2, which leaves 2 pixels above and
// below.
constexpr int kHeight = 52;

// The icon resources are drawn: a symbol per icon on a rounded tile, brighter while the
// panel it stands for is shown.
QIcon DrawIcon(int icon)
{
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content, so it must be cleared before the rounded tile is drawn,
    // or the corners would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // These are the second entries of the icon pairs in the header. A new pair needs its shown
    // number added here as well as a case below.
    const bool shown = icon == 402 || icon == 405 || icon == 403;
    painter.setBrush(shown ? QColor(255, 214, 90) : QColor(210, 220, 235));
    painter.setPen(QColor(60, 70, 90));
    painter.drawRoundedRect(1, 1, 22, 22, 4, 4);
    QPen pen(QColor(30, 40, 60), 2);
    // From here on the thicker, darker pen draws the symbol. Shapes that set no brush of their own
    // are filled with the tile's colour.
    painter.setPen(pen);
    switch (icon)
    {
    case 395:
    case 402: // a funnel
        painter.drawPolygon(QPolygon({QPoint(5, 6), QPoint(19, 6), QPoint(13, 13), QPoint(13, 19),
                                      QPoint(11, 19), QPoint(11, 13)}));
        break;
    case 398:
    case 405: // a ticket
        painter.drawRect(6, 5, 12, 14);
        painter.drawLine(8, 9, 16, 9);
        painter.drawLine(8, 13, 16, 13);
        break;
    case 397:
    case 403: // a folder
        painter.drawRect(5, 8, 14, 10);
        painter.drawLine(5, 8, 9, 5);
        break;
    case 399: // up
        painter.setBrush(QColor(40, 150, 60));
        painter.drawPolygon(QPolygon({QPoint(12, 4), QPoint(20, 16), QPoint(4, 16)}));
        break;
    case 400: // down
        painter.setBrush(QColor(200, 50, 50));
        painter.drawPolygon(QPolygon({QPoint(4, 8), QPoint(20, 8), QPoint(12, 20)}));
        break;
    // An unknown number gives a bare tile.
    default:
        break;
    }
    return QIcon(pixmap);
}

} // namespace

CBasketToolbarPanel::CBasketToolbarPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kHeight, false)
{
    // Positions step by 52: a button 50 wide and a gap of 2. The buttons must exist before the
    // connections below, which look them up by id.
    AddButton(IDC_ORDER, "Order", kOrderIcons[0], 4);
    AddButton(IDC_LOAD, "Load", kLoadIcons[0], 56);
    AddButton(IDC_LONG, "Long", kLongIcon, 108);
    AddButton(IDC_SHORT, "Short", kShortIcon, 160);
    AddButton(IDC_FILTER, "Filter", kFilterIcons[0], 212);
    connect(Button(IDC_ORDER), &QToolButton::clicked, this, [this] { m_window.OnOrderIcon(); });
    connect(Button(IDC_LOAD), &QToolButton::clicked, this, [this] { m_window.OnLoadIcon(); });
    // The first argument picks the side: 1 runs the basket long, 0 short.
    connect(Button(IDC_LONG), &QToolButton::clicked, this, [this] { m_window.RunBasket(1, true); });
    connect(Button(IDC_SHORT), &QToolButton::clicked, this,
            [this] { m_window.RunBasket(0, true); });
    connect(Button(IDC_FILTER), &QToolButton::clicked, this, [this] { m_window.OnFilterIcon(); });
}

QToolButton* CBasketToolbarPanel::AddButton(int id, const char* text, int icon, int x)
{
    auto* button = new QToolButton(this);
    button->setText(QString::fromLatin1(text));
    button->setIcon(DrawIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setGeometry(x, 2, 50, kHeight - 4);
    // A QIcon cannot tell which number it was drawn from, so the number is kept beside it.
    button->setProperty("iconId", icon);
    controls::SetDlgCtrlID(button, id);
    return button;
}

QToolButton* CBasketToolbarPanel::Button(int id) const
{
    return qobject_cast<QToolButton*>(controls::GetDlgItem(this, id));
}

void CBasketToolbarPanel::SetIcon(int id, bool panelShown)
{
    // Ids other than filter and order fall through to the load icons, so this is meant for the
    // three panel buttons; the long or short button would end up with a folder.
    const int* icons = id == IDC_FILTER ? kFilterIcons : id == IDC_ORDER ? kOrderIcons : kLoadIcons;
    QToolButton* button = Button(id);
    const int icon = icons[panelShown ? 1 : 0];
    button->setIcon(DrawIcon(icon));
    button->setProperty("iconId", icon);
}

int CBasketToolbarPanel::GetIcon(int id) const
{
    return Button(id)->property("iconId").toInt();
}
