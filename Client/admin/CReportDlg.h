#pragma once
// "Report": exports the day's tickets, executions and orders as CSV files in a chosen folder
// and into the report database, and shows the shares each account added and removed per
// route. The order server is first asked for what the stores may not hold yet, and the
// export waits for its answers (or says what it may miss). The stores are then read on the
// GUI thread; the files and tables are written on a worker
// while a progress bar runs, the worker asking the GUI thread for each batch of the tables'
// rows, then the messages and openings follow in order and the settings are saved. Runs
// modally through the prompt service.

#include "ReportExport.h"

#include <QDialog>

#include <memory>
#include <string>
#include <thread>

class QCheckBox;
class QLineEdit;
class QLabel;
class QProgressBar;
class QPushButton;

class CReportDlg : public QDialog
{
public:
    // The shell's Trade > Report command.
    static constexpr int ID_TRADE_REPORT = 32868;

    // Control ids, also the widgets' object names.
    static constexpr int IDC_ORDERS = 1001;
    static constexpr int IDC_TRADES = 1002;
    static constexpr int IDC_TICKETS = 1003;
    static constexpr int IDC_LIQUIDITY = 1004;
    static constexpr int IDC_CSV = 1005;
    static constexpr int IDC_DATABASE = 1006;
    static constexpr int IDC_OPEN_AFTER = 1007;
    static constexpr int IDC_TRAINING = 1008;
    static constexpr int IDC_PATH = 1009;
    static constexpr int IDC_BROWSE = 1010;
    static constexpr int IDC_EXPORT = 1011;
    static constexpr int IDC_QUIT = 1012;
    static constexpr int IDC_PROGRESS = 1013;
    // Names the database file the last export wrote.
    static constexpr int IDC_WROTE = 1014;

    explicit CReportDlg(QWidget* parent = nullptr);
    ~CReportDlg() override;

    // The menu command's handler: the dialog, modally.
    static void RunCommand();
    int Run();

    // "Export": checks the folder and asks the order server for the records the stores may
    // not hold yet; once it has answered, reads the stores and starts the worker.
    void OnExport();
    void OnBrowse();
    // Whether a worker is writing.
    bool IsExporting() const { return m_worker.joinable(); }
    // Whether the export waits for the order server's answers.
    bool IsLoading() const { return m_loading; }

    QWidget* Item(int id) const;

protected:
    // Escape and the close box wait for a running export.
    void reject() override;

private:
    ReportSettings ReadControls() const;
    void ShowSettings(const ReportSettings& settings);
    // Reads the stores and starts the worker; missing, when not empty, is told at the end.
    void StartExport(const ReportSettings& settings, const std::string& missing);
    void Finish(const std::vector<ReportExport::Step>& steps, const ReportSettings& settings);
    // The worker's way to the stores: each read runs on the GUI thread while the worker waits.
    ReportExport::StoreReader GuiReader();

    struct Box
    {
        int id;
        std::uint32_t bit;
        QCheckBox* box;
    };
    std::vector<Box> m_boxes;
    QLineEdit* m_path = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_quit = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_wrote = nullptr;
    std::thread m_worker;
    bool m_loading = false;
    std::string m_missing;
    // Shared with the worker's reads; stopped when the dialog goes with an export running.
    struct Reads;
    std::shared_ptr<Reads> m_reads;
};
