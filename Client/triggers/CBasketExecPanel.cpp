/*
 * Shows the basket run options in one of two layouts and hands them to the window when a basket is
 * run. m_options holds the values between layouts, while m_body holds the controls of the current
 * layout and is thrown away and rebuilt by Build. Toggle therefore stores the controls first, then
 * flips the expanded flag, then rebuilds. ReadOptions takes its values from the live controls and
 * leaves m_options as it is, so edits reach the stored options only through StoreControls.
 */
#include "CBasketExecPanel.h"

#include "DlgItem.h"
#include "FieldReader.h"
#include "frmPerDefOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// The collapse icons are drawn: a chevron down to expand, up to collapse.
QIcon ChevronIcon(bool expanded)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 40, 60), 2));
    // Y grows downwards, so a middle point at 5 between ends at 11 points up, and one at 11
    // between ends at 5 points down.
    if (expanded)
        painter.drawPolyline(QPolygon({QPoint(3, 11), QPoint(8, 5), QPoint(13, 11)}));
    else
        painter.drawPolyline(QPolygon({QPoint(3, 5), QPoint(8, 11), QPoint(13, 5)}));
    return QIcon(pixmap);
}

QWidget* Child(const QWidget* body, int id)
{
    // Null covers both a missing body and an id that the current layout lacks; qobject_cast passes
    // that null on to the callers.
    return body != nullptr ? controls::GetDlgItem(body, id) : nullptr;
}

} // namespace

CBasketExecPanel::CBasketExecPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kCollapsedHeight, false)
{
    Build();
}

QWidget* CBasketExecPanel::Control(int id) const
{
    return Child(m_body, id);
}

// The match is exact, case included. An empty text, as from a box with no selection, gives kNone.
int CBasketExecPanel::UnitOf(const QString& text)
{
    if (text == QLatin1String("$"))
        return BasketOptions::kDollars;
    if (text == QLatin1String("%"))
        return BasketOptions::kPercent;
    if (text == QLatin1String("Shares"))
        return BasketOptions::kShares;
    return BasketOptions::kNone;
}

void CBasketExecPanel::Build()
{
    // Deleting the body deletes its child controls too, so values not yet copied into m_options
    // are lost here.
    delete m_body;
    m_body = new QWidget(this);
    const bool expanded = m_options.expanded != 0;
    SetPanelHeight(expanded ? kExpandedHeight : kCollapsedHeight);
    // The body is laid out wider than its controls need; whatever exceeds the panel is clipped by
    // the parent.
    m_body->setGeometry(0, 0, 2000, GetPanelHeight());
    auto* expand = new QToolButton(m_body);
    expand->setIcon(ChevronIcon(expanded));
    expand->setProperty("iconId", expanded ? kExpandedIcon : kCollapsedIcon);
    expand->setGeometry(4, 4, 20, 20);
    controls::SetDlgCtrlID(expand, IDC_EXPAND);
    // The click goes to the window instead of calling Toggle directly, so the window takes part in
    // the change of layout.
    connect(expand, &QToolButton::clicked, this, [this] { m_window.ToggleExecPanel(); });
    auto* title = new QLabel(QStringLiteral("Execute Basket Order"), m_body);
    title->setGeometry(28, 4, 160, 20);
    if (expanded)
    {
        auto* longBasket = new QPushButton(QStringLiteral("Long Basket"), m_body);
        longBasket->setGeometry(4, 30, 100, 24);
        controls::SetDlgCtrlID(longBasket, IDC_LONG_BASKET);
        auto* shortBasket = new QPushButton(QStringLiteral("Short Basket"), m_body);
        shortBasket->setGeometry(4, 56, 100, 24);
        controls::SetDlgCtrlID(shortBasket, IDC_SHORT_BASKET);
        // The two buttons differ only in the first argument: 1 for the long basket, 0 for the
        // short one.
        connect(longBasket, &QPushButton::clicked, this, [this] { m_window.RunBasket(1, false); });
        connect(shortBasket, &QPushButton::clicked, this, [this] { m_window.RunBasket(0, false); });
        auto* quantity = new QLineEdit(m_body);
        quantity->setMaxLength(19);
        quantity->setGeometry(112, 30, 80, 22);
        // Two decimals are shown: a stored 12.5 appears as "12.50".
        quantity->setText(QString::asprintf("%4.2f", m_options.quantity));
        controls::SetDlgCtrlID(quantity, IDC_QUANTITY);
        auto* unit = new QComboBox(m_body);
        unit->addItems({QStringLiteral("%"), QStringLiteral("$"), QStringLiteral("Shares")});
        unit->setGeometry(196, 30, 80, 22);
        controls::SetDlgCtrlID(unit, IDC_UNIT);
        // Indexed by the stored unit, whose order differs from the list above. Unit 0 gives "$",
        // the second entry of the box, so the choice is made by text and not by index.
        static const char* const kUnits[] = {"$", "%", "Shares"};
        if (m_options.unit >= 0 && m_options.unit <= 2)
            unit->setCurrentText(QString::fromLatin1(kUnits[m_options.unit]));
        else
            unit->setCurrentIndex(-1);
        auto* overwrite =
            new QCheckBox(QStringLiteral("Overwrite predefined order quantity"), m_body);
        overwrite->setGeometry(284, 30, 240, 22);
        overwrite->setChecked(m_options.overwrite != 0);
        controls::SetDlgCtrlID(overwrite, IDC_OVERWRITE);
        auto* roundLot = new QCheckBox(QStringLiteral("Round Lot Only"), m_body);
        roundLot->setGeometry(284, 56, 160, 22);
        roundLot->setChecked(m_options.roundLot != 0);
        controls::SetDlgCtrlID(roundLot, IDC_ROUND_LOT);
    }
    // A child added to a parent that is already visible stays hidden until it is shown; this call
    // also shows the controls inside the body.
    m_body->show();
}

void CBasketExecPanel::StoreControls()
{
    const auto* overwrite = qobject_cast<QCheckBox*>(Child(m_body, IDC_OVERWRITE));
    const auto* roundLot = qobject_cast<QCheckBox*>(Child(m_body, IDC_ROUND_LOT));
    const auto* quantity = qobject_cast<QLineEdit*>(Child(m_body, IDC_QUANTITY));
    const auto* unit = qobject_cast<QComboBox*>(Child(m_body, IDC_UNIT));
    // The collapsed layout has none of these controls. The test comes before the first write, so
    // the options are either left alone or taken from a full set.
    if (!overwrite || !roundLot || !quantity || !unit)
        return;
    m_options.overwrite = overwrite->isChecked() ? 1 : 0;
    m_options.roundLot = roundLot->isChecked() ? 1 : 0;
    // A quantity that is no number keeps the one stored.
    core::ReadNumber(quantity->text().toLatin1().toStdString(), 0, core::kMaxAmount,
                     m_options.quantity);
    // Any other text leaves the stored unit.
    if (const int chosen = UnitOf(unit->currentText()); chosen != BasketOptions::kNone)
        m_options.unit = chosen;
}

void CBasketExecPanel::Toggle()
{
    // Must run before the flag flips and Build deletes the controls. When expanding there is
    // nothing to store.
    if (m_options.expanded)
        StoreControls();
    m_options.expanded = m_options.expanded ? 0 : 1;
    Build();
}

BasketOptions CBasketExecPanel::ReadOptions(int side, bool ownShares, std::string& refusal) const
{
    refusal.clear();
    BasketOptions run;
    run.side = side;
    run.expanded = m_options.expanded;
    run.overwrite = 0;
    run.roundLot = 0;
    run.quantity = 0;
    run.unit = BasketOptions::kNone;
    // A collapsed panel yields these neutral values even when m_options remembers others, so
    // hidden settings do not affect a run.
    if (!m_options.expanded)
        return run;
    const auto* overwrite = qobject_cast<QCheckBox*>(Child(m_body, IDC_OVERWRITE));
    const auto* roundLot = qobject_cast<QCheckBox*>(Child(m_body, IDC_ROUND_LOT));
    const auto* quantity = qobject_cast<QLineEdit*>(Child(m_body, IDC_QUANTITY));
    const auto* unit = qobject_cast<QComboBox*>(Child(m_body, IDC_UNIT));
    // Expanded means that Build has made these four controls, which is why they are used without a
    // null test. The flag and the layout must change together.
    run.roundLot = roundLot->isChecked() ? 1 : 0;
    // The condition covers both operands: with ownShares the result is 0 whatever the box says.
    // The quantity then stays 0 and its text is not checked.
    run.overwrite = !ownShares && overwrite->isChecked() ? 1 : 0;
    run.unit = UnitOf(unit->currentText());
    // The quantity counts only when it overwrites the orders' own.
    core::FieldReader read;
    // A caller has to look at refusal before using the result, since the options are returned
    // either way.
    if (run.overwrite &&
        !read.Number("Quantity", quantity->text().toLatin1().toStdString(), run.quantity))
        refusal = read.Refusal();
    return run;
}
