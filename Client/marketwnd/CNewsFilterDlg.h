#pragma once
// The news window's filter dialog: a symbol (typed in capitals) and a category chosen from an
// empty entry and the 18 category names; Clear empties both. OK ends as OK only when the
// filter changed, and as Cancel otherwise. Runs through the prompt service. GUI thread.

#include "NewsFilter.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class CNewsFilterDlg : public QDialog
{
public:
    static constexpr int kDialogId = 271;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_CATEGORY = 1463;
    static constexpr int IDC_CLEAR = 1464;

    CNewsFilterDlg(QWidget* parent, const NewsFilter& filter);

    // IDOK when the filter changed.
    int Run();
    void OnClear();
    // Reads the controls; IDOK when symbol or category changed, else IDCANCEL.
    int OnOK();

    const NewsFilter& GetFilter() const { return m_filter; }
    QLineEdit* GetSymbolEdit() const { return m_symbol; }
    QComboBox* GetCategoryList() const { return m_category; }

private:
    NewsFilter m_filter;
    bool m_changed = false;
    QLineEdit* m_symbol;
    QComboBox* m_category;
};
