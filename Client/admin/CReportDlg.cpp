/*
 * Exports the day's records in three stages that hand over through the GUI thread's event queue.
 * OnExport reads the controls, checks the folder and asks the order server for records; the answer
 * queues StartExport, which collects the job and starts the worker thread. The worker posts its
 * progress and its store reads to the GUI thread and ends by posting Finish, which joins it, plays
 * the steps in order and saves the settings. m_loading marks the wait for the server and a
 * joinable m_worker marks the writing, and OnExport refuses to start during either.
 */
#include "CReportDlg.h"

#include "AppCommands.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Auto-default is switched off so that Enter in the path field does not press a button of the
// dialog.
QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setAutoDefault(false);
    controls::SetDlgCtrlID(button, id);
    return button;
}

} // namespace

// The meeting point of the worker and the GUI thread. The mutex guards both flags: done says the
// posted read has run, stopped says the dialog is going and no read will run again. It is held by
// shared_ptr, so the reader and a posted read keep it alive on their own.
struct CReportDlg::Reads
{
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    bool stopped = false;
};

CReportDlg::CReportDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Report"));
    auto* text = new QLabel(QStringLiteral("Export data to File for the reporting or archive "
                                           "basis.\nSelect the items you want to export and "
                                           "click export."),
                            this);

    // Each box is recorded with its settings bit. ShowSettings, ReadControls and Item walk that
    // list, so one addBox call is enough to have a new option loaded, saved and found by id.
    auto addBox = [this](QLayout* layout, const char* caption, int id, std::uint32_t bit) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        controls::SetDlgCtrlID(box, id);
        layout->addWidget(box);
        m_boxes.push_back({id, bit, box});
    };
    auto* items = new QGroupBox(QStringLiteral("Report Items"), this);
    auto* itemsLayout = new QVBoxLayout(items);
    addBox(itemsLayout, "Orders", IDC_ORDERS, ReportSettings::kOrders);
    addBox(itemsLayout, "Executions", IDC_TRADES, ReportSettings::kTrades);
    addBox(itemsLayout, "Tickets", IDC_TICKETS, ReportSettings::kTickets);
    addBox(itemsLayout, "Add/Rem Liquidity", IDC_LIQUIDITY, ReportSettings::kLiquidity);
    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    auto* formatLayout = new QVBoxLayout(format);
    addBox(formatLayout, ".CSV Text File(Comma delimited)", IDC_CSV, ReportSettings::kCsv);
    addBox(formatLayout, "SQLite Database (Report.db)", IDC_DATABASE, ReportSettings::kDatabase);
    formatLayout->addStretch(1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(items);
    groups->addWidget(format);

    auto* options = new QVBoxLayout;
    addBox(options, "Open reports after export", IDC_OPEN_AFTER, ReportSettings::kOpenAfter);
    addBox(options, "Show Training orders/trades", IDC_TRAINING, ReportSettings::kTraining);

    auto* path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("Path"), this));
    m_path = new QLineEdit(this);
    m_path->setMaxLength(ReportSettings::kMaxPath);
    controls::SetDlgCtrlID(m_path, IDC_PATH);
    path->addWidget(m_path, 1);
    QPushButton* browse = Button("...", IDC_BROWSE, this);
    path->addWidget(browse);

    m_progress = new QProgressBar(this);
    controls::SetDlgCtrlID(m_progress, IDC_PROGRESS);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_wrote = new QLabel(this);
    controls::SetDlgCtrlID(m_wrote, IDC_WROTE);
    m_wrote->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_export = Button("Export", IDC_EXPORT, this);
    buttons->addWidget(m_export);
    m_quit = Button("Quit", IDC_QUIT, this);
    buttons->addWidget(m_quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(groups);
    layout->addLayout(options);
    layout->addLayout(path);
    layout->addWidget(m_progress);
    layout->addWidget(m_wrote);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_export, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(m_quit, &QPushButton::clicked, this, [this] { done(IDCANCEL); });

    // Comes last, since it writes into the boxes and the path field made above.
    ShowSettings(ReportSettings::Load());
}

CReportDlg::~CReportDlg()
{
    // The worker touches no widget; its queued results die with the dialog. A read it waits
    // for will never run now: it stops, leaving the tables as they were.
    if (m_reads)
    {
        // The flag is set under the mutex because the worker tests it under the same mutex before
        // it posts or sleeps; without that the wake-up could fall between test and sleep, and the
        // join below would hang. The lock's scope ends before the join, as the worker needs the
        // mutex to wake.
        std::lock_guard lock(m_reads->mutex);
        m_reads->stopped = true;
        m_reads->ran.notify_all();
    }
    if (m_worker.joinable())
        m_worker.join();
}

// Only the writing stage blocks closing. While the server's answers are awaited there is no worker
// yet, so Escape still closes the dialog.
void CReportDlg::reject()
{
    if (!IsExporting())
        QDialog::reject();
}

void CReportDlg::RunCommand()
{
    platform::OwnedDialog<CReportDlg>(nullptr).Run();
}

int CReportDlg::Run()
{
    return platform::ExecModal(*this);
}

QWidget* CReportDlg::Item(int id) const
{
    // The item boxes live in their group boxes.
    for (const Box& box : m_boxes)
    {
        if (box.id == id)
            return box.box;
    }
    return controls::GetDlgItem(this, id);
}

void CReportDlg::ShowSettings(const ReportSettings& settings)
{
    // Both ways go through the same bits: a box is ticked when the settings have its bit, and
    // ReadControls sets the bit of each ticked box.
    for (const Box& box : m_boxes)
        box.box->setChecked(settings.Has(box.bit));
    m_path->setText(QString::fromLatin1(settings.path.c_str()));
}

ReportSettings CReportDlg::ReadControls() const
{
    ReportSettings settings;
    for (const Box& box : m_boxes)
    {
        if (box.box->isChecked())
            settings.flags |= box.bit;
    }
    settings.path = m_path->text().toLatin1().toStdString();
    return settings;
}

void CReportDlg::OnBrowse()
{
    std::string folder;
    const std::string current = m_path->text().toLatin1().toStdString();
    if (BrowseForFolder("folder for report files:", current.c_str(), folder))
        m_path->setText(QString::fromLatin1(folder.c_str()));
}

void CReportDlg::OnExport()
{
    // Two tests are needed because the worker does not exist until StartExport: m_loading covers
    // the time before it, the joinable thread the time after.
    if (IsExporting() || m_loading)
        return;
    const ReportSettings settings = ReadControls();
    // Checked before anything is asked of the server, so a bad folder leaves the dialog ready for
    // another try.
    if (!CreateDirPath(settings.path.c_str()))
    {
        platform::MessageBox("Invalid Directory!");
        return;
    }
    // The stores may not hold the whole day yet: the export waits for the order server's
    // answers (Quit stays open meanwhile) and then reads them.
    m_loading = true;
    m_export->setEnabled(false);
    // An empty range makes Qt show a busy bar with no percentage, as the length of the wait is
    // unknown. StartExport restores 0 to 100.
    m_progress->setRange(0, 0);
    m_wrote->setText(QStringLiteral("Asking the order server for the day's records..."));
    // The dialog may be closed before the answer comes. The pointer is then null and the answer is
    // dropped. The settings travel by value, so edits made during the wait do not change this
    // export.
    QPointer<CReportDlg> self(this);
    ReportExport::AskForRecords(settings, [self, settings](const std::string& missing) {
        // Maybe inside packet handling: the export and its boxes come after it.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, settings, missing] {
                    if (self)
                        self->StartExport(settings, missing);
                },
                Qt::QueuedConnection);
    });
}

void CReportDlg::StartExport(const ReportSettings& settings, const std::string& missing)
{
    m_loading = false;
    m_missing = missing;
    // Collected here on the GUI thread, before the worker exists. The shared pointer to const lets
    // the worker's closure own the job.
    auto job = std::make_shared<const ReportExport>(
        ReportExport::Collect(settings, ReportDbPath(settings.path)));
    m_export->setEnabled(false);
    m_quit->setEnabled(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_wrote->clear();
    // Must precede GuiReader, which copies this pointer into the reader. A new one for each export
    // starts with both flags clear.
    m_reads = std::make_shared<Reads>();
    m_worker = std::thread([this, job, settings, reader = GuiReader()] {
        auto steps = job->Run(
            [this](int percent) {
                QMetaObject::invokeMethod(
                    this, [this, percent] { m_progress->setValue(percent); }, Qt::QueuedConnection);
            },
            reader);
        // The worker's last act. Being queued after the progress calls, it runs after them, and
        // the steps move into the closure because the worker's own variable ends with the thread.
        QMetaObject::invokeMethod(
            this, [this, steps = std::move(steps), settings] { Finish(steps, settings); },
            Qt::QueuedConnection);
    });
}

ReportExport::StoreReader CReportDlg::GuiReader()
{
    // The returned function is for the worker only: called on the GUI thread it would wait for an
    // event that this same thread has to process. It returns true once the read has run and false
    // when the dialog stopped it, and the caller's function can be passed by reference because the
    // caller waits here meanwhile.
    return [this, reads = m_reads](const std::function<void()>& read) {
        std::unique_lock lock(reads->mutex);
        if (reads->stopped)
            return false;
        // Cleared for every batch, since one Reads serves the whole export and the last batch left
        // it true.
        reads->done = false;
        // Posted under the lock the destructor takes first: never to a dialog on its way out.
        QMetaObject::invokeMethod(
            this,
            [reads, &read] {
                read();
                std::lock_guard hold(reads->mutex);
                reads->done = true;
                reads->ran.notify_all();
            },
            Qt::QueuedConnection);
        // Waiting releases the mutex, which lets the posted read set done or the destructor set
        // stopped. The predicate also covers spurious wake-ups.
        reads->ran.wait(lock, [&] { return reads->done || reads->stopped; });
        return reads->done;
    };
}

void CReportDlg::Finish(const std::vector<ReportExport::Step>& steps,
                        const ReportSettings& settings)
{
    // Short, as the worker posts this call as its last act. It also makes the thread no longer
    // joinable, which ends IsExporting and allows the next export to assign m_worker; assigning
    // over a joinable thread would terminate the program.
    m_worker.join();
    for (const ReportExport::Step& step : steps)
    {
        if (step.kind == ReportExport::Step::Message)
            platform::MessageBox(step.text);
        else if (step.kind == ReportExport::Step::Wrote)
            m_wrote->setText(QStringLiteral("Database written: ") +
                             QString::fromLatin1(step.text.c_str()));
        else
            AppCommands::ShellExecute("open", step.text);
    }
    // What the export could not wait for is said, never passed over.
    if (!m_missing.empty())
        platform::MessageBox(m_missing, "Report", MB_OK | MB_ICONWARNING);
    // Saves the settings the export was started with, not what the controls hold now.
    settings.Save();
    m_progress->setValue(100);
    m_export->setEnabled(true);
    m_quit->setEnabled(true);
}
