#include "CAlertPopupDlg.h"

#include "AlertListModel.h"
#include "CAlertManager.h"
#include "CAlertSettingDlg.h"
#include "CSymbolData.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "st_Alert.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>

namespace {

template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

st_Alert* FindItem(int id)
{
    CAlertManager* manager = CAlertManager::GetInstance();
    return manager ? manager->GetAlert(id) : nullptr;
}

} // namespace

CAlertPopupDlg::CAlertPopupDlg(QWidget* parent, const st_Alert& item)
    : QDialog(parent), m_id(item.id), m_nameLine(Place(new QLabel(this), IDC_NAME, 10, 8, 300, 22)),
      m_text(Place(new QTextEdit(this), IDC_TEXT, 10, 34, 300, 90)),
      m_sound(Place(new QCheckBox(QStringLiteral("Sound"), this), IDC_SOUND, 10, 132, 70, 24))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Alert !"));
    setFixedSize(320, 166);
    CopyText(m_name, sizeof m_name, item.name);
    CopyText(m_symbol, sizeof m_symbol, item.symbol);
    m_text->setReadOnly(true);
    auto* reset = Place(new QPushButton(QStringLiteral("Reset"), this), IDC_RESET, 84, 132, 70, 24);
    auto* edit = Place(new QPushButton(QStringLiteral("Edit"), this), IDC_EDIT, 160, 132, 70, 24);
    auto* quit = Place(new QPushButton(QStringLiteral("Quit"), this), 1, 236, 132, 74, 24);
    connect(m_sound, &QCheckBox::clicked, this, [this] { OnSound(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    OnInitDialog();
}

void CAlertPopupDlg::OnInitDialog()
{
    m_nameLine->setText(QString::fromLatin1(m_name));
    std::string text;
    if (const CSymbolData* quote = GetSymbol(m_symbol, 0))
    {
        char line[128];
        std::snprintf(line, sizeof line, "%s Bid:%g Ask:%g\r\n", m_symbol, quote->m_bid,
                      quote->m_ask);
        text = line;
    }
    if (const st_Alert* item = FindItem(m_id))
    {
        m_sound->setChecked((item->flags & st_Alert::kSounding) != 0);
        m_sound->setEnabled((item->flags & st_Alert::kLoop) != 0);
        text += item->GetConditionText();
    }
    else
        m_sound->setEnabled(false);
    m_text->setPlainText(QString::fromLatin1(text.c_str()));
    raise();
    activateWindow();
}

void CAlertPopupDlg::OnSound()
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::SetAlertSounding(*manager, m_id, m_sound->isChecked());
}

void CAlertPopupDlg::OnReset()
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::ResetAlert(*manager, m_id);
}

void CAlertPopupDlg::OnEdit()
{
    const st_Alert* item = FindItem(m_id);
    if (item == nullptr)
        return;
    CAlertSettingDlg setting(this);
    setting.SetItem(*item);
    if (setting.Run() != IDOK)
        return;
    // The item may have fired and gone while its copy was edited.
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::ApplyEditedAlert(*manager, setting.GetItem());
}
