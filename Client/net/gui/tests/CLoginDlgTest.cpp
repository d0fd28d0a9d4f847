/*
 * Drives the logon and change-password dialogs through their widgets, found by control id, and
 * checks what they leave in the configuration, the system object and the order link. The base
 * fixture installs recording prompts, links and a URL opener, so a click runs the dialog's own
 * code and its effects end in lists the test can compare. A logon has two stages: clicking button
 * 1 starts the connection, and order.Accept() plays the server's acceptance, after which the
 * remembered id and password are written. The password tests add a logged-on trader and inspect
 * the bytes handed to the order link. Configuration and system object outlive a test, so the
 * fixture resets them on both sides.
 */
#include "CLoginDlg.h"

#include "CCfgFile.h"
#include "CChangePwdDlg.h"
#include "CPacket.h"
#include "CPwdScrambler.h"
#include "CSystem.h"
#include "LogonLinks.h"
#include "ScriptedPrompts.h"
#include "UrlOpener.h"
#include "st_Trader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives the scrambled form the tests compare against. Both buffers hold 20 characters plus a zero:
// strncpy stops at 20, so the last byte stays zero, and strnlen ends the result at the first zero
// or at 20. A longer password is cut, which agrees with the 20-character limit of the password
// field.
std::string Scrambled(const char* password)
{
    char clear[21] = {};
    std::strncpy(clear, password, 20);
    char out[21] = {};
    CPwdScrambler().Scramble(clear, out);
    return std::string(out, strnlen(out, 20));
}

// Dialog widgets carry their control id as object name. findChild gives null when no child of type
// T has that name, and the tests dereference the result directly, so both the id and the widget
// type must match.
template <class T> T* Item(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

class LogonWindows : public ::testing::Test
{
protected:
    LogonWindows()
    {
        Tovalin_GetCfg()->RmAll();
        // Two flags are set so that the login test can tell them apart afterwards: a login clears
        // kSessionDesktopLoaded but leaves kSessionNoAutoReconnect standing.
        GetSystem().SetSessionFlags(CSystem::kSessionDesktopLoaded |
                                    CSystem::kSessionNoAutoReconnect);
        GetSystem().SetLogonIdentity("", "", "");
    }
    ~LogonWindows() override
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetSessionFlags(0);
        GetSystem().SetLogonIdentity("", "", "");
        // Clears the trader that the derived password fixture fills in, so that no later test
        // finds somebody logged on.
        GetSystem().GetLogonTrader() = st_Trader{};
    }

    // Returns a copy, so a compared value does not change when the configuration is written again.
    std::string Cfg(const char* key) { return GetSystem().ReadCfgStr("LOGON", key); }

    // Each recorder is declared before the scoped object that installs it. Members are destroyed
    // in reverse order, so the installer goes first and the recorder outlives its installation.
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener installedOpener{opener};
    test::RecordingOrderLink order;
    test::RecordingQuoteLink quotes;
    test::RecordingTradingHooks trading;
    test::FakeKeyboard keyboard;
};

TEST_F(LogonWindows, LoginSplitsTheIdStoresTheOptionsAndStartsTheOrderConnection)
{
    // CHK is a set of bits. The 0x40 stands for a bit without a checkbox here and has to survive
    // the login; kOrderOnly makes box 1358 start ticked.
    GetSystem().WriteCfgInt("LOGON", "CHK", 0x40 | CLoginDlg::kOrderOnly);
    {
        CLoginDlg dialog;
        // Hot keys are off while the dialog is up; the check after this scope expects them on
        // again.
        EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 0);
        EXPECT_TRUE(Item<QCheckBox>(dialog, 1358)->isChecked());
        EXPECT_TRUE(Item<QCheckBox>(dialog, 1357)->isHidden());
        EXPECT_EQ(Item<QLineEdit>(dialog, 1001)->maxLength(), 15);
        EXPECT_EQ(Item<QLineEdit>(dialog, 1003)->maxLength(), 20);
        // The id is split at the dot and both halves are trimmed, giving prefix "abc" and user
        // "john". The blanks around the password go too, as the scrambled "secret" below shows.
        Item<QLineEdit>(dialog, 1001)->setText(" abc . john ");
        Item<QLineEdit>(dialog, 1003)->setText(" secret ");
        Item<QCheckBox>(dialog, 1013)->setChecked(true);
        Item<QCheckBox>(dialog, 1014)->setChecked(true);
        Item<QCheckBox>(dialog, 1358)->setChecked(false);
        Item<QPushButton>(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(Item<QPushButton>(dialog, 1)->isEnabled());
    }
    EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 1);
    EXPECT_EQ(GetSystem().GetFirmPrefix(), "abc");
    EXPECT_EQ(GetSystem().GetUserName(), "john");
    EXPECT_EQ(GetSystem().GetScrambledPwd(), Scrambled("secret"));
    EXPECT_EQ(GetSystem().GetSessionFlags(), CSystem::kSessionNoAutoReconnect |
                                                 CSystem::kSessionActive |
                                                 CSystem::kSessionFirstQuoteLogon);
    // The sequence matters as well as the calls: the old order connection is dropped before the
    // restart and the new connect.
    EXPECT_EQ(order.calls, (std::vector<std::string>{"drop", "restart", "connect"}));
    EXPECT_EQ(quotes.drops, 1);
    EXPECT_EQ(trading.pnlClears, 1);
    // Box 1013 adds 1 and box 1014 adds 2, while unticking 1358 removed its bit, so 0x40 | 3 is
    // stored as "67".
    EXPECT_EQ(Cfg("CHK"), std::to_string(0x40 | 3));
    // The id and password are kept only once the server accepts them.
    EXPECT_EQ(Cfg("LOGIFO"), "");
    order.Accept();
    EXPECT_EQ(Cfg("LOGIFO"), "abc.john");
    EXPECT_EQ(Cfg("PWD"), Scrambled("secret"));
    EXPECT_EQ(Cfg("PWD").find("secret"), std::string::npos);

    // The next run shows what was remembered; unticking forgets it at the next Login.
    CLoginDlg again;
    EXPECT_EQ(Item<QLineEdit>(again, 1001)->text(), "abc.john");
    // "abc.john" has eight characters, so position 8 puts the cursor behind the text.
    EXPECT_EQ(Item<QLineEdit>(again, 1001)->cursorPosition(), 8);
    // The configuration holds the scrambled form, so the dialog has to turn it back before showing
    // it.
    EXPECT_EQ(Item<QLineEdit>(again, 1003)->text(), "secret");
    EXPECT_TRUE(Item<QCheckBox>(again, 1013)->isChecked());
    Item<QCheckBox>(again, 1013)->setChecked(false);
    Item<QCheckBox>(again, 1014)->setChecked(false);
    Item<QPushButton>(again, 1)->click();
    order.Accept();
    EXPECT_EQ(Cfg("CHK"), std::to_string(0x40));
    EXPECT_EQ(Cfg("LOGIFO"), "");
    EXPECT_EQ(Cfg("PWD"), "");
}

TEST_F(LogonWindows, RememberIdAloneKeepsNoPassword)
{
    CLoginDlg dialog;
    Item<QLineEdit>(dialog, 1001)->setText("john");
    Item<QLineEdit>(dialog, 1003)->setText("pw");
    Item<QCheckBox>(dialog, 1013)->setChecked(true);
    Item<QPushButton>(dialog, 1)->click();
    order.Accept();
    EXPECT_EQ(Cfg("CHK"), "1");
    EXPECT_EQ(Cfg("LOGIFO"), "john");
    EXPECT_EQ(Cfg("PWD"), "");
    // An id without a dot is taken whole as the user name and leaves the firm prefix empty.
    EXPECT_EQ(GetSystem().GetFirmPrefix(), "");
    EXPECT_EQ(GetSystem().GetUserName(), "john");
}

TEST_F(LogonWindows, EmptyIdKeepsTheDialogOpenWithTheIdSelected)
{
    CLoginDlg dialog;
    // Blanks alone count as no id. The check comes before the order link is touched, and the
    // button stays enabled for another try.
    Item<QLineEdit>(dialog, 1001)->setText("  ");
    Item<QPushButton>(dialog, 1)->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Item<QPushButton>(dialog, 1)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(dialog, 1001)->selectedText(), "  ");
    EXPECT_TRUE(order.calls.empty());
}

TEST_F(LogonWindows, CapsLockWarningFollowsTheKeyboard)
{
    keyboard.capsLock = true;
    CLoginDlg dialog;
    // The label is checked after the event loop has had a turn, not straight after construction.
    QCoreApplication::processEvents();
    EXPECT_EQ(Item<QLabel>(dialog, 1832)->text(), "Caps ON!");
    keyboard.capsLock = false;
    QEvent event(QEvent::User);
    // sendEvent delivers synchronously, so the label can be checked on the next line. The event
    // makes the dialog look at the keyboard again without a key press.
    QCoreApplication::sendEvent(&dialog, &event);
    EXPECT_EQ(Item<QLabel>(dialog, 1832)->text(), "");
}

// Help and Get New ID once did nothing, without a word, when no link was configured.
TEST_F(LogonWindows, HelpAndNewIdOpenOnlyWebLinksAndSayWhatIsMissing)
{
    CLoginDlg dialog;
    Item<QPushButton>(dialog, 1507)->click();
    GetSystem().WriteCfgStr("LOGON", "HELP", "https://help.example.test/logon");
    // A file address is turned down by its scheme: it shows up in a prompt and not in
    // opener.opened.
    GetSystem().WriteCfgStr("LOGON", "NEWID", "file:///etc/passwd");
    Item<QPushButton>(dialog, 1507)->click();
    Item<QPushButton>(dialog, 1508)->click();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://help.example.test/logon"}));
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{
                  "The logon help page is not configured: set \"LOGON\"/\"HELP\" in the "
                  "configuration.",
                  "The page for a new id is not a web or mail address and is not opened: "
                  "file:///etc/passwd"}));
}

// The change-password dialog, with the logged-on trader's password "old1".
class ChangePassword : public LogonWindows
{
protected:
    // The base constructor has already run, so the trader set here is not wiped. TraderPassword
    // holds the scrambled form, as the logon would leave it.
    ChangePassword()
    {
        st_Trader& trader = GetSystem().GetLogonTrader();
        trader = st_Trader{};
        trader.TraderId = 42;
        std::strcpy(trader.LoginName, "john");
        const std::string old = Scrambled("old1");
        // The bytes are copied without a terminator; the zeroed record supplies the end of the
        // text.
        std::memcpy(trader.TraderPassword, old.data(), old.size());
    }

    // click() runs the handler before it returns, so the caller can check the outcome at once. A
    // wrong old password is the exception: its closing comes later, from the event loop.
    void Type(CChangePwdDlg& dialog, const char* old, const char* fresh, const char* confirm)
    {
        Item<QLineEdit>(dialog, 1265)->setText(old);
        Item<QLineEdit>(dialog, 1024)->setText(fresh);
        Item<QLineEdit>(dialog, 1025)->setText(confirm);
        Item<QPushButton>(dialog, 1)->click();
    }
};

TEST_F(ChangePassword, SendsTheTraderIdAndTheNewScrambledPassword)
{
    CChangePwdDlg dialog;
    Type(dialog, "old1", "new2", "new2");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(order.packets.size(), 1u);
    EXPECT_EQ(order.calls, (std::vector<std::string>{"send"}));
    const std::string& packet = order.packets[0];
    CPacket pkt;
    // Reading starts at offset 2: the word 1100 takes bytes 2 and 3 and the next byte is 4, so the
    // trader's mask begins at byte 5, where the last two checks look.
    pkt.Attach(packet.data(), 2);
    EXPECT_EQ(pkt.GetWord(), 1100);
    EXPECT_EQ(pkt.GetByte(), 2);
    st_Trader sent{};
    // Decode returns the mask it found: 5 is bits 0 and 2.
    EXPECT_EQ(sent.Decode(pkt), 5u);
    EXPECT_EQ(pkt.GetByte(), 0);
    EXPECT_FALSE(pkt.HasError());
    EXPECT_EQ(pkt.GetLen(), packet.size());
    EXPECT_EQ(sent.TraderId, 42);
    EXPECT_EQ(std::string(sent.TraderPassword, strnlen(sent.TraderPassword, 20)),
              Scrambled("new2"));
    // Mask word 5: the id and the password field, nothing else.
    EXPECT_EQ(static_cast<uint8_t>(packet[5]), 5);
    EXPECT_EQ(static_cast<uint8_t>(packet[6]), 0);
}

// One refused input. The name becomes the test's suffix, and accepted tells whether the dialog
// closes as accepted even though nothing is sent.
struct RefusalRow
{
    const char* name;
    const char* old;
    const char* fresh;
    const char* confirm;
    const char* message;
    bool accepted;
};

class ChangePasswordRefusal : public ChangePassword,
                              public ::testing::WithParamInterface<RefusalRow>
{
};

TEST_P(ChangePasswordRefusal, ShowsWhyAndSendsNothing)
{
    CChangePwdDlg dialog;
    Type(dialog, GetParam().old, GetParam().fresh, GetParam().confirm);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{GetParam().message}));
    EXPECT_EQ(dialog.result() == QDialog::Accepted, GetParam().accepted);
    EXPECT_TRUE(order.packets.empty());
}

// An unchanged password is not an error: the dialog says so and closes as accepted, while a
// differing confirmation keeps it from being accepted. Test names may hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePasswordRefusal,
    ::testing::Values(RefusalRow{"ConfirmationDiffers", "old1", "new2", "new3",
                                 "New Password and New Password confirm is not the same!", false},
                      RefusalRow{"SamePassword", "old1", "old1", "old1",
                                 "Same Password, remain unchang!", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChangePassword, NotConnectedSaysSoAndStaysOpen)
{
    order.attached = false;
    CChangePwdDlg dialog;
    Type(dialog, "old1", "new2", "new2");
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{
                  "Not connected to the order server: the password was not changed."}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// The pause after a wrong old password must not freeze the GUI thread (and every connection
// drained on it).
TEST_F(ChangePassword, WrongOldPasswordClosesAfterAPauseWithoutBlocking)
{
    CChangePwdDlg dialog;
    // A new dialog's result is 0, the same value as Rejected, so -1 marks it as not finished yet.
    dialog.setResult(-1);
    bool otherWorkRan = false;
    // Proves that the event loop kept running during the pause: a timer started before the click
    // has to fire before the dialog closes.
    QTimer::singleShot(50, [&] { otherWorkRan = true; });
    Type(dialog, "wrong", "new2", "new2");
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Invalid old Passwd"}));
    // Disabled during the pause, so no second guess can be entered; the result is still -1 because
    // the click returned without waiting.
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_EQ(dialog.result(), -1);
    // The limit of 20 seconds turns a dialog that stays open into a failure instead of a hang.
    QDeadlineTimer deadline(20000);
    while (dialog.result() == -1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(otherWorkRan);
    EXPECT_TRUE(order.packets.empty());
}

} // namespace
