/*
 * Adds a title line above the shared column dialog and describes the rest to ListColumnsDlg::Build
 * as tables: samples, check boxes and column texts. The title is not part of Values, so it is read
 * separately through GetTitle. Accept overrides the base's check of the chosen values.
 */
#include "CPosColDlg.h"

#include "DlgItem.h"
#include "PositionColumns.h"
#include "Prompts.h"
#include "wndPosition.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

CPosColDlg::CPosColDlg(QWidget* parent, Values initial, const std::string& title)
    : ListColumnsDlg(parent, "Position Window Configure.", std::move(initial)),
      m_title(new QLineEdit(this))
{
    auto* label = new QLabel(QStringLiteral("Title"), this);
    label->setGeometry(8, 8, 40, 22);
    m_title->setGeometry(50, 8, 288, 22);
    // Set before the text, so a longer initial title is cut to the limit as well.
    m_title->setMaxLength(kMaxTitle);
    m_title->setText(QString::fromLatin1(title.c_str()));
    controls::SetDlgCtrlID(m_title, IDC_TITLE);
    auto* note = new QLabel(
        QStringLiteral("The Account, secsym and type must be selected to show position.."), this);
    note->setGeometry(346, 8, 250, 22);

    std::vector<std::string> names;
    std::vector<std::string> texts;
    // Column ids start at 1 and the vectors at 0, so the texts of id n are at index n - 1.
    for (int id = 1; id <= PositionColumns::kCount; ++id)
    {
        names.emplace_back(PositionColumns::Heading(id));
        texts.emplace_back(PositionColumns::DialogText(id));
    }
    // A sample row ties a control to its index in the colours, with -1 for the font. The first
    // four check boxes carry separate bits, so they combine into one number: cash and short give 1
    // + 4 = 5.
    Build({{IDC_FONT, "123456 ABCDEF 123456", -1},
           {IDC_CASH, "Cash Position", wndPosition::kCash},
           {IDC_MARGIN, "Margin Position", wndPosition::kMargin},
           {IDC_SHORT, "Short Position", wndPosition::kShort},
           {IDC_BULLETS, "Bullets", wndPosition::kBullets},
           {IDC_STRIP1, "Strip 1 color", wndPosition::kStrip1},
           {IDC_STRIP2, "Strip 2 color", wndPosition::kStrip2},
           {IDC_BACKGROUND, "Background", wndPosition::kBackground}},
          wndPosition::kCash,
          {{IDC_SHOW_CASH, "Show Cash Position", 1},
           {IDC_SHOW_MARGIN, "Show Margin Position", 2},
           {IDC_SHOW_SHORT, "Show Short Position", 4},
           {IDC_SHOW_BULLETS, "Show Bullets", 8},
           {IDC_SHOW_ZERO, "Show 0 share position", PositionColumns::kShowZero},
           {IDC_FAST, "Fast computer", PositionColumns::kShowFast}},
          IDC_COLUMNS, names, texts, "Ok", "Cancel", 38);
}

std::string CPosColDlg::GetTitle() const
{
    return m_title->text().toLatin1().toStdString().substr(0, kMaxTitle);
}

// Only the presence of the three columns counts, not their order or what else is chosen. If one is
// missing, the user is told and the result is false.
bool CPosColDlg::Accept(const Values& chosen)
{
    const auto has = [&](int id) {
        return std::find(chosen.columns.begin(), chosen.columns.end(), id) != chosen.columns.end();
    };
    if (has(PositionColumns::kSymb) && has(PositionColumns::kAccount) &&
        has(PositionColumns::kType))
        return true;
    platform::MessageBox("Column Account, Symbol and Type must to be selected!");
    return false;
}
