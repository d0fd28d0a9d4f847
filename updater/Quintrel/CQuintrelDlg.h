#pragma once
// Quintrel's dialog: starts and stops an update run, shows its status, the latest version and
// two progress bars, and after a run that updated Quintrel itself starts the finisher and
// closes. GUI thread; owns the run's worker thread and waits for it before it goes.

#include "QuintrelFrontEnd.h"
#include "UpdateStop.h"

#include <QDialog>

#include <memory>
#include <string>
#include <thread>

class QLineEdit;
class QProgressBar;
class QPushButton;

class CQuintrelDlg : public QDialog
{
public:
    static constexpr int IDC_UPDATE = 1000;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_PASSWORD = 1002;
    static constexpr int IDC_VERSION = 1003;
    static constexpr int IDC_SERVER = 1004;
    static constexpr int IDC_TOTAL = 1005;
    static constexpr int IDC_FILE = 1006;
    static constexpr int IDC_STATUS = 1007;
    static constexpr int IDC_STOP = 1008;
    static constexpr int IDC_PORT = 1011;

    // The command line's fields.
    struct Fields
    {
        std::string user;
        std::string password;
        std::string server = "127.0.0.1";
        std::string port;
        int processId = 0;
    };

    // programFolder: Quintrel's own folder, the one it updates.
    CQuintrelDlg(std::string programFolder, const Fields& fields, QWidget* parent = nullptr);
    ~CQuintrelDlg() override;

    void OnStart();
    void OnStop();
    void OnProgress(int code, int value);
    void OnThreadExit(int result);
    void OnAbout();

    // Closes the dialog at the end of every run (scripted updates); the exit code is the
    // run's result.
    void SetCloseAtEnd(bool close) { m_closeAtEnd = close; }
    int ExitCode() const { return m_exitCode; }
    bool Running() const { return m_worker.joinable(); }

    QWidget* Item(int id) const;
    void SetItemText(int id, const std::string& text);
    std::string ItemText(int id) const;

    // "Quintrel a.b.c.d" from the version block of programFile, or the box's own text.
    static std::string AboutText(const std::string& programFile);

    // Escape and the close box: a run is stopped first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stops a run and waits for its worker; false when the run was already installing and
    // goes on to its end.
    bool CancelRun();
    void ResetAfterStop();
    void StartFinisher();

    std::string m_programFolder;
    int m_processId = 0;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_status = nullptr;
    QProgressBar* m_total = nullptr;
    QProgressBar* m_file = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_stop = nullptr;
    std::thread m_worker;
    std::shared_ptr<quintrel::QuintrelFrontEnd> m_frontEnd;
    std::shared_ptr<quintrel::UpdateStop> m_stopRun;
    bool m_closeAtEnd = false;
    int m_exitCode = 1; // until a run has ended
};
