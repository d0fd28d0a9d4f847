/*
 * Edits the keys and sizes of the share and price steps, with one slot number from 0 to 15 tying
 * together an edit, its Reset button and its entry in m_slots. The constructor sorts the list's
 * rows into slots and shows them. A key pressed in an edit passes through eventFilter to
 * CaptureKey, which shows it only once m_slots has taken it. OnOK checks the steps first and then
 * copies them into the slots, while OnReset also blanks the key in the list's grid at once.
 */
#include "CStepKeyDlg.h"

#include "CGridCtrl.h"
#include "CHotKeyMap.h"
#include "CSystem.h"
#include "HotKeyCapture.h"
#include "Prompts.h"
#include "frmHotkeyCfg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kShareValues[] = {"10", "50", "100", "200", "500", "1000", "5000", "Pos"};
const char* const kPriceValues[] = {
    "0.0001",           "0.001",       "0.01",          "0.05",           "0.10",
    "0.25 (1/4)",       "0.125 (1/8)", "0.0625 (1/16)", "0.03125 (1/32)", "0.015625 (1/64)",
    "0.0078125 (1/128)"};
// First index is the group (0 share, 1 price), second the step.
const int kStepLabelIds[2][4] = {{1897, 1898, 1899, 1909}, {1886, 1887, 1888, 1889}};
// Red part of the step labels' colour, so each further step is darker.
const int kStepShades[4] = {255, 200, 150, 100};

// A palette set on a widget passes down to its children, so the labels inside a blue group box
// need a colour of their own.
void SetColour(QWidget* widget, int red, int green, int blue)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(red, green, blue));
    widget->setPalette(palette);
}

} // namespace

CStepKeyDlg::CStepKeyDlg(CHotKeyCfgDlg& list)
    : QDialog(&list), m_list(list), m_status(new QLabel(this))
{
    setWindowTitle(kTitle);
    m_slots.Classify(list.GetRows());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        "This provides a shortcut to set Share/Price +- steps on Trading/TriggerOrder window.",
        this));
    // Share group first (slots 0-7), then price (slots 8-15).
    for (int g = 0; g < 2; ++g)
    {
        auto* box = new QGroupBox(g == 0 ? "Share" : "Price", this);
        box->setObjectName(QString::number(g == 0 ? 1864 : 1865));
        SetColour(box, 0, 0, 255);
        auto* grid = new QGridLayout(box);
        for (int step = 0; step < StepKeySlots::kSteps; ++step)
        {
            // Share steps take combos 0-3 and price steps 4-7: the second price step is 1 * 4 + 1
            // = 5.
            int comboIndex = g * 4 + step;
            auto* label = new QLabel(QString("Step%1:").arg(step + 1), box);
            label->setObjectName(QString::number(kStepLabelIds[g][step]));
            SetColour(label, kStepShades[step], 0, 0);
            auto* combo = new QComboBox(box);
            combo->setEditable(true);
            combo->setMinimumWidth(150);
            combo->setObjectName(QString::number(kComboIds[comboIndex]));
            if (g == 0)
                for (const char* value : kShareValues)
                    combo->addItem(value);
            else
                for (const char* value : kPriceValues)
                    combo->addItem(value);
            m_combos[comboIndex] = combo;
            grid->addWidget(label, step, 0);
            grid->addWidget(combo, step, 1);
            for (int d = 0; d < 2; ++d)
            {
                // Eight slots to a group, two to a step, plus before minus: the minus key of the
                // third price step is 1 * 8 + 2 * 2 + 1 = 13.
                int slot = g * 8 + step * 2 + d;
                auto* edit = new QLineEdit(box);
                edit->setObjectName(QString::number(kEditIds[slot]));
                // Captured key names only: nothing is typed, pasted or dropped into it.
                edit->setReadOnly(true);
                edit->setMinimumWidth(100);
                // The dialog sees the edit's key events before the edit does; the capture depends
                // on it.
                edit->installEventFilter(this);
                m_edits[slot] = edit;
                auto* reset = new QPushButton("Reset", box);
                reset->setObjectName(QString::number(kResetIds[slot]));
                // slot is captured by value, since the loop variable is gone by the time the
                // button is clicked.
                connect(reset, &QPushButton::clicked, this, [this, slot] { OnReset(slot); });
                // Only the group's title is blue.
                auto* keyLabel = new QLabel(d == 0 ? "+HotKey:" : "-HotKey:", box);
                SetColour(keyLabel, 0, 0, 0);
                // Columns 0 and 1 hold the step label and combo; the plus key takes columns 2-4
                // and the minus key 5-7.
                grid->addWidget(keyLabel, step, 2 + d * 3);
                grid->addWidget(edit, step, 3 + d * 3);
                grid->addWidget(reset, step, 4 + d * 3);
            }
        }
        layout->addWidget(box);
    }
    m_status->setObjectName(QString::number(kStatusId));
    SetColour(m_status, 255, 0, 0);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The buttons are auto-default: Enter presses the focused one, and OK from anywhere else.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Slots from the list show their key, and their value in their step's combo (an empty
    // combo when neither direction of a step came from the list).
    for (int comboIndex = 0; comboIndex < 8; ++comboIndex)
        m_combos[comboIndex]->setEditText(QString());
    for (int slot = 0; slot < StepKeySlots::kSlots; ++slot)
    {
        const StepKeySlots::Slot& held = m_slots.At(slot);
        if (held.row < 0)
            continue;
        m_edits[slot]->setText(QString::fromStdString(held.key));
        // The reverse of the numbering above: slot 13 gives 4 + 5 / 2 = 6. Both directions of a
        // step share this combo, so when both came from the list the minus slot's value is the one
        // shown.
        int comboIndex = (slot >= 8 ? 4 : 0) + (slot % 8) / 2;
        m_combos[comboIndex]->setEditText(QString::fromStdString(m_slots.ValueText(slot)));
    }
}

int CStepKeyDlg::Run()
{
    // The prompt service gets exec as a callback and decides when to run it, so the dialog must
    // outlive this call.
    platform::ModalRequest request;
    request.title = kTitle;
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

QString CStepKeyDlg::Status() const
{
    return m_status->text();
}

void CStepKeyDlg::CaptureKey(int slot, QKeyEvent* event)
{
    std::string name;
    if (CaptureKeyEvent(GetSystem().GetHotKeyMap(), *event, name) != KeyCapture::kNamed)
        return;
    // The slot's own key pressed again is no change: it skips AssignKey and only clears an earlier
    // refusal.
    if (m_edits[slot]->text().compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
    {
        m_status->clear();
        return;
    }
    // A non-null answer is the reason for refusing the key. The edit is changed only after a null
    // one, so it keeps showing the key its slot holds.
    const char* refusal = m_slots.AssignKey(m_list.GetRows(), slot, name);
    if (refusal != nullptr)
    {
        m_status->setText(refusal);
        return;
    }
    m_edits[slot]->setText(QString::fromStdString(name));
    m_status->clear();
}

bool CStepKeyDlg::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    for (int slot = 0; slot < StepKeySlots::kSlots; ++slot)
    {
        if (watched != m_edits[slot])
            continue;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease)
        {
            std::string ignored;
            // The release still goes through the hotkey map, but its name is dropped, and the edit
            // does not get the event.
            NameKeyEvent(GetSystem().GetHotKeyMap(), *key, ignored);
            return true;
        }
        // Navigation keys are captured too; typed characters go nowhere.
        CaptureKey(slot, key);
        // Qt sends ShortcutOverride ahead of the key press, so it is let through, while the press
        // itself is kept from the edit.
        return type != QEvent::ShortcutOverride;
    }
    return QDialog::eventFilter(watched, event);
}

void CStepKeyDlg::OnReset(int slot)
{
    m_edits[slot]->clear();
    // A negative row means there is no list row to blank. The grid runs one ahead of the list's
    // rows, so row 0 is grid row 1.
    int row = m_slots.ResetKey(slot);
    if (row < 0)
        return;
    CGridCtrl* grid = m_list.GetList();
    grid->SetItemText(row + 1, CHotKeyCfgDlg::kKeyCol, "");
    grid->RedrawCell(row + 1, CHotKeyCfgDlg::kKeyCol);
}

void CStepKeyDlg::OnOK()
{
    // A step that is no number would be written as a step of 0 (or of the position).
    for (int comboIndex = 0; comboIndex < 8; ++comboIndex)
    {
        const std::string text = m_combos[comboIndex]->currentText().toStdString();
        const bool price = comboIndex >= 4;
        double step = 0;
        int shares = 0;
        // An empty combo is allowed. The first bad text ends OnOK before any slot is written, so
        // the slots are never half updated.
        if (text.empty() || (price ? ReadStepPrice(text, step) : ReadStepShare(text, shares)))
            continue;
        // Combo 5 is named "Price Step2: ", from 5 % 4 + 1.
        const std::string field = std::string(price ? "Price" : "Share") + " Step" +
                                  std::to_string(comboIndex % 4 + 1) + ": ";
        m_status->setText(QString::fromStdString(
            field + (price ? "a number above 0, as 0.01 or 0.25 (1/4)"
                           : "a whole number from 1 to 2147483647, or Pos")));
        return;
    }
    for (int slot = 0; slot < StepKeySlots::kSlots; ++slot)
    {
        int comboIndex = (slot >= 8 ? 4 : 0) + (slot % 8) / 2;
        // The slot holds the edit's key as it came, byte for byte: the edit only shows it.
        m_slots.SetFromEdits(slot, m_combos[comboIndex]->currentText().toStdString(),
                             m_slots.At(slot).key);
    }
    // Closes only after all slots are filled, as the caller reads them once Run returns.
    accept();
}
