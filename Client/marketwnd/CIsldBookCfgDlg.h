#pragma once
// "Island Book Configure": the two band colours, the font and the price grouping that every
// single-venue book window shares. Commit stores each changed value at once in the shared
// settings and the configuration and ends the dialog as OK; with nothing changed it ends as
// Cancel. Runs through the prompt service. GUI thread.

#include <QDialog>

#include <string>

class CColorSwatch;
class CFontSample;
class QLineEdit;

class CIsldBookCfgDlg : public QDialog
{
public:
    static constexpr int IDD = 228;
    static constexpr int IDC_FONT = 1303;
    static constexpr int IDC_BAND1 = 1304;
    static constexpr int IDC_BAND2 = 1305;
    static constexpr int IDC_GROUP = 1306;
    static constexpr const char* kTitle = "Island Book Configure";

    explicit CIsldBookCfgDlg(QWidget* parent);

    // IDOK when Commit stored a changed value.
    int Run();
    // Stores what changed: true when something did.
    bool OnCommit();

    CColorSwatch* GetBand(int id) const;
    CFontSample* GetFontSample() const { return m_font; }
    QLineEdit* GetGroupEdit() const { return m_group; }

private:
    CColorSwatch* m_band1;
    CColorSwatch* m_band2;
    CFontSample* m_font;
    QLineEdit* m_group;
    std::string m_groupText;
    bool m_changed = false;
};
