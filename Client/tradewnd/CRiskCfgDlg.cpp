#include "CRiskCfgDlg.h"

#include "CColumnChooser.h"
#include "CRect.h"
#include "CSystem.h"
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
#include <cstdlib>

namespace {

QString Num(int value)
{
    return QString::number(value);
}

int IntOf(const QLineEdit* edit)
{
    return std::atoi(edit->text().toLatin1().constData());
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
    auto addEdit = [&](int id, const char* label, const QString& text, int row, int col) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::number(id));
        m_edits[id] = edit;
        form->addWidget(new QLabel(QString::fromLatin1(label), this), row, col);
        form->addWidget(edit, row, col + 1);
    };
    char threshold[64];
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
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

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
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

bool CRiskCfgDlg::OnOK()
{
    const std::vector<int> chosen = m_chooser->GetChosen();
    const int refresh = IntOf(Edit(IDC_REFRESH));
    if (const char* refusal = RiskSettings::CheckDialog(chosen, refresh))
    {
        platform::MessageBox(refusal);
        m_accepted = false;
        return false;
    }
    m_settings.columns = RiskSettings::LeadingColumns(chosen);
    m_settings.refreshSeconds = RiskSettings::RefreshSecondsOf(refresh);
    m_settings.sndThreshold = std::atof(Edit(IDC_SND_THRESHOLD)->text().toLatin1().constData());
    m_settings.sound = Edit(IDC_SOUND)->text().toLatin1().toStdString();
    m_settings.redLoss = IntOf(Edit(IDC_RED));
    m_settings.yellowLoss = IntOf(Edit(IDC_YELLOW));
    m_settings.greenProfit = IntOf(Edit(IDC_GREEN));
    m_settings.lossSoundThreshold = IntOf(Edit(IDC_LOSS_THRESHOLD));
    m_settings.lossSoundFile = Edit(IDC_LOSS_SOUND)->text().toLatin1().toStdString();
    m_settings.linkWithOrders = m_link->isChecked() ? 1 : 0;
    m_accepted = true;
    return true;
}

void CRiskCfgDlg::OnBrowse(int id)
{
    QLineEdit* edit = Edit(id == IDC_BROWSE_SOUND ? IDC_SOUND : IDC_LOSS_SOUND);
    std::string path = edit->text().toLatin1().toStdString();
    if (GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST, "Open Sound File", nullptr, nullptr,
                               path.c_str()) == 1)
        edit->setText(QString::fromLatin1(path.c_str()));
}
