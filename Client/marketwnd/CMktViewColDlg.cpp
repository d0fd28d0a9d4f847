/*
 * Builds the configuration dialog over copies of the settings and the title, so the caller's own
 * objects stay untouched until it fetches the results. The constructor lays out labels that carry
 * control ids, then OnInitDialog puts the column chooser and the samples in their places and loads
 * the values. Two tables, kSamples and kChecks, drive layout, loading and saving alike, which
 * keeps the three in step. Commit runs OnOK, which moves the controls' values back into the
 * copies, and the dialog closes with IDOK only if that succeeds.
 */
#include "CMktViewColDlg.h"

#include "CColumnChooser.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "frmMktViewer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

struct SampleItem
{
    int id;
    const char* text;
    int mode; // 1 font, 2 colour
};

constexpr SampleItem kSamples[] = {
    {CMktViewColDlg::IDC_FONT, "ABCD 1234", 1},
    {CMktViewColDlg::IDC_SYMBOL_COLOUR, "Secsym Color", 2},
    {CMktViewColDlg::IDC_UP_COLOUR, "UpTicket Color", 2},
    {CMktViewColDlg::IDC_DOWN_COLOUR, "Down Ticket Color", 2},
    {CMktViewColDlg::IDC_BACK_COLOUR, "BackGround Color", 2},
    {CMktViewColDlg::IDC_STRIP1_COLOUR, "Strip 1 Color", 2},
    {CMktViewColDlg::IDC_STRIP2_COLOUR, "Strip 2 Color", 2},
};

struct CheckItem
{
    int id;
    const char* text;
    // The bit in the colours' options that this box shows and sets.
    int option;
};

constexpr CheckItem kChecks[] = {
    {CMktViewColDlg::IDC_HORZ_LINES, "Horz Grid line", MktViewColours::kHorzLines},
    {CMktViewColDlg::IDC_VERT_LINES, "Vert Grid line", MktViewColours::kVertLines},
    {CMktViewColDlg::IDC_FLASH, "Flash update", MktViewColours::kFlashUpdate},
    {CMktViewColDlg::IDC_SWITCH_BY_SELECT, "Switch symbol by select",
     MktViewColours::kSwitchBySelect},
    {CMktViewColDlg::IDC_FAST_COMPUTER, "Fast Computer", MktViewColours::kFastComputer},
    {CMktViewColDlg::IDC_CLICK_TO_MONTAGE, "Left click link to montage",
     MktViewColours::kClickToMontage},
};

// Gives a pointer into the settings passed in, so one mapping serves both loading and saving. The
// font row has no entry and yields null. Callers dereference the result unchecked, so a row of
// mode 2 added to kSamples needs a case here as well.
uint32_t* ColourOf(MktViewColours& colours, int id)
{
    switch (id)
    {
    case CMktViewColDlg::IDC_SYMBOL_COLOUR:
        return &colours.symbol;
    case CMktViewColDlg::IDC_UP_COLOUR:
        return &colours.up;
    case CMktViewColDlg::IDC_DOWN_COLOUR:
        return &colours.down;
    case CMktViewColDlg::IDC_BACK_COLOUR:
        return &colours.background;
    case CMktViewColDlg::IDC_STRIP1_COLOUR:
        return &colours.strip1;
    case CMktViewColDlg::IDC_STRIP2_COLOUR:
        return &colours.strip2;
    default:
        return nullptr;
    }
}

} // namespace

CMktViewColDlg::CMktViewColDlg(QWidget* parent, const MktViewSettings& settings, std::string title)
    : QDialog(parent), m_settings(settings), m_title(std::move(title)),
      m_columnsGroup(new QGroupBox(QStringLiteral("Columns"), this)),
      m_fontsGroup(new QGroupBox(QStringLiteral("Font && Color Set"), this))
{
    setWindowTitle(QStringLiteral("Market Viewer Configure"));
    setFixedSize(560, 350);
    m_columnsGroup->setGeometry(8, 8, 330, 290);
    // Only reserves the rectangle and the id; OnInitDialog creates the chooser from it.
    auto* placeholder = new QLabel(m_columnsGroup);
    placeholder->setGeometry(8, 20, 314, 262);
    controls::SetDlgCtrlID(placeholder, IDC_COLUMNS);

    m_fontsGroup->setGeometry(346, 8, 206, 180);
    int y = 22;
    // The font row is taller and advances y by 32, the colour rows by 21: the rows start at 22,
    // 54, 75, 96, 117, 138 and 159, and the last ends at 177, inside the group's height of 180.
    for (const SampleItem& item : kSamples)
    {
        auto* label = new QLabel(QString::fromLatin1(item.text), m_fontsGroup);
        label->setGeometry(8, y, 190, item.mode == 1 ? 28 : 18);
        controls::SetDlgCtrlID(label, item.id);
        y += item.mode == 1 ? 32 : 21;
    }
    // The six boxes run from 194 to 289 in steps of 19 and end at 307, just above the title and
    // button row at 312. A seventh would overlap the buttons.
    y = 194;
    for (const CheckItem& item : kChecks)
    {
        auto* check = new QCheckBox(QString::fromLatin1(item.text), this);
        check->setGeometry(350, y, 200, 18);
        controls::SetDlgCtrlID(check, item.id);
        y += 19;
    }
    auto* titleLabel = new QLabel(QStringLiteral("Window Title"), this);
    titleLabel->setGeometry(8, 312, 80, 22);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setGeometry(92, 312, 246, 22);
    m_titleEdit->setMaxLength(MktViewSettings::kMaxTitle);
    controls::SetDlgCtrlID(m_titleEdit, IDC_TITLE);

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setGeometry(370, 312, 84, 26);
    commit->setDefault(true);
    controls::SetDlgCtrlID(commit, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(462, 312, 84, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // A refused commit leaves the dialog open with the user's choices intact.
    connect(commit, &QPushButton::clicked, this, [this] {
        if (OnOK())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // Has to come last: it looks up the placeholders and check boxes by id and fills m_titleEdit,
    // so these must exist already.
    OnInitDialog();
}

// exec() returns the code given to done(). Escape or the close box goes through QDialog::reject
// and gives 0 instead of IDCANCEL, so test for IDOK to learn whether the user committed.
int CMktViewColDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Market Viewer Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CMktViewColDlg::OnInitDialog()
{
    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, m_columnsGroup);
    std::vector<std::string> names;
    // Column ids start at 1, so the name at index i belongs to id i + 1.
    for (int id = 1; id <= MktViewColumns::kKinds; ++id)
        names.emplace_back(MktViewColumns::Title(id));
    std::vector<int> chosen(m_settings.columns.begin(), m_settings.columns.end());
    m_chooser->SetColumns(names, chosen);

    for (const SampleItem& item : kSamples)
    {
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(item.id, m_fontsGroup);
        sample->SetMode(item.mode);
        // The font sample previews the text colour on the cell background, while a colour sample
        // shows its colour as its own background.
        if (item.mode == 1)
        {
            sample->SetFontDesc(m_settings.font);
            sample->SetTextColor(m_settings.colours.text);
            sample->SetBkColor(m_settings.colours.background);
        }
        else
        {
            sample->SetBkColor(*ColourOf(m_settings.colours, item.id));
        }
    }
    for (const CheckItem& item : kChecks)
        GetCheck(item.id)->setChecked((m_settings.colours.options & item.option) != 0);
    m_titleEdit->setText(QString::fromLatin1(m_title.c_str()));
}

// Null when the id names no font sample. Samples are looked up in the group that holds them, check
// boxes in the dialog itself.
CFontSample* CMktViewColDlg::GetSample(int id) const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(m_fontsGroup, id));
}

QCheckBox* CMktViewColDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}

// The Symbol test comes before the first assignment, so a refusal leaves both the settings and the
// title as they were.
bool CMktViewColDlg::OnOK()
{
    const std::vector<int> chosen = m_chooser->GetChosen();
    if (std::find(chosen.begin(), chosen.end(), kColSymbol) == chosen.end())
    {
        platform::MessageBox(frmMktViewer::kNoSymbolColumn);
        return false;
    }
    // Clearing first keeps old ids from surviving behind a shorter list: {3, 1} saved over {1, 2,
    // 3} becomes {3, 1, 0}. Ids beyond the array's size are dropped.
    m_settings.columns.fill(0);
    for (size_t i = 0; i < chosen.size() && i < m_settings.columns.size(); ++i)
        m_settings.columns[i] = chosen[i];
    // Option bits without a check box keep their value.
    for (const CheckItem& item : kChecks)
    {
        if (GetCheck(item.id)->isChecked())
            m_settings.colours.options |= item.option;
        else
            m_settings.colours.options &= ~item.option;
    }
    for (const SampleItem& item : kSamples)
    {
        CFontSample* sample = GetSample(item.id);
        // The font sample's background is not read back, because the background colour has its own
        // row in the table.
        if (item.mode == 1)
        {
            m_settings.font = sample->GetFontDesc();
            m_settings.colours.text = sample->GetTextColor();
        }
        else
        {
            *ColourOf(m_settings.colours, item.id) = sample->GetBkColor();
        }
    }
    // Latin-1 has one byte per character, so the cut counts characters just as the edit's length
    // limit does.
    m_title = m_titleEdit->text().toLatin1().toStdString().substr(0, MktViewSettings::kMaxTitle);
    return true;
}
