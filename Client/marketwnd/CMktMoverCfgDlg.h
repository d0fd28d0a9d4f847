#pragma once
// The high/low hit list's configuration dialog: the background colours, the six text styles
// (font and colour, previewed on the chosen background) and the four filters with their
// bounds. Edits a copy of the list's settings; "Save As Default" also makes them the
// default of later lists and leaves the dialog open. Runs through the prompt service. GUI
// thread.

#include "MktMoverModel.h"

#include <QDialog>
#include <QTimer>

class CFontSample;
class QCheckBox;
class QLineEdit;

class CMktMoverCfgDlg : public QDialog
{
public:
    static constexpr int IDC_BK_WINDOW = 1716;
    static constexpr int IDC_BK_YEAR_LOW = 1717;
    static constexpr int IDC_BK_YEAR_HIGH = 1718;
    // The font samples of the six styles: title, symbol, up, down, last, time.
    static constexpr int IDC_FONT_FIRST = 1726;
    static constexpr int IDC_PRICE = 1078;
    static constexpr int IDC_VOLUME = 1079;
    static constexpr int IDC_CHANGE = 1080;
    static constexpr int IDC_PERCENT = 1081;
    static constexpr int IDC_PRICE_MIN = 1733;
    static constexpr int IDC_PRICE_MAX = 1024;
    static constexpr int IDC_VOLUME_MIN = 1031;
    static constexpr int IDC_VOLUME_MAX = 1032;
    static constexpr int IDC_CHANGE_MIN = 1033;
    static constexpr int IDC_CHANGE_MAX = 1034;
    static constexpr int IDC_PERCENT_MIN = 1035;
    static constexpr int IDC_PERCENT_MAX = 1036;
    static constexpr int IDC_SAVE_DEFAULT = 1725;
    static constexpr int kPreviewTimer = 4097;
    static constexpr int kPreviewMs = 100;

    CMktMoverCfgDlg(QWidget* parent, const MktMoverSettings& settings);

    // IDOK when "OK" closed it.
    int Run();
    void OnInitDialog();
    // The font samples take the chosen window colour as their background.
    void OnPreviewTimer();
    // Takes the controls' values into the settings; false, with the refusal shown and the
    // settings unchanged, when a bound is no number.
    bool Collect();
    // Collects and writes the settings as the default of later lists; the dialog stays.
    void OnSaveAsDefault();

    const MktMoverSettings& GetSettings() const { return m_settings; }
    CFontSample* GetSample(int id) const;
    QCheckBox* GetCheck(int id) const;
    QLineEdit* GetEdit(int id) const;

private:
    MktMoverSettings m_settings;
    QTimer m_preview;
};
