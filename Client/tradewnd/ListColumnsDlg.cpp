/*
 * Lays out a configure dialog from tables of samples and checks and moves the choices between a
 * Values copy and the controls. Build fills the controls from m_values and keeps the tables, Run
 * shows the dialog through the prompt service, and OnOK walks the same tables to read the controls
 * back by their ids. Build therefore has to come before Run and OnOK. An accepted choice lands in
 * m_values, where the caller fetches it with GetValues.
 */
#include "ListColumnsDlg.h"

#include "CColumnChooser.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

ListColumnsDlg::ListColumnsDlg(QWidget* parent, const char* title, Values initial)
    : QDialog(parent), m_title(title), m_values(std::move(initial))
{
    setWindowTitle(QString::fromLatin1(title));
}

void ListColumnsDlg::Build(const std::vector<Sample>& samples, int fontColour,
                           const std::vector<Check>& checks, int chooserId,
                           const std::vector<std::string>& names,
                           const std::vector<std::string>& descriptions, const char* okText,
                           const char* cancelText, int top)
{
    m_samples = samples;
    m_checks = checks;
    m_fontColour = fontColour;
    const int rows = static_cast<int>(samples.size() + checks.size());
    // Each sample or check takes 26 pixels, and top + 300 is the least that holds the 290-high
    // chooser. With top 10, 9 rows need 292 and get 310, while 12 rows get 370.
    const int height = std::max(top + 300, top + 8 + rows * 26 + 40);
    setFixedSize(600, height);

    // The label lends its rect and id to CreateFromDlgItem, so it is placed and numbered first.
    auto* placeholder = new QLabel(this);
    placeholder->setGeometry(8, top, 330, 290);
    controls::SetDlgCtrlID(placeholder, chooserId);
    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(chooserId, this);
    m_chooser->SetColumns(names, m_values.columns);
    m_chooser->SetDescriptions(descriptions);

    int y = top;
    for (const Sample& item : samples)
    {
        auto* label = new QLabel(QString::fromLatin1(item.text), this);
        label->setGeometry(346, y, 244, 22);
        controls::SetDlgCtrlID(label, item.id);
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(item.id, this);
        sample->SetWindowText(item.text);
        // A negative colour marks the font sample, whose text colour is the fontColour entry; the
        // others show their own entry as background. The colours passed in must reach up to each
        // index used.
        if (item.colour < 0)
        {
            sample->SetMode(1);
            sample->SetFontDesc(m_values.font);
            sample->SetTextColor(static_cast<COLORREF>(m_values.colours[fontColour]));
        }
        else
        {
            sample->SetMode(2);
            sample->SetBkColor(static_cast<COLORREF>(m_values.colours[item.colour]));
        }
        y += 26;
    }
    for (const Check& item : checks)
    {
        auto* check = new QCheckBox(QString::fromLatin1(item.text), this);
        check->setGeometry(346, y, 244, 22);
        check->setChecked((m_values.flags & item.bit) != 0);
        controls::SetDlgCtrlID(check, item.id);
        y += 26;
    }

    auto* ok = new QPushButton(QString::fromLatin1(okText), this);
    ok->setGeometry(410, height - 34, 84, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QString::fromLatin1(cancelText), this);
    cancel->setGeometry(502, height - 34, 84, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // The dialog closes with IDOK only after OnOK took the values; Cancel bypasses OnOK, so
    // m_values keeps what it had.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (OnOK())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int ListColumnsDlg::Run()
{
    platform::ModalRequest request;
    request.title = m_title;
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

bool ListColumnsDlg::OnOK()
{
    // Collected in a copy, so that a refusal by Accept leaves m_values untouched.
    Values chosen = m_values;
    chosen.columns = m_chooser->GetChosen();
    for (const Sample& item : m_samples)
    {
        CFontSample* sample = GetSample(item.id);
        if (item.colour < 0)
        {
            chosen.font = sample->GetFontDesc();
            chosen.colours[m_fontColour] = static_cast<int>(sample->GetTextColor());
        }
        else
        {
            chosen.colours[item.colour] = static_cast<int>(sample->GetBkColor());
        }
    }
    for (const Check& item : m_checks)
    {
        // Only the bits of listed checks change: flags 6 with the box for bit 2 unchecked become
        // 4, and bit 4 survives.
        if (GetCheck(item.id)->isChecked())
            chosen.flags |= item.bit;
        else
            chosen.flags &= ~item.bit;
    }
    if (!Accept(chosen))
        return false;
    m_values = chosen;
    return true;
}

CFontSample* ListColumnsDlg::GetSample(int id) const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(this, id));
}

QCheckBox* ListColumnsDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}
