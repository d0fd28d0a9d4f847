#pragma once
// "Time & Sale Config": every setting of a print list over a copy of its settings: font,
// grid and display options, exchange filter, the seven colours in a legend of clickable
// strips, the columns, the size filter and the monitor group. OK hands the copy back; "Save
// as Default" writes it as the configuration new lists start from, without closing and
// without touching the open list. Runs through the prompt service. GUI thread.

#include "CRect.h"
#include "TmSaleSettings.h"

#include <QDialog>

class CColorSwatch;
class CColumnChooser;
class CFontSample;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CTmSaleCfgDlg : public QDialog
{
public:
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_COLUMNS = 1549;
    static constexpr int IDC_LEGEND = 1252;
    static constexpr int IDC_SAVE_DEFAULT = 1253;
    static constexpr int IDC_USE_FILTER = 1254;
    static constexpr int IDC_FILTER_SIGN = 1255;
    static constexpr int IDC_FILTER_SHARES = 1256;
    static constexpr int IDC_MONITOR = 1257;
    static constexpr int IDC_MONITOR_TEXT = 1258;
    static constexpr int IDC_MONITOR_BACK = 1259;
    static constexpr int IDC_MONITOR_ROW = 1260;
    // Grid-flag boxes are 1300 + the flag's bit number, exchange boxes 1320 + the mask's.
    static constexpr int IDC_GRID_FIRST = 1300;
    static constexpr int IDC_EXCHANGE_FIRST = 1320;

    // The legend: seven strips of equal height, top to bottom in colour order; a click picks
    // that strip's colour.
    class Legend : public QWidget
    {
    public:
        explicit Legend(CTmSaleCfgDlg* dialog);
        // The strip (colour index) at y; -1 outside.
        int StripAt(int y) const;
        CRect StripRect(int strip) const;
        void OnClick(int y);
        void Paint(class CDC& dc) const;

    protected:
        void paintEvent(QPaintEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;

    private:
        CTmSaleCfgDlg* m_dialog;
    };

    CTmSaleCfgDlg(QWidget* parent, const TmSaleSettings& settings);

    // IDOK when the settings were taken with OK.
    int Run();
    void OnInitDialog();
    // Takes the controls' values into the settings; false, with the refusal shown and the
    // settings unchanged, when the filter's Qty is no count.
    bool TakeValues();
    void OnSaveAsDefault();

    const TmSaleSettings& GetSettings() const { return m_settings; }
    QCheckBox* GetGridCheck(int flag) const;
    QCheckBox* GetExchangeCheck(unsigned bit) const;
    QCheckBox* GetCheck(int id) const;
    CFontSample* GetFontSample() const { return m_font; }
    CColumnChooser* GetChooser() const { return m_chooser; }
    Legend* GetLegend() const { return m_legend; }
    QComboBox* GetSignList() const { return m_sign; }
    QLineEdit* GetSharesEdit() const { return m_shares; }
    QLineEdit* GetMonitorEdit() const { return m_monitor; }
    CColorSwatch* GetSwatch(int id) const;

private:
    TmSaleSettings m_settings;
    QWidget* m_columnsGroup;
    CFontSample* m_font = nullptr;
    CColumnChooser* m_chooser = nullptr;
    Legend* m_legend = nullptr;
    QComboBox* m_sign = nullptr;
    QLineEdit* m_shares = nullptr;
    QLineEdit* m_monitor = nullptr;
    QWidget* m_monitorGroup = nullptr;
};
