/*
 * Edits a private copy of an alert, m_item, through widgets found by their control ids. SetItem
 * and FillForm put the copy into the form; ReadForm gathers the widgets into an AlertForm, whose
 * BuildCondition checks them and updates m_item when OK is pressed. The condition rows live in
 * m_grid and are edited through CAlertRuleDlg. The chosen action has no editable widget, so it is
 * held in m_isOrder and m_actionId. Reset and Turn Off Sound act at once on the live alert too, so
 * Cancel does not undo them.
 */
#include "CAlertSettingDlg.h"

#include "AlertEngine.h"
#include "AlertListModel.h"
#include "CAlertManager.h"
#include "CAlertRuleDlg.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CSelOrdBasketDlg.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "SoundPlayer.h"
#include "TextHelpers.h"
#include "TonePlayer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Ties a check box to its st_Alert flag; x, y and w place it in the dialog.
struct Box
{
    int id;
    const char* caption;
    int flag;
    int x, y, w;
};

// The constructor, SetBoxes and ReadForm all loop over this table, so an entry added here is
// created, filled and read back without further code, provided its id and flag are not used twice.
constexpr Box kBoxes[] = {
    {CAlertSettingDlg::IDC_ENABLE, "Enable", st_Alert::kEnable, 10, 212, 110},
    {CAlertSettingDlg::IDC_AUTODELETE, "Auto Delete", st_Alert::kAutoDelete, 120, 212, 110},
    {CAlertSettingDlg::IDC_TRIGGERED, "Triggered", st_Alert::kTriggered, 230, 212, 110},
    {CAlertSettingDlg::IDC_AUTORESET, "Auto Reset", st_Alert::kAutoReset, 340, 212, 110},
    {CAlertSettingDlg::IDC_SHOWWINDOW, "Show Alert Window", st_Alert::kShowWindow, 10, 238, 150},
    {CAlertSettingDlg::IDC_SOUND, "Sound", st_Alert::kSound, 10, 264, 70},
    {CAlertSettingDlg::IDC_BEEP,
     "Beep ---- BP sound from computer  internal buzzer\n             (32bits windows only)",
     st_Alert::kBeep, 10, 292, 340},
    {CAlertSettingDlg::IDC_SPEAK, "Speak---- read out alert items", st_Alert::kSpeak, 10, 330, 250},
    {CAlertSettingDlg::IDC_LOOP, "Loop", st_Alert::kLoop, 360, 292, 80},
};

// Gives the widget its control id, without which GetCheck, GetEdit and GetButton could not find it
// later.
template <class W> W* Place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QString& text)
{
    return text.toLatin1().toStdString();
}

} // namespace

CAlertSettingDlg::CAlertSettingDlg(QWidget* parent)
    : QDialog(parent),
      m_templateList(Place(new QListWidget(this), IDC_TEMPLATES, 470, 30, 200, 230)),
      m_notes(Place(new QLabel(this), IDC_NOTES, 470, 286, 200, 110)),
      m_actionName(Place(new QLabel(this), IDC_ACTIONNAME, 180, 360, 200, 22))
{
    setWindowTitle(QStringLiteral("Alert & Trigger Setting"));
    setFixedSize(680, 440);
    (new QLabel(QStringLiteral("Alert Name"), this))->setGeometry(10, 8, 70, 22);
    Place(new QLineEdit(this), IDC_NAME, 80, 8, 150, 22)->setMaxLength(19);
    (new QLabel(QStringLiteral("SecSym"), this))->setGeometry(240, 8, 60, 22);
    Place(new QLineEdit(this), IDC_SYMBOL, 300, 8, 150, 22)->setMaxLength(19);
    // An empty label that marks the grid's place until ReplaceDlgItem puts m_grid there.
    Place(new QLabel(this), IDC_GRID, 10, 38, 380, 166);
    const std::pair<int, const char*> rowButtons[] = {
        {IDC_ADD, "Add"}, {IDC_EDIT, "Edit"}, {IDC_DEL, "Del"}, {IDC_FIT, "Fit"}};
    int y = 38;
    for (const auto& [id, caption] : rowButtons)
    {
        Place(new QPushButton(QString::fromLatin1(caption), this), id, 396, y, 60, 24);
        y += 30;
    }
    for (const Box& box : kBoxes)
        Place(new QCheckBox(QString::fromLatin1(box.caption), this), box.id, box.x, box.y, box.w,
              box.id == IDC_BEEP ? 34 : 22);
    Place(new QLineEdit(this), IDC_SOUNDFILE, 80, 264, 220, 22)->setMaxLength(49);
    Place(new QPushButton(QStringLiteral("..."), this), IDC_BROWSE, 304, 264, 30, 22);
    Place(new QPushButton(QStringLiteral("Preview"), this), IDC_PREVIEW, 340, 264, 70, 22);
    Place(new QPushButton(QStringLiteral("Preview"), this), IDC_SPEAKPREVIEW, 270, 330, 70, 22);
    Place(new QCheckBox(QStringLiteral("Enable  Auto Send"), this), IDC_AUTOSEND, 10, 360, 160, 22);
    Place(new QPushButton(QStringLiteral("..."), this), IDC_CHOOSEACTION, 384, 360, 30, 22);
    Place(new QPushButton(QStringLiteral("Reset"), this), IDC_RESET, 10, 400, 80, 26);
    Place(new QPushButton(QStringLiteral("Turn Off Sound"), this), IDC_TURNOFF, 96, 400, 110, 26);
    (new QLabel(QStringLiteral("Template List"), this))->setGeometry(470, 8, 200, 20);
    (new QLabel(QStringLiteral("Notes:"), this))->setGeometry(470, 264, 200, 20);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), IDOK, 500, 404, 80, 26);
    Place(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL, 590, 404, 80, 26);
    ok->setDefault(true);

    // A button listed here has to exist already: GetButton gives null for an unknown id, and Qt
    // then makes no connection.
    const std::pair<int, void (CAlertSettingDlg::*)()> handlers[] = {
        {IDC_ADD, &CAlertSettingDlg::OnAdd},
        {IDC_DEL, &CAlertSettingDlg::OnDel},
        {IDC_FIT, &CAlertSettingDlg::OnFit},
        {IDC_BROWSE, &CAlertSettingDlg::OnBrowseSound},
        {IDC_PREVIEW, &CAlertSettingDlg::OnPreviewSound},
        {IDC_SPEAKPREVIEW, &CAlertSettingDlg::OnPreviewSpeech},
        {IDC_CHOOSEACTION, &CAlertSettingDlg::OnChooseAction},
        {IDC_RESET, &CAlertSettingDlg::OnReset},
        {IDC_TURNOFF, &CAlertSettingDlg::OnTurnOffSound},
        {IDOK, &CAlertSettingDlg::OnOK},
    };
    // handler is copied into h because a structured binding cannot be captured directly before
    // C++20, and the lambda outlives the loop.
    for (const auto& [id, handler] : handlers)
        connect(GetButton(id), &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    // Kept apart from the table because OnEditRow takes a row. m_grid is made further down, but it
    // is read only at the click.
    connect(GetButton(IDC_EDIT), &QPushButton::clicked, this,
            [this] { OnEditRow(m_grid->GetFocusCell().row); });
    connect(GetButton(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_templateList, &QListWidget::currentRowChanged, this,
            [this] { OnTemplateSelected(); });
    connect(m_templateList, &QListWidget::itemDoubleClicked, this, [this] { OnTemplateLoad(); });

    m_grid = new CGridCtrl;
    m_grid->Create(CRect(0, 0, 380, 166), this, IDC_GRID);
    controls::ReplaceDlgItem(this, IDC_GRID, m_grid);
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(3);
    m_grid->SetRowCount(1);
    // Row 0 is the fixed heading, which is why the row loops and checks elsewhere start at 1.
    m_grid->SetFixedRowCount(1);
    m_grid->SetItemText(0, 0, "Item");
    m_grid->SetItemText(0, 1, "Op");
    m_grid->SetItemText(0, 2, "Value");
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    // Cells are not typed into; conditions change through CAlertRuleDlg, which applies the rules
    // of the chosen item.
    m_grid->SetEditable(false);
    m_grid->AutoSizeColumns();

    m_templates.Load(GetSystem().GetPath(0, AlertTemplates::kFileName));
    for (const std::string& name : m_templates.Names())
        m_templateList->addItem(Latin1(name));
}

// Copies the alert, so the caller's own stays as it was until the caller takes the result back.
void CAlertSettingDlg::SetItem(const st_Alert& item)
{
    m_item = item;
    FillForm();
}

// m_accepted is cleared first so that an earlier OK on the same dialog cannot count for this run;
// only OnOK sets it.
int CAlertSettingDlg::Run()
{
    m_accepted = false;
    const int answer = platform::ExecModal(*this);
    return answer == IDOK && m_accepted ? IDOK : IDCANCEL;
}

void CAlertSettingDlg::FillForm()
{
    const AlertForm form = AlertForm::FillForm(m_item);
    GetEdit(IDC_NAME)->setText(Latin1(form.name));
    GetEdit(IDC_SYMBOL)->setText(Latin1(form.symbol));
    SetRows(form.rows);
    SetBoxes(form.boxes);
    GetEdit(IDC_SOUNDFILE)->setText(Latin1(form.soundFile));
    GetCheck(IDC_AUTOSEND)->setChecked(form.autoSend);
    m_isOrder = form.isOrder;
    m_actionId = form.actionId;
    m_actionName->setText(Latin1(form.ActionName()));
}

// Gathers the same AlertForm that FillForm spreads out, so a field added to one belongs in the
// other too.
AlertForm CAlertSettingDlg::ReadForm() const
{
    AlertForm form;
    form.name = Text(GetEdit(IDC_NAME)->text());
    form.symbol = Text(GetEdit(IDC_SYMBOL)->text());
    form.rows = Rows();
    for (const Box& box : kBoxes)
    {
        if (GetCheck(box.id)->isChecked())
            form.boxes |= box.flag;
    }
    form.soundFile = Text(GetEdit(IDC_SOUNDFILE)->text());
    form.autoSend = GetCheck(IDC_AUTOSEND)->isChecked();
    form.isOrder = m_isOrder;
    form.actionId = m_actionId;
    return form;
}

// Checks and stores in one step: on success m_item holds the form; on refusal the reason is shown
// and the caller must not go on.
bool CAlertSettingDlg::BuildCondition()
{
    std::string error;
    if (!ReadForm().BuildCondition(m_item, error))
    {
        platform::MessageBox(error);
        return false;
    }
    return true;
}

void CAlertSettingDlg::OnOK()
{
    if (!BuildCondition())
        return;
    // Tested after BuildCondition, so that the flags belong to the form as accepted and not as it
    // was opened.
    if (m_item.flags & (st_Alert::kOrderAction | st_Alert::kGroupAction))
    {
        if (CPerDefOrderManager* orders = CPerDefOrderManager::GetInstance())
            orders->Resubscribe();
    }
    // Set before done, as Run checks it once the modal loop ends.
    m_accepted = true;
    done(IDOK);
}

std::vector<AlertConditionRow> CAlertSettingDlg::Rows() const
{
    std::vector<AlertConditionRow> rows;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        rows.push_back({m_grid->GetItemText(row, 0), m_grid->GetItemText(row, 1),
                        m_grid->GetItemText(row, 2)});
    return rows;
}

void CAlertSettingDlg::SetRows(const std::vector<AlertConditionRow>& rows)
{
    // Shrinking to one row drops the old conditions and keeps the heading.
    m_grid->SetRowCount(1);
    for (const AlertConditionRow& r : rows)
    {
        const int row = m_grid->InsertRow(r.item.c_str());
        m_grid->SetItemText(row, 1, r.op.c_str());
        m_grid->SetItemText(row, 2, r.value.c_str());
    }
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void CAlertSettingDlg::SetBoxes(int flags)
{
    // Unticks as well as ticks, so nothing is left over from the alert or template shown before.
    for (const Box& box : kBoxes)
        GetCheck(box.id)->setChecked((flags & box.flag) != 0);
}

// The rule dialog starts with empty texts, and Cancel leaves the grid alone. The new row changes
// only the form; m_item gets it on OK.
void CAlertSettingDlg::OnAdd()
{
    platform::OwnedDialog<CAlertRuleDlg> rule(this);
    if (rule.Run() != IDOK)
        return;
    const int row = m_grid->InsertRow(rule->m_item);
    m_grid->SetItemText(row, 1, rule->m_operator);
    m_grid->SetItemText(row, 2, rule->m_value);
    m_grid->RedrawRow(row);
}

void CAlertSettingDlg::OnEditRow(int row)
{
    // Refuses the heading and an index outside the grid, such as -1: with three conditions the
    // rows are 1 to 3 and GetRowCount is 4.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    platform::OwnedDialog<CAlertRuleDlg> rule(this);
    CopyText(rule->m_item, sizeof rule->m_item, m_grid->GetItemText(row, 0).c_str());
    CopyText(rule->m_operator, sizeof rule->m_operator, m_grid->GetItemText(row, 1).c_str());
    CopyText(rule->m_value, sizeof rule->m_value, m_grid->GetItemText(row, 2).c_str());
    if (rule.Run() != IDOK)
        return;
    m_grid->SetItemText(row, 0, rule->m_item);
    m_grid->SetItemText(row, 1, rule->m_operator);
    m_grid->SetItemText(row, 2, rule->m_value);
    m_grid->RedrawRow(row);
}

void CAlertSettingDlg::OnDel()
{
    const int row = m_grid->GetFocusCell().row;
    // The same bounds as in OnEditRow, so the heading cannot be deleted.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    m_grid->DeleteRow(row);
    m_grid->Refresh();
}

void CAlertSettingDlg::OnFit()
{
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

long CAlertSettingDlg::OnGridNotify(const st_GridNotify& notify)
{
    // A double click on the heading has row 0 and opens nothing.
    if (notify.code == controls::kGridNotifyDblClick && notify.iRow >= 1)
        OnEditRow(notify.iRow);
    return 0;
}

void CAlertSettingDlg::OnBrowseSound()
{
    std::string path = Text(GetEdit(IDC_SOUNDFILE)->text());
    platform::FileRequest request;
    request.title = "Open Sound File";
    request.filter = "Wave Files (*.wav)|*.wav||";
    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // path goes in as the starting file and comes back as the choice.
    request.initialFile = path;
    if (!platform::ChooseFile(request, path))
        return;
    if (path.size() > 50)
    {
        platform::MessageBox("Filename is too long!");
        return;
    }
    GetEdit(IDC_SOUNDFILE)->setText(Latin1(path));
}

void CAlertSettingDlg::OnPreviewSound()
{
    // The two boxes are tested separately: with both ticked, the tones and the file are both
    // started.
    if (GetCheck(IDC_BEEP)->isChecked())
        platform::GetTonePlayer().Play({{1200, 200}, {600, 200}, {900, 100}});
    if (GetCheck(IDC_SOUND)->isChecked())
    {
        const std::string file = Text(GetEdit(IDC_SOUNDFILE)->text());
        platform::GetSoundPlayer().Play(AlertSoundPath(file.c_str()));
    }
}

void CAlertSettingDlg::OnPreviewSpeech()
{
    // A scratch copy takes the form, so a preview does not change m_item. The conditions must pass
    // the same check as on OK.
    st_Alert scratch = m_item;
    std::string error;
    if (!ReadForm().BuildCondition(scratch, error))
    {
        platform::MessageBox(error);
        return;
    }
    scratch.Speak(st_AlertEvent{});
}

void CAlertSettingDlg::OnChooseAction()
{
    platform::OwnedDialog<CSelOrdBasketDlg> choose(this);
    // Mode 0 stands for an order and 1 for the other kind of action; the result is read back the
    // same way after Run.
    choose->m_mode = m_isOrder ? 0 : 1;
    choose->m_chosenId = m_actionId;
    if (choose.Run() != IDOK)
        return;
    m_isOrder = choose->m_mode == 0;
    m_actionId = choose->m_chosenId;
    GetCheck(IDC_AUTOSEND)->setChecked(true);
    // A throwaway form: the two fields are filled in so that ActionName can give the text for the
    // label.
    AlertForm form;
    form.isOrder = m_isOrder;
    form.actionId = m_actionId;
    m_actionName->setText(Latin1(form.ActionName()));
}

void CAlertSettingDlg::OnReset()
{
    // The box, the copy and the live alert are all reset; a box left ticked would be read back by
    // ReadForm on OK.
    GetCheck(IDC_TRIGGERED)->setChecked(false);
    m_item.Reset();
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::ResetAlert(*manager, m_item.id);
}

void CAlertSettingDlg::OnTurnOffSound()
{
    // kSounding has no entry in kBoxes, so it is cleared in m_item directly; otherwise the copy
    // would still carry it.
    m_item.flags &= ~st_Alert::kSounding;
    if (CAlertManager* manager = CAlertManager::GetInstance())
        triggers::SetAlertSounding(*manager, m_item.id, false);
}

void CAlertSettingDlg::OnTemplateSelected()
{
    const QListWidgetItem* current = m_templateList->currentItem();
    m_notes->setText(current ? Latin1(m_templates.Description(Text(current->text()))) : QString());
}

void CAlertSettingDlg::OnTemplateLoad()
{
    const QListWidgetItem* current = m_templateList->currentItem();
    if (current == nullptr)
        return;
    AlertForm form = ReadForm();
    std::string error;
    if (!m_templates.LoadInto(Text(current->text()), form, &error))
    {
        if (!error.empty())
            platform::MessageBox(error);
        return;
    }
    // Auto Send and the chosen action are not written back, so loading a template leaves them as
    // they were.
    GetEdit(IDC_NAME)->setText(Latin1(form.name));
    GetEdit(IDC_SYMBOL)->setText(Latin1(form.symbol));
    SetRows(form.rows);
    SetBoxes(form.boxes);
    GetEdit(IDC_SOUNDFILE)->setText(Latin1(form.soundFile));
}

// Gives null when the id is missing or belongs to another kind of widget. The callers use the
// result unchecked, so pass just the ids of check boxes the constructor made.
QCheckBox* CAlertSettingDlg::GetCheck(int id) const
{
    return qobject_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* CAlertSettingDlg::GetEdit(int id) const
{
    return qobject_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

QPushButton* CAlertSettingDlg::GetButton(int id) const
{
    return qobject_cast<QPushButton*>(controls::GetDlgItem(this, id));
}
