/*
 * Shows a set of configuration values in a dialog and stores those that were changed. Read takes a
 * snapshot, which the constructor keeps in m_initial and puts into the controls. On OK,
 * GetSettings lays the controls' values over a copy of that snapshot, and Write compares the
 * result with it, field by field, to decide what to store. Values that a control cannot show in
 * full, such as further flag bits, survive because they come from the snapshot. Cancel writes
 * nothing.
 */
#include "COtherCfgDlg.h"

#include "CGridCtrl.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "GlobalSettings.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The two bits of the system flag that have a check box: 0x2 for the debug log and 0x8 for the P/L
// chart. Reading and writing must carry the other bits through.
constexpr int kSystemBits = 0x2 | 0x8;
constexpr size_t kMaxRoute = 9;

// A local static is built at first use, so a handler can be set at any point of start-up. It stays
// empty until SetPriorityHandler fills it.
COtherCfgDlg::PriorityFn& PriorityHandler()
{
    static COtherCfgDlg::PriorityFn handler;
    return handler;
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

} // namespace

// Routes longer than nine characters are cut here, so the text compared in Write is the same one
// the edit field can hold.
OtherCfgSettings OtherCfgSettings::Read()
{
    CSystem& system = GetSystem();
    OtherCfgSettings s;
    ScanIntDoubleInt(system.ReadCfgStr("QUOTESFLAG", ""), s.stickyFlags, s.stickyDollars,
                     s.stickySeconds);
    s.apiPort = system.ReadCfgInt("CMDAPI", "PORT");
    s.panicRoute = system.ReadCfgStr("PANIC", "ROUTE");
    if (s.panicRoute.size() > kMaxRoute)
        s.panicRoute.resize(kMaxRoute);
    s.bridgeFlag = system.ReadCfgInt("Quorlane", "flag");
    s.bridgeDll = system.ReadCfgStr("Quorlane", "DLL");
    s.bridgeAccount = system.ReadCfgStr("Quorlane", "Account");
    // A negative level asks for the present one without setting anything.
    s.priorityLevel = COtherCfgDlg::SetPriority(-1);
    s.systemFlag = system.GetSystemFlag();
    s.gridFlag = system.GetSettings().gridFlag;
    return s;
}

// Each group is written only when it differs from before, so untouched settings are not rewritten;
// the commit at the end runs in either case. Most changes also go into the running settings, so
// they apply without a restart.
void OtherCfgSettings::Write(const OtherCfgSettings& before) const
{
    CSystem& system = GetSystem();
    GlobalSettings& settings = system.GetSettings();
    // The three values share one text, so a change to one of them writes all three: flags 1, 0.05
    // dollars and 30 seconds become "1,0.050000,30".
    if (stickyFlags != before.stickyFlags || stickyDollars != before.stickyDollars ||
        stickySeconds != before.stickySeconds)
    {
        char text[80];
        std::snprintf(text, sizeof text, "%d,%lf,%d", stickyFlags, stickyDollars, stickySeconds);
        system.WriteCfgStr("QUOTESFLAG", "", text);
        settings.agingFlags = stickyFlags;
        settings.agingOffset = stickyDollars;
        settings.agingLimit = stickySeconds;
    }
    if (apiPort != before.apiPort)
        system.WriteCfgInt("CMDAPI", "PORT", apiPort);
    if (panicRoute != before.panicRoute)
    {
        std::string route = panicRoute.substr(0, kMaxRoute);
        system.WriteCfgStr("PANIC", "ROUTE", route.c_str());
        // An empty route is stored in the configuration, but the running settings keep the route
        // they have.
        if (!route.empty())
            settings.panicRoute = route;
    }
    // The bridge is loaded at start-up only: these take effect at the next start.
    if (bridgeFlag != before.bridgeFlag)
        system.WriteCfgInt("Quorlane", "flag", bridgeFlag);
    if (bridgeDll != before.bridgeDll)
        system.WriteCfgStr("Quorlane", "DLL", bridgeDll.c_str());
    if (bridgeAccount != before.bridgeAccount)
        system.WriteCfgStr("Quorlane", "Account", bridgeAccount.c_str());
    if (priorityLevel != before.priorityLevel)
    {
        COtherCfgDlg::SetPriority(priorityLevel);
        system.WriteCfgInt("Priority", "Level", priorityLevel);
    }
    if ((systemFlag & kSystemBits) != (before.systemFlag & kSystemBits))
    {
        // Starts from the system's present flag, not from the snapshot, so other bits changed
        // while the dialog was open are kept. A present flag of 0x15 with only the chart box
        // checked gives 0x15 | 0x8 = 0x1D.
        int flag = (system.GetSystemFlag() & ~kSystemBits) | (systemFlag & kSystemBits);
        system.SetSystemFlag(flag);
        system.WriteCfgInt("System", "Flag", flag);
    }
    if (gridFlag != before.gridFlag)
    {
        settings.gridFlag = gridFlag;
        system.WriteCfgInt("System", "GridFlag", gridFlag);
        // Every grid, the open ones too, copies as the setting now says.
        CGridCtrl::SetCopyWholeGrid(gridFlag != 0);
    }
    system.CommitCfg();
}

void COtherCfgDlg::SetPriorityHandler(PriorityFn handler)
{
    PriorityHandler() = std::move(handler);
}

// With a handler the level is passed on as it is, negative or not, and its answer returned.
// Without one, a negative level reads the configured value and any other is simply returned.
int COtherCfgDlg::SetPriority(int level)
{
    if (PriorityHandler())
        return PriorityHandler()(level);
    return level < 0 ? GetSystem().ReadCfgInt("Priority", "Level") : level;
}

COtherCfgDlg::COtherCfgDlg(QWidget* parent)
    : QDialog(parent), m_initial(OtherCfgSettings::Read()),
      m_sticky(new QCheckBox(QStringLiteral("Auto remove sticky quotes"), this)),
      m_cents(new QLineEdit(this)), m_seconds(new QLineEdit(this)), m_apiPort(new QLineEdit(this)),
      m_panic(new QLineEdit(this)),
      m_bridge(new QCheckBox(QStringLiteral("Integrate Quorlane "), this)),
      m_bridgeDll(new QLineEdit(this)), m_bridgeAccount(new QLineEdit(this)),
      m_priority(new QComboBox(this)),
      m_logDebug(new QCheckBox(QStringLiteral("Log Debug Message"), this)),
      m_gridHeaders(new QCheckBox(
          QStringLiteral(
              "Export All--- in the Ctrl_C copy data form grid,  include column headers."),
          this)),
      m_pnlChart(new QCheckBox(
          QStringLiteral("Enable P/L chart---which you can show P/L lines in chart window."), this))
{
    setWindowTitle(QStringLiteral("Configuration"));
    struct Item
    {
        QWidget* widget;
        int id;
    };
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The ids let a control be addressed by number, as in a resource dialog.
    for (const Item& item :
         {Item{m_sticky, IDC_STICKY}, Item{m_cents, IDC_CENTS}, Item{m_seconds, IDC_SECONDS},
          Item{m_apiPort, IDC_API_PORT}, Item{m_panic, IDC_PANIC}, Item{m_bridge, IDC_BRIDGE},
          Item{m_bridgeDll, IDC_BRIDGE_DLL}, Item{browse, IDC_BRIDGE_BROWSE},
          Item{m_bridgeAccount, IDC_BRIDGE_ACCOUNT}, Item{m_priority, IDC_PRIORITY},
          Item{m_logDebug, IDC_LOG_DEBUG}, Item{m_gridHeaders, IDC_GRID_HEADERS},
          Item{m_pnlChart, IDC_PNL_CHART}, Item{ok, IDOK}, Item{cancel, IDCANCEL}})
        controls::SetDlgCtrlID(item.widget, item.id);
    m_panic->setMaxLength(static_cast<int>(kMaxRoute));
    // The number and colon at the start are more than a label: Show finds the entry by them and
    // GetSettings reads the level back from them.
    m_priority->addItems({QStringLiteral("0: Normal speed"), QStringLiteral("1: High     speed"),
                          QStringLiteral("2: Real high speed")});
    // The bridge settings are kept but not offered.
    for (QWidget* hidden : {static_cast<QWidget*>(m_bridge), static_cast<QWidget*>(m_bridgeDll),
                            static_cast<QWidget*>(browse), static_cast<QWidget*>(m_bridgeAccount)})
        hidden->hide();

    // The hidden bridge controls get no row, yet Show fills them and GetSettings reads them, so
    // their stored values pass through.
    auto* form = new QFormLayout;
    form->addRow(m_sticky);
    form->addRow(QStringLiteral("Cents away from inside"), m_cents);
    form->addRow(QStringLiteral("Seconds didn't change"), m_seconds);
    form->addRow(QStringLiteral("Black Box API Port"), m_apiPort);
    form->addRow(QStringLiteral("Panic Route"), m_panic);
    form->addRow(QStringLiteral("Speed Accelerate"), m_priority);
    form->addRow(m_logDebug);
    form->addRow(m_gridHeaders);
    form->addRow(m_pnlChart);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, &COtherCfgDlg::OnBrowse);
    connect(ok, &QPushButton::clicked, this, &COtherCfgDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &COtherCfgDlg::reject);
    // Comes last, because the priority entries must exist before one can be selected.
    Show(m_initial);
}

void COtherCfgDlg::Show(const OtherCfgSettings& s)
{
    char text[64];
    m_sticky->setChecked((s.stickyFlags & 1) != 0);
    // Dollars become cents without trailing zeros: 0.05 is shown as "5". GetSettings formats the
    // snapshot in the same way to tell whether the field was edited, so the two formats must stay
    // alike.
    std::snprintf(text, sizeof text, "%g", s.stickyDollars * 100);
    m_cents->setText(QString::fromLatin1(text));
    m_seconds->setText(QString::number(s.stickySeconds));
    m_apiPort->setText(QString::number(s.apiPort));
    m_panic->setText(Latin1(s.panicRoute));
    m_bridge->setChecked(s.bridgeFlag != 0);
    m_bridgeDll->setText(Latin1(s.bridgeDll));
    m_bridgeAccount->setText(Latin1(s.bridgeAccount));
    std::snprintf(text, sizeof text, "%d:", s.priorityLevel);
    // Cleared first, so a level without an entry leaves nothing selected. The colon in the search
    // text keeps level 1 from matching an entry that starts with "10:".
    m_priority->setCurrentIndex(-1);
    for (int i = 0; i < m_priority->count(); ++i)
    {
        if (m_priority->itemText(i).startsWith(QString::fromLatin1(text)))
            m_priority->setCurrentIndex(i);
    }
    m_logDebug->setChecked((s.systemFlag & 0x2) != 0);
    m_pnlChart->setChecked((s.systemFlag & 0x8) != 0);
    m_gridHeaders->setChecked(s.gridFlag != 0);
}

// Starts from the snapshot, so a field that was not edited keeps its stored value. The numeric
// problems are collected in the reader and handed out through refusal, which may be null when the
// caller does not want them.
OtherCfgSettings COtherCfgDlg::GetSettings(std::string* refusal) const
{
    OtherCfgSettings s = m_initial;
    core::FieldReader read;
    // Only the lowest bit belongs to the check box: flags of 6 become 7 when it is checked.
    s.stickyFlags = (m_initial.stickyFlags & ~1) | (m_sticky->isChecked() ? 1 : 0);
    // The distance is shown in cents and kept in dollars; a negative distance becomes a cent.
    // An unchanged text keeps the value exactly.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%g", m_initial.stickyDollars * 100);
    std::string cents = Text(m_cents);
    double value = 0;
    // "%g" shows six digits, so 0.12345678 dollars appears as "12.3457" and reading that back
    // would lose digits; hence the comparison with the shown text. The lower limit lets negative
    // input through to be replaced by one cent.
    if (cents != shown && read.Number("Cents away from inside", cents, value, -core::kMaxAmount))
        s.stickyDollars = (value < 0 ? 1 : value) / 100;
    std::string seconds = Text(m_seconds);
    if (seconds != std::to_string(m_initial.stickySeconds))
        read.Whole("Seconds didn't change", seconds, s.stickySeconds);
    std::string port = Text(m_apiPort);
    // As with the seconds, an unchanged text is not checked again, so a stored port outside 0 to
    // 65535 does not hold up OK when another field is edited.
    if (port != std::to_string(m_initial.apiPort))
        read.Whole("Black Box API Port", port, s.apiPort, 0, 65535);
    if (refusal != nullptr)
        *refusal = read.Refusal();
    s.panicRoute = Text(m_panic).substr(0, kMaxRoute);
    // The stored number is kept while the box still agrees with it: a flag of 5 stays 5 with the
    // box checked, and becomes 0 only when it is unchecked. The grid flag below follows the same
    // rule.
    s.bridgeFlag = m_bridge->isChecked() == (m_initial.bridgeFlag != 0) ? m_initial.bridgeFlag
                                                                        : m_bridge->isChecked();
    s.bridgeDll = Text(m_bridgeDll);
    s.bridgeAccount = Text(m_bridgeAccount);
    std::string entry = m_priority->currentText().toLatin1().toStdString();
    s.priorityLevel = -1;
    // Takes the digits before the colon, so "1: High     speed" gives level 1.
    if (size_t colon = entry.find(':'); colon != std::string::npos)
        core::ReadWhole(entry.substr(0, colon), 0, 9, s.priorityLevel);
    // Both edited bits are cleared and then set from their boxes; the rest of the flag comes from
    // the snapshot.
    s.systemFlag = (m_initial.systemFlag & ~kSystemBits) | (m_logDebug->isChecked() ? 0x2 : 0) |
                   (m_pnlChart->isChecked() ? 0x8 : 0);
    s.gridFlag = m_gridHeaders->isChecked() == (m_initial.gridFlag != 0)
                     ? m_initial.gridFlag
                     : (m_gridHeaders->isChecked() ? 1 : 0);
    return s;
}

int COtherCfgDlg::Run()
{
    return platform::ExecModal(*this);
}

// The chooser starts from the path in the field, which is replaced only when a file was picked.
void COtherCfgDlg::OnBrowse()
{
    std::string path;
    std::string start = Text(m_bridgeDll);
    if (GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST, nullptr,
                               "Library (*.so)|*.so|All Files (*.*)|*.*||", nullptr, start.c_str()))
        m_bridgeDll->setText(Latin1(path));
}

// A refusal is shown and the dialog stays open with nothing written, because the base class's
// accept, which closes it, is not reached.
void COtherCfgDlg::accept()
{
    std::string refusal;
    const OtherCfgSettings settings = GetSettings(&refusal);
    if (!refusal.empty())
    {
        platform::MessageBox(refusal);
        return;
    }
    settings.Write(m_initial);
    QDialog::accept();
}
