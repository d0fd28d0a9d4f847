/*
 * Drives the manual-order window from an order's arrival to the packets that a decision sends.
 * Arrive stores an order and announces it through COrderSession, which brings the window up when
 * an administrator is logged on. The tests then select grid rows, call the view's handlers
 * directly and compare the prompts shown, the packets in link.sent and the sounds the recording
 * player kept. An order has to arrive before View or Select is used, because the window does not
 * exist until then.
 */
#include "AdminWndFixture.h"
#include "AppCommands.h"
#include "CManualExecDlg.h"
#include "CManualOrderGrid.h"
#include "COrderSession.h"
#include "CVoiceAlertDlg.h"
#include "ManualOrderAlert.h"
#include "OrderRequestRows.h"
#include "SoundPlayer.h"
#include "frmAdmManualOrder.h"
#include "st_ManualOrder.h"
#include "viewAdmManualOrder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminWndFixture;
using test::Wire;

class ManualOrderWindow : public AdminWndFixture
{
protected:
    // The sound path set here is the one the sound chooser test expects to find in its edit box.
    ManualOrderWindow()
    {
        commands.RegisterCommands();
        platform::SetSoundPlayer(&player);
        ManualOrderAlert::SetSound("/sounds/manual.wav");
    }
    ~ManualOrderWindow() override
    {
        // Withdraws the pointer handed over in the constructor while player still exists; members
        // are destroyed only after this body has run. The stored orders are freed too, so the next
        // test counts only its own rows.
        platform::SetSoundPlayer(nullptr);
        FreeManualOrders();
    }

    // A manual order of trader1 as the order server sends it, stored and announced.
    static void Arrive(std::int32_t id, std::int32_t kind, std::int32_t flag, int left = 500)
    {
        // Value-initialised, so every field not set below is zero.
        st_ManualOrder order{};
        order.ID = id;
        order.Trader = kTrader;
        order.Account = kAccount;
        order.Kind = kind;
        // Every order is a buy, whatever flag the caller passes; the execution dialog's text
        // therefore starts with "Buy".
        order.Flag = flag | st_ManualOrder::kBuy;
        order.Shares = 500;
        // Shares is fixed at 500 while the open part can differ: a call with left = 300 gives an
        // order of 500 with 300 still to execute.
        order.LeftShares = left;
        std::strcpy(order.Symbol, "XAA");
        std::strcpy(order.PriceText, "10.25");
        std::strcpy(order.Exchange, "NYSE");
        // The order is stored first and the session gets what the store returned, not the local
        // variable, which ends with this call.
        COrderSession().NotifyManualOrder(*StoreManualOrder(order), st_ManualOrder::kFullMask);
    }
    // Null as long as no window is open. Select dereferences the result without a check.
    static viewAdmManualOrder* View()
    {
        frmAdmManualOrder* frame = frmAdmManualOrder::Get();
        return frame ? frame->GetView() : nullptr;
    }
    // Selects the data rows first to last (1-based under the heading).
    static void Select(int first, int last) { View()->Grid()->SetSelectedRange(first, 0, last, 0); }

    // commands holds desktop by reference in its constructor call, so desktop has to be declared
    // before it.
    AppDesktop desktop;
    AppCommands commands{desktop};
    platform::RecordingSoundPlayer player;
};

TEST_F(ManualOrderWindow, OpensByItselfForAnAdministratorOnly)
{
    // Neither the session nor the trader carries an administrator flag here; the order is stored
    // but no window opens for it.
    session.flags = 0;
    LogOnAs(1);
    Arrive(7, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    EXPECT_EQ(frmAdmManualOrder::Get(), nullptr);

    session.flags = FrameSession::kRoleAdmin;
    // The session role and the trader's own flag are raised together before the second order
    // arrives.
    LogOnAs(1 | st_Trader::kAdmin);
    Arrive(8, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    ASSERT_NE(View(), nullptr);
    // Three rows are the heading, order 7, which was stored while no window existed, and order 8.
    EXPECT_EQ(View()->Grid()->GetRowCount(), 3) << "the store's orders and the new one";
    // isVisibleTo asks whether the button would show if the view did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(View()->Item(viewAdmManualOrder::IDC_CHANGE)->isVisibleTo(View()));
    EXPECT_EQ(View()->SoundTimer()->interval(), 10000);
    EXPECT_TRUE(View()->SoundTimer()->isActive());
    EXPECT_FALSE(player.Played().empty()) << "a waiting order rings at once";
}

TEST_F(ManualOrderWindow, RingsOnEveryTickUntilTheOrdersAreAccepted)
{
    // Four orders, of which two may ring: 1 and 2 wait, 3 is of the kind kKindExe and 4 is already
    // accepted.
    Arrive(1, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    Arrive(2, st_ManualOrder::kKindCancel, st_ManualOrder::kSending);
    Arrive(3, st_ManualOrder::kKindExe, st_ManualOrder::kSending);
    Arrive(4, st_ManualOrder::kKindOrder, st_ManualOrder::kSending | st_ManualOrder::kAccepted);
    // Drops the sounds the arrivals made, so that only the tick is counted. The handler is called
    // directly instead of waiting ten seconds for the timer.
    player.Clear();
    View()->OnTimer();
    EXPECT_EQ(player.Played().size(), 2u);
    Grab(frmAdmManualOrder::Get()->Frame(), "window");

    player.Clear();
    // Arriving again under ids 1 and 2 updates those orders. Order 3 still has its sending flag,
    // so the silent tick below also shows that its kind does not ring.
    Arrive(1, st_ManualOrder::kKindOrder, st_ManualOrder::kSending | st_ManualOrder::kAccepted);
    Arrive(2, st_ManualOrder::kKindCancel, st_ManualOrder::kCanceled);
    EXPECT_TRUE(player.Played().empty()) << "an accepted order does not ring";
    View()->OnTimer();
    EXPECT_TRUE(player.Played().empty());
}

TEST_F(ManualOrderWindow, SendsTheDecisionOnTheOneSelectedOrder)
{
    Arrive(1, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    Arrive(2, st_ManualOrder::kKindCancel, st_ManualOrder::kSending);
    // Rows are looked up by order id because the grid decides where an order stands; row 0 is the
    // heading, so a found row is above 0.
    const int row1 = View()->Grid()->FindRow(1);
    const int row2 = View()->Grid()->FindRow(2);
    ASSERT_GT(row1, 0);
    ASSERT_GT(row2, 0);
    link.sent.clear();

    // With both rows selected each handler refuses with its own prompt, which makes two equal
    // messages.
    Select(1, 2);
    View()->OnAccept();
    View()->OnExecute();
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"Please select only one Order!",
                                                            "Please select only one Order!"}));
    prompts.Clear();
    // Execute has two further refusals: nothing selected, and a selected row that is a cancel
    // request and not an order.
    View()->Grid()->ResetSelectedRange();
    View()->OnExecute();
    Select(row2, row2);
    View()->OnExecute();
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"Please select one order",
                                                            "Only order can give exection"}));
    EXPECT_TRUE(link.sent.empty());

    Select(row1, row1);
    View()->OnAccept();
    View()->OnReject();
    Select(row2, row2);
    View()->OnCancel();
    // Each decision is message 1029 with an action byte and the order id: 10 for accept, 11 for
    // reject, 12 for cancel. Reject goes out for order 1 although an accept for it was just sent.
    EXPECT_EQ(link.sent, (std::vector<test::Packet>{Wire(1029).B(10).I(1), Wire(1029).B(11).I(1),
                                                    Wire(1029).B(12).I(2)}));

    // A row whose stored id is negative is one row, not "more than one".
    prompts.Clear();
    link.sent.clear();
    Arrive(-7, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    const int negative = View()->Grid()->FindRow(-7);
    ASSERT_GT(negative, 0);
    Select(negative, negative);
    // The two calls give one message between them, the one for no usable selection, and nothing is
    // sent for id -7.
    View()->OnAccept();
    View()->OnExecute();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Please select one order"});
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(ManualOrderWindow, ExecutesTheSharesAndPriceTheDialogTook)
{
    // 300 shares are left of 500, so the test can tell the limit (300) from the order's size
    // (500).
    Arrive(1, st_ManualOrder::kKindOrder, st_ManualOrder::kSending, 300);
    Select(View()->Grid()->FindRow(1), View()->Grid()->FindRow(1));
    link.sent.clear();
    std::string description;
    // The callback runs while OnExecute below has the dialog open. It gets a void pointer, so the
    // cast must name the dialog type that is really opened.
    prompts.AnswerModal(IDOK, [&](void* d) {
        auto* dialog = static_cast<CManualExecDlg*>(d);
        description = static_cast<QLabel*>(dialog->Item(CManualExecDlg::IDC_DESCRIPTION))
                          ->text()
                          .toStdString();
        auto* shares = static_cast<QLineEdit*>(dialog->Item(CManualExecDlg::IDC_SHARE));
        auto* price = static_cast<QLineEdit*>(dialog->Item(CManualExecDlg::IDC_PRICE));
        // 301 is one share above what is left: OnOK shows a message and the dialog is not valid.
        // 300, exactly the open part, is taken.
        shares->setText("301");
        price->setText("10.25");
        dialog->OnOK();
        EXPECT_FALSE(dialog->IsValid());
        shares->setText("300");
        dialog->OnOK();
        Grab(dialog, "exec");
    });
    View()->OnExecute();
    // The description shows the order's full 500 shares, not the 300 left.
    EXPECT_EQ(description, "Buy XAA 500 10.25 NYSE");
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Executed share bigger than left share"});
    ASSERT_EQ(link.sent.size(), 1u);
    // 21 bytes in all. The two leading 2-byte fields put the action byte at offset 4, where 13
    // stands for execute.
    EXPECT_EQ(link.sent[0].size(), 2u + 2 + 1 + 4 + 4 + 8);
    EXPECT_EQ(link.sent[0][4], 13);

    link.sent.clear();
    prompts.AnswerModal(IDCANCEL);
    View()->OnExecute();
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(ManualOrderWindow, SoundChooserTakesPathsUpToTheStoredLimit)
{
    CVoiceAlertDlg dialog;
    auto* edit = static_cast<QLineEdit*>(dialog.Item(CVoiceAlertDlg::IDC_VOICE_ALERT));
    EXPECT_EQ(edit->text().toStdString(), "/sounds/manual.wav");
    // 13 + 300 + 4 = 317 characters, which is accepted; the path tried next has 401 and is
    // refused, leaving the edit box as it was.
    const std::string longPath = "/home/trader/" + std::string(300, 's') + ".wav";
    prompts.AnswerPath(longPath);
    dialog.OnBrowse();
    EXPECT_EQ(edit->text().toStdString(), longPath);
    prompts.AnswerPath("/" + std::string(400, 'x'));
    dialog.OnBrowse();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Filename is too long!"});
    EXPECT_EQ(edit->text().toStdString(), longPath);
    Grab(&dialog, "sound");
    dialog.Commit();
    EXPECT_EQ(ManualOrderAlert::GetSound(), longPath);
    // An emptied box is a valid choice: committing it stores an empty sound path.
    edit->clear();
    dialog.Commit();
    EXPECT_EQ(ManualOrderAlert::GetSound(), "");
}

} // namespace
