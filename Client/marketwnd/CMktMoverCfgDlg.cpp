/*
 * Edits a copy of the settings through controls described by tables, whose member pointers tie
 * each control id to the field it shows. The constructor places labels, boxes and edits, then
 * OnInitDialog puts samples where the placeholder labels are, loads the values and starts the
 * preview timer. Collect goes the other way: it reads and checks the numeric bounds first and
 * changes the settings only if they are accepted. OK and Save As Default both go through Collect,
 * but only OK ends the dialog.
 */
#include "CMktMoverCfgDlg.h"

#include "CFontSample.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// One numeric filter: its enable box, the flag that box stands for, and a minimum and maximum each
// given as an edit id with the settings field behind it. The same entry serves for building,
// loading and collecting, so a new filter needs only a table row, besides room in the layout.
struct FilterItem
{
    const char* group;
    int check;
    int flag;
    int minId;
    int maxId;
    double MktMoverSettings::*min;
    double MktMoverSettings::*max;
    const char* format;
    // Makes Collect drop the fraction of both bounds.
    bool whole;
};

const FilterItem kFilters[] = {
    {"Price", CMktMoverCfgDlg::IDC_PRICE, MktMoverSettings::kFilterPrice,
     CMktMoverCfgDlg::IDC_PRICE_MIN, CMktMoverCfgDlg::IDC_PRICE_MAX, &MktMoverSettings::priceMin,
     &MktMoverSettings::priceMax, "%4.2f", false},
    {"Volume", CMktMoverCfgDlg::IDC_VOLUME, MktMoverSettings::kFilterVolume,
     CMktMoverCfgDlg::IDC_VOLUME_MIN, CMktMoverCfgDlg::IDC_VOLUME_MAX, &MktMoverSettings::volumeMin,
     &MktMoverSettings::volumeMax, "%14.2f", true},
    {"Change (Absolute Value)", CMktMoverCfgDlg::IDC_CHANGE, MktMoverSettings::kFilterChange,
     CMktMoverCfgDlg::IDC_CHANGE_MIN, CMktMoverCfgDlg::IDC_CHANGE_MAX, &MktMoverSettings::changeMin,
     &MktMoverSettings::changeMax, "%4.2f", false},
    {"%Change (Absolute Value)", CMktMoverCfgDlg::IDC_PERCENT, MktMoverSettings::kFilterPercent,
     CMktMoverCfgDlg::IDC_PERCENT_MIN, CMktMoverCfgDlg::IDC_PERCENT_MAX,
     &MktMoverSettings::percentMin, &MktMoverSettings::percentMax, "%4.2f", false},
};

// The order matters: label i goes with control id IDC_FONT_FIRST + i and with fonts[i] and
// colours[i] in the settings.
constexpr const char* kStyleLabels[MktMoverSettings::kStyles] = {
    "Title Bar:", "Symbol:", "Change/Up:", "Change/Down:", "Last:", "Time:"};

struct ColourItem
{
    int id;
    const char* label;
    std::uint32_t MktMoverSettings::*colour;
};

const ColourItem kColours[] = {
    {CMktMoverCfgDlg::IDC_BK_WINDOW, "Whole Window:", &MktMoverSettings::background},
    {CMktMoverCfgDlg::IDC_BK_YEAR_LOW, "Year Low:", &MktMoverSettings::yearLow},
    {CMktMoverCfgDlg::IDC_BK_YEAR_HIGH, "Year High:", &MktMoverSettings::yearHigh},
};

// The dialog's controls sit in group boxes: look through every level.
QWidget* FindItem(const QWidget* dialog, int id)
{
    // findChildren also returns nested children, and the first match wins, so an id has to be
    // unique in the whole dialog and not just within its group box.
    for (QWidget* child : dialog->findChildren<QWidget*>())
    {
        if (controls::GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}

// At most 20 characters of an edit.
std::string EditText(const QLineEdit* edit)
{
    return edit->text().left(20).toLatin1().toStdString();
}

} // namespace

CMktMoverCfgDlg::CMktMoverCfgDlg(QWidget* parent, const MktMoverSettings& settings)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Market Mover Configuration"));
    setFixedSize(520, 360);
    // Puts down an empty label that marks position, size and id for a sample; OnInitDialog finds
    // it by that id.
    auto place = [](QWidget* group, int id, int x, int y, int w, int h) {
        auto* label = new QLabel(group);
        label->setGeometry(x, y, w, h);
        controls::SetDlgCtrlID(label, id);
    };
    auto* colours = new QGroupBox(QStringLiteral("Backgroud Colors"), this);
    colours->setGeometry(8, 8, 240, 100);
    int y = 22;
    for (const ColourItem& item : kColours)
    {
        (new QLabel(QString::fromLatin1(item.label), colours))->setGeometry(8, y, 90, 20);
        place(colours, item.id, 100, y, 130, 20);
        y += 25;
    }
    auto* items = new QGroupBox(QStringLiteral("Item Color/Font"), this);
    items->setGeometry(8, 114, 240, 200);
    y = 22;
    for (int i = 0; i < MktMoverSettings::kStyles; ++i)
    {
        (new QLabel(QString::fromLatin1(kStyleLabels[i]), items))->setGeometry(8, y, 90, 24);
        place(items, IDC_FONT_FIRST + i, 100, y, 130, 26);
        y += 29;
    }
    auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
    filters->setGeometry(256, 8, 256, 306);
    controls::SetDlgCtrlID(filters, 1732);
    y = 20;
    for (const FilterItem& item : kFilters)
    {
        auto* group = new QGroupBox(QString::fromLatin1(item.group), filters);
        group->setGeometry(8, y, 240, 68);
        auto* check = new QCheckBox(QStringLiteral("Enable"), group);
        check->setGeometry(8, 18, 80, 20);
        controls::SetDlgCtrlID(check, item.check);
        for (int side = 0; side < 2; ++side)
        {
            (new QLabel(side == 0 ? QStringLiteral("Min:") : QStringLiteral("Max:"), group))
                ->setGeometry(96, 18 + side * 24, 32, 20);
            auto* edit = new QLineEdit(group);
            edit->setGeometry(128, 18 + side * 24, 104, 20);
            controls::SetDlgCtrlID(edit, side == 0 ? item.minId : item.maxId);
        }
        // Four boxes 68 high at 20, 92, 164 and 236 end at 304, just inside the group's 306. A
        // fifth would not fit.
        y += 72;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(236, 324, 84, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(328, 324, 84, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    auto* save = new QPushButton(QStringLiteral("Save As Default"), this);
    save->setGeometry(420, 324, 92, 26);
    controls::SetDlgCtrlID(save, IDC_SAVE_DEFAULT);
    connect(ok, &QPushButton::clicked, this, [this] {
        // When Collect refuses a field the dialog stays open with the typed text, so the user can
        // correct it.
        if (Collect())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveAsDefault(); });
    m_preview.setInterval(kPreviewMs);
    connect(&m_preview, &QTimer::timeout, this, [this] { OnPreviewTimer(); });
    // Must stay behind the creation of the controls and the timer interval: it finds the controls
    // by id, uses the results without a null check and starts the timer.
    OnInitDialog();
}

int CMktMoverCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Market Mover Configuration";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CMktMoverCfgDlg::OnInitDialog()
{
    for (const ColourItem& item : kColours)
    {
        auto* sample = new CFontSample;
        // The placeholder sits in a group box, not directly in the dialog, so its own parent is
        // passed as the place to create the sample.
        sample->CreateFromDlgItem(item.id, FindItem(this, item.id)->parentWidget());
        sample->SetMode(2);
        sample->SetBkColor(m_settings.*item.colour);
    }
    for (int i = 0; i < MktMoverSettings::kStyles; ++i)
    {
        const int id = IDC_FONT_FIRST + i;
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(id, FindItem(this, id)->parentWidget());
        sample->SetMode(1);
        sample->SetWindowText("ABC");
        sample->SetFontDesc(m_settings.fonts[static_cast<size_t>(i)]);
        sample->SetTextColor(m_settings.colours[static_cast<size_t>(i)]);
        sample->SetBkColor(m_settings.background);
    }
    // Large enough for any finite double in these formats: up to 309 digits before the point, plus
    // sign, point, two decimals and the terminator, make 314.
    char text[400];
    for (const FilterItem& item : kFilters)
    {
        GetCheck(item.check)->setChecked((m_settings.filter & item.flag) != 0);
        // The format sets a minimum width as well as two decimals: 5 with "%4.2f" gives "5.00",
        // while the volume's "%14.2f" pads shorter numbers with leading blanks.
        std::snprintf(text, sizeof text, item.format, m_settings.*item.min);
        GetEdit(item.minId)->setText(QString::fromLatin1(text));
        std::snprintf(text, sizeof text, item.format, m_settings.*item.max);
        GetEdit(item.maxId)->setText(QString::fromLatin1(text));
    }
    m_preview.start();
}

void CMktMoverCfgDlg::OnPreviewTimer()
{
    // The style samples are shown on the window's background colour, so each tick copies the
    // colour now chosen there to them. Samples that already have it are not set again.
    const COLORREF background = GetSample(IDC_BK_WINDOW)->GetBkColor();
    for (int i = 0; i < MktMoverSettings::kStyles; ++i)
    {
        CFontSample* sample = GetSample(IDC_FONT_FIRST + i);
        if (sample->GetBkColor() != background)
            sample->SetBkColor(background);
    }
}

bool CMktMoverCfgDlg::Collect()
{
    // The bounds first: a refused one leaves the settings as they were.
    core::FieldReader read;
    // Holds what was read until all fields are known to be good. The first index follows kFilters;
    // the second is 0 for the minimum and 1 for the maximum.
    double bounds[std::size(kFilters)][2] = {};
    for (std::size_t f = 0; f < std::size(kFilters); ++f)
    {
        const FilterItem& item = kFilters[f];
        for (int side = 0; side < 2; ++side)
        {
            // Names the field for the reader, for example "Volume Max".
            const std::string field = std::string(item.group) + (side == 0 ? " Min" : " Max");
            const std::string text = EditText(GetEdit(side == 0 ? item.minId : item.maxId));
            double& bound = bounds[f][side];
            // The volume bounds are whole numbers past the 32-bit range (4,200,000,000), shown
            // with two decimals that are dropped when read.
            if (read.Number(field.c_str(), text, bound) && item.whole)
                bound = std::trunc(bound);
        }
    }
    // Tested once, after both bounds of each filter were read, whether or not that filter is
    // ticked. A refusal returns before the timer is stopped, so the preview goes on.
    if (!read.Ok())
    {
        platform::MessageBox(read.Refusal());
        return false;
    }
    m_preview.stop();
    for (const ColourItem& item : kColours)
        m_settings.*item.colour = GetSample(item.id)->GetBkColor();
    for (int i = 0; i < MktMoverSettings::kStyles; ++i)
    {
        const CFontSample* sample = GetSample(IDC_FONT_FIRST + i);
        // Longer font descriptions are cut to kMaxFont characters.
        m_settings.fonts[static_cast<size_t>(i)] =
            sample->GetFontDesc().substr(0, MktMoverSettings::kMaxFont);
        m_settings.colours[static_cast<size_t>(i)] = sample->GetTextColor();
    }
    // Built up from zero so that an unticked box clears its flag. The bounds are stored for
    // unticked filters too, so a range is kept while its filter is off.
    int filter = 0;
    for (std::size_t f = 0; f < std::size(kFilters); ++f)
    {
        const FilterItem& item = kFilters[f];
        if (GetCheck(item.check)->isChecked())
            filter |= item.flag;
        m_settings.*item.min = bounds[f][0];
        m_settings.*item.max = bounds[f][1];
    }
    m_settings.filter = filter;
    return true;
}

void CMktMoverCfgDlg::OnSaveAsDefault()
{
    // After a refused field nothing is saved and the timer is still running. After success the
    // dialog's own copy already holds the collected values, since SaveAsDefault is called on it.
    if (!Collect())
        return;
    m_settings.SaveAsDefault();
    // The dialog stays open: so does its preview.
    m_preview.start();
}

CFontSample* CMktMoverCfgDlg::GetSample(int id) const
{
    // Gives null when the widget under the id is not a CFontSample, so it works only once
    // OnInitDialog has put the samples in place of the labels.
    return dynamic_cast<CFontSample*>(FindItem(this, id));
}

QCheckBox* CMktMoverCfgDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(FindItem(this, id));
}

QLineEdit* CMktMoverCfgDlg::GetEdit(int id) const
{
    return dynamic_cast<QLineEdit*>(FindItem(this, id));
}
