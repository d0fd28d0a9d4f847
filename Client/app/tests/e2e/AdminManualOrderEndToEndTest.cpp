// The administrator's manual order window, the security control and tradable list dialogs
// and the administrator filter in the running program against the simulated broker: the
// program logs on as admin1; trader1, a second connection to the simulator, sends a manual
// order and hears the administrator's decisions.
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CManualExecDlg.h"
#include "CManualOrderGrid.h"
#include "COrderMgmtDlg.h"
#include "CPosMgmtDlg.h"
#include "CSecCtrlCfgDlg.h"
#include "CTradableListDlg.h"
#include "CTradeMgmtDlg.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "OrderExtras.h"
#include "SimRecords.h"
#include "SoundPlayer.h"
#include "TraderConnection.h"
#include "WireReader.h"
#include "WndAdmin.h"
#include "frmAcclist.h"
#include "frmAcct_Access.h"
#include "frmAdmFilter.h"
#include "frmAdmManualOrder.h"
#include "frmTraderlist.h"
#include "st_Account.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "viewAccInfo.h"
#include "viewAcct_Access.h"
#include "viewAdmFilter.h"
#include "viewAdmManualOrder.h"
#include "viewTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The tests drive the dialogs and views through their own handlers, then check the result at three
// places: the requests the simulator received, the messages trader1 hears and what the window
// shows.
class AdminManualOrderEndToEnd : public AppFixture
{
protected:
    // The player is a member and is destroyed after this body has run, so the global pointer to it
    // is cleared first.
    ~AdminManualOrderEndToEnd() override { platform::SetSoundPlayer(nullptr); }

    // The order matters: the sound player, the alert line in Config.cfg and the scripted logon
    // must be in place before InitInstance starts the program. The line is appended, so settings
    // already in the file stay.
    void StartAsAdministrator()
    {
        platform::SetSoundPlayer(&player);
        StartBroker();
        std::ofstream(folder / "Config.cfg", std::ios::binary | std::ios::app)
            << "AdmManualOrder:Alert:/sounds/manual.wav\r\n";
        ScriptLogon("SIM.admin1", "admin");
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        // Logging on is not the end of the start: the pending password step has to clear as well
        // before a test opens menus.
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }
    // A failed ASSERT leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    static void Menu(int id)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << id;
        ChooseAction(item);
    }
    // The requests of the type (and first byte, when not -1) the simulator received.
    std::vector<std::vector<uint8_t>> Requests(int type, int first = -1) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const simserver::Request& request : broker->OrderServer()->Requests())
        {
            // The size check comes first so that byte 4 can be read. Requests(1029, 10) counts
            // requests of type 1029 whose byte 4 is 10; a request of four bytes or fewer is left
            // out even when first is -1.
            if (request.type == type && request.bytes.size() > 4 &&
                (first < 0 || request.bytes[4] == first))
                found.push_back(request.bytes);
        }
        return found;
    }
    // Looks through the children at any depth for the control id. The result is null when no child
    // has the id, and also when the first one that has it is not a T.
    template <class T> static T* Item(QWidget* parent, int id)
    {
        for (QWidget* child : parent->findChildren<QWidget*>())
        {
            if (controls::GetDlgCtrlID(child) == id)
                return dynamic_cast<T*>(child);
        }
        return nullptr;
    }
    // Counts from row 0 because the symbol grid has no heading row. Sorting lets two lists be
    // compared whatever their row order.
    static std::vector<std::string> Symbols(CGridCtrl& grid)
    {
        std::vector<std::string> out;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            out.push_back(grid.GetItemText(row, 0));
        std::sort(out.begin(), out.end());
        return out;
    }

    platform::RecordingSoundPlayer player;
};

// Guards two lists of Symbol Control: the first list refreshed in a freshly opened dialog
// shows its rows and takes an added one; and the short list's flags belong to the symbol
// loaded, so typing another symbol leaves none of them for its "Commit".
TEST_F(AdminManualOrderEndToEnd, AFreshListShowsItsRowsAndAnotherSymbolStartsWithoutFlags)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    // Checks inside an answer that is not called would pass unnoticed, so the flag proves that the
    // dialog opened and the answer ran.
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* d) {
        ran = true;
        auto* dialog = static_cast<CTradableListDlg*>(d);
        CGridCtrl& grid = *dialog->Grid();
        // A hidden widget gets no paint events, so the dialog is shown first. The idle passes let
        // its opening paints finish before counting starts.
        dialog->show();
        ASSERT_TRUE(RunIdlePasses(2));
        // The rows are painted in the grid's viewport: its paints after each change.
        struct PaintCount : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // Adds one for a paint event and nothing for others. Returning false lets the
                // viewport handle the event as usual.
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } count;
        grid.viewport()->installEventFilter(&count);
        Item<QComboBox>(dialog, CTradableListDlg::IDC_LIST)->setCurrentIndex(0);
        dialog->OnRefresh();
        EXPECT_TRUE(RunUntil([&] { return grid.GetRowCount() == 3; }));
        EXPECT_TRUE(RunIdlePasses(2));
        EXPECT_EQ(Symbols(grid), (std::vector<std::string>{"XUA", "XUB", "XUC"}));
        EXPECT_GT(count.paints, 0) << "the rows that came in are shown";
        // Starts again from zero so that the next check counts paints caused by the added row, not
        // those of the refresh.
        count.paints = 0;
        Item<QLineEdit>(dialog, CTradableListDlg::IDC_SYMBOL)->setText("XUD");
        dialog->OnAdd();
        EXPECT_TRUE(RunIdlePasses(2));
        EXPECT_EQ(grid.GetRowCount(), 4);
        // With no heading row, index 3 is the fourth row: the new symbol goes below the three
        // loaded ones.
        EXPECT_EQ(grid.GetItemText(3, 0), "XUD");
        EXPECT_GT(count.paints, 0) << "the added row is shown";
        grid.viewport()->removeEventFilter(&count);
    });
    ASSERT_NO_FATAL_FAILURE(Menu(CTradableListDlg::ID_SYMBOL_CONTROL));
    ASSERT_TRUE(ran);

    ran = false;
    prompts.AnswerModal(IDOK, [&](void* d) {
        ran = true;
        auto* dialog = static_cast<CSecCtrlCfgDlg*>(d);
        auto* symbol = Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_SYMBOL);
        auto* list0 = Item<QCheckBox>(dialog, CSecCtrlCfgDlg::IDC_LIST0);
        symbol->setText("XAA");
        dialog->OnLoad();
        EXPECT_TRUE(RunUntil([&] { return list0->isChecked(); })) << "XAA is on list 0";
        // The text is selected and typed over as a user would do it. QLineEdit emits textEdited
        // for typing but not for setText.
        symbol->selectAll();
        QTest::keyClicks(symbol, "XAB");
        EXPECT_FALSE(list0->isChecked());
        EXPECT_EQ(Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_SHORT_SIZE)->text(), "");
    });
    ASSERT_NO_FATAL_FAILURE(Menu(CSecCtrlCfgDlg::ID_SHORT_LIST));
    ASSERT_TRUE(ran);
}

} // namespace

// Follows one manual order from entry through acceptance to a partial execution. Each decision is
// checked in the request sent and in the trader's message; the execution is also checked in the
// trade, position and ticket stores.
TEST_F(AdminManualOrderEndToEnd, OpensByItselfRingsAndSendsTheAdministratorsDecisions)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    // No window may be open yet, or its presence later would not show that the order opened it.
    EXPECT_EQ(frmAdmManualOrder::Get(), nullptr);
    simserver::test::TestClient trader;
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    TraderSendsManualOrder(trader);
    auto entered = trader.NextOfType(1029);
    ASSERT_TRUE(entered);
    // Byte 4 is the request's own first byte, the one Requests compares, so the order record
    // starts at byte 5. The id read from this echo identifies the order from here on.
    simserver::WireReader er(*entered, 5);
    simserver::SimManualOrder echo;
    simserver::DecodeRecord(er, echo);
    const int id = echo.id;

    // Get() stays null until the window has opened, so it is tested before the grid is searched. A
    // row above 0 is a data row.
    ASSERT_TRUE(RunUntil([&] {
        return frmAdmManualOrder::Get() &&
               frmAdmManualOrder::Get()->GetView()->Grid()->FindRow(id) > 0;
    }));
    viewAdmManualOrder& view = *frmAdmManualOrder::Get()->GetView();
    EXPECT_FALSE(player.Played().empty());
    EXPECT_EQ(player.Played().back(), "/sounds/manual.wav");

    // OnAccept takes no argument, so the order's row is selected first.
    const int row = view.Grid()->FindRow(id);
    view.Grid()->SetSelectedRange(row, 0, row, 0);
    view.OnAccept();
    ASSERT_TRUE(RunUntil([&] { return Requests(1029, 10).size() == 1; }));
    auto accepted = trader.NextOfType(1029);
    ASSERT_TRUE(accepted);
    simserver::WireReader ar(*accepted, 5);
    simserver::SimManualOrder heard;
    simserver::DecodeRecord(ar, heard);
    // The mask leaves other flags on the order out of the comparison.
    EXPECT_EQ(heard.flags & simserver::manual_flag::kAccepted, simserver::manual_flag::kAccepted);

    // Registered ahead of OnExecute, which opens this dialog. The order is executed in part: 300
    // shares at 10.25.
    prompts.AnswerModal(IDOK, [](void* d) {
        auto* dialog = static_cast<CManualExecDlg*>(d);
        static_cast<QLineEdit*>(dialog->Item(CManualExecDlg::IDC_SHARE))->setText("300");
        static_cast<QLineEdit*>(dialog->Item(CManualExecDlg::IDC_PRICE))->setText("10.25");
        dialog->OnOK();
    });
    // The trader hearing of the acceptance does not prove that the administrator's grid has it, so
    // column 11 is awaited before executing. The row is then looked up again in case it has moved.
    ASSERT_TRUE(RunUntil([&] {
        const int r = view.Grid()->FindRow(id);
        return r > 0 && view.Grid()->GetItemText(r, 11) == "Accepted";
    }));
    const int accepedRow = view.Grid()->FindRow(id);
    view.Grid()->SetSelectedRange(accepedRow, 0, accepedRow, 0);
    const st_Position* held = GetPosition(1001, "XAA", 2);
    ASSERT_NE(held, nullptr);
    // Taken as a number before executing, because the stored position itself changes when the fill
    // is booked.
    const int sharesBefore = held->GetSignedShares();
    view.OnExecute();
    ASSERT_TRUE(RunUntil([&] { return Requests(1029, 13).size() == 1; }));
    auto executed = trader.NextOfType(1029);
    ASSERT_TRUE(executed);
    simserver::WireReader xr(*executed, 5);
    simserver::SimManualOrder done;
    simserver::DecodeRecord(xr, done);
    // 200 shares left after executing 300 means the order was for 500.
    EXPECT_EQ(done.leftShares, 200);
    // Compares the first five characters, so anything that follows "10.25" in the text does not
    // matter.
    EXPECT_EQ(done.priceText.substr(0, 5), "10.25");

    // Guards the execution that booked nothing: the broker books the fill as a trade with its
    // ticket, and the position takes the shares.
    const st_Trade* booked = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        // Cleared at each poll so that a result comes from the current pass through the store. The
        // wait ends when the trade is there and the position has grown by 300, as the two may
        // arrive at different times.
        booked = nullptr;
        TradeStore.Lock();
        for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
            if (node->value->OrderID == id)
                booked = node->value;
        TradeStore.Unlock();
        return booked != nullptr &&
               GetPosition(1001, "XAA", 2)->GetSignedShares() == sharesBefore + 300;
    }));
    EXPECT_EQ(booked->Account, 1001);
    EXPECT_EQ(booked->Trader, 101);
    EXPECT_EQ(booked->qty, 300);
    EXPECT_DOUBLE_EQ(booked->price, 10.25);
    EXPECT_NE(booked->StatusBit & st_Trade::kBuy, 0);
    const std::int32_t tradeId = booked->TradeID;
    // The ticket gets its own wait and is matched by trade id and quantity, since it may come in
    // after the trade.
    ASSERT_TRUE(RunUntil([&] {
        bool found = false;
        TicketStore.Lock();
        for (auto* node = TicketStore.GetFirst(); node; node = TicketStore.GetNext(node))
            found = found || (node->value->TradeID == tradeId && node->value->qty == 300);
        TicketStore.Unlock();
        return found;
    }));
    Grab(frmAdmManualOrder::Get()->Frame(), "manual");
}

TEST_F(AdminManualOrderEndToEnd, ShortListAndSymbolControlReachTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    bool ran = false;
    prompts.AnswerModal(IDOK, [&](void* d) {
        ran = true;
        // A void pointer has to be cast back to the dialog's class before it becomes a QWidget;
        // the second variable gives access to the dialog's own handlers.
        QWidget* dialog = static_cast<CSecCtrlCfgDlg*>(d);
        auto* secCtrl = static_cast<CSecCtrlCfgDlg*>(d);
        Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_SYMBOL)->setText("XAA");
        secCtrl->OnLoad();
        auto* size = Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_SHORT_SIZE);
        EXPECT_TRUE(RunUntil([&] { return size->text() == "5000"; })) << "the simulator's record";
        EXPECT_TRUE(Item<QCheckBox>(dialog, CSecCtrlCfgDlg::IDC_LIST0)->isChecked());
        size->setText("3000");
        secCtrl->OnCommit();
        // Requests counts from the start of the session: one for this "Commit", then two more for
        // the two pasted lines, making 3.
        EXPECT_TRUE(RunUntil([&] { return Requests(2004).size() == 1; }));
        // One line gives a symbol alone and the other a symbol with a size, so both forms are
        // sent.
        Item<QPlainTextEdit>(dialog, CSecCtrlCfgDlg::IDC_PASTE)->setPlainText("XAB\nXAC,500\n");
        secCtrl->OnPasteCommit();
        EXPECT_TRUE(RunUntil([&] { return Requests(2004).size() == 3; }));
        Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT)->setText("ACC1001");
        Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_ALLOC_SYMBOL)->setText("XAA");
        secCtrl->OnAllocLoad();
        auto* alloc = Item<QLineEdit>(dialog, CSecCtrlCfgDlg::IDC_ALLOC_SIZE);
        EXPECT_TRUE(RunUntil([&] { return alloc->text() == "2000"; }));
        alloc->setText("-700");
        secCtrl->OnAllocCommit();
        // The field is emptied after the commit, so "-700" can reappear only by being filled in
        // again, not as the text typed above.
        alloc->clear();
        EXPECT_TRUE(RunUntil([&] { return alloc->text() == "-700"; })) << "stored and answered";
        Grab(dialog, "security");
    });
    ASSERT_NO_FATAL_FAILURE(Menu(CSecCtrlCfgDlg::ID_SHORT_LIST));
    ASSERT_TRUE(ran);

    ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* d) {
        ran = true;
        auto* dialog = static_cast<CTradableListDlg*>(d);
        CGridCtrl& grid = *dialog->Grid();
        Item<QComboBox>(dialog, CTradableListDlg::IDC_LIST)->setCurrentIndex(1);
        dialog->OnRefresh();
        EXPECT_TRUE(RunUntil([&] { return grid.GetRowCount() == 300; }));
        Item<QLineEdit>(dialog, CTradableListDlg::IDC_SYMBOL)->setText("XNEW");
        dialog->OnAdd();
        // Adding XNEW to 300 rows makes 301, and 250 of them are selected. The first OnRemove
        // takes 201 and leaves 100; the second takes the other 49 and leaves 51, which is 301 less
        // 250.
        grid.SetSelectedRange(0, 0, 249, 0);
        dialog->OnRemove();
        EXPECT_EQ(grid.GetRowCount(), 100);
        dialog->OnRemove();
        EXPECT_EQ(grid.GetRowCount(), 51);
        const std::vector<std::string> shown = Symbols(grid);
        dialog->OnRefresh();
        EXPECT_TRUE(RunUntil([&] { return grid.GetRowCount() == 51; }));
        EXPECT_EQ(Symbols(grid), shown) << "the server's list is the grid's";
        Grab(dialog, "tradable");
        dialog->OnRemoveAll();
        dialog->OnRefresh();
        // The three requests starting with 0x11 match the three OnRefresh calls in this dialog.
        // Waiting for the third makes sure the server was asked again after the list was emptied.
        EXPECT_TRUE(RunUntil([&] { return Requests(2005, 0x11).size() == 3; }));
        // Here the wait is meant to run out: no row may come back within 300 milliseconds.
        EXPECT_FALSE(
            RunUntil([&] { return grid.GetRowCount() > 0; }, std::chrono::milliseconds(300)));
    });
    ASSERT_NO_FATAL_FAILURE(Menu(CTradableListDlg::ID_SYMBOL_CONTROL));
    ASSERT_TRUE(ran);
}

TEST_F(AdminManualOrderEndToEnd, FilterReQueriesTheOpenWindowsAndEditors)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    // These windows are opened before the filter is applied, so the counts of 1 below show that it
    // reused them and did not open second ones.
    for (int id : {32865, 32873, 32866, 32861, 32872, 32867})
        ASSERT_NO_FATAL_FAILURE(Menu(id));
    ASSERT_NO_FATAL_FAILURE(Menu(32864));
    ASSERT_NE(frmAdmFilter::Get(), nullptr);
    viewAdmFilter& view = *frmAdmFilter::Get()->GetView();
    Item<QLineEdit>(&view, viewAdmFilter::IDC_TRADER)->setText("trader1");
    Item<QLineEdit>(&view, viewAdmFilter::IDC_ACCOUNT)->setText("ACC1001");
    for (int id : {viewAdmFilter::IDC_USE_ACCOUNT, viewAdmFilter::IDC_USE_LOGON,
                   viewAdmFilter::IDC_USE_LINKS, viewAdmFilter::IDC_USE_ORDERS,
                   viewAdmFilter::IDC_USE_TRADES, viewAdmFilter::IDC_USE_POSITION})
        Item<QCheckBox>(&view, id)->setChecked(true);
    view.OnOpen();
    // An ASSERT, because the next line takes element 0 of the same list.
    ASSERT_EQ(CWndFrm::GetRegistered("WndAdminOrder").size(), 1u);
    auto* orders = static_cast<WndAdminOrder*>(CWndFrm::GetRegistered("WndAdminOrder")[0]);
    EXPECT_EQ(orders->GetPanel()->GetEdit(COrderMgmtDlg::IDC_TRADER)->text(), "trader1");
    auto* trades = static_cast<WndAdminTrade*>(CWndFrm::GetRegistered("WndAdminTrade")[0]);
    EXPECT_EQ(trades->GetPanel()->GetEdit(CTradeMgmtDlg::IDC_ACCOUNT)->text(), "ACC1001");
    auto* positions = static_cast<WndAdminPosition*>(CWndFrm::GetRegistered("WndAdminPosition")[0]);
    EXPECT_EQ(positions->GetPanel()->GetEdit(CPosMgmtDlg::IDC_ACCOUNT)->text(), "ACC1001");
    EXPECT_EQ(CWndFrm::GetRegistered("WndAdminTrade").size(), 1u);
    EXPECT_EQ(CWndFrm::GetRegistered("WndAdminPosition").size(), 1u);
    // The access editor takes both values, the trader and the account, while the windows above are
    // checked for one each.
    EXPECT_EQ(Item<QLineEdit>(frmAcct_Access::Get()->GetView(), AccessForm::IDC_TRADER)->text(),
              "trader1");
    EXPECT_EQ(Item<QLineEdit>(frmAcct_Access::Get()->GetView(), AccessForm::IDC_ACCOUNT)->text(),
              "ACC1001");
    Grab(frmAdmFilter::Get()->Frame(), "filter");

    frmAdmFilter::Get()->Frame()->setGeometry(40, 30, 280, 300);
    frmAdmFilter::Get()->Frame()->close();
    // The frame does not have to be gone when close() returns, so the test waits for Get() to be
    // null. Otherwise the menu command could find the old window and the geometry check would
    // prove nothing.
    ASSERT_TRUE(RunUntil([] { return frmAdmFilter::Get() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Menu(32864));
    ASSERT_NE(frmAdmFilter::Get(), nullptr);
    EXPECT_EQ(frmAdmFilter::Get()->Frame()->geometry(), QRect(40, 30, 280, 300));
}
