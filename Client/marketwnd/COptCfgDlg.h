#pragma once
// "Option Configure": the option chain window's settings over a copy: the chain's and the
// book's fonts (the book's with its text colour), the chain's two strip colours, the grouping,
// the filters, which bottom panels show and the chain's columns. OK takes the copy back from
// the controls. Runs through the prompt service. GUI thread.

#include "OptionsModel.h"

#include <QDialog>

#include <string>

class CColorSwatch;
class CColumnChooser;
class CFontSample;
class QCheckBox;
class QComboBox;
class QLineEdit;

class COptCfgDlg : public QDialog
{
public:
    static constexpr int IDC_LV1_FONT = 1301;
    static constexpr int IDC_LV2_FONT = 1302;
    static constexpr int IDC_STRIP1 = 1303;
    static constexpr int IDC_STRIP2 = 1304;
    static constexpr int IDC_GROUP_BY = 1305;
    static constexpr int IDC_TRANSLATE = 1306;
    static constexpr int IDC_VOLUME_FILTER = 1307;
    static constexpr int IDC_VOLUME = 1308;
    static constexpr int IDC_PRICE_FILTER = 1309;
    static constexpr int IDC_PRICE = 1310;
    static constexpr int IDC_EXPIRY_FILTER = 1311;
    static constexpr int IDC_MONTHS = 1312;
    static constexpr int IDC_SHOW_LV2 = 1313;
    static constexpr int IDC_SHOW_TRADE = 1314;
    static constexpr int IDC_COLUMNS = 1315;

    COptCfgDlg(QWidget* parent, const OptionSettings& settings);

    // IDOK when the settings were taken with OK.
    int Run();
    // Takes the controls' values into the settings; false, with the refusal shown and the
    // settings unchanged, when a filter value is no number of its kind.
    bool TakeValues();

    const OptionSettings& GetSettings() const { return m_settings; }
    QCheckBox* GetCheck(int id) const;
    QLineEdit* GetEdit(int id) const;
    QComboBox* GetGroupBy() const { return m_groupBy; }
    CFontSample* GetFontSample(int id) const;
    CColorSwatch* GetSwatch(int id) const;
    CColumnChooser* GetChooser() const { return m_chooser; }

private:
    void OnInitDialog();
    std::string Text(int id) const;

    OptionSettings m_settings;
    QWidget* m_columnsGroup = nullptr;
    QComboBox* m_groupBy = nullptr;
    CColumnChooser* m_chooser = nullptr;
};
