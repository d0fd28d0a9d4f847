/*
 * Shows a copy of the risk settings in a column chooser, a check box and line edits, which m_edits
 * holds by control id. OK runs OnOK, which checks the input and then takes all of it or none; only
 * a success closes the dialog. Run combines the prompt service's answer with m_accepted, the flag
 * OnOK leaves behind. Until OnOK succeeds, m_settings keeps the values it had.
 */
#include "CRiskCfgDlg.h"

#include "CColumnChooser.h"
#include "CRect.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "RiskColumns.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString Num(int value)
{
    return QString::number(value);
}

std::string TextOf(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

} // namespace

CRiskCfgDlg::CRiskCfgDlg(QWidget* parent, const RiskSettings& initial)
    : QDialog(parent), m_settings(initial)
{
    setWindowTitle(QStringLiteral("Configure"));
    auto* layout = new QVBoxLayout(this);
    m_chooser = new CColumnChooser;
    m_chooser->Create(CRect(0, 0, 420, 220), this, IDC_COLUMNS);
    m_chooser->setMinimumSize(420, 220);
    m_chooser->SetColumns(RiskColumns::Names(), m_settings.columns);
    m_chooser->SetDescriptions(RiskColumns::DialogTexts());
    layout->addWidget(m_chooser);

    auto* form = new QGridLayout;
    // Captures form by reference, so each call adds to whichever grid form points at by then. The
    // label goes into col and the edit into col + 1, which leaves column 2 free for a browse
    // button.
    auto addEdit = [&](int id, const char* label, const QString& text, int row, int col) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::number(id));
        m_edits[id] = edit;
        form->addWidget(new QLabel(QString::fromLatin1(label), this), row, col);
        form->addWidget(edit, row, col + 1);
    };
    char threshold[64];
    // %g writes at most six significant digits and drops trailing zeros, so 2.50 is shown as 2.5.
    std::snprintf(threshold, sizeof threshold, "%g", m_settings.sndThreshold);
    addEdit(IDC_REFRESH, "Refresh Time (0 to disable)", Num(m_settings.refreshSeconds), 0, 0);
    addEdit(IDC_SND_THRESHOLD, "EQ sound threshold", QString::fromLatin1(threshold), 1, 0);
    addEdit(IDC_SOUND, "EQ Alert Sound", QString::fromLatin1(m_settings.sound.c_str()), 2, 0);
    auto* browseSound = new QPushButton(QStringLiteral("..."), this);
    form->addWidget(browseSound, 2, 2);
    connect(browseSound, &QPushButton::clicked, this, [this] { OnBrowse(IDC_BROWSE_SOUND); });
    layout->addLayout(form);

    auto* pnl = new QGroupBox(QStringLiteral("PnL highlighting ($)"), this);
    auto* pnlForm = new QGridLayout(pnl);
    // From here addEdit fills the grid of the group box, because it sees this new value of form.
    form = pnlForm;
    addEdit(IDC_RED, "Red (loss)", Num(m_settings.redLoss), 0, 0);
    addEdit(IDC_YELLOW, "Yellow (loss)", Num(m_settings.yellowLoss), 1, 0);
    addEdit(IDC_GREEN, "Green (profit)", Num(m_settings.greenProfit), 2, 0);
    addEdit(IDC_LOSS_THRESHOLD, "PnL loss sound threshold", Num(m_settings.lossSoundThreshold), 3,
            0);
    addEdit(IDC_LOSS_SOUND, "PnL Alert Sound (loss)",
            QString::fromLatin1(m_settings.lossSoundFile.c_str()), 4, 0);
    auto* browseLoss = new QPushButton(QStringLiteral("..."), pnl);
    pnlForm->addWidget(browseLoss, 4, 2);
    connect(browseLoss, &QPushButton::clicked, this, [this] { OnBrowse(IDC_BROWSE_LOSS); });
    layout->addWidget(pnl);

    m_link = new QCheckBox(QStringLiteral("Link selected account with orders windows"), this);
    m_link->setChecked(m_settings.linkWithOrders != 0);
    layout->addWidget(m_link);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box only signals and does not close the dialog itself, so a refused OnOK leaves
    // it open with the user's input in place.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Null for an id that addEdit has not registered. The callers here use the result unchecked, so a
// new field must be added in the constructor before it is read.
QLineEdit* CRiskCfgDlg::Edit(int id) const
{
    auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

int CRiskCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    const int answer = platform::GetPrompts().RunModal(request);
    // An IDOK answer without a successful OnOK behind it counts as a cancel.
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

// Works in two stages: the columns and the period are checked first, and the thresholds are read
// only if those pass, so the user gets one message at a time. The numbers go into a copy, so a
// refusal halfway leaves m_settings unchanged.
bool CRiskCfgDlg::OnOK()
{
    const std::vector<int> chosen = m_chooser->GetChosen();
    // A refresh period that is no number is refused as one below 10 seconds.
    std::int32_t refresh = 0;
    core::ReadWhole(TextOf(Edit(IDC_REFRESH)), 0, core::kMaxWhole, refresh);
    const char* refusal = RiskSettings::CheckDialog(chosen, refresh);
    // The thresholds are dollars and a percentage, none below 0 (0 is off).
    RiskSettings read = m_settings;
    // Declared outside the block below because refusal can end up pointing at text obtained from
    // it, which the message box still reads.
    core::FieldReader fields;
    if (refusal == nullptr)
    {
        fields.Number("EQ sound threshold", TextOf(Edit(IDC_SND_THRESHOLD)), read.sndThreshold);
        fields.Whole("Red (loss)", TextOf(Edit(IDC_RED)), read.redLoss);
        fields.Whole("Yellow (loss)", TextOf(Edit(IDC_YELLOW)), read.yellowLoss);
        fields.Whole("Green (profit)", TextOf(Edit(IDC_GREEN)), read.greenProfit);
        fields.Whole("PnL loss sound threshold", TextOf(Edit(IDC_LOSS_THRESHOLD)),
                     read.lossSoundThreshold);
        if (!fields.Ok())
            refusal = fields.Refusal().c_str();
    }
    if (refusal != nullptr)
    {
        platform::MessageBox(refusal);
        m_accepted = false;
        return false;
    }
    // Must come before the assignments below: the copy still holds the old columns, period, sounds
    // and link, and would overwrite the new ones if it were assigned later.
    m_settings = read;
    m_settings.columns = RiskSettings::LeadingColumns(chosen);
    m_settings.refreshSeconds = RiskSettings::RefreshSecondsOf(refresh);
    m_settings.sound = TextOf(Edit(IDC_SOUND));
    m_settings.lossSoundFile = TextOf(Edit(IDC_LOSS_SOUND));
    m_settings.linkWithOrders = m_link->isChecked() ? 1 : 0;
    m_accepted = true;
    return true;
}

// Any id but IDC_BROWSE_SOUND picks the loss sound. The current text goes in as the starting path,
// and the edit changes only when BrowseFile returns 1; the settings themselves wait for OnOK.
void CRiskCfgDlg::OnBrowse(int id)
{
    QLineEdit* edit = Edit(id == IDC_BROWSE_SOUND ? IDC_SOUND : IDC_LOSS_SOUND);
    std::string path = edit->text().toLatin1().toStdString();
    if (GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST, "Open Sound File", nullptr, nullptr,
                               path.c_str()) == 1)
        edit->setText(QString::fromLatin1(path.c_str()));
}
