/*
 * Lets the trader pick a window style from an editable list and switch the company name on or off.
 * SetValues comes before Run and loads both the members and the controls. OK reads the controls
 * back into the members, while Cancel leaves them as SetValues put them, so the getters are valid
 * after either.
 */
#include "CMontageCfgDlg.h"

#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include <string>
#include <string_view>

CMontageCfgDlg::CMontageCfgDlg(QWidget* parent)
    : QDialog(parent), m_styles(new QComboBox(this)),
      m_companyName(new QCheckBox("Show Company Name in Title Bar", this))
{
    setWindowTitle("Montage window confiure");
    setObjectName(QString::number(kTemplateId));
    // Editable, so a style number without a list entry can be shown and typed.
    m_styles->setEditable(true);
    for (const char* text : kStyles)
        m_styles->addItem(text);
    controls::SetDlgCtrlID(m_styles, kStyleId);
    m_styles->setObjectName(QString::number(kStyleId));
    controls::SetDlgCtrlID(m_companyName, kCompanyNameId);
    m_companyName->setObjectName(QString::number(kCompanyNameId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(IDCANCEL));
    // OK goes through OnOK, which must read the controls before the dialog is accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow("Window Style", m_styles);
    layout->addRow(m_companyName);
    layout->addRow(buttons);
}

void CMontageCfgDlg::SetValues(int style, bool showCompanyName)
{
    m_style = style;
    m_showCompanyName = showCompanyName;
    const QString number = QString::number(style);
    // Finds the first entry that starts with the number: style 3 gives index 2, "3
    // :Level1--level2", while style 7 matches none and stays -1.
    int index = -1;
    for (int i = 0; i < m_styles->count() && index < 0; ++i)
    {
        if (m_styles->itemText(i).startsWith(number))
            index = i;
    }
    // Index -1 clears the edit text, so the bare number is written only afterwards.
    m_styles->setCurrentIndex(index);
    if (index < 0)
        m_styles->setEditText(number);
    m_companyName->setChecked(showCompanyName);
}

void CMontageCfgDlg::OnOK()
{
    // "3 :Level1--level2", or a number typed: the number before the colon; another text keeps
    // the style.
    const std::string text = m_styles->currentText().toLatin1().toStdString();
    // Without a colon, find returns npos and substr takes the whole text, which is how a bare "7"
    // is read.
    core::ReadWhole(std::string_view(text).substr(0, text.find(':')), 1, 9, m_style);
    m_showCompanyName = m_companyName->isChecked();
    accept();
}

int CMontageCfgDlg::Run()
{
    return platform::ExecModal(*this);
}
