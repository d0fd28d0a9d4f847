/*
 * Lets the user choose a clock face and its options on copies of the three values passed in. The
 * constructor sets the controls from them, and from then on the controls hold the state until
 * OnCommit reads them back. The commit handler calls OnCommit before done, so the getters already
 * give the new values when Run returns IDOK; after Cancel they still give the old ones.
 */
#include "CMktClockCfgDlg.h"

#include "DlgItem.h"
#include "MktClockModel.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

CMktClockCfgDlg::CMktClockCfgDlg(QWidget* parent, int mode, int showDate, bool countdown)
    : QDialog(parent), m_mode(mode), m_showDate(showDate), m_countdown(countdown),
      m_analog(new QRadioButton(QStringLiteral("Analog"), this)),
      m_digital(new QRadioButton(QStringLiteral("Digital"), this)),
      m_showDateBox(new QCheckBox(QStringLiteral("Show Date"), this)),
      m_countdownBox(new QCheckBox(QStringLiteral("DownCount To Market Close"), this)),
      m_countToOpen(new QCheckBox(QStringLiteral("DownCount To Market Open "), this))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setFixedSize(260, 190);
    m_analog->setGeometry(12, 12, 100, 20);
    controls::SetDlgCtrlID(m_analog, IDC_ANALOG);
    m_digital->setGeometry(12, 36, 100, 20);
    controls::SetDlgCtrlID(m_digital, IDC_DIGITAL);
    m_showDateBox->setGeometry(130, 36, 120, 20);
    controls::SetDlgCtrlID(m_showDateBox, IDC_SHOW_DATE);
    m_countdownBox->setGeometry(12, 72, 230, 20);
    controls::SetDlgCtrlID(m_countdownBox, IDC_COUNTDOWN);
    m_countToOpen->setGeometry(12, 96, 230, 20);
    controls::SetDlgCtrlID(m_countToOpen, IDC_COUNT_TO_OPEN);
    m_countToOpen->setEnabled(false);

    // A mode that equals neither constant leaves both buttons unchecked.
    m_analog->setChecked(mode == MktClockModel::kAnalog);
    m_digital->setChecked(mode == MktClockModel::kDigital);
    m_showDateBox->setChecked(showDate != 0);
    // Has to follow the setting of the digital button, whose state it reads. The clicked signal is
    // not emitted by setChecked, so the handlers below do not cover the initial state.
    m_showDateBox->setEnabled(m_digital->isChecked());
    m_countdownBox->setChecked(countdown);
    // Show Date means something only for the digital face; it keeps its value meanwhile.
    for (QRadioButton* radio : {m_analog, m_digital})
    {
        connect(radio, &QRadioButton::clicked, this,
                [this] { m_showDateBox->setEnabled(m_digital->isChecked()); });
    }

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setGeometry(40, 150, 90, 26);
    commit->setDefault(true);
    controls::SetDlgCtrlID(commit, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(140, 150, 90, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(commit, &QPushButton::clicked, this, [this] {
        OnCommit();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CMktClockCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = kTitle;
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CMktClockCfgDlg::OnCommit()
{
    // With neither button checked, m_mode keeps the value given to the constructor.
    if (m_analog->isChecked())
        m_mode = MktClockModel::kAnalog;
    else if (m_digital->isChecked())
        m_mode = MktClockModel::kDigital;
    // The box is read even while it is disabled, so the date choice survives a commit with the
    // analog face. Any nonzero value passed in comes back as 1 if the box stays ticked: 5 becomes
    // 1.
    m_showDate = m_showDateBox->isChecked() ? 1 : 0;
    m_countdown = m_countdownBox->isChecked();
}

QRadioButton* CMktClockCfgDlg::GetRadio(int id) const
{
    // An id other than the two radio buttons' gives null.
    return id == IDC_ANALOG ? m_analog : id == IDC_DIGITAL ? m_digital : nullptr;
}

QCheckBox* CMktClockCfgDlg::GetCheck(int id) const
{
    switch (id)
    {
    case IDC_SHOW_DATE:
        return m_showDateBox;
    case IDC_COUNTDOWN:
        return m_countdownBox;
    case IDC_COUNT_TO_OPEN:
        return m_countToOpen;
    default:
        return nullptr;
    }
}
