#pragma once
// "L1 Ticker": the stored symbol lists (a name to pick or type, the symbols one per line,
// Save to store them) and the colours, grid lines and font every ticker shares. It edits a
// copy; Commit hands back the chosen list name and the settings for the ticker to apply.
// Runs through the prompt service. GUI thread.

#include "L1TickerModel.h"

#include <QDialog>

#include <string>

class CColorSwatch;
class CFontSample;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

class CL1TickerDlg : public QDialog
{
public:
    static constexpr int IDD = 238;
    static constexpr int IDC_FONT = 1303;
    static constexpr int IDC_NAME = 1324;
    static constexpr int IDC_SYMBOLS = 1325;
    static constexpr int IDC_VERT_LINES = 1326;
    static constexpr int IDC_HORZ_LINES = 1327;
    static constexpr int IDC_BACK = 1328;
    static constexpr int IDC_DOWN = 1329;
    static constexpr int IDC_UP = 1330;
    static constexpr int IDC_SAVE = 1178;
    static constexpr const char* kTitle = "L1 Ticker";

    CL1TickerDlg(QWidget* parent, const std::string& listName, const L1TickerSettings& settings);

    // IDOK when committed.
    int Run();
    // Stores the shown symbols under the name in the combo box; false (after telling the
    // user) for a name that is empty or too long.
    bool OnSave();
    // Takes the controls' values.
    void OnCommit();
    // Fills the combo box with the stored list names and selects name.
    void FillNames(const std::string& name);
    // Shows the symbols of the named list.
    void ShowList(const std::string& name);

    const std::string& GetListName() const { return m_name; }
    const L1TickerSettings& GetSettings() const { return m_settings; }
    QComboBox* GetNameBox() const { return m_names; }
    QPlainTextEdit* GetSymbolBox() const { return m_symbols; }
    CColorSwatch* GetSwatch(int id) const;
    CFontSample* GetFontSample() const { return m_font; }
    QCheckBox* GetCheck(int id) const;

private:
    std::string m_name;
    L1TickerSettings m_settings;
    QComboBox* m_names;
    QPlainTextEdit* m_symbols;
    CColorSwatch* m_up;
    CColorSwatch* m_down;
    CColorSwatch* m_back;
    CFontSample* m_font;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
    bool m_upcasing = false;
};
