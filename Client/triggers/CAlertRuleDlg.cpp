/*
 * Edits the item, operator and value held in m_item, m_operator and m_value, which the caller
 * fills before Run and reads after it returns IDOK. OnInitDialog moves them into the widgets and
 * OnOK moves them back. In between, OnItemChange asks AlertRule what the chosen item allows and
 * shows, hides or locks the inputs to suit; it also empties the value, so it has to run before a
 * value is put in.
 */
#include "CAlertRuleDlg.h"

#include "AlertRule.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Alert.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

// NextAccountName keeps its place in position, which starts as null, and refills name on each
// call; emplace_back copies the text out before the next one.
std::vector<std::string> AccountNames()
{
    std::vector<std::string> names;
    void* position = nullptr;
    char name[16];
    while (NextAccountName(&position, name))
        names.emplace_back(name);
    return names;
}

} // namespace

CAlertRuleDlg::CAlertRuleDlg(QWidget* parent)
    : QDialog(parent), m_items(Place(new QComboBox(this), IDC_ITEM, 10, 30, 110, 24)),
      m_operators(Place(new QComboBox(this), IDC_OPERATOR, 126, 30, 60, 24)),
      m_valueBox(Place(new QComboBox(this), IDC_VALUE, 192, 30, 150, 24)),
      m_time(Place(new QLineEdit(this), IDC_TIME, 192, 30, 150, 24)),
      m_help(Place(new QLabel(this), IDC_HELP, 10, 64, 332, 36))
{
    setWindowTitle(QStringLiteral("Alert rules setting"));
    setFixedSize(352, 146);
    const char* const headings[] = {"Item", "Op", "Value"};
    const int xs[] = {10, 126, 192};
    for (int i = 0; i < 3; ++i)
        (new QLabel(QString::fromLatin1(headings[i]), this))->setGeometry(xs[i], 8, 100, 20);
    m_valueBox->setEditable(true);
    // A text box, not a spin box: a time typed over a shown one is kept as typed.
    m_time->setPlaceholderText(QStringLiteral("HH:mm:ss"));
    m_help->setWordWrap(true);
    auto* ok = Place(new QPushButton(QStringLiteral("Ok"), this), 1, 176, 110, 80, 26);
    auto* cancel = Place(new QPushButton(QStringLiteral("Cancel"), this), 2, 262, 110, 80, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This also fires when the code changes the index, such as while OnInitDialog fills the list.
    connect(m_items, &QComboBox::currentIndexChanged, this, [this] { OnItemChange(); });
}

int CAlertRuleDlg::Run()
{
    OnInitDialog();
    m_accepted = false;
    const int answer = platform::ExecModal(*this);
    // m_accepted is set in OnOK alone, so a dialog ended in another way counts as cancelled.
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

void CAlertRuleDlg::OnInitDialog()
{
    m_items->clear();
    for (const AlertItem& item : AlertItems)
        m_items->addItem(QString::fromLatin1(item.caption));
    m_operators->clear();
    for (const char* op : AlertOperators)
        m_operators->addItem(QString::fromLatin1(op));
    // findText gives -1 for a text not in the list, which leaves nothing selected.
    m_items->setCurrentIndex(m_items->findText(QString::fromLatin1(m_item)));
    // Called outright because setCurrentIndex gives no signal when the index stays the same, and a
    // call made while the items were being added could come before the operators were listed. The
    // preset operator and value follow, as this call may overwrite them.
    OnItemChange();
    m_operators->setCurrentIndex(m_operators->findText(QString::fromLatin1(m_operator)));
    m_valueBox->setEditText(QString::fromLatin1(m_value));
    if (std::string_view(m_item) == "TIME")
    {
        int hour = 0;
        int minute = 0;
        int second = 0;
        // Parsed and printed again so that each part shows two digits: 9, 5 and 0 give 09:05:00.
        AlertRule::ParseTime(m_value, hour, minute, second);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        m_time->setText(QString::fromLatin1(text));
    }
}

void CAlertRuleDlg::OnItemChange()
{
    const AlertRule rule =
        AlertRule::For(m_items->currentText().toLatin1().toStdString(), AccountNames());
    m_valueBox->clear();
    m_valueBox->setEditText(QString());
    for (const std::string& offer : rule.offers)
        m_valueBox->addItem(QString::fromLatin1(offer.c_str()));
    // Adding the first entry to an empty combo box selects it; -1 undoes this, so an offer is not
    // taken for the user's value.
    m_valueBox->setCurrentIndex(-1);
    m_valueBox->setVisible(rule.valueShown);
    m_time->setVisible(rule.timePicker);
    m_operators->setEnabled(rule.operatorEnabled);
    if (!rule.fixedOperator.empty())
        m_operators->setCurrentIndex(
            m_operators->findText(QString::fromLatin1(rule.fixedOperator.c_str())));
    m_help->setText(QString::fromLatin1(rule.help.c_str()));
}

void CAlertRuleDlg::OnOK()
{
    const std::string item = m_items->currentText().toLatin1().toStdString();
    std::string value = m_valueBox->currentText().toLatin1().toStdString();
    if (item == "TIME")
    {
        std::int32_t seconds = 0;
        core::FieldReader read;
        // A refused time leaves the dialog open and the three members as they were.
        if (!read.Time("Time", m_time->text().toLatin1().toStdString(), seconds))
        {
            platform::MessageBox(read.Refusal());
            return;
        }
        // Split from seconds since midnight: 34205 gives 9, 30 and 5.
        value = AlertRule::FormatTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    CopyText(m_item, sizeof m_item, item.c_str());
    CopyText(m_operator, sizeof m_operator, m_operators->currentText().toLatin1().constData());
    CopyText(m_value, sizeof m_value, value.c_str());
    m_accepted = true;
    done(IDOK);
}
