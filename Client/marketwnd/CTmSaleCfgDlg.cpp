/*
 * Builds a fixed-size settings dialog over its own copy of a TmSaleSettings and carries values
 * between that copy and the controls. The constructor lays out the controls and gives them ids;
 * OnInitDialog then creates the column chooser, font sample and swatches at their placeholders and
 * loads the values. Lookups after that go by id through FindItem, whatever group a control sits
 * in. TakeValues is the way back for both OK and "Save as Default". A colour picked in the legend
 * skips that step and goes straight into the copy.
 */
#include "CTmSaleCfgDlg.h"

#include "CColorSwatch.h"
#include "CColumnChooser.h"
#include "CDC.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <iterator>
#include <limits>

namespace {

// One option box. The flag must be a single bit, because the box's id is built from its bit
// number.
struct FlagItem
{
    int flag;
    const char* text;
    bool performance; // in the "Performance" group
};

// Drives creating, loading and reading the boxes, so a flag added here is handled in all three.
// The layout is tight: five plain boxes end at y 144, just above the Performance group at 150, and
// that group has height for two boxes.
constexpr FlagItem kGridFlags[] = {
    {TmSaleSettings::kHorzLines, "Hoz Grid Line", false},
    {TmSaleSettings::kVertLines, "Ver Grid Line", false},
    {TmSaleSettings::kShare100, "Share / 100", false},
    {TmSaleSettings::kAbbreviation, "Abbreviation", false},
    {TmSaleSettings::kNyseTape, "NYSE Tape", false},
    {TmSaleSettings::kLessFlicker, "Less Flicker", true},
    {TmSaleSettings::kFastPaint, "Fast Paint", true},
};

// The position in this list is both the exchange's bit in exchangeMask and its offset from
// IDC_EXCHANGE_FIRST. Reordering the names would change what an existing mask means.
constexpr const char* kExchanges[] = {"AMEX", "NYSE", "NASD", "INET", "ATTN",
                                      "PACI", "PHEX", "BOST", "CBOE"};
// The bits the dialog has boxes for: nine names give (1 << 9) - 1 = 0x1FF.
constexpr unsigned kExchangeBits = (1u << std::size(kExchanges)) - 1;

// Indexed by colour index, so the order must follow that of the settings' colours.
constexpr const char* kLegend[kTsColours] = {"Background", "Above Ask", "At Ask",     "Inside",
                                             "At Bid",     "Below Bid", "Tape Quotes"};
// The position in the list is the value kept in filterSign: 0 is "<" and 3 is ">=".
constexpr const char* kSigns[] = {"<", "<=", ">", ">="};

// Counts the shifts needed to bring the highest set bit down to bit 0: 1 gives 0, 8 gives 3. Zero
// also gives 0, the same as bit 0.
int BitNumber(unsigned bit)
{
    int n = 0;
    while (bit > 1)
    {
        bit >>= 1;
        ++n;
    }
    return n;
}

// A dialog item at any depth of the dialog's groups.
QWidget* FindItem(const QWidget* dialog, int id)
{
    // findChildren descends into the groups, and the first match wins, so an id has to be unique
    // in the whole dialog and not just in its group.
    for (QWidget* child : dialog->findChildren<QWidget*>())
    {
        if (controls::GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}

} // namespace

CTmSaleCfgDlg::Legend::Legend(CTmSaleCfgDlg* dialog) : QWidget(dialog), m_dialog(dialog) {}

CRect CTmSaleCfgDlg::Legend::StripRect(int strip) const
{
    // Integer division leaves a remainder below the last strip: a height of 202 gives strips of
    // 28, which cover 196 pixels and leave 6 over.
    const int height = this->height() / kTsColours;
    return CRect(0, strip * height, width(), (strip + 1) * height);
}

int CTmSaleCfgDlg::Legend::StripAt(int y) const
{
    const int height = this->height() / kTsColours;
    // Uses the same rounded height as StripRect, so a click matches what is drawn: at height 202,
    // y 195 is strip 6 and y 196 is outside. The height test comes first and keeps the division
    // below from dividing by zero.
    if (height <= 0 || y < 0 || y >= height * kTsColours)
        return -1;
    return y / height;
}

void CTmSaleCfgDlg::Legend::OnClick(int y)
{
    const int strip = StripAt(y);
    if (strip < 0)
        return;
    uint32_t& colour = m_dialog->m_settings.colours[static_cast<size_t>(strip)];
    // The picker works on a separate value, so the stored colour changes only when PickColor
    // returns true.
    COLORREF chosen = colour;
    if (controls::PickColor(this, colour, chosen))
    {
        colour = chosen;
        // The whole legend is repainted, as the background colour lies behind all the strips.
        update();
    }
}

void CTmSaleCfgDlg::Legend::Paint(CDC& dc) const
{
    const TmSaleSettings& s = m_dialog->m_settings;
    dc.FillRect(CRect(0, 0, width(), height()), s.colours[kTsBackground]);
    dc.SetBkMode(TRANSPARENT);
    for (int strip = 0; strip < kTsColours; ++strip)
    {
        CRect rect = StripRect(strip);
        // The background's own label would vanish if drawn in its own colour, because that colour
        // fills the legend; it gets a fixed grey instead.
        dc.SetTextColor(strip == kTsBackground ? RGB(128, 128, 128)
                                               : s.colours[static_cast<size_t>(strip)]);
        dc.DrawText(kLegend[strip], &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CTmSaleCfgDlg::Legend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void CTmSaleCfgDlg::Legend::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnClick(event->position().toPoint().y());
}

// The controls are children of the dialog or of its groups, so Qt deletes them with the dialog.
// OnInitDialog has to come last, since it finds the controls by the ids set here.
CTmSaleCfgDlg::CTmSaleCfgDlg(QWidget* parent, const TmSaleSettings& settings)
    : QDialog(parent), m_settings(settings),
      m_columnsGroup(new QGroupBox(QStringLiteral("Columns"), this))
{
    setWindowTitle(QStringLiteral("Time & Sale Config"));
    setFixedSize(600, 420);

    auto* sample = new QLabel(this);
    sample->setGeometry(8, 8, 230, 30);
    controls::SetDlgCtrlID(sample, IDC_FONT);
    int y = 46;
    auto* performance = new QGroupBox(QStringLiteral("Performance"), this);
    performance->setGeometry(8, 150, 230, 64);
    int performanceY = 20;
    for (const FlagItem& item : kGridFlags)
    {
        // The cast gives both branches one pointer type; a group box and this dialog have no
        // common type the conditional could choose by itself.
        auto* check = new QCheckBox(QString::fromLatin1(item.text),
                                    item.performance ? static_cast<QWidget*>(performance) : this);
        if (item.performance)
        {
            check->setGeometry(8, performanceY, 200, 18);
            performanceY += 20;
        }
        else
        {
            check->setGeometry(8, y, 200, 18);
            y += 20;
        }
        // For example, a flag of 0x8 has bit number 3 and gets id 1303, the id GetGridCheck works
        // out again from the flag.
        controls::SetDlgCtrlID(check, IDC_GRID_FIRST + BitNumber(static_cast<unsigned>(item.flag)));
    }

    auto* exchanges = new QGroupBox(QStringLiteral("Filter"), this);
    exchanges->setGeometry(246, 8, 150, 206);
    for (size_t i = 0; i < std::size(kExchanges); ++i)
    {
        auto* check = new QCheckBox(QString::fromLatin1(kExchanges[i]), exchanges);
        check->setGeometry(10, 20 + static_cast<int>(i) * 20, 120, 18);
        controls::SetDlgCtrlID(check, IDC_EXCHANGE_FIRST + static_cast<int>(i));
    }

    m_legend = new Legend(this);
    m_legend->setGeometry(404, 12, 188, 202);
    controls::SetDlgCtrlID(m_legend, IDC_LEGEND);

    m_columnsGroup->setGeometry(8, 222, 300, 190);
    // This label marks the place and id that OnInitDialog hands to CreateFromDlgItem; the font
    // label and the two swatch labels serve the same way.
    auto* placeholder = new QLabel(m_columnsGroup);
    placeholder->setGeometry(8, 20, 284, 162);
    controls::SetDlgCtrlID(placeholder, IDC_COLUMNS);

    auto* sizeFilter = new QGroupBox(QStringLiteral("Filter"), this);
    sizeFilter->setGeometry(316, 222, 276, 70);
    auto* useFilter = new QCheckBox(QStringLiteral("Show only sales with a Qty"), sizeFilter);
    useFilter->setGeometry(8, 18, 260, 18);
    controls::SetDlgCtrlID(useFilter, IDC_USE_FILTER);
    m_sign = new QComboBox(sizeFilter);
    m_sign->setGeometry(8, 40, 56, 22);
    for (const char* sign : kSigns)
        m_sign->addItem(QString::fromLatin1(sign));
    controls::SetDlgCtrlID(m_sign, IDC_FILTER_SIGN);
    m_shares = new QLineEdit(sizeFilter);
    m_shares->setGeometry(72, 40, 100, 22);
    controls::SetDlgCtrlID(m_shares, IDC_FILTER_SHARES);
    (new QLabel(QStringLiteral("shares."), sizeFilter))->setGeometry(180, 40, 80, 22);

    m_monitorGroup = new QGroupBox(QStringLiteral("Monitor Group"), this);
    m_monitorGroup->setGeometry(316, 296, 276, 84);
    (new QLabel(QStringLiteral("MMID(s)"), m_monitorGroup))->setGeometry(8, 18, 60, 22);
    m_monitor = new QLineEdit(m_monitorGroup);
    m_monitor->setGeometry(70, 18, 198, 22);
    m_monitor->setMaxLength(static_cast<int>(TmSaleSettings::kMaxMonitor));
    controls::SetDlgCtrlID(m_monitor, IDC_MONITOR);
    (new QLabel(QStringLiteral("Text Color"), m_monitorGroup))->setGeometry(8, 44, 60, 16);
    auto* textSwatch = new QLabel(m_monitorGroup);
    textSwatch->setGeometry(70, 44, 30, 16);
    controls::SetDlgCtrlID(textSwatch, IDC_MONITOR_TEXT);
    (new QLabel(QStringLiteral("Back Ground"), m_monitorGroup))->setGeometry(108, 44, 70, 16);
    auto* backSwatch = new QLabel(m_monitorGroup);
    backSwatch->setGeometry(180, 44, 30, 16);
    controls::SetDlgCtrlID(backSwatch, IDC_MONITOR_BACK);
    auto* wholeRow = new QCheckBox(QStringLiteral("Highlight whole row"), m_monitorGroup);
    wholeRow->setGeometry(8, 62, 200, 18);
    controls::SetDlgCtrlID(wholeRow, IDC_MONITOR_ROW);

    auto* saveDefault = new QPushButton(QStringLiteral("Save as Default"), this);
    saveDefault->setGeometry(316, 386, 104, 26);
    controls::SetDlgCtrlID(saveDefault, IDC_SAVE_DEFAULT);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(428, 386, 78, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(514, 386, 78, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(saveDefault, &QPushButton::clicked, this, [this] { OnSaveAsDefault(); });
    // A refused Qty keeps the dialog open, so the user can correct it without losing the other
    // entries.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (TakeValues())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    OnInitDialog();
}

// The modal loop is started through the prompt service, not directly. The request holds pointers
// to this dialog, so the dialog must outlive the RunModal call.
int CTmSaleCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Time & Sale Config";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// Called once, by the constructor. It creates controls with new, so another call would add a
// second set.
void CTmSaleCfgDlg::OnInitDialog()
{
    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, m_columnsGroup);
    std::vector<std::string> names;
    // Column ids start at 1, so the name at index 0 belongs to id 1.
    for (int id = 1; id <= kTsColumnKinds; ++id)
        names.emplace_back(TmSaleColumnName(id));
    m_chooser->SetColumns(names,
                          std::vector<int>(m_settings.columns.begin(), m_settings.columns.end()));

    m_font = new CFontSample;
    m_font->CreateFromDlgItem(IDC_FONT, this);
    m_font->SetMode(1);
    m_font->SetWindowText("23.44  12 9:30:04  abcd");
    m_font->SetFontDesc(m_settings.font);
    m_font->SetTextColor(m_settings.colours[kTsAtAsk]);
    m_font->SetBkColor(m_settings.colours[kTsBackground]);

    for (const FlagItem& item : kGridFlags)
        GetGridCheck(item.flag)->setChecked((m_settings.grid & item.flag) != 0);
    for (size_t i = 0; i < std::size(kExchanges); ++i)
        GetExchangeCheck(1u << i)->setChecked((m_settings.exchangeMask & (1u << i)) != 0);

    GetCheck(IDC_USE_FILTER)->setChecked(m_settings.sizeFilterOn);
    m_shares->setText(QString::number(m_settings.filterShares));
    // A stored sign outside 0 to 3 selects no entry (-1). If the user leaves it so, TakeValues
    // reads -1 back.
    m_sign->setCurrentIndex(
        m_settings.filterSign >= 0 && m_settings.filterSign < 4 ? m_settings.filterSign : -1);

    m_monitor->setText(QString::fromLatin1(m_settings.monitor.c_str()));
    for (int id : {IDC_MONITOR_TEXT, IDC_MONITOR_BACK})
    {
        auto* swatch = new CColorSwatch;
        swatch->CreateFromDlgItem(id, m_monitorGroup);
        swatch->SetColor(id == IDC_MONITOR_TEXT ? m_settings.monitorText : m_settings.monitorBack);
    }
    GetCheck(IDC_MONITOR_ROW)->setChecked(m_settings.monitorWholeRow);
}

// Null when the id is missing or is not a check box. The callers here use the result without a
// test, so each id they pass must have a box made by the constructor.
QCheckBox* CTmSaleCfgDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(FindItem(this, id));
}

QCheckBox* CTmSaleCfgDlg::GetGridCheck(int flag) const
{
    return GetCheck(IDC_GRID_FIRST + BitNumber(static_cast<unsigned>(flag)));
}

QCheckBox* CTmSaleCfgDlg::GetExchangeCheck(unsigned bit) const
{
    return GetCheck(IDC_EXCHANGE_FIRST + BitNumber(bit));
}

CColorSwatch* CTmSaleCfgDlg::GetSwatch(int id) const
{
    return dynamic_cast<CColorSwatch*>(FindItem(this, id));
}

bool CTmSaleCfgDlg::TakeValues()
{
    std::int32_t shares = 0;
    core::FieldReader read;
    // The Qty is the one entry that can be refused, so it is read before the first assignment; a
    // later check would leave the copy half updated.
    if (!read.Whole("Qty", m_shares->text().toLatin1().toStdString(), shares,
                    std::numeric_limits<std::int32_t>::min()))
    {
        platform::MessageBox(read.Refusal());
        return false;
    }
    m_settings.font = m_font->GetFontDesc();
    // The flags are rebuilt from zero, so a grid bit with no entry in kGridFlags does not survive.
    // The exchange mask below is treated differently.
    m_settings.grid = 0;
    for (const FlagItem& item : kGridFlags)
    {
        if (GetGridCheck(item.flag)->isChecked())
            m_settings.grid |= item.flag;
    }
    // Bits above the nine exchanges keep their value.
    uint32_t mask = m_settings.exchangeMask & ~kExchangeBits;
    // With a stored mask of 0x203 and the NYSE box cleared, the mask starts as 0x200, gains bit 0
    // for AMEX and ends as 0x201.
    for (size_t i = 0; i < std::size(kExchanges); ++i)
    {
        if (GetExchangeCheck(1u << i)->isChecked())
            mask |= 1u << i;
    }
    m_settings.exchangeMask = mask;
    m_settings.sizeFilterOn = GetCheck(IDC_USE_FILTER)->isChecked();
    m_settings.filterShares = shares;
    m_settings.filterSign = m_sign->currentIndex();
    m_settings.SetColumns(m_chooser->GetChosen());
    // The cut repeats the edit's own length limit, so the stored text keeps to kMaxMonitor however
    // it got into the edit.
    m_settings.monitor =
        m_monitor->text().toLatin1().toStdString().substr(0, TmSaleSettings::kMaxMonitor);
    m_settings.monitorText = GetSwatch(IDC_MONITOR_TEXT)->GetColor();
    m_settings.monitorBack = GetSwatch(IDC_MONITOR_BACK)->GetColor();
    m_settings.monitorWholeRow = GetCheck(IDC_MONITOR_ROW)->isChecked();
    return true;
}

void CTmSaleCfgDlg::OnSaveAsDefault()
{
    // The values taken also stay in the copy. A Cancel afterwards does not undo the saved
    // defaults, but Run then returns something other than IDOK.
    if (TakeValues())
        m_settings.SaveAsDefault();
}
