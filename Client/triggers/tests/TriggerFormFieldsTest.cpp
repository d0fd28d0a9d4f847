// Every typed field of the alert, trigger order and basket forms, tried with the eleven texts
// through the real dialogs: each text is refused with the field's message and nothing sent or
// stored, or taken.
#include "../model/tests/TriggerRig.h"
#include "CAlertRuleDlg.h"
#include "CBasketGridPanel.h"
#include "CBasketOrderPanel.h"
#include "CGridCtrl.h"
#include "CMsgLine.h"
#include "CSymbolData.h"
#include "CTriggerOrderDlg.h"
#include "DlgItem.h"
#include "FormFieldTexts.h"
#include "frmPerDefOrder.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace triggerforms {

using formtest::Answer;

// Fixture whose TypeIn methods share one signature, a field id and a text in, an Answer out, so
// that a table row can name the method to call by pointer. An Answer holds the messages the form
// showed and whether it took the text.
class TriggerForms : public TriggerRig
{
protected:
    // The forms need this data to be valid apart from the field under test: the group "Tech" for
    // the basket, a quote of 10 by 10.1 for XAA, and the open buy 9001 that TypeInTriggerOrder
    // looks up by its id.
    TriggerForms()
    {
        Start();
        AddGroup(5, "Tech");
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 10;
        xaa->m_ask = 10.1;
        xaa->m_type = 'Q';
        st_Order primary{};
        primary.OrderID = 9001;
        primary.Trader = 101;
        primary.Account = 2001;
        primary.StatusBit = st_Order::kOpen | st_Order::kBuy;
        std::strcpy(primary.symb, "XAA");
        std::strcpy(primary.route, "ARCA");
        primary.qty = primary.lvsqty = 100;
        primary.price = 10.5;
        primary.Tif = st_Order::kTifDay;
        StoreOrder(primary, st_Order::kFullMask);
    }
    // The basket window goes before the rig's own destructor runs. In tests that never opened it
    // the pointer is still null and the delete does nothing.
    ~TriggerForms() override
    {
        delete basket;
        FreeTriggerOrders();
    }

    // Puts a text into a line edit or a combo box. Both casts give null for a null control or one
    // of another kind, which is then left as it is without any error.
    static void Type(QWidget* control, const std::string& text)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromLatin1(text.c_str()));
        else if (auto* box = qobject_cast<QComboBox*>(control))
        {
            // A listed text selects its item, matched exactly and with case. An unlisted one goes
            // into the edit part of an editable box; a fixed list gets index -1, so nothing is
            // selected.
            const int index = box->findText(QString::fromLatin1(text.c_str()));
            if (index >= 0 || !box->isEditable())
                box->setCurrentIndex(index);
            else
                box->setEditText(QString::fromLatin1(text.c_str()));
        }
    }
    // Returns the prompts' messages followed by those in more, and clears the prompts, so the next
    // text's answer doesn't include messages of this one.
    std::vector<std::string> Shown(std::vector<std::string> more = {})
    {
        std::vector<std::string> shown = prompts.Messages();
        shown.insert(shown.end(), more.begin(), more.end());
        prompts.Clear();
        return shown;
    }

public:
    // The alert rule dialog on the item "TIME", text in its time box, OK.
    Answer TypeInAlertTime(int /*field*/, const std::string& text)
    {
        CAlertRuleDlg rule(nullptr);
        std::snprintf(rule.m_item, sizeof rule.m_item, "TIME");
        std::snprintf(rule.m_operator, sizeof rule.m_operator, ">=");
        // The callback runs inside Run, so capturing text by reference is enough. OnOK ends the
        // dialog with IDOK only when it takes the time; otherwise the prepared IDCANCEL ends it,
        // and Run's result tells the two apart.
        prompts.AnswerModal(IDCANCEL, [&text](void* dialog) {
            auto* r = static_cast<CAlertRuleDlg*>(dialog);
            r->GetTimeBox()->setText(QString::fromLatin1(text.c_str()));
            r->OnOK();
        });
        const bool taken = rule.Run() == IDOK;
        return {Shown(), taken};
    }

    // The trigger order of the open buy: a sell of 100 XAA limit 11 on the buy's route (or, for
    // the stop fields, a stop market or a trailing stop on STOP), text in field, "Send".
    Answer TypeInTriggerOrder(int field, const std::string& text)
    {
        // Index to choose in the stop type box: 0 for a stop price, 2 for a trail price. The other
        // fields give -1, which leaves the route the dialog chose for itself.
        const int stopType = field == CTriggerOrderDlg::IDC_STOP_PRICE    ? 0
                             : field == CTriggerOrderDlg::IDC_TRAIL_PRICE ? 2
                                                                          : -1;
        CTriggerOrderDlg dialog(*GetOrder(9001), nullptr);
        dialog.OnInitDialog();
        // The form is filled with valid values first, so that a refusal can only come from the
        // text typed into field afterwards.
        Type(dialog.GetCombo(CTriggerOrderDlg::IDC_SHARES), "100");
        Type(dialog.GetEdit(CTriggerOrderDlg::IDC_PRICE), "11");
        if (stopType >= 0)
        {
            QComboBox* route = dialog.GetCombo(CTriggerOrderDlg::IDC_ROUTE);
            const int at = route->findText("STOP");
            route->setCurrentIndex(at);
            // Qt sends activated only when a user picks an item, not on setCurrentIndex, so it is
            // emitted by hand to run what the dialog connects to it. The stop type below needs the
            // same.
            emit route->activated(at);
            QComboBox* type = dialog.GetCombo(CTriggerOrderDlg::IDC_STOP_TYPE);
            type->setCurrentIndex(stopType);
            emit type->activated(stopType);
            // Both prices get a valid value whichever of the two is tested, so the other one can't
            // cause the message.
            Type(dialog.GetEdit(CTriggerOrderDlg::IDC_STOP_PRICE), "9.5");
            Type(dialog.GetEdit(CTriggerOrderDlg::IDC_TRAIL_PRICE), "0.5");
        }
        // Typed last, as it replaces the valid value if field is one of those filled above.
        Type(controls::GetDlgItem(&dialog, field), text);
        // A message may wait in queued or be in sent already, so the two are counted together; a
        // higher total after OnSend means the order was taken.
        const std::size_t sent = link.queued.size() + link.sent.size();
        dialog.OnSend();
        // The message line is added even when it is empty, so an answer from this form has at
        // least one entry.
        return {Shown({dialog.GetMsgLine()->GetText()}),
                link.queued.size() + link.sent.size() > sent};
    }

    // The basket window's order panel: a buy of 300 XAC at 5 on ARCA for ACC2001 in "Tech",
    // text in field, "Add".
    Answer TypeInBasketOrder(int field, const std::string& text)
    {
        // Made on the first text and kept for the later ones of the same test, together with the
        // rows they added.
        if (basket == nullptr)
        {
            basket = new frmPerDefOrder;
            basket->show();
            basket->OnScriptCmd("insert");
        }
        CBasketOrderPanel& panel = *basket->GetOrderPanel();
        // The whole form is written again for each text, so nothing typed for the one before
        // remains.
        const std::pair<int, const char*> valid[] = {
            {CBasketOrderPanel::IDC_NAME, "typed"},      {CBasketOrderPanel::IDC_BASKET, "Tech"},
            {CBasketOrderPanel::IDC_ACCOUNT, "ACC2001"}, {CBasketOrderPanel::IDC_ACTION, "BUY"},
            {CBasketOrderPanel::IDC_SYMBOL, "XAC"},      {CBasketOrderPanel::IDC_SHARES, "300"},
            {CBasketOrderPanel::IDC_ROUTE, "ARCA"},      {CBasketOrderPanel::IDC_PRICE, "5"}};
        for (const auto& [id, value] : valid)
            Type(controls::GetDlgItem(&panel, id), value);
        Type(controls::GetDlgItem(&panel, field), text);
        CGridCtrl& rows = *basket->GetGridPanel()->GetGrid();
        // Rows of texts taken earlier are still in the grid, so only growth over this count shows
        // that the present text was taken.
        const int before = rows.GetRowCount();
        panel.OnAdd();
        return {Shown(), rows.GetRowCount() > before};
    }

private:
    // Created by the first TypeInBasketOrder and owned here; null until then.
    frmPerDefOrder* basket = nullptr;
};

using Field = formtest::Field<TriggerForms>;

// Each Field row runs as a test of its own with a new fixture, so rows don't share a basket window
// or prompts.
class TriggerFormFields : public TriggerForms, public ::testing::WithParamInterface<Field>
{
};

// The loop over the texts is in formtest::Check, which gets the fixture to call the row's method
// on.
TEST_P(TriggerFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<TriggerForms>(*this, GetParam());
}

using F = TriggerForms;

using D = CTriggerOrderDlg;
using B = CBasketOrderPanel;

// A row gives the test's name, the method, the field id, the message for a refusal, the texts that
// are taken, and texts with a message of their own. In BasketOrderSymbol "12x" is taken, being a
// symbol without blanks or commas, while an empty text has its own message. AlertTime passes 0
// because its method ignores the field id.
INSTANTIATE_TEST_SUITE_P(
    Forms, TriggerFormFields,
    ::testing::Values(
        Field{"AlertTime",
              &F::TypeInAlertTime,
              0,
              "Time: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59",
              {}},
        Field{"TriggerOrderSymbol",
              &F::TypeInTriggerOrder,
              D::IDC_SYMBOL,
              "No Quote for this symbol!",
              {},
              {{"", "Please input a symbol!"}}},
        Field{"TriggerOrderShares",
              &F::TypeInTriggerOrder,
              D::IDC_SHARES,
              "Please input a valid share number!",
              {}},
        Field{"TriggerOrderPrice",
              &F::TypeInTriggerOrder,
              D::IDC_PRICE,
              "Please input a valid price!",
              {}},
        Field{"TriggerOrderStopPrice",
              &F::TypeInTriggerOrder,
              D::IDC_STOP_PRICE,
              "Stop price is invalid",
              {}},
        Field{"TriggerOrderTrailPrice",
              &F::TypeInTriggerOrder,
              D::IDC_TRAIL_PRICE,
              "Trail price is invalid",
              {}},
        Field{"BasketOrderSymbol",
              &F::TypeInBasketOrder,
              B::IDC_SYMBOL,
              "Symbol: a symbol of 1 to 19 characters, without blanks or commas",
              {"abc", "12x", "nan", "inf", "1e999", "99999999999", "-5", "26:40:39"},
              {{"", "Security symbol can't be empty!"}}},
        Field{"BasketOrderShares", &F::TypeInBasketOrder, B::IDC_SHARES, "Invaliad share!", {}},
        Field{"BasketOrderPrice",
              &F::TypeInBasketOrder,
              B::IDC_PRICE,
              "Invaliad Limit order price!",
              {}}),
    formtest::RowName());

} // namespace triggerforms
