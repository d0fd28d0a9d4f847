#pragma once
// The risk control window's "Configure" dialog: the grid's columns and their order, the
// refresh period, the EQ and P&L thresholds and sounds and the link with the order windows.
// It edits a copy of the settings and refuses a choice that does not start with Trader and
// Account or a period under 10 seconds, staying open. Runs through the prompt service. GUI
// thread.

#include "RiskSettings.h"

#include <QDialog>

#include <map>

class CColumnChooser;
class QCheckBox;
class QLineEdit;

class CRiskCfgDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 325;
    static constexpr int IDC_COLUMNS = 1549;
    static constexpr int IDC_REFRESH = 1579;
    static constexpr int IDC_SND_THRESHOLD = 1580;
    static constexpr int IDC_SOUND = 1578;
    static constexpr int IDC_BROWSE_SOUND = 1235;
    static constexpr int IDC_RED = 1676;
    static constexpr int IDC_YELLOW = 1677;
    static constexpr int IDC_GREEN = 1024;
    static constexpr int IDC_LOSS_THRESHOLD = 1582;
    static constexpr int IDC_LOSS_SOUND = 1581;
    static constexpr int IDC_BROWSE_LOSS = 1236;
    static constexpr int IDC_LINK = 1078;

    CRiskCfgDlg(QWidget* parent, const RiskSettings& initial);

    // IDOK when the user pressed OK and the values were taken.
    int Run();
    // Checks and takes the controls' values; false (after telling the user) when refused.
    bool OnOK();
    void OnBrowse(int id);

    const RiskSettings& GetSettings() const { return m_settings; }
    bool Accepted() const { return m_accepted; }
    CColumnChooser* GetChooser() const { return m_chooser; }
    QLineEdit* Edit(int id) const;
    QCheckBox* LinkCheck() const { return m_link; }

private:
    RiskSettings m_settings;
    bool m_accepted = false;
    CColumnChooser* m_chooser;
    std::map<int, QLineEdit*> m_edits;
    QCheckBox* m_link;
};
