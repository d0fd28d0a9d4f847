/*
 * Builds a modal dialog that edits its own copy of the settings it is given. Two constant tables
 * drive the constructor, which makes one control per entry under an id computed from that entry;
 * the lookup methods compute the same id to find the control again. The OK handler calls
 * TakeValues to move the controls' values into the copy before it ends the dialog, while Cancel
 * ends it with the copy untouched. A caller uses Run first and reads GetSettings when the result
 * is IDOK.
 */
#include "CEcnTmSellDlg.h"

#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

struct ColourItem
{
    EcnTmSellSettings::Colour colour;
    const char* text;
};

constexpr ColourItem kColours[] = {
    {EcnTmSellSettings::kBackground, "Back Ground"},
    {EcnTmSellSettings::kExeAtBid, "Exe at BID"},
    {EcnTmSellSettings::kExeAtAsk, "Exe at ASK"},
    {EcnTmSellSettings::kIsld, "ISLD"},
    {EcnTmSellSettings::kInca, "INCA"},
    {EcnTmSellSettings::kBrut, "BRUT"},
    {EcnTmSellSettings::kArca, "ARCA"},
};

struct StyleItem
{
    int flag;
    // Used only to form the control id, so it has to differ between entries: "Share / 100" has bit
    // 2 and its box gets 1280 + 2 = 1282.
    int bit;
    const char* text;
};

constexpr StyleItem kStyles[] = {
    {EcnTmSellSettings::kHorzLines, 0, "Hoz Grid Line"},
    {EcnTmSellSettings::kVertLines, 1, "Ver Grid Line"},
    {EcnTmSellSettings::kShare100, 2, "Share / 100"},
};

} // namespace

CEcnTmSellDlg::CEcnTmSellDlg(QWidget* parent, const EcnTmSellSettings& settings)
    : QDialog(parent), m_settings(settings),
      m_colourGroup(new QGroupBox(QStringLiteral("color"), this))
{
    setWindowTitle(QStringLiteral("ECN Time & Sale Config"));
    setFixedSize(300, 300);
    (new QLabel(QStringLiteral("Font"), this))->setGeometry(8, 12, 40, 20);
    auto* font = new CFontSample;
    font->setParent(this);
    font->setGeometry(52, 8, 240, 28);
    controls::SetDlgCtrlID(font, IDC_FONT);
    font->SetMode(1);
    font->SetWindowText("ISLD 100 200 09:32:02");
    font->SetFontDesc(m_settings.font);
    font->SetTextColor(m_settings.colours[EcnTmSellSettings::kExeAtBid]);
    font->SetBkColor(m_settings.colours[EcnTmSellSettings::kBackground]);

    m_colourGroup->setGeometry(8, 44, 284, 170);
    int y = 20;
    for (const ColourItem& item : kColours)
    {
        auto* sample = new CFontSample;
        sample->setParent(m_colourGroup);
        sample->setGeometry(10, y, 264, 18);
        controls::SetDlgCtrlID(sample, IDC_COLOUR_FIRST + item.colour);
        sample->SetMode(2);
        sample->SetWindowText(item.text);
        sample->SetBkColor(m_settings.colours[static_cast<size_t>(item.colour)]);
        // Seven rows 21 apart start at 20 and reach 146; the last one ends at 164, inside the
        // group box's height of 170. Another colour needs a taller group.
        y += 21;
    }
    y = 220;
    for (const StyleItem& item : kStyles)
    {
        auto* check = new QCheckBox(QString::fromLatin1(item.text), this);
        check->setGeometry(12, y, 180, 18);
        check->setChecked((m_settings.flags & item.flag) != 0);
        controls::SetDlgCtrlID(check, IDC_STYLE_FIRST + item.bit);
        y += 20;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(200, 224, 90, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(200, 258, 90, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(ok, &QPushButton::clicked, this, [this] {
        TakeValues();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CEcnTmSellDlg::Run()
{
    platform::ModalRequest request;
    request.title = "ECN Time & Sale Config";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

CFontSample* CEcnTmSellDlg::GetSample(int id) const
{
    // The font sample is a child of the dialog and the colour samples are children of the group
    // box, so the id decides which parent is searched. A widget of another type under that id
    // gives null.
    const QWidget* parent = id == IDC_FONT ? static_cast<const QWidget*>(this) : m_colourGroup;
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(parent, id));
}

QCheckBox* CEcnTmSellDlg::GetStyleCheck(int flag) const
{
    for (const StyleItem& item : kStyles)
    {
        if (item.flag == flag)
            return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, IDC_STYLE_FIRST + item.bit));
    }
    return nullptr;
}

void CEcnTmSellDlg::TakeValues()
{
    // Starting from zero lets an unticked box clear its flag. It also means that only flags listed
    // in kStyles can be set afterwards.
    m_settings.flags = 0;
    for (const StyleItem& item : kStyles)
    {
        // The lookups here are used without a null check; they rely on the constructor having made
        // a control for each entry of the same tables.
        if (GetStyleCheck(item.flag)->isChecked())
            m_settings.flags |= item.flag;
    }
    m_settings.font = GetSample(IDC_FONT)->GetFontDesc();
    for (const ColourItem& item : kColours)
        m_settings.colours[static_cast<size_t>(item.colour)] =
            GetSample(IDC_COLOUR_FIRST + item.colour)->GetBkColor();
}
