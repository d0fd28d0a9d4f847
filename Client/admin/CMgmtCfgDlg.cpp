/*
 * Lays out the controls in code as placeholders, then puts the colour samples, the font sample and
 * the column chooser in place of them under the same ids. The constructor fills the controls from
 * m_settings, and TakeValues carries the values the other way when OK is pressed. Run returns the
 * dialog's result, so a caller should read GetSettings only after IDOK.
 */
#include "CMgmtCfgDlg.h"

#include "CColumnChooser.h"
#include "CFontSample.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The id ties a placeholder to its successor: CreateFromDlgItem is given the same id, and
// GetSample later finds the sample by it.
QLabel* Placeholder(QWidget* parent, int id, const char* text, int x, int y, int w, int h)
{
    auto* item = new QLabel(QString::fromLatin1(text), parent);
    item->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(item, id);
    return item;
}

} // namespace

CMgmtCfgDlg::CMgmtCfgDlg(QWidget* parent, const MgmtSettings& settings,
                         std::vector<std::string> titles, bool takesRowCap)
    : QDialog(parent), m_settings(settings), m_titles(std::move(titles)), m_takesRowCap(takesRowCap)
{
    setWindowTitle(QStringLiteral("Configure"));
    setFixedSize(520, 330);

    (new QLabel(QStringLiteral("Colors"), this))->setGeometry(10, 8, 120, 18);
    Placeholder(this, IDC_BACK, "Background", 10, 30, 110, 24);
    Placeholder(this, IDC_BUY, "Buy", 10, 60, 110, 24);
    Placeholder(this, IDC_SELL, "Sell", 10, 90, 110, 24);
    (new QLabel(QStringLiteral("Font"), this))->setGeometry(10, 124, 120, 18);
    Placeholder(this, IDC_FONT, "123456 ABCDEF 123456", 10, 146, 180, 28);
    (new QLabel(QStringLiteral("Max No. Rows"), this))->setGeometry(10, 190, 100, 22);
    m_maxRows = new QLineEdit(this);
    m_maxRows->setGeometry(110, 190, 80, 22);
    // The pattern also lets through an empty field, a lone minus and numbers of any length, so the
    // text still has to pass read.Whole in TakeValues.
    m_maxRows->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_maxRows));
    controls::SetDlgCtrlID(m_maxRows, IDC_MAX_ROWS);
    (new QLabel(QStringLiteral("Columns"), this))->setGeometry(210, 8, 120, 18);
    Placeholder(this, IDC_COLUMNS, "", 210, 30, 300, 250);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(340, 292, 78, 26);
    ok->setDefault(true);
    controls::SetDlgCtrlID(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(430, 292, 78, 26);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    // A refused row cap leaves the dialog open for correction; a successful TakeValues ends it
    // with IDOK.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (TakeValues())
            done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });

    const struct
    {
        int id;
        COLORREF colour;
    } colours[] = {
        {IDC_BACK, m_settings.back}, {IDC_BUY, m_settings.buy}, {IDC_SELL, m_settings.sell}};
    for (const auto& item : colours)
    {
        auto* sample = new CFontSample;
        sample->CreateFromDlgItem(item.id, this);
        sample->SetMode(2);
        sample->SetBkColor(item.colour);
        sample->SetTextColor(CSystem::GetContrastColor(item.colour));
    }
    // This sample previews the font in the panel's background and buy colours; TakeValues reads
    // back just its font description.
    auto* font = new CFontSample;
    font->CreateFromDlgItem(IDC_FONT, this);
    font->SetMode(1);
    font->SetFontDesc(m_settings.font);
    font->SetBkColor(m_settings.back);
    font->SetTextColor(m_settings.buy);

    // A panel without a row cap shows the default here, while its own maxRows stays in m_settings
    // untouched.
    m_maxRows->setText(
        QString::number(m_takesRowCap ? m_settings.maxRows : MgmtSettings::kDefaultMaxRows));
    m_chooser = new CColumnChooser;
    m_chooser->CreateFromDlgItem(IDC_COLUMNS, this);
    m_chooser->SetColumns(m_titles, m_settings.columns);
}

int CMgmtCfgDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Configure";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

CFontSample* CMgmtCfgDlg::GetSample(int id) const
{
    return dynamic_cast<CFontSample*>(controls::GetDlgItem(this, id));
}

bool CMgmtCfgDlg::TakeValues()
{
    // Starts from the present cap, so a panel that takes none writes the same value back. The
    // check comes before the first assignment, and a refusal thus leaves m_settings wholly as it
    // was.
    int maxRows = m_settings.maxRows;
    core::FieldReader read;
    if (m_takesRowCap &&
        !read.Whole("Max No. Rows", m_maxRows->text().toLatin1().toStdString(), maxRows))
    {
        platform::MessageBox(read.Refusal());
        return false;
    }
    m_settings.maxRows = maxRows;
    m_settings.back = GetSample(IDC_BACK)->GetBkColor();
    m_settings.buy = GetSample(IDC_BUY)->GetBkColor();
    m_settings.sell = GetSample(IDC_SELL)->GetBkColor();
    m_settings.font = GetSample(IDC_FONT)->GetFontDesc();
    m_settings.SetColumns(m_chooser->GetChosen(), static_cast<int>(m_titles.size()));
    return true;
}
