/*
 * Edits the trading settings in a modal dialog that works on its own copy of the caller's values.
 * RunCommand hands the values in through SetValues, runs the dialog and copies them back only
 * after OK. The check boxes follow the kFlagBoxes table, and the loops that build, show and store
 * them share one index into it and m_flags. accept checks the two limits before it stores
 * anything; then it updates the copy and writes the colours and two switches straight to the
 * system settings and configuration, so those do not pass through the caller.
 */
#include "CTradingSettingsDlg.h"

#include "CFontSample.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

namespace {

// Flag bits whose change the open trade panels must take at once.
constexpr int kDisplayModeBits = AppCommands::kDefOrdBidAsk | AppCommands::kDefOrdOption;
// Same order as the stored button colours, by which the samples are indexed.
constexpr const char* kColorNames[] = {"Buy", "Sell", "Short", "Cancel", "Replace"};

// %g drops trailing zeros, so 2.50 shows as 2.5 and 0 as 0.
QString Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return QString::fromLatin1(text);
}

// An empty edit reads as 0, which asks for a price within the bid and ask; any other text must
// be a limit (a negative one turns its check off).
bool ReadLimit(core::FieldReader& read, const char* field, const QLineEdit* edit, double& value)
{
    const std::string text = edit->text().toLatin1().toStdString();
    if (text.find_first_not_of(" \t") == std::string::npos)
    {
        value = 0;
        // Ok is returned rather than true so that an earlier field's refusal is not hidden.
        return read.Ok();
    }
    return read.Number(field, text, value, -core::kMaxAmount);
}

} // namespace

// The order here is the order on screen, and each index is shared with m_flags, whose size must
// follow this table's. The id is the control id, the bit its place in defOrdFlag.
const std::array<CTradingSettingsDlg::FlagBox, 14> CTradingSettingsDlg::kFlagBoxes{{
    {1251, 0x1, "Enable Send Order Confirm"},
    {1247, 0x2, "Default To Position -- When Symbol Entered"},
    {1252, 0x4, "Reset Default Shares -- After Execution"},
    {1080, 0x8, "Reset Default Route -- After Execution"},
    {1276, 0x20, "Default Buy Bid ,Sell Ask -- If price box is empty."},
    {1277, 0x40, "Price Does Not Change When Route Changes"},
    {1278, 0x80, "Constant Shares -- Shares Do Not Decline with Execution"},
    {1282, 0x100, "Price Check"},
    {1288, 0x200, "Add 0.01$ to Short Price on Down Arrow"},
    {1388, 0x400, "Clear Price -- After Execution"},
    {1528, 0x1000, "Set Share to positon --After execution"},
    {1614, 0x2000, "Enable Tooltips"},
    {1078, 0x4000, "Force all NoRR"},
    {1079, 0x8000, "Post Only"},
}};

CTradingSettingsDlg::CTradingSettingsDlg(QWidget* parent)
    : QDialog(parent), m_percent(new QLineEdit(this)), m_dollar(new QLineEdit(this)),
      m_noAutoLoad(new QCheckBox(QStringLiteral("Don't automatically load route list"), this)),
      m_unrealizedLast(
          new QCheckBox(QStringLiteral("Use Last price to calculate Unrealize"), this)),
      m_disableHint(new QCheckBox(QStringLiteral("Disable montage window hint"), this))
{
    setWindowTitle(QStringLiteral("Trading Settings"));
    auto* flags = new QVBoxLayout;
    for (std::size_t i = 0; i < kFlagBoxes.size(); ++i)
    {
        m_flags[i] = new QCheckBox(QString::fromLatin1(kFlagBoxes[i].text), this);
        controls::SetDlgCtrlID(m_flags[i], kFlagBoxes[i].id);
        // The price check box shares its row with the two limits, and its pointer is kept because
        // OnPriceCheck reads it.
        if (kFlagBoxes[i].id == IDC_PRICE_CHECK)
        {
            m_priceCheck = m_flags[i];
            auto* row = new QHBoxLayout;
            row->addWidget(m_flags[i]);
            row->addWidget(m_percent);
            row->addWidget(new QLabel(QStringLiteral("%  or"), this));
            row->addWidget(m_dollar);
            row->addWidget(new QLabel(QStringLiteral("$"), this));
            row->addStretch();
            flags->addLayout(row);
            // The signal can already fire from SetValues at the end of the constructor; by then
            // m_priceCheck and both edits exist.
            connect(m_flags[i], &QCheckBox::toggled, this, &CTradingSettingsDlg::OnPriceCheck);
        }
        else
        {
            flags->addWidget(m_flags[i]);
        }
    }
    m_percent->setFixedWidth(60);
    m_dollar->setFixedWidth(60);
    controls::SetDlgCtrlID(m_percent, IDC_PERCENT);
    controls::SetDlgCtrlID(m_dollar, IDC_DOLLAR);

    // Dialog items are the dialog's own children, so the samples sit in a plain row.
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Trading Button Colors"), this));
    const std::array<std::uint32_t, 5>& colors = GetSystem().GetSettings().buttonColors;
    for (std::size_t i = 0; i < m_colors.size(); ++i)
    {
        auto* sample = new CFontSample;
        sample->setParent(this);
        sample->SetWindowText(kColorNames[i]);
        sample->SetMode(2);
        sample->SetBkColor(colors[i]);
        sample->setFixedSize(64, 22);
        // Ids run on from the first colour's, 1592 for Buy to 1596 for Replace.
        controls::SetDlgCtrlID(sample, IDC_FIRST_COLOR + static_cast<int>(i));
        colorRow->addWidget(sample);
        m_colors[i] = sample;
    }

    auto* load = new QPushButton(QStringLiteral("Load Route List"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    controls::SetDlgCtrlID(load, IDC_LOAD_ROUTES);
    controls::SetDlgCtrlID(m_noAutoLoad, IDC_NO_AUTO_LOAD);
    controls::SetDlgCtrlID(m_unrealizedLast, IDC_UNREALIZED_LAST);
    controls::SetDlgCtrlID(m_disableHint, IDC_DISABLE_HINT);
    controls::SetDlgCtrlID(ok, IDOK);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    ok->setDefault(true);

    auto* routes = new QHBoxLayout;
    routes->addWidget(load);
    routes->addWidget(m_noAutoLoad);
    routes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(flags);
    layout->addLayout(colorRow);
    layout->addLayout(routes);
    layout->addWidget(m_unrealizedLast);
    layout->addWidget(m_disableHint);
    layout->addLayout(buttons);

    connect(load, &QPushButton::clicked, this, &CTradingSettingsDlg::OnLoadRouteList);
    connect(ok, &QPushButton::clicked, this, &CTradingSettingsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTradingSettingsDlg::reject);

    CSystem& system = GetSystem();
    // These two switches are not part of the caller's values, so they are read from the system
    // here and written back by accept.
    m_noAutoLoad->setChecked(system.ReadCfgInt("TradeWndRoute", "NoAutoLoad") != 0);
    m_unrealizedLast->setChecked(system.GetSettings().unrealizedFlag != 0);
    SetValues(m_values);
}

void CTradingSettingsDlg::SetValues(const TradingSettingsValues& values)
{
    m_values = values;
    for (std::size_t i = 0; i < kFlagBoxes.size(); ++i)
        m_flags[i]->setChecked((values.defOrdFlag & kFlagBoxes[i].bit) != 0);
    m_percent->setText(Number(values.percent));
    m_dollar->setText(Number(values.dollar));
    m_disableHint->setChecked(values.disableHint != 0);
    // Called directly because toggled fires only on a change: a box that was unchecked and stays
    // so would leave the limits enabled.
    OnPriceCheck();
}

int CTradingSettingsDlg::Run()
{
    return platform::ExecModal(*this);
}

void CTradingSettingsDlg::OnPriceCheck()
{
    // Unchecked, the limits stay as typed and are still stored.
    m_percent->setEnabled(m_priceCheck->isChecked());
    m_dollar->setEnabled(m_priceCheck->isChecked());
}

// Takes effect on the click and is not undone by Cancel.
void CTradingSettingsDlg::OnLoadRouteList()
{
    COrderSession().RequestRouteList(600);
}

void CTradingSettingsDlg::accept()
{
    const int before = m_values.defOrdFlag;
    // Starting from the old word carries over the bits that have no box: 0x811 with Price Check
    // newly ticked becomes 0x911, with 0x800 and 0x10 intact.
    int flags = before;
    for (std::size_t i = 0; i < kFlagBoxes.size(); ++i)
    {
        if (m_flags[i]->isChecked())
            flags |= kFlagBoxes[i].bit;
        else
            flags &= ~kFlagBoxes[i].bit;
    }
    core::FieldReader read;
    double percent = 0;
    double dollar = 0;
    ReadLimit(read, "Price check %", m_percent, percent);
    ReadLimit(read, "Price check $", m_dollar, dollar);
    // One reader takes both fields, and a refusal returns before QDialog::accept, so the dialog
    // stays open with the typed text and nothing is stored.
    if (!read.Ok())
    {
        platform::MessageBox(read.Refusal());
        return;
    }
    m_values.defOrdFlag = flags;
    // XOR leaves the bits that differ. Going from 0x1 to 0x21 gives 0x20, a display bit, and sets
    // the mark; going from 0x1 to 0x3 gives 0x2 and does not.
    m_values.displayModeChanged = ((flags ^ before) & kDisplayModeBits) != 0;
    m_values.percent = percent;
    m_values.dollar = dollar;
    m_values.disableHint = m_disableHint->isChecked() ? 1 : 0;

    CSystem& system = GetSystem();
    GlobalSettings& settings = system.GetSettings();
    char text[80];
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        settings.buttonColors[i] = m_colors[i]->GetBkColor();
    const auto& c = settings.buttonColors;
    // Five unsigned 32-bit numbers take at most 10 digits each, so with 4 commas and the
    // terminator at most 55 of the 80 characters are used.
    std::snprintf(text, sizeof text, "%u,%u,%u,%u,%u", c[0], c[1], c[2], c[3], c[4]);
    system.WriteCfgStr("TradeWnd", "BtnColor", text);
    system.WriteCfgInt("TradeWndRoute", "NoAutoLoad", m_noAutoLoad->isChecked() ? 1 : 0);
    settings.unrealizedFlag = m_unrealizedLast->isChecked() ? 1 : 0;
    system.WriteCfgInt("Unrealized", "flag", settings.unrealizedFlag);
    QDialog::accept();
}

int CTradingSettingsDlg::RunCommand(TradingSettingsValues& values)
{
    platform::OwnedDialog<CTradingSettingsDlg> dialog(nullptr);
    dialog->SetValues(values);
    const int answer = dialog.Run();
    // Any other answer leaves the caller's values untouched.
    if (answer == IDOK)
        values = dialog->GetValues();
    return answer;
}
