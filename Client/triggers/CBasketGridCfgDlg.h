#pragma once
// "Basket Grid Configuration": chooses the basket grid's columns and their order from the 18
// headings. Edits a copy of the column list; OK keeps the chosen columns. Runs through the
// prompt service. GUI thread.

#include <QDialog>

#include <vector>

class CColumnChooser;

class CBasketGridCfgDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 427;
    static constexpr int IDC_COLUMNS = 1364;

    CBasketGridCfgDlg(QWidget* parent, const std::vector<int>& columns);

    // IDOK when the user pressed OK.
    int Run();
    void OnOK();

    const std::vector<int>& GetColumns() const { return m_columns; }
    CColumnChooser* GetChooser() const { return m_chooser; }

private:
    std::vector<int> m_columns;
    CColumnChooser* m_chooser;
};
