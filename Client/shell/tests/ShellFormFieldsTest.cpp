// Every typed number of the shell's "Other Configuration" dialog, tried with the eleven texts
// through the real dialog: each text is refused with the field's message and nothing written,
// or taken.
#include "COtherCfgDlg.h"
#include "DlgItem.h"
#include "FormFieldTexts.h"
#include "ShellFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

// Named, not anonymous: a unity build joins this file with others of the folder.
namespace shellforms {

using formtest::Answer;

class ShellForms : public ShellFixture
{
public:
    // The dialog as the configuration has it, text in field, OK.
    Answer TypeInOtherConfig(int field, const std::string& text)
    {
        COtherCfgDlg dialog;
        dynamic_cast<QLineEdit*>(controls::GetDlgItem(&dialog, field))
            ->setText(QString::fromLatin1(text.c_str()));
        dialog.accept();
        Answer answer{prompts.Messages(), dialog.result() == QDialog::Accepted};
        prompts.Clear();
        return answer;
    }
};

using Field = formtest::Field<ShellForms>;

class ShellFormFields : public ShellForms, public ::testing::WithParamInterface<Field>
{
};

TEST_P(ShellFormFields, EachTextIsRefusedWithTheFieldsMessageOrTaken)
{
    formtest::Check<ShellForms>(*this, GetParam());
}

using F = ShellForms;

using O = COtherCfgDlg;

INSTANTIATE_TEST_SUITE_P(
    Forms, ShellFormFields,
    ::testing::Values(Field{"OtherCents",
                            &F::TypeInOtherConfig,
                            O::IDC_CENTS,
                            "Cents away from inside: a number from -9999999999 to 9999999999",
                            {"-5"}},
                      Field{"OtherSeconds",
                            &F::TypeInOtherConfig,
                            O::IDC_SECONDS,
                            "Seconds didn't change: a whole number from 0 to 2147483647",
                            {}},
                      Field{"OtherApiPort",
                            &F::TypeInOtherConfig,
                            O::IDC_API_PORT,
                            "Black Box API Port: a whole number from 0 to 65535",
                            {}}),
    formtest::RowName());

} // namespace shellforms
