// Every typed field of the blotters' forms (the Account Monitor's configuration, the
// allocation's percentages), tried with the eleven texts through the real dialogs: each text is
// refused with the field's message and nothing taken, or taken.
#include "BlotterFixture.h"
#include "CAllocationDlg.h"
#include "CColumnChooser.h"
#include "CGridCtrl.h"
#include "CRiskCfgDlg.h"
#include "FormFieldTexts.h"
#include "RiskColumns.h"
#include "RiskSettings.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace tradewndforms {

using formtest::Answer;
using tradewndtest::BlotterFixture;

class TradeWndForms : public BlotterFixture
{
protected:
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown = prompts.Messages();
        prompts.Clear();
        return shown;
    }

public:
    // The Account Monitor's configuration with every threshold valid, text in field, OK.
    Answer TypeInMonitorConfig(int field, const std::string& text)
    {
        CRiskCfgDlg dialog(nullptr, RiskSettings{});
        dialog.GetChooser()->SetColumns(RiskColumns::Names(), {1, 2, 6, 11});
        const std::pair<int, const char*> valid[] = {
            {CRiskCfgDlg::IDC_REFRESH, "20"}, {CRiskCfgDlg::IDC_SND_THRESHOLD, "50"},
            {CRiskCfgDlg::IDC_RED, "1000"},   {CRiskCfgDlg::IDC_YELLOW, "500"},
            {CRiskCfgDlg::IDC_GREEN, "500"},  {CRiskCfgDlg::IDC_LOSS_THRESHOLD, "100"}};
        for (const auto& [id, value] : valid)
            dialog.Edit(id)->setText(QString::fromLatin1(value));
        dialog.Edit(field)->setText(QString::fromLatin1(text.c_str()));
        const bool taken = dialog.OnOK();
        return {Shown(), taken};
    }

    // An allocation of trade 7001 of ACC1001 to ACC1002 by the percentage text.
    Answer TypeInAllocation(int /*field*/, const std::string& text)
    {
        st_Trade trade = Trade(7001, "XAB");
        trade.qty = 100;
        Store(trade);
        CAllocationDlg dialog;
        dialog.GetMasterCombo()->setEditText("ACC1001");
        dialog.OnLoad();
        dialog.GetMasterGrid()->SetSelectedRange(1, 0, 1,
                                                 dialog.GetMasterGrid()->GetColumnCount() - 1);
        dialog.OnAdd();
        CGridCtrl& subs = *dialog.GetSubGrid();
        subs.SetItemText(subs.GetRowCount() - 1, 0, "ACC1002");
        subs.SetItemText(subs.GetRowCount() - 1, 1, text.c_str());
        dialog.OnAllocate();
        return {Shown(), dialog.GetResultGrid()->GetRowCount() > 1};
    }
};

using Field = formtest::Field<TradeWndForms>;

class TradeWndFormFields : public TradeWndForms, public ::testing::WithParamInterface<Field>
{
};

TEST_P(TradeWndFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<TradeWndForms>(*this, GetParam());
}

using F = TradeWndForms;

using R = CRiskCfgDlg;
const std::string kWhole = ": a whole number from 0 to 2147483647";

INSTANTIATE_TEST_SUITE_P(
    Forms, TradeWndFormFields,
    ::testing::Values(
        Field{"MonitorRefresh",
              &F::TypeInMonitorConfig,
              R::IDC_REFRESH,
              "The refresh seconds can't be less than 10 seconds",
              {}},
        Field{"MonitorSoundThreshold",
              &F::TypeInMonitorConfig,
              R::IDC_SND_THRESHOLD,
              "EQ sound threshold: a number from 0 to 9999999999",
              {}},
        Field{"MonitorRed", &F::TypeInMonitorConfig, R::IDC_RED, "Red (loss)" + kWhole, {}},
        Field{
            "MonitorYellow", &F::TypeInMonitorConfig, R::IDC_YELLOW, "Yellow (loss)" + kWhole, {}},
        Field{"MonitorGreen", &F::TypeInMonitorConfig, R::IDC_GREEN, "Green (profit)" + kWhole, {}},
        Field{"MonitorLossSoundThreshold",
              &F::TypeInMonitorConfig,
              R::IDC_LOSS_THRESHOLD,
              "PnL loss sound threshold" + kWhole,
              {}},
        Field{"AllocationPercent", &F::TypeInAllocation, 0, "Invalid Allocation percent!", {}}),
    formtest::RowName());

} // namespace tradewndforms
