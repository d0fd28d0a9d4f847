#pragma once
// The base of the modal pick lists of the administration editors: a read-only list of one
// record a row (whole-row, single selection) with the record's id in column 0, and OK that
// takes the first selected row's id or says what is missing. The filter controls of the
// templates are shown disabled: they have no effect. Runs through the prompt service. GUI
// thread; owns its controls.

#include "ChooserRows.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CGridCtrl;

class CChooseDlg : public QDialog
{
public:
    static constexpr int IDC_GRID = 1137;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_OTHER = 1018;

    // The dialog's result: IDOK only after OK took a row.
    int Run();
    // The id of the chosen record; valid after Run returned IDOK.
    std::int32_t GetChosenId() const { return m_chosen; }
    CGridCtrl* GetGrid() const { return m_grid; }

    // OK: the id of the first selected row and the dialog closes; with none selected the
    // message and the dialog stays open.
    void OnOK();

protected:
    // editIds: the template's filter edits and combo box (shown disabled).
    CChooseDlg(const char* title, const char* noSelection, const std::vector<int>& editIds,
               const std::array<std::string, 6>& headings, const std::vector<ChooserRow>& rows,
               QWidget* parent);

private:
    std::string m_title;
    std::string m_noSelection;
    CGridCtrl* m_grid = nullptr;
    std::int32_t m_chosen = 0;
    bool m_took = false;
};

// "TRADER CHOOSE": one trader of the trader store.
class CTraderChooseDlg : public CChooseDlg
{
public:
    static constexpr int IDD = 180;
    explicit CTraderChooseDlg(QWidget* parent = nullptr);
};

// "ACCOUNT  CHOOSE": one account of the account store.
class CAccChooseDlg : public CChooseDlg
{
public:
    static constexpr int IDD = 181;
    explicit CAccChooseDlg(QWidget* parent = nullptr);
};
