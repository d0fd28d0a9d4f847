#pragma once
// "Market Clock Config": analog or digital face, the date before the time (digital only) and
// the countdown to the close. Edits a copy of the clock's options; Commit hands them back.
// Runs through the prompt service. GUI thread.

#include <QDialog>

class QCheckBox;
class QRadioButton;

class CMktClockCfgDlg : public QDialog
{
public:
    static constexpr int IDD = 223;
    static constexpr int IDC_ANALOG = 1273;
    static constexpr int IDC_DIGITAL = 1274;
    static constexpr int IDC_SHOW_DATE = 1275;
    static constexpr int IDC_COUNTDOWN = 1534;
    static constexpr int IDC_COUNT_TO_OPEN = 1535;
    static constexpr const char* kTitle = "Market Clock Config";

    CMktClockCfgDlg(QWidget* parent, int mode, int showDate, bool countdown);

    // IDOK when committed.
    int Run();
    void OnCommit();

    int GetMode() const { return m_mode; }
    int GetShowDate() const { return m_showDate; }
    bool GetCountdown() const { return m_countdown; }
    QRadioButton* GetRadio(int id) const;
    QCheckBox* GetCheck(int id) const;

private:
    int m_mode;
    int m_showDate;
    bool m_countdown;
    QRadioButton* m_analog;
    QRadioButton* m_digital;
    QCheckBox* m_showDateBox;
    QCheckBox* m_countdownBox;
    QCheckBox* m_countToOpen;
};
