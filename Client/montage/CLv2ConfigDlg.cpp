/*
 * Builds the dialog by hand at fixed positions and moves settings between its controls and
 * m_settings. The constructor places each control under a numeric id, puts labels where custom
 * controls will go, and ends in OnInitDialog, which swaps those labels for the column chooser,
 * font sample and colour swatches. From then on Item() finds a control by its id, LoadControls()
 * fills the controls from m_settings, and SaveControls() gathers them back and reports a refusal.
 * The tier colours are the exception: they have no controls, being painted from m_settings and
 * changed in it directly by a click.
 */
#include "CLv2ConfigDlg.h"

#include "CColorSwatch.h"
#include "CColumnChooser.h"
#include "CDC.h"
#include "CFontSample.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "QtGdi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

namespace {

// Colour groups in the frame, and the number of Brand entries read here, indices 0 to 7. The frame
// is 200 pixels high, so each band gets 200 / 8 = 25.
constexpr int kGroups = 8;

// Sets the geometry, in the parent's coordinates, and registers the id twice: as the control id
// and as the object name, in decimal. Item() searches by that name, so a control placed with id 0
// cannot be found again; labels, group boxes and the like use 0.
template <class Widget> Widget* Place(Widget* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    if (id != 0)
    {
        controls::SetDlgCtrlID(widget, id);
        widget->setObjectName(QString::number(id));
    }
    return widget;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, int w, int h = 18)
{
    return Place(new QLabel(QString::fromLatin1(text), parent), 0, x, y, w, h);
}

QLineEdit* Edit(QWidget* parent, int id, int x, int y, int w)
{
    return Place(new QLineEdit(parent), id, x, y, w, 20);
}

QCheckBox* Check(QWidget* parent, int id, const char* text, int x, int y, int w)
{
    return Place(new QCheckBox(QString::fromLatin1(text), parent), id, x, y, w, 18);
}

QComboBox* Combo(QWidget* parent, int id, const std::vector<std::string>& items, int x, int y,
                 int w)
{
    auto* combo = Place(new QComboBox(parent), id, x, y, w, 22);
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    return combo;
}

// A static the column chooser or a swatch takes the place of.
QLabel* Placeholder(QWidget* parent, int id, int x, int y, int w, int h)
{
    return Place(new QLabel(parent), id, x, y, w, h);
}

// The text of an edit or the current item of a combo box; a null or other widget gives an empty
// string. Characters outside Latin-1 do not survive the conversion.
std::string Text(const QWidget* widget)
{
    if (auto* edit = dynamic_cast<const QLineEdit*>(widget))
        return edit->text().toLatin1().toStdString();
    if (auto* combo = dynamic_cast<const QComboBox*>(widget))
        return combo->currentText().toLatin1().toStdString();
    return {};
}

} // namespace

CLv2ConfigDlg::CLv2ConfigDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Level 2 Configure"));
    setObjectName(QString::number(C::kTemplateId));
    setFixedSize(760, 530);

    Label(this, "Tier Color", 10, 6, 100);
    // The frame draws only its border, and paintEvent fills the bands beneath it. Mouse events
    // pass through it, so a click on a band reaches the dialog's mousePressEvent.
    auto* frame = Place(new QFrame(this), C::kGroupsFrameId, 10, 26, 120, 200);
    frame->setFrameShape(QFrame::Box);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_groups = frame;

    Label(this, "Font", 140, 6, 60);
    Placeholder(this, C::kFontId, 140, 26, 200, 30);
    Label(this, "Color Grouping", 140, 68, 90);
    Edit(this, C::kColorBandId, 236, 66, 60);
    Label(this, "$", 300, 68, 12);
    Label(this, "Price Format", 140, 96, 90);
    Combo(this, C::kPriceFmtId, C::PriceFormats(), 236, 94, 130);
    Label(this, "Level2 Type", 140, 124, 90);
    Combo(this, C::kModeId, C::Modes(), 236, 122, 130);
    Check(this, C::kGridId, "ShowGrid", 140, 152, 200);

    // The show-flag check boxes: two columns, the performance group, and the "Show Lv2" row
    // of the tiers group.
    auto* performance =
        Place(new QGroupBox(QStringLiteral("Performance"), this), 0, 10, 366, 300, 78);
    auto* tiers = Place(new QGroupBox(QStringLiteral("Tiers"), this), 0, 10, 450, 550, 74);
    int general = 0;
    int performanceY = 18;
    // Flags whose check box belongs in the "Show Lv2" row, with the tier column each sits under.
    // Column 1 gives x = 48 + 84 = 132, the same x as the second tier edit below.
    const struct
    {
        std::uint32_t bit;
        int column;
    } showRow[] = {{st_Lv2Settings::kShowNasd, 1},
                   {st_Lv2Settings::kShowArca, 2},
                   {st_Lv2Settings::kShowInca, 3},
                   {st_Lv2Settings::kShowBrut, 4}};
    // Each flag gets one check box: first the tiers row is tried, then the performance group, and
    // what is left goes into the general columns. A flag missing from the first two cases
    // therefore still appears.
    for (const C::FlagCheck& flag : C::FlagChecks())
    {
        QCheckBox* check = nullptr;
        for (const auto& show : showRow)
        {
            if (flag.bit == show.bit)
                check = Check(tiers, flag.id, flag.label, 48 + 84 * show.column, 52, 70);
        }
        if (check == nullptr &&
            (flag.bit == st_Lv2Settings::kOptimizedPaint ||
             flag.bit == st_Lv2Settings::kLessFlicker || flag.bit == st_Lv2Settings::kFastPaint))
        {
            check = Check(performance, flag.id, flag.label, 8, performanceY, 284);
            performanceY += 19;
        }
        else if (check == nullptr)
        {
            // Six boxes to a column: general 0 to 5 go at x 10 and y 236 to 336, and the seventh
            // starts the second column at x 250, y 236. The performance group begins at y 366, so
            // a column has no room for more.
            check = Check(this, flag.id, flag.label, general < 6 ? 10 : 250,
                          236 + 20 * (general % 6), general < 6 ? 236 : 300);
            ++general;
        }
        // A hidden flag still has its check box, because SaveControls reads the box of every flag.
        // Its value is loaded and saved like the rest, so OK does not lose it.
        check->setVisible(!flag.hidden);
    }

    const struct
    {
        const char* title;
        int y;
        int list;
        int fg;
        int bk;
    } monitors[] = {{"Monitor Group 1", 6, C::kMon1ListId, C::kMon1FgId, C::kMon1BkId},
                    {"Monitor Group 2", 106, C::kMon2ListId, C::kMon2FgId, C::kMon2BkId}};
    for (const auto& m : monitors)
    {
        // The group box is the parent of the controls below, so their positions count from its
        // corner and both groups share the same numbers.
        auto* group =
            Place(new QGroupBox(QString::fromLatin1(m.title), this), 0, 570, m.y, 180, 96);
        Label(group, "MMID(s)", 8, 20, 50);
        Edit(group, m.list, 62, 18, 108);
        Label(group, "Text Color", 8, 44, 80);
        Placeholder(group, m.fg, 96, 44, 40, 18);
        Label(group, "Back Ground", 8, 68, 80);
        Placeholder(group, m.bk, 96, 68, 40, 18);
    }
    Label(this, "Monitor Group MMID  can be seperated by comma (,) For multipule ID to monitor.",
          570, 204, 180, 46)
        ->setWordWrap(true);
    auto* hide =
        Place(new QGroupBox(QStringLiteral("Hide market maker"), this), 0, 570, 252, 180, 46);
    Edit(hide, C::kHideListId, 8, 18, 162);
    auto* columns = Place(new QGroupBox(QStringLiteral("Column"), this), 0, 570, 300, 180, 160);
    Placeholder(columns, C::kColumnsId, 6, 18, 168, 136);

    // The order here sets the columns that showRow counts on: a tier moved in this list must move
    // there too. Hidden tiers keep their edits, which SaveControls reads as well.
    const struct
    {
        int id;
        const char* label;
        bool hidden;
    } tierEdits[] = {{C::kInetTierId, "INET(totalview)", false},
                     {C::kLv2TierId, "Level 2", false},
                     {C::kArcaTierId, "ARCA ", false},
                     {C::kIncaTierId, "INCA", true},
                     {C::kBrutTierId, "BRUT", true},
                     {C::kOpenBookTierId, "OpenBook", false}};
    Label(tiers, "Tier", 6, 34, 40);
    Label(tiers, "Show\r\nLv2", 6, 50, 40, 22);
    int x = 48;
    for (const auto& tier : tierEdits)
    {
        Label(tiers, tier.label, x, 14, 84)->setVisible(!tier.hidden);
        Edit(tiers, tier.id, x, 32, 60)->setVisible(!tier.hidden);
        // Hidden tiers take up their column too, so the last edit stays at 48 + 5 * 84 = 468 and
        // the show check boxes keep lining up.
        x += 84;
    }

    Check(this, C::kSoundOnId, "Enable L2 change voice alert", 320, 366, 240);
    Label(this, "MMID", 320, 392, 36);
    Edit(this, C::kSoundMmidId, 358, 390, 60);
    Label(this, "Alert", 320, 418, 36);
    Edit(this, C::kSoundFileId, 358, 416, 170);
    auto* browse =
        Place(new QPushButton(QStringLiteral("..."), this), C::kBrowseSoundId, 530, 416, 26, 22);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseSound(); });

    auto* setDefault = Place(new QPushButton(QStringLiteral("Set As Default"), this),
                             C::kSetDefaultId, 570, 466, 180, 24);
    auto* loadDefault = Place(new QPushButton(QStringLiteral("Load Default"), this),
                              C::kLoadDefaultId, 570, 494, 90, 26);
    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), IDOK, 664, 494, 40, 26);
    // Enter in an edit field presses this button, so it also goes through SaveControls and leaves
    // the dialog open on a refusal.
    ok->setDefault(true);
    auto* cancel =
        Place(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL, 706, 494, 44, 26);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    connect(loadDefault, &QPushButton::clicked, this, [this] { OnLoadDefault(); });
    // Must come last: it looks up the placeholders made above and then loads every control.
    OnInitDialog();
}

// Searches all descendants, so controls inside group boxes are found as well. Null when no control
// has the id as its object name.
QWidget* CLv2ConfigDlg::Item(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

// Runs once, from the constructor. Each custom control is created from its placeholder and then
// given the id as its object name, because LoadControls and SaveControls reach the swatches
// through Item().
void CLv2ConfigDlg::OnInitDialog()
{
    m_chooser = new CColumnChooser;
    // The chooser's placeholder sits in the "Column" group box, so that box is passed as the
    // parent, not the dialog; the swatches below do the same with their monitor groups.
    m_chooser->CreateFromDlgItem(C::kColumnsId, Item(C::kColumnsId)->parentWidget());
    m_chooser->setObjectName(QString::number(C::kColumnsId));
    m_font = new CFontSample;
    m_font->CreateFromDlgItem(C::kFontId, this);
    m_font->setObjectName(QString::number(C::kFontId));
    m_font->SetMode(1);
    m_font->SetWindowText("ABCD 1234");
    for (int id : {C::kMon1FgId, C::kMon1BkId, C::kMon2FgId, C::kMon2BkId})
    {
        auto* swatch = new CColorSwatch;
        swatch->CreateFromDlgItem(id, Item(id)->parentWidget());
        swatch->setObjectName(QString::number(id));
    }
    LoadControls();
}

// Replaces the whole copy, group colours included, so anything typed but not yet saved is lost.
void CLv2ConfigDlg::SetSettings(const st_Lv2Settings& settings)
{
    m_settings = settings;
    LoadControls();
}

void CLv2ConfigDlg::LoadControls()
{
    // The static function turns the settings into values keyed by control id. In the three loops
    // an id without a control of the expected type is passed over.
    const C c = C::LoadControls(m_settings);
    for (const auto& [id, checked] : c.checks)
    {
        if (auto* check = dynamic_cast<QCheckBox*>(Item(id)))
            check->setChecked(checked);
    }
    for (const auto& [id, text] : c.edits)
    {
        if (auto* edit = dynamic_cast<QLineEdit*>(Item(id)))
            edit->setText(QString::fromLatin1(text.c_str()));
    }
    for (const auto& [id, colour] : c.swatches)
    {
        if (auto* swatch = dynamic_cast<CColorSwatch*>(Item(id)))
            swatch->SetColor(colour);
    }
    m_font->SetFontDesc(c.fontDesc);
    m_font->SetTextColor(c.fontColour);
    // These combo boxes are not editable: a text that is not in the list leaves the selection as
    // it was.
    static_cast<QComboBox*>(Item(C::kPriceFmtId))
        ->setCurrentText(QString::fromStdString(c.priceFormat));
    static_cast<QComboBox*>(Item(C::kModeId))->setCurrentText(QString::fromStdString(c.mode));
    m_chooser->SetColumns(C::ColumnNames(), c.columns);
    // The colour bands are painted from m_settings, not held by a control, so they need a repaint
    // of their own.
    update();
}

// Gathers every control into a fresh C and lets it write m_settings. Unlike LoadControls it casts
// without checking, so each id listed here must have a control of that type, hidden or not. The
// group colours are not gathered, since OnGroupsClick has already put them in m_settings.
bool CLv2ConfigDlg::SaveControls()
{
    C c;
    for (const C::FlagCheck& flag : C::FlagChecks())
        c.checks[flag.id] = static_cast<QCheckBox*>(Item(flag.id))->isChecked();
    for (int id : {C::kGridId, C::kSoundOnId})
        c.checks[id] = static_cast<QCheckBox*>(Item(id))->isChecked();
    for (int id : {C::kColorBandId, C::kInetTierId, C::kLv2TierId, C::kArcaTierId, C::kIncaTierId,
                   C::kBrutTierId, C::kOpenBookTierId, C::kMon1ListId, C::kMon2ListId,
                   C::kHideListId, C::kSoundMmidId, C::kSoundFileId})
        c.edits[id] = Text(Item(id));
    for (int id : {C::kMon1FgId, C::kMon1BkId, C::kMon2FgId, C::kMon2BkId})
        c.swatches[id] = static_cast<CColorSwatch*>(Item(id))->GetColor();
    c.fontDesc = m_font->GetFontDesc();
    c.fontColour = m_font->GetTextColor();
    c.priceFormat = Text(Item(C::kPriceFmtId));
    c.mode = Text(Item(C::kModeId));
    c.columns = m_chooser->GetChosen();
    // An empty string means the values were accepted; otherwise it is the text to show the user.
    const std::string refusal = c.SaveControls(m_settings);
    if (refusal.empty())
        return true;
    platform::MessageBox(refusal);
    return false;
}

int CLv2ConfigDlg::Run()
{
    // The prompt service decides how the dialog is run; exec is only handed to it as a callback.
    platform::ModalRequest request;
    request.title = "Level 2 Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CLv2ConfigDlg::OnOK()
{
    if (SaveControls())
        done(IDOK);
}

// Saves the controls first, so the defaults get what is on screen; after a refusal nothing is
// stored. The dialog stays open either way.
void CLv2ConfigDlg::OnSetDefault()
{
    if (SaveControls())
        C::SetAsDefault(m_settings, GetSystem());
}

// Works on the dialog's own copy: the panel sees the loaded values only if OK follows.
void CLv2ConfigDlg::OnLoadDefault()
{
    C::LoadDefault(m_settings, GetSystem());
    LoadControls();
}

void CLv2ConfigDlg::OnBrowseSound()
{
    auto* edit = static_cast<QLineEdit*>(Item(C::kSoundFileId));
    const std::string initial = edit->text().toLatin1().toStdString();
    // BrowseFile gets path to fill, while initial keeps the starting text alive and unchanged for
    // the duration of the call.
    std::string path = initial;
    if (!GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                "Open Sound File", nullptr, nullptr, initial.c_str()))
        return;
    // A path of exactly kMaxSoundFile characters is accepted. A longer one is refused here and the
    // edit keeps its old text.
    if (path.size() > C::kMaxSoundFile)
    {
        platform::MessageBox("Filename is too long!");
        return;
    }
    edit->setText(QString::fromLatin1(path.c_str()));
}

// Band i in dialog coordinates, shared by painting and hit testing so that the two agree. Band 3
// starts at y = 26 + 3 * 25 = 101 and ends at 125.
QRect CLv2ConfigDlg::GroupBand(int i) const
{
    const QRect frame = m_groups->geometry();
    const int height = frame.height() / kGroups;
    return QRect(frame.left(), frame.top() + i * height, frame.width(), height);
}

void CLv2ConfigDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < kGroups; ++i)
    {
        CRect band = platform::FromQRect(GroupBand(i));
        dc.FillRect(band, m_settings.Brand[i]);
        // The text colour is derived from the band's own colour, so the caption can be read on any
        // choice.
        dc.SetTextColor(CSystem::GetContrastColor(m_settings.Brand[i]));
        char text[32];
        std::snprintf(text, sizeof text, "Color Group %d", i);
        dc.DrawText(text, &band, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
}

// The bands do not overlap, so the first one containing the point is the only one, and a click
// elsewhere does nothing. If the picker returns false the colour stays; otherwise only that band
// is repainted.
void CLv2ConfigDlg::OnGroupsClick(const QPoint& point)
{
    for (int i = 0; i < kGroups; ++i)
    {
        if (!GroupBand(i).contains(point))
            continue;
        COLORREF chosen = 0;
        if (controls::PickColor(this, m_settings.Brand[i], chosen))
        {
            m_settings.Brand[i] = chosen;
            update(GroupBand(i));
        }
        return;
    }
}

void CLv2ConfigDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnGroupsClick(event->position().toPoint());
    QDialog::mousePressEvent(event);
}
