/*
 * Collects the basket window's filter from five fields and passes it to the window as one
 * BasketFilter. The constructor places the fields and fixes the sides; the basket, route and
 * account lists stay empty until FillLists loads them, and it can be called again to renew them.
 * Do Filter, Reset and the Enter keys all end in OnDoFilter, which reads the fields afresh through
 * ReadFilter. Done and Escape ask the window to hide the panel without applying anything.
 */
#include "CBasketFilterPanel.h"

#include "BasketGrid.h"
#include "CPerDefOrderManager.h"
#include "DlgItem.h"
#include "PerDefOrderForm.h"
#include "frmPerDefOrder.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

QComboBox* Box(QWidget* parent, int id, bool editable, int x, int y)
{
    auto* box = new QComboBox(parent);
    box->setEditable(editable);
    // Without NoInsert, Enter would add the typed text to the list, which should hold only what
    // FillLists put there.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(x, y, 110, 22);
    controls::SetDlgCtrlID(box, id);
    return box;
}

void Caption(QWidget* parent, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, 70, 20);
}

// Replaces a box's list, keeping the typed text.
void Refill(QComboBox* box, const std::vector<std::pair<std::string, int>>& entries)
{
    // Saved first, because clearing the list and adding the first item both change the current
    // text.
    const QString text = box->currentText();
    box->clear();
    for (const auto& [item, value] : entries)
        box->addItem(QString::fromLatin1(item.c_str()), value);
    // Adding to an empty box selects the first item. This undoes that, but it also empties the
    // edit field, so the saved text has to be put back last.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

CBasketFilterPanel::CBasketFilterPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kHeight, true)
{
    Caption(this, "Basket", 8, 8);
    m_basket = Box(this, IDC_BASKET, true, 80, 8);
    Caption(this, "Side", 200, 8);
    m_side = Box(this, IDC_SIDE, false, 250, 8);
    // The blank first entry means no side; OnReset relies on it being index 0.
    m_side->addItems(
        {QString(), QStringLiteral("BUY"), QStringLiteral("SELL"), QStringLiteral("SHORT")});
    Caption(this, "Secsym", 8, 36);
    m_symbol = new QLineEdit(this);
    m_symbol->setMaxLength(19);
    m_symbol->setGeometry(80, 36, 110, 22);
    controls::SetDlgCtrlID(m_symbol, IDC_SYMBOL);
    Caption(this, "Account", 200, 36);
    m_account = Box(this, IDC_ACCOUNT, true, 250, 36);
    Caption(this, "Route", 8, 64);
    m_route = Box(this, IDC_ROUTE, true, 80, 64);
    static constexpr std::pair<int, const char*> kButtons[] = {
        {IDC_DO_FILTER, "Do Filter"}, {IDC_RESET, "Reset"}, {IDC_DONE, "Done"}};
    int x = 380;
    for (const auto& [id, text] : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setGeometry(x, 64, 70, 24);
        controls::SetDlgCtrlID(button, id);
        // Steps of 76 place the buttons at 380, 456 and 532.
        x += 76;
    }
    connect(qobject_cast<QPushButton*>(controls::GetDlgItem(this, IDC_DO_FILTER)),
            &QPushButton::clicked, this, [this] { OnDoFilter(); });
    connect(qobject_cast<QPushButton*>(controls::GetDlgItem(this, IDC_RESET)),
            &QPushButton::clicked, this, [this] { OnReset(); });
    connect(qobject_cast<QPushButton*>(controls::GetDlgItem(this, IDC_DONE)), &QPushButton::clicked,
            this, [this] { m_window.ShowFilterPanel(false); });
}

QComboBox* CBasketFilterPanel::Combo(int id) const
{
    return qobject_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

void CBasketFilterPanel::FillLists()
{
    // The blank entry with id 0 lets the user pick no basket from the list.
    std::vector<std::pair<std::string, int>> baskets{{"", 0}};
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
            baskets.emplace_back(std::string(node->value->name,
                                             strnlen(node->value->name, sizeof node->value->name)),
                                 node->key);
    }
    Refill(m_basket, baskets);
    std::vector<std::pair<std::string, int>> routes;
    for (const std::string& route : PerDefOrderForm::RouteList())
        routes.emplace_back(route, 0);
    Refill(m_route, routes);
    std::vector<std::pair<std::string, int>> accounts{{"", 0}};
    for (const std::string& account : BasketGrid::TradableAccounts())
        accounts.emplace_back(account, 0);
    Refill(m_account, accounts);
}

BasketFilter CBasketFilterPanel::ReadFilter() const
{
    BasketFilter filter;
    const QString basket = m_basket->currentText();
    // Every text starts with an empty one, so an empty field has to skip the search; basketId then
    // keeps its default.
    if (!basket.isEmpty())
    {
        for (int i = 0; i < m_basket->count(); ++i)
        {
            // A typed beginning is enough, case included: with "Tech A" and "Tech B" listed in
            // that order, "Tech" gives the id of "Tech A". When no entry matches, basketId keeps
            // its default.
            if (m_basket->itemText(i).startsWith(basket))
            {
                filter.basketId = m_basket->itemData(i).toInt();
                break;
            }
        }
    }
    const QString side = m_side->currentText();
    // The filter holds one character for the side: SHORT becomes '3', and the blank entry becomes
    // 0.
    filter.side = side == QLatin1String("BUY")     ? 'B'
                  : side == QLatin1String("SELL")  ? 'S'
                  : side == QLatin1String("SHORT") ? '3'
                                                   : 0;
    // The texts are cut to 19 characters for the symbol and to 9 for account and route; longer
    // input is shortened without a message.
    filter.symbol = m_symbol->text().left(19).toLatin1().toStdString();
    filter.account = m_account->currentText().left(9).toLatin1().toStdString();
    filter.route = m_route->currentText().left(9).toLatin1().toStdString();
    return filter;
}

void CBasketFilterPanel::OnDoFilter()
{
    m_window.ApplyFilter(ReadFilter());
    // Takes the focus out of the fields, so that Space now presses Done.
    controls::GetDlgItem(this, IDC_DONE)->setFocus();
}

void CBasketFilterPanel::OnReset()
{
    m_basket->setCurrentIndex(-1);
    m_basket->setEditText(QString());
    // The side box is not editable, so it is reset by choosing its blank entry, while the editable
    // boxes have both selection and text cleared.
    m_side->setCurrentIndex(0);
    m_symbol->clear();
    m_account->setCurrentIndex(-1);
    m_account->setEditText(QString());
    m_route->setCurrentIndex(-1);
    m_route->setEditText(QString());
    // Applies the emptied filter at once, so the window does not go on using the old one.
    OnDoFilter();
}

// Qt passes a key that the focused child ignores up to its parent, so the panel can act on keys
// pressed inside its fields. Key_Enter is the one on the keypad.
void CBasketFilterPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnDoFilter();
    else if (event->key() == Qt::Key_Escape)
        m_window.ShowFilterPanel(false);
    else
        BasketPanel::keyPressEvent(event);
}
