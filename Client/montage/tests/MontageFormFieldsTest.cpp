// Every typed field of the trader's order forms, tried with the eleven texts through the real
// dialogs: each text is refused with the field's message and nothing sent or stored, or taken.
#include "CAdvComboBox.h"
#include "CDefOrderDlg.h"
#include "CHotKeyMap.h"
#include "CLv2ConfigDlg.h"
#include "CManualOrderDlg.h"
#include "CMsgLine.h"
#include "CStepKeyDlg.h"
#include "CStopOrderDlg.h"
#include "CTradingSettingsDlg.h"
#include "DlgItem.h"
#include "FormFieldTexts.h"
#include "Lv2ConfigControls.h"
#include "MontageFixture.h"
#include "TradePanelIds.h"
#include "frmHotkeyCfg.h"
#include "wndManualOrder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace tradepanel;

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace montageforms {

using formtest::Answer;

// A montage on XAA whose panel trades ACC1001 over a logged-on order link, as the demo's
// trader1 has it.
class MontageForms : public MontageFixture
{
protected:
    MontageForms()
    {
        // TypeInPanel picks ARCAL, so the route has to be among those listed here.
        GetSystem().WriteCfgStr("RouteEquity", "", "ARCAL,ARCAM,INETL,");
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        // Far above the 1050 that 100 shares at 10.5 cost, so buying power does not refuse an
        // order that should be judged by its typed field alone.
        TradingStores::Account(1001, "ACC1001", 0x11)->Balance.BuyingPower = 1e12;
        TradingStores::Access(101, 1001);
        Quote("XAA", 10.5, 10.75)->m_last = 10.6;
        // With the link up, an accepted order reaches order.queued. The panel and the manual order
        // form count as having taken a text only when that queue grows.
        order.loggedOn = order.attached = true;
    }
    // Deletes the hotkey dialog along with its parent widget first, then the stored orders, all
    // before the base class takes down the frame and the symbol store.
    ~MontageForms() override
    {
        host.reset();
        FreeOrders();
        FreeManualOrders();
    }

    // The control of id, a child of the form or of one of its group boxes.
    template <class T> static T* Item(QWidget* form, int id)
    {
        QWidget* control = controls::GetDlgItem(form, id);
        // The second lookup searches the whole tree below the form for a widget whose object name
        // is the id in decimal, which reaches the controls inside group boxes.
        if (control == nullptr)
            control = form->findChild<QWidget*>(QString::number(id));
        auto* item = dynamic_cast<T*>(control);
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // Replaces the whole text, as a user's retyping would. A combo box has to be editable, since
    // setEditText does nothing on one that is not; any other control must be a line edit.
    static void Type(QWidget* form, int id, const std::string& text)
    {
        QWidget* item = Item<QWidget>(form, id);
        if (auto* box = dynamic_cast<QComboBox*>(item))
            box->setEditText(QString::fromLatin1(text.c_str()));
        else
            dynamic_cast<QLineEdit*>(item)->setText(QString::fromLatin1(text.c_str()));
    }
    // Clears the messages as it hands them over. One test tries many texts on the same fixture,
    // and a message left from one text would be counted against the next.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown = prompts.Messages();
        prompts.Clear();
        return shown;
    }

public:
    // The trade panel with a limit order of 100 XAA at 10.5 on ARCAL, text in field, bought.
    Answer TypeInPanel(int field, const std::string& text)
    {
        // Made at the first text and used again for the rest, so every call has to put all the
        // fields back itself.
        if (montage == nullptr)
        {
            montage = Open();
            montage->SetSymbol("XAA");
        }
        CTradePanel& panel = *montage->GetTradePanel();
        dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount))->SelectString(-1, "ACC1001");
        panel.SetRoute("ARCAL");
        panel.SetText(kIdShares, "100");
        panel.SetText(kIdShowShares, "");
        panel.SetText(kIdPrice, "10.5");
        panel.SetText(kIdTif, "DAY");
        // Typed last, over the good value that the same field may just have got. The other fields
        // are valid by then, so a refusal can only be about this one.
        panel.SetText(field, text);
        // Counted before the click, because orders taken from earlier texts stay in the queue;
        // only growth shows that this one was sent.
        const std::size_t queued = order.queued.size();
        dynamic_cast<QAbstractButton*>(panel.Item(kIdBuy))->click();
        return {{panel.GetMsgLine()->GetText()}, order.queued.size() > queued};
    }

    // The manual order form with a limit order of 100 XAA at 10.25 for ACC1001, text in field,
    // sent.
    Answer TypeInManualOrder(int field, const std::string& text)
    {
        // The window is kept between texts, as with the montage. Account, type and the three edits
        // are set again each time, so neither a bad text nor a sent order affects the next try.
        if (manual == nullptr)
        {
            manual = new wndManualOrder;
            EXPECT_EQ(manual->CreateWnd(wndManualOrder::kIconId, false), 1);
        }
        CManualOrderDlg* form = manual->GetForm();
        auto* account = Item<QComboBox>(form, CManualOrderDlg::IDC_ACCOUNT);
        account->setCurrentIndex(account->findText("ACC1001"));
        auto* type = Item<QComboBox>(form, CManualOrderDlg::IDC_ORDER_TYPE);
        type->setCurrentIndex(type->findText("Limit"));
        Type(form, CManualOrderDlg::IDC_SHARES, "100");
        Type(form, CManualOrderDlg::IDC_SYMBOL, "XAA");
        Type(form, CManualOrderDlg::IDC_PRICE, "10.25");
        // Overwrites one of the three good values above. With "0" in the shares field, for
        // example, the form holds 0 shares of XAA at 10.25 and must answer with the Share message.
        Type(form, field, text);
        const std::size_t queued = order.queued.size();
        Item<QAbstractButton>(form, CManualOrderDlg::IDC_SEND)->click();
        return {{form->GetMessage()}, order.queued.size() > queued};
    }

    // The global default order of market Q, 100 shares DAY, with text in field, applied.
    Answer TypeInDefaultOrder(int field, const std::string& text)
    {
        // Empties the stored default, so that a text applied in an earlier call is not what the
        // dialog starts from.
        GetSystem().WriteCfgStr("DEFORDQ", "Global", "");
        int flags = 0;
        // Set up before RunGlobal, which does not return until the dialog is closed. The callback
        // gets an untyped pointer, so its cast has to name the very dialog that the call below
        // opens.
        prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
            auto* dlg = static_cast<CDefOrderDlg*>(dialog);
            Type(dlg, CDefOrderDlg::IDC_SHARES, "100");
            Type(dlg, CDefOrderDlg::IDC_TIF, "DAY");
            Type(dlg, field, text);
            Item<QAbstractButton>(dlg, IDOK)->click();
        });
        // Only a dialog that accepted its OK click returns IDOK. One that refuses the text ends
        // with the IDCANCEL given above and counts as not applied.
        const bool applied = CDefOrderDlg::RunGlobal(flags) == IDOK;
        std::vector<std::string> shown = Shown();
        // This text is recorded along with the messages whether or not the field is refused. It is
        // dropped so that only refusals are left to compare.
        shown.erase(std::remove(shown.begin(), shown.end(), "Global Default Order Configure"),
                    shown.end());
        return {shown, applied};
    }

    // The trading settings with both price-check limits 1, text in field, OK.
    Answer TypeInTradingSettings(int field, const std::string& text)
    {
        // Fresh values for each call, so a limit accepted from one text does not carry over to the
        // next.
        TradingSettingsValues values;
        prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
            auto* dlg = static_cast<CTradingSettingsDlg*>(dialog);
            // Both limits get a valid 1 first, so that the message can only name the field under
            // test.
            Type(dlg, CTradingSettingsDlg::IDC_PERCENT, "1");
            Type(dlg, CTradingSettingsDlg::IDC_DOLLAR, "1");
            Type(dlg, field, text);
            Item<QAbstractButton>(dlg, IDOK)->click();
        });
        const bool taken = CTradingSettingsDlg::RunCommand(values) == IDOK;
        return {Shown(), taken};
    }

    // The stop dialog over a sell of 100 XAA on ARCA, its prices 10 and 9.9 (a trail of 0.5),
    // text in field, OK: a stop limit, or a trailing stop for the trail's field.
    Answer TypeInStopOrder(int field, const std::string& text)
    {
        // Picks the entry of the type box that uses the field: 2 for the trail, 1 for trigger and
        // limit. The trail has to be tried under its own type for its price to be checked.
        const int type = field == CStopOrderDlg::IDC_TRAILER ? 2 : 1;
        // Zeroed and built anew for each text, so nothing that the dialog writes into the order
        // reaches the next call.
        st_Order stop{};
        stop.StatusBit = st_Order::kStop;
        stop.qty = 100;
        std::strcpy(stop.symb, "XAA");
        std::strcpy(stop.route, "ARCA");
        prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
            auto* dlg = static_cast<CStopOrderDlg*>(dialog);
            // The type is chosen before the prices are typed, so the texts go into the form as
            // that type has it.
            Item<QComboBox>(dlg, CStopOrderDlg::IDC_TYPE)->setCurrentIndex(type);
            Type(dlg, CStopOrderDlg::IDC_TRIGGER, "10");
            Type(dlg, CStopOrderDlg::IDC_LIMIT, "9.9");
            Type(dlg, CStopOrderDlg::IDC_TRAILER, "0.5");
            Type(dlg, field, text);
            Item<QAbstractButton>(dlg, IDOK)->click();
        });
        const bool taken = CStopOrderDlg::RunFor(stop) == IDOK;
        std::vector<std::string> shown = Shown();
        // Removes the entry that is there for every run of this dialog, as for the default order.
        shown.erase(std::remove(shown.begin(), shown.end(), "Stop Order"), shown.end());
        return {shown, taken};
    }

    // The level 2 settings of a montage, text in the edit, OK.
    Answer TypeInLv2Settings(int field, const std::string& text)
    {
        // This dialog is never run modally, so no answer is set up. LoadControls fills it from
        // default settings, and SaveControls does the work of OK and tells whether the text was
        // taken.
        CLv2ConfigDlg dialog;
        dialog.SetSettings(st_Lv2Settings{});
        dialog.LoadControls();
        Type(&dialog, field, text);
        const bool taken = dialog.SaveControls();
        return {Shown(), taken};
    }

    // The step-key dialog of the hotkey settings, text in its value box of index combo (the
    // first share step 0, the first price step 4), OK.
    Answer TypeInStepKeys(int combo, const std::string& text)
    {
        // Replacing the host deletes the one from the last call, together with the hotkey dialog
        // that has it as parent. That is why the dialog made by new below is not deleted here.
        host = std::make_unique<QWidget>();
        auto* hotkeys = new CHotKeyCfgDlg(GetSystem().GetHotKeyMap(), host.get());
        // Lives on the stack and refers to the hotkey dialog, so it is gone before the host can be
        // replaced or reset.
        CStepKeyDlg steps(*hotkeys);
        steps.Combo(combo)->setEditText(QString::fromLatin1(text.c_str()));
        steps.OnOK();
        // The refusal appears in a label of the dialog and not as a prompt, so it is read from
        // there and Shown is not needed. A refused OK leaves result() at its starting value, which
        // is not Accepted.
        const QString status = Item<QLabel>(&steps, CStepKeyDlg::kStatusId)->text();
        return {{status.toLatin1().toStdString()}, steps.result() == QDialog::Accepted};
    }

private:
    // Null until the first text that needs the window. Each test gets a new fixture, so a window
    // is shared by the texts of one field but not by two fields.
    frmTrade* montage = nullptr;
    wndManualOrder* manual = nullptr;
    std::unique_ptr<QWidget> host;
};

using Field = formtest::Field<MontageForms>;

// Joins the helpers above with a row of the table below; the row names the helper to call through
// a member pointer.
class MontageFormFields : public MontageForms, public ::testing::WithParamInterface<Field>
{
};

// Check goes through all the texts for one field, so a single test covers every text in that row.
TEST_P(MontageFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<MontageForms>(*this, GetParam());
}

using F = MontageForms;
using C = Lv2ConfigControls;
using M = CManualOrderDlg;
using S = CStopOrderDlg;

// The common end of the tier messages. Each row puts its caption in front as a std::string, since
// two plain character pointers cannot be added.
const char* const kTier = ": a whole number from -2147483648 to 2147483647";

// Each row gives a name, the helper, the control id, the refusal, and the texts that are taken;
// the rest must be refused. An empty list means that none is taken. The symbol row takes
// "99999999999" because it is exactly 11 characters, while the share row refuses it as too large.
// The tiers take "-5" because their range starts below zero. For the step keys the id is the index
// of the box, 4 for price and 0 for share.
INSTANTIATE_TEST_SUITE_P(
    Forms, MontageFormFields,
    ::testing::Values(
        Field{"PanelShares", &F::TypeInPanel, kIdShares, "Error:Invalid Shares!", {}},
        Field{"PanelShowShares",
              &F::TypeInPanel,
              kIdShowShares,
              "Error:Invalid Show Shares!",
              {"", "99999999999"}},
        Field{"PanelPrice", &F::TypeInPanel, kIdPrice, "Error: Invalid Price", {""}},
        Field{"PanelTimeInForce", &F::TypeInPanel, kIdTif, "Error:Time Force is invalid!", {""}},
        Field{"ManualOrderShare",
              &F::TypeInManualOrder,
              M::IDC_SHARES,
              "Share: a whole number from 1 to 2147483647",
              {}},
        Field{"ManualOrderSymbol",
              &F::TypeInManualOrder,
              M::IDC_SYMBOL,
              "Symb/Cusip: a symbol of 1 to 11 characters, without blanks or commas",
              {"abc", "12x", "nan", "inf", "1e999", "99999999999", "-5", "26:40:39"}},
        Field{"ManualOrderPrice",
              &F::TypeInManualOrder,
              M::IDC_PRICE,
              "Price or Principle: a price from 0.0001 to 9999999999",
              {}},
        Field{"DefaultOrderShare",
              &F::TypeInDefaultOrder,
              CDefOrderDlg::IDC_SHARES,
              "Share: a whole number from -2147483648 to 2147483647",
              {"", "-5"}},
        Field{"DefaultOrderTimeInForce",
              &F::TypeInDefaultOrder,
              CDefOrderDlg::IDC_TIF,
              CDefOrderDlg::kTifRefusal,
              {"", "-5"}},
        Field{"TradingSettingsPercent",
              &F::TypeInTradingSettings,
              CTradingSettingsDlg::IDC_PERCENT,
              "Price check %: a number from -9999999999 to 9999999999",
              {"", "-5"}},
        Field{"TradingSettingsDollar",
              &F::TypeInTradingSettings,
              CTradingSettingsDlg::IDC_DOLLAR,
              "Price check $: a number from -9999999999 to 9999999999",
              {"", "-5"}},
        Field{"StopTrigger", &F::TypeInStopOrder, S::IDC_TRIGGER, "Stop price is invalid", {}},
        Field{"StopLimit", &F::TypeInStopOrder, S::IDC_LIMIT, "Limit price is invalid", {}},
        Field{"StopTrail", &F::TypeInStopOrder, S::IDC_TRAILER, "Trail price is invalid", {}},
        Field{"Lv2InetTier",
              &F::TypeInLv2Settings,
              C::kInetTierId,
              std::string("INET(totalview) Tier") + kTier,
              {"-5"}},
        Field{"Lv2Tier",
              &F::TypeInLv2Settings,
              C::kLv2TierId,
              std::string("Level 2 Tier") + kTier,
              {"-5"}},
        Field{"Lv2ArcaTier",
              &F::TypeInLv2Settings,
              C::kArcaTierId,
              std::string("ARCA Tier") + kTier,
              {"-5"}},
        Field{"Lv2IncaTier",
              &F::TypeInLv2Settings,
              C::kIncaTierId,
              std::string("INCA Tier") + kTier,
              {"-5"}},
        Field{"Lv2BrutTier",
              &F::TypeInLv2Settings,
              C::kBrutTierId,
              std::string("BRUT Tier") + kTier,
              {"-5"}},
        Field{"Lv2OpenBookTier",
              &F::TypeInLv2Settings,
              C::kOpenBookTierId,
              std::string("OpenBook Tier") + kTier,
              {"-5"}},
        Field{"Lv2ColorGrouping",
              &F::TypeInLv2Settings,
              C::kColorBandId,
              "Color Grouping: a number from 0 to 9999999999",
              {}},
        Field{"StepKeysPrice",
              &F::TypeInStepKeys,
              4,
              "Price Step1: a number above 0, as 0.01 or 0.25 (1/4)",
              {""}},
        Field{"StepKeysShare",
              &F::TypeInStepKeys,
              0,
              "Share Step1: a whole number from 1 to 2147483647, or Pos",
              {""}}),
    formtest::RowName());

} // namespace montageforms
