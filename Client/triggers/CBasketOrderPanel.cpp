/*
 * Hosts the order form and moves its data between three places: the controls, the form object and
 * the order manager. The view copies between controls and form, while the form applies the rules
 * and stores the order. EditOrder and InsertOrder reset the form and show it; OnAdd reads the
 * controls, stores, shows the form again and then reports to the window. Code that changes the
 * form while the user may have typed has to read the controls first and show the form afterwards,
 * or the typed values are overwritten.
 */
#include "CBasketOrderPanel.h"

#include "BasketGrid.h"
#include "CPerDefOrderManager.h"
#include "DlgItem.h"
#include "frmPerDefOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <utility>

// The view is built with a reference to m_form, so m_form has to stay declared before m_view in
// the class: members are initialised in order of declaration.
CBasketOrderPanel::CBasketOrderPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kHeight, true), m_view(this, m_form)
{
    // Four rows of controls, 24 pixels apart.
    m_view.Caption("Order Name", 4, 2, 64);
    // Pointers are kept just for the controls that Bind, ConnectRules or the signal connections
    // need below. Other code finds controls by their ids.
    QLineEdit* name = m_view.AddEdit(IDC_NAME, 70, 2, 90, false);
    m_view.Caption("Basket Name", 166, 2, 70);
    m_view.AddCombo(IDC_BASKET, m_form.basket, true, 238, 2, 90);
    m_view.Caption("Account", 334, 2, 50);
    m_view.AddCombo(IDC_ACCOUNT, m_form.account, true, 386, 2, 90);
    m_view.Caption("TIF", 482, 2, 30);
    m_view.AddCombo(IDC_TIF, m_form.tif, true, 514, 2, 80);

    m_view.Caption("Action", 4, 26, 64);
    m_view.AddCombo(IDC_ACTION, m_form.action, false, 70, 26, 90);
    m_view.Caption("Symb", 166, 26, 70);
    QLineEdit* symbol = m_view.AddEdit(IDC_SYMBOL, 238, 26, 90, true);
    m_view.Caption("Share", 334, 26, 50);
    m_view.AddCombo(IDC_SHARES, m_form.shares, true, 386, 26, 90);
    m_view.Caption("Price", 482, 26, 30);
    m_view.AddCombo(IDC_PRICE, m_form.price, true, 514, 26, 80);

    m_view.Caption("Route", 4, 50, 64);
    QComboBox* route = m_view.AddCombo(IDC_ROUTE, m_form.route, true, 70, 50, 90);
    m_view.Caption("Stop Type", 166, 50, 70);
    QComboBox* stopType = m_view.AddCombo(IDC_STOP_TYPE, m_form.stopType, true, 238, 50, 90);
    QLabel* triggerLabel = m_view.Caption("Trigger Price", 334, 50, 70);
    controls::SetDlgCtrlID(triggerLabel, IDC_TRIGGER_LABEL);
    m_view.AddCombo(IDC_TRIGGER_PRICE, m_form.triggerPrice, true, 406, 50, 70);
    QLabel* trailerLabel = m_view.Caption("Trailer Price", 482, 50, 70);
    controls::SetDlgCtrlID(trailerLabel, IDC_TRAILER_LABEL);
    m_view.AddCombo(IDC_TRAILER_PRICE, m_form.trailerPrice, true, 554, 50, 60);

    QComboBox* triggerType = m_view.AddCombo(IDC_TRIGGER_TYPE, m_form.triggerType, true, 4, 74, 70);
    m_view.AddCombo(IDC_TRIGGERS, m_form.triggerList, true, 78, 74, 110);
    auto* plus = new QPushButton(QStringLiteral("+"), this);
    plus->setGeometry(190, 74, 22, 22);
    controls::SetDlgCtrlID(plus, IDC_ADD_TRIGGER);
    static constexpr std::pair<int, const char*> kChecks[] = {
        {IDC_ENABLE, "Enable"}, {IDC_AUTO_DELETE, "Auto Delete"}, {IDC_TRIGGERED, "Triggered"}};
    QCheckBox* checks[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        checks[i] = new QCheckBox(QString::fromLatin1(kChecks[i].second), this);
        // The boxes start at 218, 302 and 386 and are 82 wide, so the last one ends at 468, just
        // short of the Add button at 474.
        checks[i]->setGeometry(218 + 84 * i, 74, 82, 22);
        controls::SetDlgCtrlID(checks[i], kChecks[i].first);
    }
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setGeometry(474, 74, 60, 24);
    controls::SetDlgCtrlID(add, IDC_ADD);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setGeometry(538, 74, 60, 24);
    controls::SetDlgCtrlID(done, IDC_DONE);

    // Both calls take pointers to finished controls, which is why they come after the whole
    // layout.
    m_view.Bind(name, symbol, triggerLabel, trailerLabel, checks, add);
    m_view.ConnectRules(route, stopType, triggerType, plus);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(done, &QPushButton::clicked, this, [this] { m_window.ShowOrderPanel(false); });
}

QComboBox* CBasketOrderPanel::GetCombo(int id) const
{
    // The cast yields null when the id belongs to another kind of control, so callers that
    // dereference the result must pass a combo's id.
    return qobject_cast<QComboBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* CBasketOrderPanel::GetEdit(int id) const
{
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

// Routes and accounts are fetched on the first call and reused from then on, so later changes to
// them do not reach this panel. The flag also tells FillLists that the form has been set up once.
void CBasketOrderPanel::Reset(bool editing)
{
    if (!m_listsFilled)
    {
        m_routes = PerDefOrderForm::RouteList();
        m_accounts = m_form.AccountList();
        m_listsFilled = true;
    }
    m_form.Reset(m_routes, m_accounts, editing);
}

void CBasketOrderPanel::FillLists()
{
    // Before the first Reset there is no form content to preserve, and Reset will do the filling
    // itself.
    if (!m_listsFilled)
        return;
    m_view.ReadControls();
    // Only the basket list follows the groups; the texts stay as typed.
    const FormCombo typed = m_form.basket;
    m_form.basket.Clear();
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        // The length is bounded by the size of the array, so a name that fills it without a
        // terminating zero is still read correctly. The group's key goes along with its name.
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
            m_form.basket.AddSorted(
                std::string(node->value->name,
                            strnlen(node->value->name, sizeof node->value->name)),
                node->key);
    }
    m_form.basket.text = typed.text;
    // The selection is looked up again by text, because entries may have moved in the newly sorted
    // list.
    m_form.basket.selected = m_form.basket.FindExact(typed.text);
    m_view.ShowForm();
}

// The row is remembered for OnAdd, which hands it to the window with the updated order. The focus
// code is cleared here, so SetFocusCode has to be called after this method, not before.
void CBasketOrderPanel::EditOrder(const st_PerDefOrder& order, int row)
{
    m_editedRow = row;
    m_focusCode = 0;
    Reset(true);
    m_form.FillForm(order);
    m_view.ShowForm();
    GetEdit(IDC_NAME)->setFocus();
}

void CBasketOrderPanel::InsertOrder()
{
    m_editedRow = 0;
    m_focusCode = 0;
    Reset(false);
    // A new order starts enabled.
    m_form.enable = true;
    m_view.ShowForm();
    GetEdit(IDC_NAME)->setFocus();
}

void CBasketOrderPanel::SetFocusCode(int code)
{
    // The table is indexed by focus code, with slot 0 as filler: code 5 gives IDC_ROUTE. Its order
    // must match the kFocus constants in the header.
    static constexpr int kControls[] = {0,         IDC_NAME,   IDC_SYMBOL,  IDC_SHARES, IDC_PRICE,
                                        IDC_ROUTE, IDC_BASKET, IDC_ACCOUNT, IDC_TIF};
    // A code outside 1 to 8 changes nothing, and a code set earlier stays in force.
    if (code < 1 || code > 8)
        return;
    m_focusCode = code;
    QWidget* control = controls::GetDlgItem(this, kControls[code]);
    control->setFocus();
    // A combo box has no selectAll of its own, so the text is selected in its inner line edit.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
        box->lineEdit()->selectAll();
    // Focusing the route also applies the form's route rule, wrapped in a read and a show so that
    // typed values survive it.
    if (code == kFocusRoute)
    {
        m_view.ReadControls();
        m_form.OnRouteChange();
        m_view.ShowForm();
    }
}

void CBasketOrderPanel::OnAdd()
{
    // Nothing is read while the panel is hidden.
    if (IsPanelHidden())
        return;
    m_view.ReadControls();
    // Storing may create a basket. The count taken here is compared with the count after Store,
    // and a difference makes the window refresh its baskets.
    const int groups = CPerDefOrderManager::GetInstance()
                           ? CPerDefOrderManager::GetInstance()->m_groups.GetCount()
                           : 0;
    const int stored = m_form.Store();
    m_view.ShowForm();
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager != nullptr && manager->m_groups.GetCount() != groups)
        m_window.OnBasketsChanged();
    // With a result other than updated or added, the window is told of no order and the panel
    // stays open with its values.
    if (stored == PerDefOrderForm::kUpdated)
    {
        const int id = m_form.GetOrderId();
        // The focus code serves a single update: it is taken and zeroed before the window is
        // called, so the next update does not copy the same attribute again.
        const int code = std::exchange(m_focusCode, 0);
        m_window.OnOrderUpdated(id, m_editedRow, code);
        m_window.ShowOrderPanel(false);
    }
    else if (stored == PerDefOrderForm::kAdded)
    {
        m_window.OnOrderAdded(m_form.GetOrderId());
    }
}

void CBasketOrderPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnAdd();
    else if (event->key() == Qt::Key_Escape)
        m_window.ShowOrderPanel(false);
    else
        BasketPanel::keyPressEvent(event);
}
