/*
 * Edits four values of the shared settings: two band colours, a font and a grouping number. The
 * constructor fills the controls from those settings, and nothing is written until OnCommit
 * compares each control with its stored value. Each difference goes to the shared settings and to
 * the configuration, followed by a single CommitCfg. The commit handler records the outcome in
 * m_changed before it ends the dialog, and Run reads that flag afterwards.
 */
#include "CIsldBookCfgDlg.h"

#include "CColorSwatch.h"
#include "CFontSample.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "NumberFormat.h"
#include "Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>
#include <string>

namespace {

constexpr const char* kId = "ISBOOK";

// The leading number of the text, 0 when there is none, whatever the process locale.
double LeadingNumber(const std::string& text)
{
    const char* first = text.c_str();
    while (*first == ' ' || *first == '\t')
        ++first;
    if (*first == '+')
        ++first;
    double value = 0;
    // from_chars accepts neither leading blanks nor a plus sign, hence the skipping above. It
    // stops at the first character that does not fit, so " +2.5x" gives 2.5, and on failure it
    // leaves value at 0.
    std::from_chars(first, text.c_str() + text.size(), value);
    return value;
}

QLabel* Label(QWidget* parent, const char* text, int x, int y, int w)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, w, 20);
    return label;
}

} // namespace

CIsldBookCfgDlg::CIsldBookCfgDlg(QWidget* parent)
    : QDialog(parent), m_band1(new CColorSwatch), m_band2(new CColorSwatch),
      m_font(new CFontSample), m_group(new QLineEdit(this))
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setFixedSize(280, 190);
    const GlobalSettings& settings = GetSystem().GetSettings();

    Label(this, "Color Band 1", 12, 12, 110);
    Label(this, "Color Band 2", 12, 42, 110);
    Label(this, "Font Set", 12, 72, 110);
    Label(this, "Price Grouping", 12, 112, 110);
    int y = 12;
    for (auto [swatch, id, colour] : {std::tuple{m_band1, IDC_BAND1, settings.isbookColb1},
                                      std::tuple{m_band2, IDC_BAND2, settings.isbookColb2}})
    {
        auto* placeholder = new QLabel(this);
        placeholder->setGeometry(130, y, 130, 22);
        // CreateFromDlgItem is given only the id and the parent, so the placeholder must carry the
        // id before that call.
        controls::SetDlgCtrlID(placeholder, id);
        swatch->CreateFromDlgItem(id, this);
        swatch->SetColor(colour);
        y += 30;
    }
    auto* sample = new QLabel(QStringLiteral("ABC 123"), this);
    sample->setGeometry(130, 72, 130, 30);
    controls::SetDlgCtrlID(sample, IDC_FONT);
    m_font->CreateFromDlgItem(IDC_FONT, this);
    m_font->SetMode(1);
    m_font->SetFontDesc(settings.isbookFont);
    m_font->SetBkColor(0xFFFFFF);

    m_group->setGeometry(130, 110, 130, 22);
    controls::SetDlgCtrlID(m_group, IDC_GROUP);
    // The text is kept as shown so that OnCommit can tell an edit from rounding: with six
    // significant digits a stored 0.12345678 appears as 0.123457, which differs from the stored
    // number though nobody touched it.
    m_groupText = core::FormatDouble(settings.isbookGroupSize, 'g', 6);
    m_group->setText(QString::fromLatin1(m_groupText.c_str()));

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setGeometry(60, 150, 90, 26);
    commit->setDefault(true);
    controls::SetDlgCtrlID(commit, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(170, 150, 90, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    connect(commit, &QPushButton::clicked, this, [this] {
        m_changed = OnCommit();
        done(m_changed ? IDOK : IDCANCEL);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CIsldBookCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = kTitle;
    request.exec = [this] { return exec(); };
    request.dialog = this;
    // Both conditions are needed: a modal result of IDOK without a stored change is reported as
    // IDCANCEL.
    return platform::GetPrompts().RunModal(request) == IDOK && m_changed ? IDOK : IDCANCEL;
}

CColorSwatch* CIsldBookCfgDlg::GetBand(int id) const
{
    return id == IDC_BAND1 ? m_band1 : id == IDC_BAND2 ? m_band2 : nullptr;
}

bool CIsldBookCfgDlg::OnCommit()
{
    CSystem& system = GetSystem();
    GlobalSettings& settings = system.GetSettings();
    bool changed = false;
    for (auto [swatch, key, stored] : {std::tuple{m_band1, "Colb1", &settings.isbookColb1},
                                       std::tuple{m_band2, "Colb2", &settings.isbookColb2}})
    {
        // An unchanged colour is skipped, so its key is not rewritten and it does not count as a
        // change.
        if (swatch->GetColor() == *stored)
            continue;
        *stored = swatch->GetColor();
        system.WriteCfgInt(kId, key, static_cast<int>(*stored));
        changed = true;
    }
    // The shown text is rounded: only an edited one is a new value.
    const std::string groupText = m_group->text().toLatin1().toStdString();
    const double group = LeadingNumber(groupText);
    // The second test drops edits that change only the spelling: typing 0.50 over 0.5 gives the
    // same number and stores nothing.
    if (groupText != m_groupText && group != settings.isbookGroupSize)
    {
        settings.isbookGroupSize = group;
        system.WriteCfgDouble(kId, "GROUPSZ", group);
        changed = true;
    }
    if (m_font->GetFontDesc() != settings.isbookFont)
    {
        settings.isbookFont = m_font->GetFontDesc();
        system.WriteCfgStr(kId, "FONT", settings.isbookFont.c_str());
        changed = true;
    }
    // One commit covers all the writes above, and none is made when nothing differed.
    if (changed)
        system.CommitCfg();
    return changed;
}
