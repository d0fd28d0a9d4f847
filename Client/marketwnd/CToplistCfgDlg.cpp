/*
 * Builds the dialog's controls at fixed positions and gives each input and button a control id, by
 * which later steps find the inputs again. The constructor lays everything out and ends with
 * OnInitDialog, which creates the swatches and the font sample and loads all inputs from m_style.
 * Commit runs OnOK to read the inputs back into m_style; Cancel ends the dialog without that step,
 * so GetStyle still gives the style passed in.
 */
#include "CToplistCfgDlg.h"

#include "CColorSwatch.h"
#include "CFontSample.h"
#include "DlgItem.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

CToplistCfgDlg::CToplistCfgDlg(QWidget* parent, const ToplistStyle& style)
    : QDialog(parent), m_style(style)
{
    setWindowTitle(QStringLiteral("Top List Config"));
    setFixedSize(300, 196);
    struct Item
    {
        int id;
        const char* label;
        int y;
        int height;
    };
    const Item items[] = {{IDC_BACKGROUND, "Background Color", 10, 20},
                          {IDC_FOREGROUND, "Foreground Color", 36, 20},
                          {IDC_FONT, "Font Set", 62, 40}};
    for (const Item& item : items)
    {
        auto* label = new QLabel(QString::fromLatin1(item.label), this);
        label->setGeometry(10, item.y, 110, 20);
        // An empty label that only holds an id and a rectangle; OnInitDialog passes the id to
        // CreateFromDlgItem, so it must exist by then.
        auto* place = new QLabel(this);
        place->setGeometry(126, item.y, 164, item.height);
        controls::SetDlgCtrlID(place, item.id);
    }
    auto* horz = new QCheckBox(QStringLiteral("Horz Grid line"), this);
    horz->setGeometry(10, 112, 140, 20);
    controls::SetDlgCtrlID(horz, IDC_HORZ_LINES);
    auto* vert = new QCheckBox(QStringLiteral("Vert Grid line"), this);
    vert->setGeometry(150, 112, 140, 20);
    controls::SetDlgCtrlID(vert, IDC_VERT_LINES);

    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    commit->setGeometry(110, 156, 84, 26);
    commit->setDefault(true);
    controls::SetDlgCtrlID(commit, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(204, 156, 84, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // OnOK runs before done, so m_style is already complete when the modal loop ends.
    connect(commit, &QPushButton::clicked, this, [this] {
        OnOK();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // Comes last because it looks up the check boxes and places by the ids given above.
    OnInitDialog();
}

// The prompt service gets exec as a callable and decides the result; the callable holds this, so
// the dialog must outlive the call.
int CToplistCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Top List Config";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

void CToplistCfgDlg::OnInitDialog()
{
    GetCheck(IDC_HORZ_LINES)->setChecked((m_style.flags & ToplistStyle::kHorzLines) != 0);
    GetCheck(IDC_VERT_LINES)->setChecked((m_style.flags & ToplistStyle::kVertLines) != 0);
    for (int id : {IDC_BACKGROUND, IDC_FOREGROUND})
    {
        auto* swatch = new CColorSwatch;
        swatch->CreateFromDlgItem(id, this);
        swatch->SetColor(id == IDC_BACKGROUND ? m_style.background : m_style.text);
    }
    auto* sample = new CFontSample;
    sample->CreateFromDlgItem(IDC_FONT, this);
    sample->SetMode(1);
    sample->SetFontDesc(m_style.font);
    sample->SetTextColor(m_style.text);
    sample->SetBkColor(m_style.background);
}

void CToplistCfgDlg::OnOK()
{
    // Cuts the description to kMaxFont characters; a shorter or empty one passes whole.
    m_style.font = GetSample()->GetFontDesc().substr(0, ToplistStyle::kMaxFont);
    m_style.background = GetSwatch(IDC_BACKGROUND)->GetColor();
    m_style.text = GetSwatch(IDC_FOREGROUND)->GetColor();
    // Clears just the two grid bits, so other flags in the style survive. With only the horizontal
    // box ticked, kHorzLines ends up set and kVertLines clear, whatever they were before.
    int flags = m_style.flags & ~(ToplistStyle::kHorzLines | ToplistStyle::kVertLines);
    if (GetCheck(IDC_HORZ_LINES)->isChecked())
        flags |= ToplistStyle::kHorzLines;
    if (GetCheck(IDC_VERT_LINES)->isChecked())
        flags |= ToplistStyle::kVertLines;
    m_style.flags = flags;
}

// Null when the control under id is not a swatch, as the cast is checked.
CColorSwatch* CToplistCfgDlg::GetSwatch(int id) const
{
    return dynamic_cast<CColorSwatch*>(controls::GetDlgItem(this, id));
}

CFontSample* CToplistCfgDlg::GetSample() const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(this, IDC_FONT));
}

QCheckBox* CToplistCfgDlg::GetCheck(int id) const
{
    return dynamic_cast<QCheckBox*>(controls::GetDlgItem(this, id));
}
