/*
 * Fills the shared list-columns dialog with the account window's settings and reads the user's
 * choice back. The constructor hands the first four colours, the font, the columns and the flag to
 * ListColumnsDlg, then Build makes the controls; GetData maps the values back.
 */
#include "CAccColDlg.h"

#include "AccountColumns.h"

CAccColDlg::CAccColDlg(QWidget* parent, const Data& initial)
    : ListColumnsDlg(parent, "Account  Window Configure",
                     {{initial.settings.colours.begin(), initial.settings.colours.begin() + 4},
                      initial.settings.font,
                      initial.settings.Columns(),
                      initial.flag}),
      m_initial(initial)
{
    std::vector<std::string> names;
    std::vector<std::string> texts;
    // Column ids count from 1, so names[0] and texts[0] belong to id 1.
    for (int id = 1; id <= AccountColumns::kCount; ++id)
    {
        names.emplace_back(AccountColumns::Heading(id));
        texts.emplace_back(AccountColumns::DialogText(id));
    }
    Build({{IDC_FONT, "123456 ABCDEF 123456", -1},
           {IDC_STRIP1, "Strip 1 color", 1},
           {IDC_STRIP2, "Strip 2 color", 2},
           {IDC_BACKGROUND, "Background", 3}},
          0, {{IDC_FAST, "Fast Computer", 1}}, IDC_COLUMNS, names, texts, "Commit", "Cancel", 8);
}

CAccColDlg::Data CAccColDlg::GetData() const
{
    // Starting from the initial data keeps the settings this dialog does not offer.
    Data chosen = m_initial;
    const Values& values = GetValues();
    for (size_t i = 0; i < 4; ++i)
        chosen.settings.colours[i] = values.colours[i];
    chosen.settings.font = values.font;
    chosen.settings.SetColumns(values.columns);
    chosen.flag = values.flags;
    return chosen;
}
