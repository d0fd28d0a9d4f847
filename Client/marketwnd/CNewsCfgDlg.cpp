/*
 * Builds the news configuration dialog in two groups, one for the headlines and one for the story,
 * and edits a private copy of the settings. AddGroup creates the labelled swatches from a table
 * and leaves a placeholder for the font sample, which the constructor then replaces. OK writes the
 * swatch colours and font descriptions back through the same tables, and the caller reads them
 * with GetSettings. Cancel leaves the copy as it was passed in.
 */
#include "CNewsCfgDlg.h"

#include "CColorSwatch.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

struct SwatchItem
{
    int id;
    const char* text;
    // A pointer to member, so the same row both loads the swatch and stores its colour, whichever
    // settings object is used.
    std::uint32_t NewsSettings::*colour;
};

constexpr SwatchItem kHeadlineSwatches[] = {
    {CNewsCfgDlg::IDC_NEW_COLOUR, "New  News", &NewsSettings::newText},
    {CNewsCfgDlg::IDC_READ_COLOUR, "Read News", &NewsSettings::readText},
    {CNewsCfgDlg::IDC_HEADLINE_BACK, "BackGround", &NewsSettings::headlineBack},
};

constexpr SwatchItem kStorySwatches[] = {
    {CNewsCfgDlg::IDC_STORY_TEXT, "Text Color", &NewsSettings::storyText},
    {CNewsCfgDlg::IDC_STORY_BACK, "Background", &NewsSettings::storyBack},
};

// A group of labelled swatches over a font sample, each control made in place of a
// placeholder of its id.
template <size_t N>
void AddGroup(QWidget* group, const SwatchItem (&swatches)[N], int fontId,
              const NewsSettings& settings)
{
    int y = 24;
    for (const SwatchItem& item : swatches)
    {
        auto* label = new QLabel(QString::fromLatin1(item.text), group);
        label->setGeometry(10, y, 90, 20);
        auto* placeholder = new QLabel(group);
        placeholder->setGeometry(104, y, 60, 20);
        controls::SetDlgCtrlID(placeholder, item.id);
        // The placeholder must already carry the id and geometry, since the swatch is created from
        // the item found under that id.
        auto* swatch = new CColorSwatch;
        swatch->CreateFromDlgItem(item.id, group);
        swatch->SetColor(settings.*item.colour);
        y += 26;
    }
    // The font row follows the last swatch: three swatches put it at y = 24 + 3 * 26 = 102, two
    // put it at 76.
    auto* label = new QLabel(QStringLiteral("Font"), group);
    label->setGeometry(10, y + 4, 90, 20);
    auto* placeholder = new QLabel(group);
    placeholder->setGeometry(104, y, 120, 30);
    controls::SetDlgCtrlID(placeholder, fontId);
}

} // namespace

CNewsCfgDlg::CNewsCfgDlg(QWidget* parent, const NewsSettings& settings)
    : QDialog(parent), m_settings(settings),
      m_headline(new QGroupBox(QStringLiteral("Headline"), this)),
      m_story(new QGroupBox(QStringLiteral("News Body"), this))
{
    setWindowTitle(QStringLiteral("News Configure"));
    setFixedSize(500, 200);
    m_headline->setGeometry(8, 8, 236, 150);
    m_story->setGeometry(252, 8, 236, 150);
    AddGroup(m_headline, kHeadlineSwatches, IDC_GRID_FONT, m_settings);
    AddGroup(m_story, kStorySwatches, IDC_STORY_FONT, m_settings);

    // The samples can be made only after AddGroup has left their placeholders. They start with the
    // colours from the settings, so the font is previewed as the window would show it.
    auto* grid = new CFontSample;
    grid->CreateFromDlgItem(IDC_GRID_FONT, m_headline);
    grid->SetMode(1);
    grid->SetWindowText("ABC 1234");
    grid->SetFontDesc(m_settings.gridFont);
    grid->SetTextColor(m_settings.newText);
    grid->SetBkColor(m_settings.headlineBack);
    auto* story = new CFontSample;
    story->CreateFromDlgItem(IDC_STORY_FONT, m_story);
    story->SetMode(1);
    story->SetWindowText("ABC 1234");
    story->SetFontDesc(m_settings.storyFont);
    story->SetTextColor(m_settings.storyText);
    story->SetBkColor(m_settings.storyBack);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(320, 166, 80, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(408, 166, 80, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // OnOK has no way to refuse, so the dialog closes unconditionally.
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        OnOK();
        done(IDOK);
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

// Escape or the close box ends exec() with 0 rather than IDCANCEL; compare with IDOK to detect a
// commit.
int CNewsCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "News Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

// Searches the headline group first, then the story group. Ids therefore have to be unique across
// both, or the story's control could not be reached. The result is null when neither group has the
// id.
QWidget* CNewsCfgDlg::Item(int id) const
{
    QWidget* item = controls::GetDlgItem(m_headline, id);
    return item != nullptr ? item : controls::GetDlgItem(m_story, id);
}

CColorSwatch* CNewsCfgDlg::GetSwatch(int id) const
{
    return dynamic_cast<CColorSwatch*>(Item(id));
}

CFontSample* CNewsCfgDlg::GetSample(int id) const
{
    return dynamic_cast<CFontSample*>(Item(id));
}

// Relies on a swatch existing for each table row and a sample for both font ids, as the lookups
// are used without a null test. The samples' own colours are not read, because the swatches decide
// them. Font descriptions are cut to kMaxFont characters.
void CNewsCfgDlg::OnOK()
{
    for (const SwatchItem& item : kHeadlineSwatches)
        m_settings.*item.colour = GetSwatch(item.id)->GetColor();
    for (const SwatchItem& item : kStorySwatches)
        m_settings.*item.colour = GetSwatch(item.id)->GetColor();
    m_settings.gridFont = GetSample(IDC_GRID_FONT)->GetFontDesc().substr(0, NewsSettings::kMaxFont);
    m_settings.storyFont =
        GetSample(IDC_STORY_FONT)->GetFontDesc().substr(0, NewsSettings::kMaxFont);
}
