#pragma once
// The position window's "Position Window Configure." dialog: the title, the font, the type
// and strip colours, the type filter and zero-share check boxes, and the columns, which must
// hold "Symb", "Account" and "Type". GUI thread.

#include "ListColumnsDlg.h"

class QLineEdit;

class CPosColDlg : public ListColumnsDlg
{
public:
    static constexpr int kTemplateId = 301;
    static constexpr int IDC_TITLE = 1258;
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_CASH = 1359;
    static constexpr int IDC_MARGIN = 1360;
    static constexpr int IDC_SHORT = 1361;
    static constexpr int IDC_BULLETS = 1362;
    static constexpr int IDC_STRIP1 = 1514;
    static constexpr int IDC_STRIP2 = 1515;
    static constexpr int IDC_BACKGROUND = 1366;
    static constexpr int IDC_SHOW_CASH = 1544;
    static constexpr int IDC_SHOW_MARGIN = 1545;
    static constexpr int IDC_SHOW_SHORT = 1546;
    static constexpr int IDC_SHOW_BULLETS = 1547;
    static constexpr int IDC_SHOW_ZERO = 1548;
    static constexpr int IDC_FAST = 1078;
    static constexpr int IDC_COLUMNS = 1549;
    static constexpr int kMaxTitle = 49;

    // colours in the window's "COLOUR" order (seven), flags the show flags.
    CPosColDlg(QWidget* parent, Values initial, const std::string& title);

    QLineEdit* GetTitleEdit() const { return m_title; }
    std::string GetTitle() const;

protected:
    bool Accept(const Values& chosen) override;

private:
    QLineEdit* m_title;
};
