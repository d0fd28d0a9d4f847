/*
 * Edits a copy of the option window's settings: fonts, strip colours, grouping, flags with their
 * filter values, and columns. The constructor places plain controls and placeholders, then
 * OnInitDialog creates the custom controls from the placeholders and loads the values. OK calls
 * TakeValues, which checks the three typed numbers before it stores anything, so a refusal keeps
 * both the dialog and the old settings. The grouping mode shares one flags word with the check
 * boxes, and both directions have to pack it the same way.
 */
#include "COptCfgDlg.h"

#include "CColorSwatch.h"
#include "CColumnChooser.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "OptChainModel.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cstdio>

namespace {

// The position here is the combo index, and that index is stored as the grouping mode, so the
// order must match the mode values.
constexpr const char* kGroupNames[] = {"No Group", "By Expire Date", "By Strike Price"};

struct FlagBox
{
    int id;
    uint32_t flag;
    const char* text;
};

// Used to create, load and save the boxes. A new flag needs only a row here, provided its bit lies
// outside the group mask.
constexpr FlagBox kFlagBoxes[] = {
    {COptCfgDlg::IDC_TRANSLATE, 0x00001, "Translate Exchange"},
    {COptCfgDlg::IDC_VOLUME_FILTER, OptChainFilter::kVolumeFilter, "Volume Filter "},
    {COptCfgDlg::IDC_PRICE_FILTER, OptChainFilter::kPriceFilter, "Price Filter"},
    {COptCfgDlg::IDC_EXPIRY_FILTER, OptChainFilter::kExpiryFilter, "Expire Day Filter"},
    {COptCfgDlg::IDC_SHOW_LV2, 0x10000, "Show Level 2"},
    {COptCfgDlg::IDC_SHOW_TRADE, 0x20000, "Show Trading Window"},
};

// Reserves a rectangle under an id until OnInitDialog creates the real control from it.
QLabel* Placeholder(QWidget* parent, int id, int x, int y, int w, int h)
{
    auto* item = new QLabel(parent);
    item->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(item, id);
    return item;
}

} // namespace

COptCfgDlg::COptCfgDlg(QWidget* parent, const OptionSettings& settings)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Option Configure"));
    setFixedSize(560, 330);

    (new QLabel(QStringLiteral("Lv1 Font"), this))->setGeometry(8, 10, 80, 20);
    Placeholder(this, IDC_LV1_FONT, 90, 8, 150, 24);
    (new QLabel(QStringLiteral("Lv2 Font"), this))->setGeometry(8, 40, 80, 20);
    Placeholder(this, IDC_LV2_FONT, 90, 38, 150, 24);
    (new QLabel(QStringLiteral("Strip1 Color"), this))->setGeometry(8, 70, 80, 20);
    Placeholder(this, IDC_STRIP1, 90, 70, 40, 20);
    (new QLabel(QStringLiteral("Strip2 Color"), this))->setGeometry(140, 70, 80, 20);
    Placeholder(this, IDC_STRIP2, 222, 70, 40, 20);

    (new QLabel(QStringLiteral("Group By"), this))->setGeometry(8, 100, 80, 22);
    m_groupBy = new QComboBox(this);
    m_groupBy->setGeometry(90, 100, 150, 22);
    for (const char* name : kGroupNames)
        m_groupBy->addItem(QString::fromLatin1(name));
    controls::SetDlgCtrlID(m_groupBy, IDC_GROUP_BY);

    int y = 130;
    for (const FlagBox& box : kFlagBoxes)
    {
        auto* check = new QCheckBox(QString::fromLatin1(box.text), this);
        check->setGeometry(8, y, 150, 20);
        controls::SetDlgCtrlID(check, box.id);
        // A filter's value edit sits on the same row as its check box; 0 means the row has no
        // edit.
        const int edit = box.id == IDC_VOLUME_FILTER   ? IDC_VOLUME
                         : box.id == IDC_PRICE_FILTER  ? IDC_PRICE
                         : box.id == IDC_EXPIRY_FILTER ? IDC_MONTHS
                                                       : 0;
        if (edit != 0)
        {
            auto* line = new QLineEdit(this);
            line->setGeometry(160, y, 80, 20);
            controls::SetDlgCtrlID(line, edit);
            // The volume and the months are counts: their edits take digits only.
            if (edit != IDC_PRICE)
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), line));
        }
        y += 26;
    }

    (new QLabel(QStringLiteral("Columns"), this))->setGeometry(260, 8, 120, 18);
    Placeholder(this, IDC_COLUMNS, 260, 28, 292, 250);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(386, 292, 78, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(474, 292, 78, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // A refused value leaves the dialog open for correction.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (TakeValues())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // Comes after the layout because it finds the placeholders, boxes and edits by their ids.
    OnInitDialog();
}

// Escape or the close box makes exec() return 0, not IDCANCEL, so IDOK is the value to test for.
int COptCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Option Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void COptCfgDlg::OnInitDialog()
{
    for (int id : {IDC_LV1_FONT, IDC_LV2_FONT})
    {
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(id, this);
        sample->SetMode(1);
        sample->SetWindowText("ABCDabcd");
        sample->SetFontDesc(id == IDC_LV1_FONT ? m_settings.lv1Font : m_settings.lv2Font);
        // Only the second font has a stored text colour; the first sample keeps its own default.
        if (id == IDC_LV2_FONT)
            sample->SetTextColor(m_settings.lv2Color);
    }
    for (int id : {IDC_STRIP1, IDC_STRIP2})
    {
        auto* swatch = new CColorSwatch;
        swatch->CreateFromDlgItem(id, this);
        swatch->SetColor(id == IDC_STRIP1 ? m_settings.strip1 : m_settings.strip2);
    }
    // The mode sits in the flags from bit 4 upward: group bits of 0x20 give 0x20 >> 4 = 2, the
    // third entry, By Strike Price. A stored mode beyond the last one is shown as no grouping.
    const int mode = static_cast<int>((m_settings.flags & OptChainFilter::kGroupMask) >> 4);
    m_groupBy->setCurrentIndex(mode <= kOptByStrike ? mode : kOptNoGroup);
    for (const FlagBox& box : kFlagBoxes)
        GetCheck(box.id)->setChecked((m_settings.flags & box.flag) != 0);
    char text[40];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(m_settings.volumeMin));
    GetEdit(IDC_VOLUME)->setText(QString::fromLatin1(text));
    // With a '.' whatever the process locale: the text is read back in the C locale.
    GetEdit(IDC_PRICE)->setText(
        QString::fromStdString(core::FormatDouble(m_settings.priceRange, 'g', 6)));
    std::snprintf(text, sizeof text, "%d", m_settings.months);
    GetEdit(IDC_MONTHS)->setText(QString::fromLatin1(text));

    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, this);
    std::vector<std::string> names;
    // Ids start at 1, so the heading at index i belongs to column id i + 1.
    for (int id = 1; id <= OptChainColumns::kLastId; ++id)
        names.emplace_back(OptChainColumns::Heading(id));
    std::vector<int> chosen;
    // The first id that is not positive ends the list, matching the zero fill in TakeValues: {5,
    // 2, 0, 0} loads as columns 5 and 2.
    for (int id : m_settings.columnIds)
    {
        if (id <= 0)
            break;
        chosen.push_back(id);
    }
    m_chooser->SetColumns(names, chosen);
}

QCheckBox* COptCfgDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}

QLineEdit* COptCfgDlg::GetEdit(int id) const
{
    return dynamic_cast<QLineEdit*>(controls::GetDlgItem(this, id));
}

CFontSample* COptCfgDlg::GetFontSample(int id) const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(this, id));
}

CColorSwatch* COptCfgDlg::GetSwatch(int id) const
{
    return dynamic_cast<CColorSwatch*>(controls::GetDlgItem(this, id));
}

bool COptCfgDlg::TakeValues()
{
    // The filter values first: a refused one leaves the settings as they were.
    core::FieldReader read;
    // Wider than the stored field, so that a number past the 32-bit range can be told apart and
    // refused instead of wrapping.
    long long volume = 0;
    double range = 0;
    std::int32_t months = 0;
    // The edit's validator limits the characters but not the size of the number, so the range is
    // checked here. The upper bound is the largest uint32_t, which makes the later cast lossless.
    if (!core::ReadWhole(Text(IDC_VOLUME), 0, 4294967295LL, volume))
        read.Check(false, "Volume Filter: a whole number from 0 to 4294967295");
    read.Number("Price Filter", Text(IDC_PRICE), range);
    read.Whole("Expire Day Filter", Text(IDC_MONTHS), months);
    // Asked once after the three reads, as they all report to the same reader.
    if (!read.Ok())
    {
        platform::MessageBox(read.Refusal());
        return false;
    }
    // From here on nothing may refuse, or the settings would be left half updated.
    m_settings.lv1Font = GetFontSample(IDC_LV1_FONT)->GetFontDesc();
    CFontSample* lv2 = GetFontSample(IDC_LV2_FONT);
    m_settings.lv2Font = lv2->GetFontDesc();
    m_settings.lv2Color = lv2->GetTextColor();
    m_settings.strip1 = GetSwatch(IDC_STRIP1)->GetColor();
    m_settings.strip2 = GetSwatch(IDC_STRIP2)->GetColor();
    // Starts from the stored flags, so bits that belong neither to the grouping nor to a check box
    // are carried over unchanged.
    uint32_t flags = m_settings.flags & ~OptChainFilter::kGroupMask;
    const int mode = m_groupBy->currentIndex();
    // The combo index goes back to bit 4 and up: index 2 adds 2 << 4 = 0x20. With no entry
    // selected the index is -1, which is stored as no grouping instead of being shifted.
    flags |= static_cast<uint32_t>(mode >= 0 && mode <= kOptByStrike ? mode : kOptNoGroup) << 4;
    for (const FlagBox& box : kFlagBoxes)
    {
        // The bit is cleared before it is set again, so an unticked box removes a flag that was
        // stored earlier.
        flags &= ~box.flag;
        if (GetCheck(box.id)->isChecked())
            flags |= box.flag;
    }
    m_settings.flags = flags;
    m_settings.volumeMin = static_cast<uint32_t>(volume);
    m_settings.priceRange = range;
    m_settings.months = months;
    // The zeros mark the end of the list for the next load; without them a shorter selection would
    // be followed by old ids. Ids that do not fit the array are dropped.
    m_settings.columnIds.fill(0);
    const std::vector<int> chosen = m_chooser->GetChosen();
    for (size_t i = 0; i < chosen.size() && i < m_settings.columnIds.size(); ++i)
        m_settings.columnIds[i] = chosen[i];
    return true;
}

// The id has to name a line edit, because GetEdit returns null for anything else and the result is
// used directly.
std::string COptCfgDlg::Text(int id) const
{
    return GetEdit(id)->text().toLatin1().toStdString();
}
