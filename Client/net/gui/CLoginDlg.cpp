/*
 * Asks for the trader's id and password and starts the logon. The constructor fills the fields
 * from the "LOGON" configuration section, and OnLogin stores the identity, drops the existing
 * connections, saves the ticked options and asks the order link to connect. The dialog closes as
 * soon as the connection attempt is started, so acceptance does not mean that the server has
 * accepted the logon. While the dialog exists, hotkey scripts are disabled and an application-wide
 * event filter keeps the Caps Lock warning current; the destructor ends both.
 */
#include "CLoginDlg.h"

#include "CPictureEx.h"
#include "CPwdScrambler.h"
#include "CSystem.h"
#include "DlgButton.h"
#include "Keyboard.h"
#include "LogonId.h"
#include "OrderServerLink.h"
#include "OwnedDialog.h"
#include "QtPrompts.h"
#include "QuoteManagerLink.h"
#include "UrlOpener.h"
#include "WindowHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Text made up of blanks only becomes empty; otherwise the blanks inside it are kept.
std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

QCheckBox* Check(const char* text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

} // namespace

CLoginDlg::CLoginDlg(QWidget* parent)
    : QDialog(parent), m_id(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_rememberId(Check("Remember ID", kRememberIdId, this)),
      m_rememberPwd(Check("Remember Password", kRememberPwdId, this)),
      m_defaultScreen(Check("Open Default Screen", kDefaultScreenId, this)),
      m_orderOnly(Check("Open Order Only", kOrderOnlyId, this)),
      m_login(MakeDlgButton("Login", kLoginId, this, [this] { OnLogin(); })),
      m_picture(new CPictureEx), m_caps(new QLabel(this))
{
    CSystem& system = GetSystem();
    // No hotkey script may run while the trader types the password.
    system.GetHotKeyMap().enabled = 0;
    setWindowTitle("Login");

    m_id->setObjectName(QString::number(kIdEditId));
    m_password->setObjectName(QString::number(kPasswordId));
    m_password->setEchoMode(QLineEdit::Password);
    // The picture was created without a parent; from here on the dialog owns and deletes it.
    m_picture->setParent(this);
    m_picture->setObjectName(QString::number(kPictureId));
    m_caps->setObjectName(QString::number(kCapsId));
    // The box is hidden but still takes part in loading and saving, so a stored default-screen
    // option survives a logon.
    m_defaultScreen->setVisible(false);
    m_login->setDefault(true);
    auto* cancel = MakeDlgButton("Cancel", kCancelId, this, [this] { reject(); });
    auto* help = MakeDlgButton("Help", kHelpId, this, [this] { OnHelp(); });
    auto* newId = MakeDlgButton("Get New ID", kNewIdId, this, [this] { OnNewId(); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("User   ID", this), 0, 0);
    fields->addWidget(m_id, 0, 1);
    fields->addWidget(new QLabel("Password", this), 1, 0);
    fields->addWidget(m_password, 1, 1);
    fields->addWidget(m_caps, 1, 2);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* box : {m_rememberId, m_rememberPwd, m_defaultScreen, m_orderOnly})
        checks->addWidget(box);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_login, cancel, help, newId})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addLayout(fields);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    const std::string picture = system.ReadCfgStr("LOGON", "PIC");
    // A picture that is not configured or does not load is skipped, and the logon works without
    // it.
    if (!picture.empty() && m_picture->Load(system.GetPath(2, picture.c_str())))
    {
        m_picture->setMinimumSize(m_picture->GetSize().cx, m_picture->GetSize().cy);
        m_picture->Draw();
    }

    // The limits are set before the stored texts go in, so longer stored values are cut as well.
    m_password->setMaxLength(20);
    m_id->setMaxLength(15);
    // Kept for the dialog's lifetime: OnLogin uses it to preserve unrelated bits and to see
    // whether anything changed.
    m_storedOptions = system.ReadCfgInt("LOGON", "CHK");
    m_rememberId->setChecked((m_storedOptions & kRememberId) != 0);
    m_rememberPwd->setChecked((m_storedOptions & kRememberPwd) != 0);
    m_defaultScreen->setChecked((m_storedOptions & kDefaultScreen) != 0);
    m_orderOnly->setChecked((m_storedOptions & kOrderOnly) != 0);

    const QString id = QString::fromLatin1(system.ReadCfgStr("LOGON", "LOGIFO"));
    m_id->setText(id);
    char scrambled[21] = {};
    // At most 20 bytes are copied into 21 zeroed ones, so the last byte remains a terminator.
    std::strncpy(scrambled, system.ReadCfgStr("LOGON", "PWD"), 20);
    char password[21] = {};
    CPwdScrambler().Unscramble(scrambled, password);
    m_password->setText(QString::fromLatin1(password));

    m_id->setFocus();
    // Selects from the "|" to the end, so typing replaces that part and keeps what stands before
    // it. For "ab|cd" the start is 2 and the length 3; without a "|" the length is 0 and nothing
    // is selected.
    const int bar = id.indexOf('|');
    const int start = bar < 0 ? static_cast<int>(id.size()) : bar;
    m_id->setSelection(start, static_cast<int>(id.size()) - start);

    UpdateCapsWarning();
    // Installed on the application, not on one widget, so key presses are seen wherever the focus
    // is. It comes last, when the members that the filter uses are ready.
    qApp->installEventFilter(this);
}

// Runs for a cancelled dialog as well as for an accepted one, so hotkeys come back either way.
CLoginDlg::~CLoginDlg()
{
    qApp->removeEventFilter(this);
    GetSystem().GetHotKeyMap().enabled = 1;
}

bool CLoginDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Checked before any event of the program is handled, as a key press may be the one
    // that switched Caps Lock.
    UpdateCapsWarning();
    return QDialog::eventFilter(watched, event);
}

void CLoginDlg::UpdateCapsWarning()
{
    const platform::KeyboardState& keyboard = platform::GetKeyboardState();
    const bool on =
        keyboard.IsToggled(platform::VK_CAPITAL) || keyboard.IsHeld(platform::VK_CAPITAL);
    // The filter calls this for every event, so m_capsShown limits changes of the label to the
    // moments when the state really switches.
    if (on && !m_capsShown)
    {
        m_caps->setText("Caps ON!");
        m_capsShown = true;
    }
    else if (!on && m_capsShown)
    {
        m_caps->clear();
        m_capsShown = false;
    }
}

void CLoginDlg::OnLogin()
{
    CSystem& system = GetSystem();
    const net::LogonId id = net::LogonId::Split(m_id->text().toLatin1().toStdString());
    // Without an id nothing has been changed yet; the dialog stays open with the field ready for
    // typing.
    if (id.id.empty())
    {
        m_id->selectAll();
        m_id->setFocus();
        return;
    }
    // The scrambler reads a 20-byte buffer: the text, its terminator, then zeros.
    const std::string password = Trimmed(m_password->text().toLatin1().toStdString());
    char clear[21] = {};
    std::strncpy(clear, password.c_str(), 20);
    char scrambled[21] = {};
    CPwdScrambler().Scramble(clear, scrambled);
    const std::string scrambledText(scrambled, strnlen(scrambled, 20));
    // Set before ConnectNext below, so the new connection attempt starts with this identity in
    // place.
    system.SetLogonIdentity(id.firmPrefix, id.userName, scrambledText);

    m_login->setEnabled(false);
    // The connections of an earlier logon are dropped before the server list is restarted.
    net::GetOrderServerLink().DropConnection();
    net::GetQuoteManagerLink().DropConnections();

    // Clears just the four bits that have a box here, so other bits in the stored number are
    // written back unchanged.
    int options = m_storedOptions & ~(kRememberId | kRememberPwd | kDefaultScreen | kOrderOnly);
    if (m_rememberId->isChecked())
        options |= kRememberId;
    if (m_rememberPwd->isChecked())
        options |= kRememberPwd;
    if (m_defaultScreen->isChecked())
        options |= kDefaultScreen;
    if (m_orderOnly->isChecked())
        options |= kOrderOnly;
    // The configuration is written only when a box differs from what was loaded.
    if (options != m_storedOptions)
    {
        system.WriteCfgInt("LOGON", "CHK", options);
        system.CommitCfg();
    }
    // Handed to the order link instead of being written here. A part whose box is not ticked is
    // passed as an empty text.
    net::LogonMemory memory;
    memory.id = (options & kRememberId) != 0 ? id.id : "";
    memory.scrambledPwd = (options & kRememberPwd) != 0 ? scrambledText : "";

    net::OrderServerLink& order = net::GetOrderServerLink();
    order.RememberOnLogon(memory);
    order.RestartServerList();
    // Marks the session active and its first quote logon as pending, and clears the desktop-loaded
    // bit in the same step; the other session flags stay as they are.
    system.SetSessionFlags(
        (system.GetSessionFlags() | CSystem::kSessionActive | CSystem::kSessionFirstQuoteLogon) &
        ~CSystem::kSessionDesktopLoaded);
    // Comes after the identity, the remembered values, the restarted list and the session flags,
    // as the attempt relies on that state.
    order.ConnectNext();
    GetTradingWindowHooks().ClearMinutePnl();
    accept();
}

void CLoginDlg::OnHelp()
{
    platform::OpenConfiguredLink(GetSystem().ReadCfgStr("LOGON", "HELP"), "The logon help page",
                                 "\"LOGON\"/\"HELP\"");
}

void CLoginDlg::OnNewId()
{
    platform::OpenConfiguredLink(GetSystem().ReadCfgStr("LOGON", "NEWID"), "The page for a new id",
                                 "\"LOGON\"/\"NEWID\"");
}

int RunLoginDlg()
{
    return platform::OwnedDialog<CLoginDlg>(nullptr).Exec();
}
