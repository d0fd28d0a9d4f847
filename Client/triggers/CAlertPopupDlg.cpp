/*
 * Shows a fired alert and lets the user act on it. The window keeps its own copy, m_fired, for the
 * texts, and uses the copy's id to reach the live item through FindItem or the triggers functions.
 * The constructor builds the widgets, connects them and ends with OnInitDialog, which needs them
 * in place.
 */
#include "CAlertPopupDlg.h"

#include "AlertEngine.h"
#include "AlertListModel.h"
#include "CAlertManager.h"
#include "CAlertSettingDlg.h"
#include "CSymbolData.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "WriteBack.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

// Looked up afresh on each call, as an item can be deleted while the pop-up stays open; null when
// the manager or the item is gone.
st_Alert* FindItem(int id)
{
    CAlertManager* manager = CAlertManager::GetInstance();
    return manager ? manager->GetAlert(id) : nullptr;
}

} // namespace

CAlertPopupDlg::CAlertPopupDlg(QWidget* parent, const st_Alert& item)
    : QDialog(parent), m_fired(item), m_nameLine(Place(new QLabel(this), IDC_NAME, 10, 8, 300, 22)),
      m_text(Place(new QTextEdit(this), IDC_TEXT, 10, 34, 300, 90)),
      m_sound(Place(new QCheckBox(QStringLiteral("Sound"), this), IDC_SOUND, 10, 132, 70, 24))
{
    // close() deletes the object, so it must be made with new, and no pointer to it may be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Alert !"));
    setFixedSize(320, 166);
    // The copied pointers are cleared, since this window may stay open longer than what they point
    // to.
    m_fired.event = nullptr;
    m_fired.quote = nullptr;
    m_text->setReadOnly(true);
    auto* reset = Place(new QPushButton(QStringLiteral("Reset"), this), IDC_RESET, 84, 132, 70, 24);
    auto* edit = Place(new QPushButton(QStringLiteral("Edit"), this), IDC_EDIT, 160, 132, 70, 24);
    auto* quit = Place(new QPushButton(QStringLiteral("Quit"), this), 1, 236, 132, 74, 24);
    // clicked comes from the user and not from setChecked, so filling the box in OnInitDialog does
    // not call OnSound.
    connect(m_sound, &QCheckBox::clicked, this, [this] { OnSound(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    OnInitDialog();
}

void CAlertPopupDlg::OnInitDialog()
{
    const std::string_view name = FieldText(m_fired.name);
    m_nameLine->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    std::string text;
    // Without a quote this line is left out and the text starts with the condition.
    if (const CSymbolData* quote = GetSymbol(m_fired.symbol, 0))
        text = std::string(FieldText(m_fired.symbol)) + " Bid:" + AlertPriceText(quote->m_bid) +
               " Ask:" + AlertPriceText(quote->m_ask) + "\r\n";
    // The live item's sound state when it is still there; the fired copy's otherwise.
    const st_Alert* live = FindItem(m_fired.id);
    const st_Alert& shown = live != nullptr ? *live : m_fired;
    m_sound->setChecked((shown.flags & st_Alert::kSounding) != 0);
    // Sound can be switched only for an item with kLoop; for others the box is just a display.
    m_sound->setEnabled((shown.flags & st_Alert::kLoop) != 0);
    text += m_fired.GetConditionText();
    const std::string pl = AlertPLText(m_fired);
    if (!pl.empty())
        text += "\r\n" + pl;
    m_text->setPlainText(QString::fromLatin1(text.c_str()));
    raise();
    activateWindow();
}

void CAlertPopupDlg::OnSound()
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::SetAlertSounding(*manager, m_fired.id, m_sound->isChecked());
}

void CAlertPopupDlg::OnReset()
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::ResetAlert(*manager, m_fired.id);
}

void CAlertPopupDlg::OnEdit()
{
    const st_Alert* item = FindItem(m_fired.id);
    if (item == nullptr)
    {
        platform::MessageBox(triggers::GoneText(triggers::kAlertWhat, FieldText(m_fired.name)));
        return;
    }
    platform::OwnedDialog<CAlertSettingDlg> setting(this);
    // The dialog is given the item before it runs; the pointer is not used again afterwards,
    // because the alert may be deleted by then.
    setting->SetItem(*item);
    if (setting.Run() != IDOK)
        return;
    // The item may have fired and gone while its copy was edited.
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::ApplyEditedAlert(*manager, setting->GetItem());
}
