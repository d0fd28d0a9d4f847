#pragma once
// The top-list window's configuration dialog: cell background and text colours, the font and
// the two grid-line options. Edits a copy of the window's style; runs through the prompt
// service. GUI thread.

#include "ToplistModel.h"

#include <QDialog>

class CColorSwatch;
class CFontSample;
class QCheckBox;

class CToplistCfgDlg : public QDialog
{
public:
    static constexpr int IDC_FONT = 1301;
    static constexpr int IDC_BACKGROUND = 1302;
    static constexpr int IDC_FOREGROUND = 1303;
    static constexpr int IDC_HORZ_LINES = 1294;
    static constexpr int IDC_VERT_LINES = 1295;

    CToplistCfgDlg(QWidget* parent, const ToplistStyle& style);

    // IDOK when committed.
    int Run();
    void OnInitDialog();
    // Takes the controls' values into the style.
    void OnOK();

    const ToplistStyle& GetStyle() const { return m_style; }
    CColorSwatch* GetSwatch(int id) const;
    CFontSample* GetSample() const;
    QCheckBox* GetCheck(int id) const;

private:
    ToplistStyle m_style;
};
