#pragma once
// The configuration dialog of the management panels: background, buy and sell colours and the
// font on click-to-change samples, the shown columns and their order, and the row cap of
// "Filter" (taken by the order panel only; the others show 10000 and ignore what is typed).
// Works on a copy of the panel's settings; OK takes the controls' values into it. Runs
// through the prompt service. GUI thread.

#include "MgmtSettings.h"

#include <QDialog>

#include <string>
#include <vector>

class CColumnChooser;
class CFontSample;
class QLineEdit;

class CMgmtCfgDlg : public QDialog
{
public:
    static constexpr int IDD = 420;
    static constexpr int IDC_BACK = 1535;
    static constexpr int IDC_BUY = 1536;
    static constexpr int IDC_SELL = 1537;
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_COLUMNS = 1364;
    static constexpr int IDC_MAX_ROWS = 1826;

    CMgmtCfgDlg(QWidget* parent, const MgmtSettings& settings, std::vector<std::string> titles,
                bool takesRowCap);

    // IDOK when the values were taken with OK.
    int Run();
    // The controls' values into the settings.
    // Takes the dialog's values; false, with the refusal shown, when "Max No. Rows" is no count.
    bool TakeValues();

    const MgmtSettings& GetSettings() const { return m_settings; }
    CFontSample* GetSample(int id) const;
    CColumnChooser* GetChooser() const { return m_chooser; }
    QLineEdit* GetMaxRows() const { return m_maxRows; }

private:
    MgmtSettings m_settings;
    std::vector<std::string> m_titles;
    bool m_takesRowCap;
    CColumnChooser* m_chooser = nullptr;
    QLineEdit* m_maxRows = nullptr;
};
