#pragma once
// The "Configure" dialog of the order blotter, the trade blotter and the P/L report's trade
// list: the columns and their order, the grid font, the background, buy and sell colours, the
// window filter (account, symbol, side, route) and the sort check box. It edits a copy of its
// data and refuses nothing; the window decides what it takes. Runs through the prompt
// service. GUI thread.

#include "BlotterFilter.h"
#include "ListWndSettings.h"

#include <QDialog>

#include <string>
#include <vector>

class CColumnChooser;
class CFontSample;
class QCheckBox;
class QComboBox;
class QLineEdit;

class COrdColDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 319;
    static constexpr int IDC_COLUMNS = 1364;
    static constexpr int IDC_FONT = 1245;
    static constexpr int IDC_BACKGROUND = 1535;
    static constexpr int IDC_BUY = 1536;
    static constexpr int IDC_SELL = 1537;
    static constexpr int IDC_ACCOUNT = 1451;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_SIDE = 1034;
    static constexpr int IDC_ROUTE = 1162;
    static constexpr int IDC_SORT = 1818;

    struct Data
    {
        // Colours in the blotters' "COLOUR" order: reserved, background, buy, sell.
        ListWndSettings settings;
        std::vector<std::string> names;
        BlotterFilter filter;
        int sort = 0;
    };

    COrdColDlg(QWidget* parent, const Data& initial);

    // IDOK when the user pressed OK.
    int Run();
    void OnInitDialog();
    // Takes the controls' values into the data.
    void OnOK();

    const Data& GetData() const { return m_data; }
    CColumnChooser* GetChooser() const { return m_chooser; }
    CFontSample* GetSample(int id) const;
    QComboBox* GetCombo(int id) const;
    QLineEdit* GetSymbolEdit() const;
    QCheckBox* GetSortCheck() const;

private:
    Data m_data;
    QWidget* m_columnsGroup;
    QWidget* m_filterGroup;
    CColumnChooser* m_chooser = nullptr;
};
