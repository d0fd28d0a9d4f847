#pragma once
// The network tools dialog: ping and trace route to an address, run as programs with the
// address as their one argument (never through a shell), their output shown in the dialog.
// One modal run; GUI thread; owns the running tool.

#include "NetToolArgs.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QProcess;

class CNetToolsDlg : public QDialog
{
public:
    static constexpr int kAddressId = 1484;
    static constexpr int kTraceId = 1485;
    static constexpr int kPingId = 1486;
    static constexpr int kQuitId = 2;
    static constexpr int kOutputId = 1487;
    using Launcher = std::function<void(const net::NetToolArgs&)>;

    explicit CNetToolsDlg(QWidget* parent = nullptr);
    ~CNetToolsDlg() override;

    void OnPing();
    void OnTraceRoute();
    // Tests see the commands instead of running them.
    void SetLauncher(Launcher launcher) { m_launcher = std::move(launcher); }

private:
    void Run(bool ok, const net::NetToolArgs& args);
    void Start(const net::NetToolArgs& args);

    QLineEdit* m_address;
    QPlainTextEdit* m_output;
    QProcess* m_process = nullptr;
    Launcher m_launcher;
};

int RunNetToolsDlg();
