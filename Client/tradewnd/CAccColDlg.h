#pragma once
// The account window's "Account  Window Configure" dialog: font and text colour, the strip
// and background colours, the columns and the "Fast Computer" check box. GUI thread.

#include "ListColumnsDlg.h"
#include "ListWndSettings.h"

class CAccColDlg : public ListColumnsDlg
{
public:
    static constexpr int kTemplateId = 300;
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_STRIP1 = 1513;
    static constexpr int IDC_STRIP2 = 1365;
    static constexpr int IDC_BACKGROUND = 1366;
    static constexpr int IDC_COLUMNS = 1364;
    static constexpr int IDC_FAST = 1220;

    struct Data
    {
        // Colours in the window's "COLOUR" order: text, strip 1, strip 2, background.
        ListWndSettings settings;
        int flag = 0;
    };

    CAccColDlg(QWidget* parent, const Data& initial);
    // The values after "Commit".
    Data GetData() const;

private:
    Data m_initial;
};
