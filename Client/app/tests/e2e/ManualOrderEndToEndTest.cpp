// The manual order window in the running program against the simulated broker: trader1 opens
// it from the menu and by script, sends and cancels orders, and watches an administrator (a
// second connection to the simulator) accept and execute them; trader2 is refused; with the
// order connection down nothing is sent.
#include "AppFixture.h"
#include "CManualOrderDlg.h"
#include "CManualOrderGrid.h"
#include "DlgItem.h"
#include "OrderExtras.h"
#include "SimRecords.h"
#include "WireReader.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "tests/TestClient.h"
#include "wndManualOrder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using namespace e2e;

// The static helpers reach the windows through the program's global registry and main frame, so
// they need a started application. The two others read the simulator through broker, so they need
// StartBroker first.
class ManualOrderEndToEnd : public AppFixture
{
protected:
    // Asks the registry afresh on each call, so a window opened or closed since the last call is
    // accounted for. The cast is unchecked and relies on the name "wndManualOrder" being
    // registered by that class alone.
    static std::vector<wndManualOrder*> Windows()
    {
        std::vector<wndManualOrder*> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered("wndManualOrder"))
            windows.push_back(static_cast<wndManualOrder*>(wnd));
        return windows;
    }

    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }

    // Gives null when the control is missing or of another type. The helpers below use the result
    // unchecked, so a wrong id crashes the test instead of failing an expectation.
    template <class T> static T* Item(CManualOrderDlg& form, int id)
    {
        return dynamic_cast<T*>(controls::GetDlgItem(&form, id));
    }

    // A space follows each name, the last one too, so expected texts end in a space and an empty
    // box gives "".
    static std::string Accounts(CManualOrderDlg& form)
    {
        auto* box = Item<QComboBox>(form, CManualOrderDlg::IDC_ACCOUNT);
        std::string items;
        for (int i = 0; i < box->count(); ++i)
            items += box->itemText(i).toStdString() + " ";
        return items;
    }

    // Sets everything but the account, which stays as the test left it. A text missing from a
    // combo box makes findText return -1, which clears the selection instead of keeping the old
    // one.
    static void Fill(CManualOrderDlg& form, const char* symbol, const char* shares)
    {
        Item<QLineEdit>(form, CManualOrderDlg::IDC_SYMBOL)->setText(symbol);
        Item<QLineEdit>(form, CManualOrderDlg::IDC_SHARES)->setText(shares);
        Item<QLineEdit>(form, CManualOrderDlg::IDC_PRICE)->setText("10.25");
        auto* side = Item<QComboBox>(form, CManualOrderDlg::IDC_SIDE);
        side->setCurrentIndex(side->findText("BUY"));
        auto* type = Item<QComboBox>(form, CManualOrderDlg::IDC_ORDER_TYPE);
        type->setCurrentIndex(type->findText("StopLimit"));
    }

    // click() runs the directly connected handlers before it returns, so the form's message can be
    // checked at once; what the server receives has to be waited for.
    static void Click(CManualOrderDlg& form, int id) { Item<QPushButton>(form, id)->click(); }

    // The manual-order requests of sub-code sub the simulator received.
    std::vector<std::vector<uint8_t>> ManualRequests(int sub) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const simserver::Request& request : broker->OrderServer()->Requests())
        {
            // The sub-code is the byte at index 4, hence the size check before it is read. The
            // payload starts at index 5, where the tests place their readers.
            if (request.type == 1029 && request.bytes.size() > 4 && request.bytes[4] == sub)
                found.push_back(request.bytes);
        }
        return found;
    }

    // An administrator's connection to the order server.
    void AdminLogOn(simserver::test::TestClient& admin)
    {
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(admin.Connect(broker->OrderServer()->Port()));
        admin.Send(simserver::test::OrderLogon("admin1", "admin"));
        auto reply = admin.NextOfType(2);
        ASSERT_TRUE(reply);
        ASSERT_EQ((*reply)[4], 1);
    }
};

} // namespace

TEST_F(ManualOrderEndToEnd, TraderSendsCancelsAndWatchesTheAdministratorHandleHisOrders)
{
    // Each added account falls short in one respect: CLS1004 has permissions 0x09 but flags 0x00,
    // VEW1005 has flags 0x01 but permissions 0x08. Neither may appear in the form's account list.
    StartBroker(0, [](simserver::FixtureBroker& fixture) {
        // trader1 also holds a closed account and one he may only look at.
        for (auto [id, name, flags, permissions] :
             {std::tuple{1004, "CLS1004", 0x00, 0x09}, std::tuple{1005, "VEW1005", 0x01, 0x08}})
        {
            simserver::SimAccount account;
            account.accountId = id;
            account.name = name;
            account.flags = flags;
            fixture.accounts.push_back(account);
            simserver::SimAccess access;
            access.trader = 101;
            access.account = id;
            access.permissions = permissions;
            fixture.access.push_back(access);
        }
    });
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    // The form lists the accounts it knows when it opens.
    ASSERT_TRUE(RunUntil([] { return AccAccessStore.GetCount() >= 5 && GetAccount(1005); }));

    ASSERT_NE(MenuItem(AppCommands::ID_MANUAL_ORDER), nullptr);
    ChooseAction(MenuItem(AppCommands::ID_MANUAL_ORDER));
    ASSERT_EQ(Windows().size(), 1u);
    wndManualOrder& wnd = *Windows().front();
    EXPECT_FALSE(wnd.IsPoppedOut());
    CManualOrderDlg& form = *wnd.GetForm();
    CManualOrderGrid& list = *form.GetList();
    EXPECT_EQ(Accounts(form), "ACC1001 ACC1002 TRN1003 ");

    // Without an account nothing is sent.
    Fill(form, "XAA", "300");
    // The answer is set before the click because the prompt comes up while the click is being
    // handled.
    prompts.Answer(IDOK);
    Click(form, CManualOrderDlg::IDC_SEND);
    EXPECT_EQ(prompts.Texts().back(), "No Account Selected");

    auto* accounts = Item<QComboBox>(form, CManualOrderDlg::IDC_ACCOUNT);
    accounts->setCurrentIndex(accounts->findText("ACC1002"));
    Click(form, CManualOrderDlg::IDC_SEND);
    EXPECT_EQ(form.GetMessage(), "New Order sent!");
    ASSERT_TRUE(RunUntil([&] { return ManualRequests(3).size() == 1; }));
    {
        // Copied, not bound by reference: the vector ManualRequests returns is gone at the end of
        // this statement.
        const auto bytes = ManualRequests(3).front();
        simserver::WireReader r(bytes, 5);
        simserver::SimManualOrder sent;
        simserver::DecodeRecord(r, sent);
        EXPECT_FALSE(r.Bad());
        EXPECT_EQ(sent.symbol, "XAA");
        EXPECT_EQ(sent.shares, 300);
        EXPECT_EQ(sent.account, 1002);
        EXPECT_EQ(sent.trader, 101);
        EXPECT_EQ(sent.flags, 0x1 | 0x40 | 0x400);
        EXPECT_EQ(sent.secType, "Stock");
        EXPECT_EQ(sent.priceText, "10.25");
    }

    // The echo shows as "Sending" and gives the form its order's id.
    ASSERT_TRUE(RunUntil([&] { return form.GetCurrent().ID != 0; }));
    // Kept because the form's current order changes when the next one is sent.
    const int first = form.GetCurrent().ID;
    int row = list.FindRow(first);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list.GetItemText(row, 11), "Sending");
    // The list shortens the type: "StopLimit" in the form reads "StopLmt" here.
    EXPECT_EQ(list.GetItemText(row, 5), "StopLmt");

    // A second window opened by script lists it too and hears what follows.
    ASSERT_EQ(CommandRegistry::Get().RunScript("NewWindow Manual", app->GetMainFrame()), 1);
    ASSERT_EQ(Windows().size(), 2u);
    CManualOrderGrid& second = *Windows()[1]->GetForm()->GetList();
    EXPECT_GT(second.FindRow(first), 0);

    // The administrator accepts it (blue, "Accepted", by him) and executes it whole.
    simserver::test::TestClient admin;
    ASSERT_NO_FATAL_FAILURE(AdminLogOn(admin));
    admin.Send(simserver::WireWriter(1029).Byte(10).Int(first).Finish());
    ASSERT_TRUE(RunUntil([&] {
        // Looked up again on every pass, as the row may move or vanish; the checks after the wait
        // use the last value found.
        row = list.FindRow(first);
        return row > 0 && list.GetItemText(row, 11) == "Accepted";
    }));
    EXPECT_EQ(list.GetCell(row, 0)->GetTextColour(), CManualOrderGrid::kAcceptedText);
    EXPECT_EQ(list.GetItemText(row, 12), "301") << "a trader knows the administrator by his id";
    // 300 is the order's full share count, so nothing stays open and the row must leave both
    // windows.
    admin.Send(simserver::WireWriter(1029).Byte(13).Int(first).Int(300).Double(10.25).Finish());
    EXPECT_TRUE(RunUntil([&] { return list.FindRow(first) < 0 && second.FindRow(first) < 0; }));

    // A second order is cancelled with CANCEL.
    Fill(form, "XAC", "50");
    Click(form, CManualOrderDlg::IDC_SEND);
    // The form may still hold the first order's id just after Send, so a nonzero id alone would
    // not prove that the second echo has arrived.
    ASSERT_TRUE(
        RunUntil([&] { return form.GetCurrent().ID != 0 && form.GetCurrent().ID != first; }));
    const int other = form.GetCurrent().ID;
    // The second window must have shown the order first, or its absence after the cancel would
    // prove nothing.
    ASSERT_TRUE(RunUntil([&] { return second.FindRow(other) > 0; }));
    Click(form, CManualOrderDlg::IDC_CANCEL_ORDER);
    ASSERT_TRUE(RunUntil([&] { return ManualRequests(4).size() == 1; }));
    {
        const auto bytes = ManualRequests(4).front();
        simserver::WireReader r(bytes, 5);
        EXPECT_EQ(r.Int(), other);
    }
    EXPECT_TRUE(RunUntil([&] { return list.FindRow(other) < 0 && second.FindRow(other) < 0; }));

    // Saves a picture only when the variable names a file; the checks do not depend on it.
    if (const char* out = std::getenv("PELMORA_GRAB_MANUAL_E2E"))
        wnd.GetHostFrame()->grab().save(out);

    // With the order connection down, Send and CANCEL say so and nothing reaches the server.
    const auto sentBefore = ManualRequests(3).size() + ManualRequests(4).size();
    broker->OrderServer()->Stop();
    // The client notices the stopped server only after a while, so the clicks wait until the link
    // reports itself logged off.
    ASSERT_TRUE(RunUntil([] { return !net::GetOrderServerLink().IsLoggedOn(); }));
    // The form still names the cancelled order, so CANCEL has an order id to work with when it
    // meets the dead connection.
    ASSERT_EQ(form.GetCurrent().ID, other);
    Click(form, CManualOrderDlg::IDC_CANCEL_ORDER);
    EXPECT_EQ(form.GetMessage(), "Order server is not connected!");
    Click(form, CManualOrderDlg::IDC_SEND);
    EXPECT_EQ(form.GetMessage(), "Order server is not connected!");
    EXPECT_EQ(ManualRequests(3).size() + ManualRequests(4).size(), sentBefore);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(ManualOrderEndToEnd, ATraderWithoutTheRightIsRefused)
{
    StartBroker();
    ScriptLogon("SIM.trader2", "pass2");
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    prompts.Answer(IDOK);
    ChooseAction(MenuItem(AppCommands::ID_MANUAL_ORDER));
    EXPECT_EQ(prompts.Texts().back(), "You don't have permission for the manual order feature!");
    // The refusal must come without leaving a window registered, not just show the prompt.
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(app->ExitInstance(), 0);
}
