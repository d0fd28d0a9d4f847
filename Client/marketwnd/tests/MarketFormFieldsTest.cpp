// Every typed field of the market windows' configuration dialogs (the market mover's filters,
// the option chain's filters, the time and sale's Qty), tried with the eleven texts through the
// real dialogs: each text is refused with the field's message and nothing taken, or taken.
#include "CMktMoverCfgDlg.h"
#include "COptCfgDlg.h"
#include "CTmSaleCfgDlg.h"
#include "FormFieldTexts.h"
#include "MarketWndFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace marketforms {

using formtest::Answer;

class MarketForms : public marketwndtest::MarketWndFixture
{
protected:
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown = prompts.Messages();
        prompts.Clear();
        return shown;
    }
    static void Type(QLineEdit* edit, const std::string& text)
    {
        edit->setText(QString::fromLatin1(text.c_str()));
    }

public:
    // The market mover's filters, every bound 1, text in field, OK.
    Answer TypeInMoverFilter(int field, const std::string& text)
    {
        CMktMoverCfgDlg dialog(nullptr, MktMoverSettings{});
        dialog.OnInitDialog();
        for (int id : {CMktMoverCfgDlg::IDC_PRICE_MIN, CMktMoverCfgDlg::IDC_PRICE_MAX,
                       CMktMoverCfgDlg::IDC_VOLUME_MIN, CMktMoverCfgDlg::IDC_VOLUME_MAX,
                       CMktMoverCfgDlg::IDC_CHANGE_MIN, CMktMoverCfgDlg::IDC_CHANGE_MAX,
                       CMktMoverCfgDlg::IDC_PERCENT_MIN, CMktMoverCfgDlg::IDC_PERCENT_MAX})
            Type(dialog.GetEdit(id), "1");
        Type(dialog.GetEdit(field), text);
        const bool taken = dialog.Collect();
        return {Shown(), taken};
    }

    // The option chain's filters, each 1, text in field, OK.
    Answer TypeInOptionFilter(int field, const std::string& text)
    {
        COptCfgDlg dialog(nullptr, OptionSettings{});
        for (int id : {COptCfgDlg::IDC_VOLUME, COptCfgDlg::IDC_PRICE, COptCfgDlg::IDC_MONTHS})
            Type(dialog.GetEdit(id), "1");
        Type(dialog.GetEdit(field), text);
        const bool taken = dialog.TakeValues();
        return {Shown(), taken};
    }

    // The time and sale's configuration with text as the filter's Qty, OK.
    Answer TypeInTimeSaleQty(int /*field*/, const std::string& text)
    {
        CTmSaleCfgDlg dialog(nullptr, TmSaleSettings{});
        Type(dialog.GetSharesEdit(), text);
        const bool taken = dialog.TakeValues();
        return {Shown(), taken};
    }
};

using Field = formtest::Field<MarketForms>;

class MarketFormFields : public MarketForms, public ::testing::WithParamInterface<Field>
{
};

TEST_P(MarketFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<MarketForms>(*this, GetParam());
}

using F = MarketForms;

using M = CMktMoverCfgDlg;
const std::string kAmount = ": a number from 0 to 9999999999";

INSTANTIATE_TEST_SUITE_P(
    Forms, MarketFormFields,
    ::testing::Values(
        Field{"MoverPriceMin", &F::TypeInMoverFilter, M::IDC_PRICE_MIN, "Price Min" + kAmount, {}},
        Field{"MoverPriceMax", &F::TypeInMoverFilter, M::IDC_PRICE_MAX, "Price Max" + kAmount, {}},
        Field{
            "MoverVolumeMin", &F::TypeInMoverFilter, M::IDC_VOLUME_MIN, "Volume Min" + kAmount, {}},
        Field{
            "MoverVolumeMax", &F::TypeInMoverFilter, M::IDC_VOLUME_MAX, "Volume Max" + kAmount, {}},
        Field{"MoverChangeMin",
              &F::TypeInMoverFilter,
              M::IDC_CHANGE_MIN,
              "Change (Absolute Value) Min" + kAmount,
              {}},
        Field{"MoverChangeMax",
              &F::TypeInMoverFilter,
              M::IDC_CHANGE_MAX,
              "Change (Absolute Value) Max" + kAmount,
              {}},
        Field{"MoverPercentMin",
              &F::TypeInMoverFilter,
              M::IDC_PERCENT_MIN,
              "%Change (Absolute Value) Min" + kAmount,
              {}},
        Field{"MoverPercentMax",
              &F::TypeInMoverFilter,
              M::IDC_PERCENT_MAX,
              "%Change (Absolute Value) Max" + kAmount,
              {}},
        Field{"OptionVolume",
              &F::TypeInOptionFilter,
              COptCfgDlg::IDC_VOLUME,
              "Volume Filter: a whole number from 0 to 4294967295",
              {}},
        Field{"OptionPrice",
              &F::TypeInOptionFilter,
              COptCfgDlg::IDC_PRICE,
              "Price Filter" + kAmount,
              {}},
        Field{"OptionExpireDays",
              &F::TypeInOptionFilter,
              COptCfgDlg::IDC_MONTHS,
              "Expire Day Filter: a whole number from 0 to 2147483647",
              {}},
        Field{"TimeSaleQty",
              &F::TypeInTimeSaleQty,
              0,
              "Qty: a whole number from -2147483648 to 2147483647",
              {"-5"}}),
    formtest::RowName());

} // namespace marketforms
