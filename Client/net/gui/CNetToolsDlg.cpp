/*
 * Turns the typed address into a ping or trace route command and shows the tool's output as it
 * arrives. Both buttons build a NetToolArgs and go through Run, which stops a refused address and
 * otherwise calls m_launcher. The launcher is Start unless SetLauncher replaced it. At most one
 * process is current: Start drops the earlier one before it makes the next.
 */
#include "CNetToolsDlg.h"

#include "DlgButton.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

CNetToolsDlg::CNetToolsDlg(QWidget* parent)
    : QDialog(parent), m_address(new QLineEdit(this)), m_output(new QPlainTextEdit(this))
{
    setWindowTitle("Network Tools");
    m_address->setObjectName(QString::number(kAddressId));
    m_address->setMaxLength(99);
    m_output->setObjectName(QString::number(kOutputId));
    m_output->setReadOnly(true);
    auto button = [this](const char* text, int id, auto slot) {
        return MakeDlgButton(text, id, this, slot);
    };
    auto* top = new QHBoxLayout;
    top->addWidget(m_address, 1);
    top->addWidget(button("Ping", kPingId, [this] { OnPing(); }));
    top->addWidget(button("Trace Route", kTraceId, [this] { OnTraceRoute(); }));
    top->addWidget(button("Quit", kQuitId, [this] { reject(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_output, 1);
    m_launcher = [this](const net::NetToolArgs& args) { Start(args); };
    resize(520, 360);
}

CNetToolsDlg::~CNetToolsDlg()
{
    if (m_process != nullptr)
    {
        // Disconnected first, because the handlers write to the output box and could otherwise run
        // during the wait below. The wait lets the killed tool end before its QProcess is
        // destroyed, and is limited to one second so that closing cannot hang.
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void CNetToolsDlg::OnPing()
{
    net::NetToolArgs args;
    const std::string address = m_address->text().trimmed().toLatin1().toStdString();
    if (address.empty())
        return;
    // Run takes args by reference, so it sees what Ping filled in, whichever argument is evaluated
    // first.
    Run(net::NetToolArgs::Ping(address, args), args);
}

void CNetToolsDlg::OnTraceRoute()
{
    net::NetToolArgs args;
    const std::string address = m_address->text().trimmed().toLatin1().toStdString();
    if (address.empty())
        return;
    // The path is empty when no such program is found; the flag tells TraceRoute which command to
    // build.
    const bool traceroute = !QStandardPaths::findExecutable("traceroute").isEmpty();
    Run(net::NetToolArgs::TraceRoute(address, traceroute, args), args);
}

void CNetToolsDlg::Run(bool ok, const net::NetToolArgs& args)
{
    if (!ok)
    {
        platform::MessageBox("Please type a host name or an address: letters, digits, '.', '-', "
                             "':' and '_' only.",
                             "Network Tools", MB_OK | MB_ICONWARNING);
        return;
    }
    m_launcher(args);
}

void CNetToolsDlg::Start(const net::NetToolArgs& args)
{
    if (m_process != nullptr)
    {
        // The old tool's late output must not land in the cleared box, since the handlers read
        // through m_process, which will point to the new one.
        m_process->disconnect();
        m_process->kill();
        m_process->deleteLater();
    }
    m_output->clear();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::readyRead, this, [this] {
        // The user may have clicked elsewhere in the text, and insertion happens at the cursor. A
        // chunk can end in the middle of a line, so it is inserted and not appended as a new
        // paragraph.
        m_output->moveCursor(QTextCursor::End);
        m_output->insertPlainText(QString::fromLocal8Bit(m_process->readAll()));
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            m_output->appendPlainText("Cannot start " + m_process->program());
    });
    QStringList arguments;
    for (const std::string& argument : args.arguments)
        arguments << QString::fromStdString(argument);
    m_process->start(QString::fromStdString(args.program), arguments);
}

int RunNetToolsDlg()
{
    return platform::OwnedDialog<CNetToolsDlg>(nullptr).Exec();
}
