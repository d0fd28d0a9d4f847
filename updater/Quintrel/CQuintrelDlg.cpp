/*
 * Builds the dialog's widgets, runs an update on a worker thread and shows what the run reports.
 * OnStart gives a new session a front end and a stop object that the dialog holds too, then moves
 * the session into the worker. From then on a joinable m_worker marks a run as active, until
 * OnThreadExit or CancelRun joins it. A run that ends well leads on to the finisher if
 * FinisherCmdLine was set, while a failed one enables Update again.
 */
#include "CQuintrelDlg.h"

#include "CUpdateSession.h"
#include "FileVersion.h"
#include "Folders.h"
#include "Installation.h"
#include "Process.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <unistd.h>

using namespace quintrel;

namespace {

constexpr const char* kCaption = "Quintrel";

// The decimal id becomes the object name, which is how Item() finds the widget again.
QLineEdit* Edit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

QProgressBar* Bar(QWidget* parent, int id)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::number(id));
    bar->setTextVisible(false);
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

// A range of 0..0 empties the bar (Qt would show it busy).
void SetRange(QProgressBar* bar, int maximum)
{
    bar->setRange(0, maximum > 0 ? maximum : 1);
    bar->setValue(0);
}

} // namespace

CQuintrelDlg::CQuintrelDlg(std::string programFolder, const Fields& fields, QWidget* parent)
    : QDialog(parent), m_programFolder(platform::AsFolder(programFolder)),
      m_processId(fields.processId)
{
    setWindowTitle(kCaption);
    // The About item of the system menu lives in the context menu.
    auto* about = new QAction("Quintrel(&A)...", this);
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    m_version = Edit(this, IDC_VERSION);
    m_version->setReadOnly(true);
    m_version->setEnabled(false);
    m_status = Edit(this, IDC_STATUS);
    m_status->setEnabled(false);
    m_total = Bar(this, IDC_TOTAL);
    m_file = Bar(this, IDC_FILE);
    m_name = Edit(this, IDC_NAME);
    m_password = Edit(this, IDC_PASSWORD);
    m_password->setEchoMode(QLineEdit::Password);
    m_server = Edit(this, IDC_SERVER);
    m_port = Edit(this, IDC_PORT);
    m_update = new QPushButton("Update", this);
    m_update->setObjectName(QString::number(IDC_UPDATE));
    m_update->setDefault(true);
    m_stop = new QPushButton("Stop update", this);
    m_stop->setObjectName(QString::number(IDC_STOP));
    m_stop->setEnabled(false);

    // The logon fields come from the command line and stay hidden.
    auto* logon = new QWidget(this);
    auto* logonGrid = new QGridLayout(logon);
    const std::pair<const char*, QLineEdit*> hidden[] = {{"Name", m_name},
                                                         {"Password", m_password},
                                                         {"Server IP", m_server},
                                                         {"Server Port", m_port}};
    int row = 0;
    for (auto [label, edit] : hidden)
    {
        logonGrid->addWidget(new QLabel(label, logon), row, 0);
        logonGrid->addWidget(edit, row++, 1);
    }
    // Hiding the container hides its fields too, yet their text stays readable for OnStart.
    logon->hide();

    auto* info = new QGroupBox("Update info:", this);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(m_status);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Latest Version:", this), 0, 0);
    grid->addWidget(m_version, 0, 1);
    grid->addWidget(new QLabel("Total progress:", this), 1, 0);
    grid->addWidget(m_total, 1, 1);
    grid->addWidget(new QLabel("Current file progress:", this), 2, 0);
    grid->addWidget(m_file, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_stop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(info);
    layout->addWidget(logon);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(435, 305);

    connect(m_update, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { OnStop(); });

    for (auto [edit, text] : {std::pair{m_server, &fields.server},
                              {m_name, &fields.user},
                              {m_password, &fields.password},
                              {m_port, &fields.port}})
    {
        // An empty field leaves the edit blank. Latin-1 maps each byte to one character, so
        // OnStart's toLatin1() can turn it back: 0xE9 becomes U+00E9 and then 0xE9 again.
        if (!text->empty())
            edit->setText(QString::fromLatin1(text->c_str()));
    }
}

// Destroying a joinable std::thread ends the program, so an active run is cancelled and joined
// before the members go.
CQuintrelDlg::~CQuintrelDlg()
{
    if (Running())
        CancelRun();
}

// The search goes through nested children as well, so the fields inside the hidden logon widget
// are found; an unknown id gives null.
QWidget* CQuintrelDlg::Item(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CQuintrelDlg::SetItemText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Item(id)))
        edit->setText(QString::fromLatin1(text.c_str()));
}

std::string CQuintrelDlg::ItemText(int id) const
{
    QWidget* item = Item(id);
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        return edit->text().toLatin1().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(item))
        return button->text().toLatin1().toStdString();
    return {};
}

// Needs an idle dialog, since assigning to a joinable std::thread ends the program. The buttons
// see to that: Update is disabled once the worker has started and enabled again only after it was
// joined.
void CQuintrelDlg::OnStart()
{
    std::string user = m_name->text().toLatin1().toStdString();
    std::string password = m_password->text().toLatin1().toStdString();
    if (user.empty() || password.empty())
    {
        platform::MessageBox("name, password should not be empty", kCaption, MB_OK);
        return;
    }
    std::string server = m_server->text().toLatin1().toStdString();
    int port = std::atoi(m_port->text().toLatin1().constData());

    // Both are made anew for a run and kept by the dialog, so CancelRun can reach the run's boxes
    // and its transport although the session itself belongs to the worker.
    m_frontEnd = std::make_shared<QuintrelFrontEnd>(*this);
    m_stopRun = std::make_shared<UpdateStop>();
    auto session =
        std::make_unique<CUpdateSession>(user, password, m_version->text().toLatin1().toStdString(),
                                         server, port, m_processId, m_frontEnd, m_programFolder);
    session->SetStop(m_stopRun);
    session->SetInstaller(std::make_shared<Installation>());
    if (!session->ScanVersions())
    {
        platform::MessageBox("Cannot get dlls's version number", kCaption, MB_OK);
        return;
    }
    try
    {
        // The session is move-only, and the lambda must be mutable to move it on. If the thread
        // cannot start, std::thread throws, the session goes with the lambda and Running() stays
        // false.
        m_worker = std::thread(
            [session = std::move(session)]() mutable { UpdateThreadProc(std::move(session)); });
    }
    catch (const std::system_error&)
    {
        platform::MessageBox("CreateThread() error", kCaption, MB_OK);
        return;
    }
    m_update->setEnabled(false);
    m_stop->setEnabled(true);
}

// Call only while Running(): OnStart sets m_frontEnd and m_stopRun before the worker starts, and
// joining an empty thread throws.
bool CQuintrelDlg::CancelRun()
{
    // Boxes first: the worker may wait on one while we wait on it.
    m_frontEnd->AnswerBoxesAtOnce();
    bool stopped = m_stopRun->Stop();
    // An installing run keeps its front end here; closeEvent and reject detach it after the join.
    if (stopped)
        m_frontEnd->Detach();
    m_worker.join();
    return stopped;
}

void CQuintrelDlg::OnStop()
{
    if (Running())
    {
        // A run that is installing goes on to its end (or roll-back) and reports it: its
        // messages are still shown, and its worker is waited for when it says it ended.
        if (!m_stopRun->Stop())
            return;
        CancelRun();
    }
    ResetAfterStop();
}

void CQuintrelDlg::ResetAfterStop()
{
    // The worker is joined by now, so the run cannot set this global again and OnThreadExit will
    // not find a stale command.
    FinisherCmdLine.clear();
    m_update->setEnabled(true);
    m_stop->setEnabled(false);
    m_status->setText("fail to update");
    m_total->setValue(0);
    m_file->setValue(0);
}

// A range code sets the maximum and empties the bar, a position code moves it: three chunks arrive
// as file range 3, then positions 1, 2 and 3. Other codes are ignored.
void CQuintrelDlg::OnProgress(int code, int value)
{
    switch (code)
    {
    case kFileRange:
        SetRange(m_file, value);
        break;
    case kFilePosition:
        m_file->setValue(value);
        break;
    case kTotalRange:
        SetRange(m_total, value);
        break;
    case kTotalPosition:
        m_total->setValue(value);
        break;
    default:
        break;
    }
}

void CQuintrelDlg::OnThreadExit(int result)
{
    // CancelRun may have joined the worker already, and a second join would throw.
    if (Running())
        m_worker.join();
    m_exitCode = result;
    if (result != 0)
    {
        m_update->setEnabled(true);
        m_stop->setEnabled(false);
        if (m_closeAtEnd)
            close();
        return;
    }
    m_update->setEnabled(false);
    m_stop->setEnabled(false);
    // The finisher path closes the dialog whatever m_closeAtEnd says, and leaves the update folder
    // alone. Without a finisher, rmdir removes that folder only if it is empty.
    if (!FinisherCmdLine.empty())
    {
        StartFinisher();
        close();
        return;
    }
    ::rmdir((m_programFolder + kUpdateFolderName).c_str());
    if (m_closeAtEnd)
        close();
}

// Splits the command at blanks: with FinisherCmdLine "fin" and process 4242 the line is "fin
// 4242", so program is "fin" and parameter "4242". The program is looked for in the program
// folder, and its name may not contain a blank.
void CQuintrelDlg::StartFinisher()
{
    platform::MessageBox("please exit Quintrel to complete the final update", kCaption, MB_OK);
    std::string line = FinisherCmdLine + " " + std::to_string(::getpid());
    std::istringstream words(line);
    std::string program, parameter;
    words >> program >> parameter;
    platform::ProcessStart start;
    start.program = m_programFolder + program;
    start.arguments = {parameter};
    start.folder = m_programFolder;
    if (int error = platform::StartDetached(start); error != 0)
    {
        char text[80];
        std::snprintf(text, sizeof text, "RunAndQuit:ShellExecute error:%d", error);
        platform::MessageBox(text, kCaption, MB_OK);
    }
}

std::string CQuintrelDlg::AboutText(const std::string& programFile)
{
    FileVersion version;
    if (!GetFileVersion(version, programFile))
        return "Quintrel 1.3.0.0";
    return "Quintrel " + VersionText(version.fileVersionMS, version.fileVersionLS);
}

void CQuintrelDlg::OnAbout()
{
    QDialog about(this);
    about.setWindowTitle("About Quintrel");
    auto* text =
        new QLabel(QString::fromLatin1(AboutText(platform::ProgramFile()).c_str()), &about);
    text->setObjectName(QString::number(IDC_VERSION));
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(ok, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(text);
    layout->addWidget(ok);
    platform::ExecModal(about);
}

// Ends the run before the base class acts. QDialog::closeEvent calls reject() on a visible dialog,
// which then finds no run active.
void CQuintrelDlg::closeEvent(QCloseEvent* event)
{
    if (Running())
    {
        CancelRun();
        // CancelRun detaches only a stopped run; one that went on installing to its end is
        // detached here, as the dialog is going away.
        m_frontEnd->Detach();
    }
    QDialog::closeEvent(event);
}

void CQuintrelDlg::reject()
{
    // Escape comes here without a close event, so the same steps are needed.
    if (Running())
    {
        CancelRun();
        m_frontEnd->Detach();
    }
    QDialog::reject();
}
