#pragma once
// The market viewer's configuration dialog: the columns and their order, the font and text
// colour, the six cell colours, the grid and flash options and the view's title. It edits a
// copy of the viewer's settings; "Commit" refuses a column list without Symbol. Runs through
// the prompt service. GUI thread.

#include "MktViewSettings.h"

#include <QDialog>

#include <string>

class CColumnChooser;
class CFontSample;
class QCheckBox;
class QLineEdit;

class CMktViewColDlg : public QDialog
{
public:
    static constexpr int IDC_COLUMNS = 1549;
    static constexpr int IDC_TITLE = 1258;
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_SYMBOL_COLOUR = 1297;
    static constexpr int IDC_UP_COLOUR = 1298;
    static constexpr int IDC_DOWN_COLOUR = 1299;
    static constexpr int IDC_BACK_COLOUR = 1296;
    static constexpr int IDC_STRIP1_COLOUR = 1518;
    static constexpr int IDC_STRIP2_COLOUR = 1517;
    static constexpr int IDC_HORZ_LINES = 1294;
    static constexpr int IDC_VERT_LINES = 1295;
    static constexpr int IDC_FLASH = 1618;
    static constexpr int IDC_SWITCH_BY_SELECT = 1078;
    static constexpr int IDC_FAST_COMPUTER = 1220;
    static constexpr int IDC_CLICK_TO_MONTAGE = 1079;

    CMktViewColDlg(QWidget* parent, const MktViewSettings& settings, std::string title);

    // IDOK when committed.
    int Run();
    void OnInitDialog();
    // Takes the controls' values; false (after telling the user) when Symbol is not chosen.
    bool OnOK();

    const MktViewSettings& GetSettings() const { return m_settings; }
    const std::string& GetTitle() const { return m_title; }
    CColumnChooser* GetChooser() const { return m_chooser; }
    CFontSample* GetSample(int id) const;
    QCheckBox* GetCheck(int id) const;
    QLineEdit* GetTitleEdit() const { return m_titleEdit; }

private:
    MktViewSettings m_settings;
    std::string m_title;
    QWidget* m_columnsGroup;
    QWidget* m_fontsGroup;
    CColumnChooser* m_chooser = nullptr;
    QLineEdit* m_titleEdit = nullptr;
};
