#pragma once
// "Position Check Report": compares the system's overnight positions with a position file in
// one of four layouts, shows the differences in three grids and corrects the system's
// overnight positions from them. The position check model decides; the dialog asks for the
// files, fills the grids and sends the rows it is told to. Runs modally through the prompt
// service. GUI thread; owns its controls.

#include "PositionCheck.h"

#include <QDialog>

class CGridCtrl;
class QCheckBox;
class QComboBox;
class QPushButton;

class CPosCheckDlg : public QDialog
{
public:
    // The shell's Admin > PositionCheck command.
    static constexpr int ID_POSITION_CHECK = 32876;

    // Control ids, also the widgets' object names.
    static constexpr int IDC_ACC_FILTER = 1001;
    static constexpr int IDC_FILTER_MODE = 1002;
    static constexpr int IDC_SHOW_ALL = 1003;
    static constexpr int IDC_AVG_COST = 1004;
    static constexpr int IDC_IBOSS = 1005;
    static constexpr int IDC_NEW_OSI = 1006;
    static constexpr int IDC_PENSON = 1007;
    static constexpr int IDC_SAVED = 1008;
    static constexpr int IDC_SAVE = 1009;
    static constexpr int IDC_QUIT = 1010;
    static constexpr int IDC_UPDATE = 1011;
    static constexpr int IDC_DELETE = 1012;
    static constexpr int IDC_INSERT = 1013;
    static constexpr int IDC_FIT_MISMATCH = 1014;
    static constexpr int IDC_FIT_SYSTEM = 1015;
    static constexpr int IDC_FIT_FILE = 1016;
    static constexpr int IDC_GRID_MISMATCH = 1017;
    static constexpr int IDC_GRID_SYSTEM = 1018;
    static constexpr int IDC_GRID_FILE = 1019;

    static constexpr const char* kFilterFile = "PosCheckAccFilter.txt";

    explicit CPosCheckDlg(QWidget* parent = nullptr);

    // The menu command's handler: the dialog, modally.
    static void RunCommand();
    int Run();

    // Reads a file of the kind the user picks and shows its comparison.
    void Compare(PositionFile::Kind kind);
    void ReadIbossFile() { Compare(PositionFile::Kind::Iboss); }
    void ReadNewOsiFile() { Compare(PositionFile::Kind::NewOsi); }
    void ReadPositionFile() { Compare(PositionFile::Kind::Penson); }
    void ReadSavedPositions() { Compare(PositionFile::Kind::Saved); }
    // Opens the account filter file in the desktop's editor, made first when missing.
    void OnAccFilter();
    void WriteMismatchReport();
    void OnUpdate();
    void OnDelete();
    void OnInsert();

    CGridCtrl* GetGrid(PositionCheck::List list) const;
    QWidget* Item(int id) const;

private:
    PositionCheck::Options ReadOptions() const;
    void ShowRows(CGridCtrl* grid, const std::vector<PositionCheck::Row>& rows);
    // The cell texts of a grid's rows.
    static PositionCheck::Row RowOf(const CGridCtrl& grid, int row);
    static std::vector<PositionCheck::Row> RowsOf(const CGridCtrl& grid);
    // The authority check and the warning every correction asks first.
    static bool ConfirmCorrection(const char* warning);
    static void ShowMessages(const std::vector<std::string>& messages);
    // "Update" and "Insert": the rows of the grid's selected range, top to bottom.
    void CorrectSelectedRows(PositionCheck::List list, const char* warning);

    PositionCheck m_check;
    CGridCtrl* m_mismatch = nullptr;
    CGridCtrl* m_system = nullptr;
    CGridCtrl* m_file = nullptr;
    QComboBox* m_filterMode = nullptr;
    QCheckBox* m_showAll = nullptr;
    QCheckBox* m_avgCost = nullptr;
};
