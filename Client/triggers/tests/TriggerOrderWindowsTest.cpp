// The trigger orders window's rows, menu commands and desktop block, and the "Trigger Order"
// dialog over its form.
#include "../model/tests/TriggerRig.h"
#include "AppDesktop.h"
#include "CGridCellBase.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "CMsgLine.h"
#include "CSymbolData.h"
#include "CTriggerOrderDlg.h"
#include "DesktopFile.h"
#include "GrabShot.h"
#include "ScriptRunner.h"
#include "wndTriggerOrders.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <memory>

namespace {

// Builds a record whose remaining fields are zero. The default primary text names order 9001,
// which the fixture stores, and the default status 0 shows as "Untriggered". The texts are copied
// without a length check, so they must fit the record's arrays.
st_TriggerOrder Record(std::int32_t id, const char* text, std::int32_t status = 0,
                       const char* primary = "F=9001")
{
    st_TriggerOrder record{};
    record.ID = id;
    std::strcpy(record.PrimaryText, primary);
    std::strcpy(record.OrderText, text);
    record.Status = status;
    return record;
}

// The row's cells are read out of this text: QTY:100 becomes the quantity cell, PX:11 the price
// and RT:ARCAL the route.
constexpr const char* kSell =
    "NEWORDER ACC:ACC2001 ACT:SELL SYM:XAA EXH:Q QTY:100 RT:ARCAL PX:11 TIF:DAY BAP:10.0000";
// Differs from the sell in having a word for its quantity and no PX part.
constexpr const char* kBuy =
    "NEWORDER ACC:ACC2001 ACT:BUY SYM:XAA EXH:Q QTY:Pos RT:ARCAM TIF:GTC BAP:10.1000";

// Stores the quote of XAA and the open buy 9001, the order that the records point to and that the
// dialog is opened for.
class TriggerOrderWindows : public TriggerRig
{
protected:
    TriggerOrderWindows()
    {
        Start();
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 10;
        xaa->m_ask = 10.1;
        st_Order primary{};
        primary.OrderID = 9001;
        primary.Trader = 101;
        primary.Account = 2001;
        primary.StatusBit = st_Order::kOpen | st_Order::kBuy;
        std::strcpy(primary.symb, "XAA");
        std::strcpy(primary.route, "ARCA");
        primary.qty = primary.lvsqty = 100;
        primary.price = 10.5;
        primary.Tif = st_Order::kTifDay;
        StoreOrder(primary, st_Order::kFullMask);
    }
    // Frees the records the tests put in with StoreTriggerOrder, so that the next test's window
    // starts without them.
    ~TriggerOrderWindows() override { FreeTriggerOrders(); }

    // Text colour of one cell, with red in the lowest byte: 0x0000FF is red and 0x00FF00 green.
    static std::uint32_t Colour(const CGridCtrl& grid, int row, int column)
    {
        return grid.GetCell(row, column)->GetTextColour();
    }
};

TEST_F(TriggerOrderWindows, RowsFollowTheServersNews)
{
    // Stored before the window exists, so the row checked below comes from the window's own first
    // fill and not from UpdateRow.
    StoreTriggerOrder(Record(1, kSell), 0x1FF);
    wndTriggerOrders wnd;
    wnd.resize(760, 200);
    CGridCtrl& grid = *wnd.GetGrid();
    EXPECT_EQ(grid.GetItemText(0, 9), "Notes");
    // Dump leaves out the heading row and puts a bar between cells; the bar at the end stands
    // before the empty Notes cell.
    EXPECT_EQ(wnd.Dump(), "ACC2001|SELL|XAA|100|11|ARCAL|Untriggered|DAY|00:00:00|\n");

    // A new record comes first; a second Accept of it rewrites the row it has.
    st_TriggerOrder buy = Record(2, kBuy);
    wnd.UpdateRow(buy, 0, st_TriggerOrder::kAccept);
    std::strcpy(buy.Message, "accepted");
    wnd.UpdateRow(buy, 0, st_TriggerOrder::kAccept);
    // The heading and two records: the second Accept found the row of record 2 and added none.
    EXPECT_EQ(grid.GetRowCount(), 3);
    // The data of column 0 holds the record's ID, which ties a row to its record when rows move.
    EXPECT_EQ(grid.GetItemData(1, 0), 2);
    EXPECT_EQ(grid.GetItemText(1, 9), "accepted");
    // The buy is green in row 1; the sell, moved down to row 2 by it, is red.
    EXPECT_EQ(Colour(grid, 1, 1), 0x00FF00u);
    EXPECT_EQ(Colour(grid, 2, 1), 0x0000FFu);

    // A status update changes the status cell alone.
    st_TriggerOrder changed = Record(1, "NEWORDER ACC:OTHER", st_TriggerOrder::kTriggered);
    wnd.UpdateRow(changed, st_TriggerOrder::kMaskStatus, st_TriggerOrder::kUpdate);
    EXPECT_EQ(grid.GetItemText(2, 6), "Triggered");
    EXPECT_EQ(grid.GetItemText(2, 0), "ACC2001");

    // A failed one shows its status and notes in red.
    std::strcpy(changed.Message, "No Quote");
    changed.Status = st_TriggerOrder::kFailed;
    // Cells are rewritten by mask bit, so the notes need kMaskMessage beside kMaskStatus.
    wnd.UpdateRow(changed, st_TriggerOrder::kMaskStatus | st_TriggerOrder::kMaskMessage,
                  st_TriggerOrder::kUpdate);
    EXPECT_EQ(grid.GetItemText(2, 6), "Failed");
    EXPECT_EQ(grid.GetItemText(2, 9), "No Quote");
    EXPECT_EQ(Colour(grid, 2, 6), 0x0000FFu);
    EXPECT_EQ(Colour(grid, 2, 9), 0x0000FFu);

    // Records without a primary order are left out; a Delete removes the row.
    wnd.UpdateRow(Record(3, kSell, 0, "X=1"), 0, st_TriggerOrder::kAccept);
    wnd.UpdateRow(Record(4, kSell), 0, st_TriggerOrder::kDelete);
    EXPECT_EQ(grid.GetRowCount(), 3);
    wnd.UpdateRow(buy, 0, st_TriggerOrder::kDelete);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemData(1, 0), 1);
}

TEST_F(TriggerOrderWindows, ShowsThreeStatesInOneList)
{
    StoreTriggerOrder(Record(1, kSell), 0x1FF);
    StoreTriggerOrder(Record(2, kBuy, st_TriggerOrder::kTriggered), 0x1FF);
    st_TriggerOrder failed = Record(3, kSell, st_TriggerOrder::kFailed);
    std::strcpy(failed.Message, "Invalid Route!");
    StoreTriggerOrder(failed, 0x1FF);
    wndTriggerOrders wnd;
    wnd.resize(760, 160);
    wnd.show();
    // The heading and one row for each of the three records.
    EXPECT_EQ(wnd.GetGrid()->GetRowCount(), 4);
    GrabShot(&wnd, "-trigger-orders");
}

TEST_F(TriggerOrderWindows, MenuCommandsNeedAnOpenPrimaryAndAConfirmation)
{
    StoreTriggerOrder(Record(7, kSell), 0x1FF);
    wndTriggerOrders wnd;
    CGridCtrl& grid = *wnd.GetGrid();
    // The menu commands work on the focused row, here the one of record 7.
    grid.SetFocusCell(1, 1);

    // The confirmation answered Cancel sends nothing; OK sends the Delete.
    prompts.Answer(IDCANCEL);
    wnd.OnCommand(wndTriggerOrders::ID_DELETE);
    EXPECT_TRUE(link.sent.empty());
    prompts.Answer(IDOK);
    wnd.OnCommand(wndTriggerOrders::ID_DELETE);
    // Exactly one message: the cancelled try before it added none.
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], (std::vector<char>{9, 0, char(0xA0), 0x0F, 2, 7, 0, 0, 0}));
    EXPECT_EQ(prompts.Messages().back(),
              "This operation will also delete the trigger order on the order server\n"
              "Do you want to continue?");
    link.loggedOn = false;
    prompts.Answer(IDOK);
    wnd.OnCommand(wndTriggerOrders::ID_DELETE);
    EXPECT_EQ(prompts.Messages().back(), "Order server is disconnected");

    // Changes the stored order itself, so the window sees a closed primary at its next command.
    // Edit and the primary order command each refuse with a text of their own, which differ in the
    // exclamation mark.
    GetOrder(9001)->StatusBit &= ~st_Order::kOpen;
    prompts.Clear();
    wnd.OnCommand(wndTriggerOrders::ID_EDIT);
    wnd.OnCommand(wndTriggerOrders::ID_PRIMARY_ORDER);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Primary order is not open",
                                                         "Primary order is not open!"}));

    // A primary that is not stored at all: nothing.
    FreeOrders();
    prompts.Clear();
    wnd.OnCommand(wndTriggerOrders::ID_EDIT);
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(TriggerOrderWindows, KeepsTheBaseBlockAndSkipsAShortOne)
{
    // The desktop text names its windows by class, so the class has to be registered before
    // LoadDesktop can create one.
    RegisterWndClass(wndTriggerOrders::kClass);
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate());
    frame->resize(1000, 600);
    frame->show();
    // A complete layout block for window number 51; the same block is later compared byte by byte
    // with what the window saves.
    const std::string full =
        desktopfile::Layout(wndTriggerOrders::kIconId, 0, 51, "", CRect(10, 20, 610, 220));
    AppDesktop desktop;
    // The second block lacks its last four bytes. It is skipped with one message and makes
    // LoadDesktop return 0, but the complete block before it still opens its window.
    EXPECT_EQ(desktop.LoadDesktop(desktopfile::Desktop(
                  "wndTriggerOrders", {full, full.substr(0, CWndFrm::kLayoutSize - 4)})),
              0);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    auto open = CWndFrm::GetRegistered(&wndTriggerOrders::kClass);
    ASSERT_EQ(open.size(), 1u);
    char block[128] = {};
    ASSERT_EQ(open.front()->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize);
    EXPECT_EQ(std::string(block, CWndFrm::kLayoutSize), full);

    std::string written;
    desktop.WriteDesktop(written);
    // Deleting the host frame takes the window with it. Without this the reload would leave two
    // registered windows, and the check for one would fail. The pointers in open are dead from
    // here until the list is fetched again.
    delete open.front()->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    open = CWndFrm::GetRegistered(&wndTriggerOrders::kClass);
    ASSERT_EQ(open.size(), 1u);
    // The number came through WriteDesktop and LoadDesktop unchanged.
    EXPECT_EQ(open.front()->GetWndNumber(), 51);
    delete open.front()->GetHostFrame();
}

TEST_F(TriggerOrderWindows, DialogShowsTheFormAndRunsItsScripts)
{
    link.version = 548;
    CTriggerOrderDlg dialog(*GetOrder(9001), nullptr);
    // Run ends at once with Cancel, which shows that a finished dialog is no longer the open one.
    // OnInitDialog is then called directly, to check the form without a modal loop.
    prompts.AnswerModal(IDCANCEL);
    dialog.Run();
    EXPECT_EQ(CTriggerOrderDlg::GetOpen(), nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(CTriggerOrderDlg::GetOpen(), &dialog);
    // The form starts from the primary order turned round: a buy on ARCA at 10.5 gives a sell on
    // ARCAL at the same price.
    EXPECT_EQ(dialog.GetCombo(CTriggerOrderDlg::IDC_ACTION)->currentText(), "SELL");
    EXPECT_EQ(dialog.GetCombo(CTriggerOrderDlg::IDC_ROUTE)->currentText(), "ARCAL");
    EXPECT_EQ(dialog.GetEdit(CTriggerOrderDlg::IDC_PRICE)->text(), "10.5");
    EXPECT_GE(dialog.GetCombo(CTriggerOrderDlg::IDC_ROUTE)->findText("STOP"), 0);
    EXPECT_EQ(dialog.GetCombo(CTriggerOrderDlg::IDC_SHARES)->itemText(3), "Pos*2");
    // There is no trigger order to delete yet, and the stop types stay disabled until the route is
    // STOP.
    EXPECT_FALSE(dialog.GetButton(CTriggerOrderDlg::IDC_DELETE)->isEnabled());
    EXPECT_FALSE(dialog.GetCombo(CTriggerOrderDlg::IDC_STOP_TYPE)->isEnabled());

    dialog.show();
    QLineEdit* price = dialog.GetEdit(CTriggerOrderDlg::IDC_PRICE);
    price->clear();
    price->setFocus();
    // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack
    // and be asked afterwards whether it was accepted.
    ScriptCmdEvent script("FPRICE = PRICE + 0.05");
    QApplication::sendEvent(&dialog, &script);
    EXPECT_TRUE(script.isAccepted());
    // 10 + 0.05: PRICE stands for the bid of 10 here, not for the ask of 10.1 or the primary's
    // 10.5.
    EXPECT_EQ(price->text(), "10.05");

    // Each stop type as it shows.
    QComboBox* route = dialog.GetCombo(CTriggerOrderDlg::IDC_ROUTE);
    const int stop = route->findText("STOP");
    route->setCurrentIndex(stop);
    emit route->activated(stop);
    QComboBox* stopType = dialog.GetCombo(CTriggerOrderDlg::IDC_STOP_TYPE);
    ASSERT_TRUE(stopType->isEnabled());
    // The two labels joined by a slash, by index of the stop type. "Trigger Price/" means that the
    // second label is empty, "/Trailer Price" that the first one is.
    const char* labels[] = {"Trigger Price/", "Trigger Price/", "/Trailer Price",
                            "Lo Range/Hi Range"};
    for (int type = 0; type < 4; ++type)
    {
        stopType->setCurrentIndex(type);
        // Setting the index alone doesn't send activated, and the labels change on that signal.
        emit stopType->activated(type);
        EXPECT_EQ(dialog.GetLabel(CTriggerOrderDlg::IDC_STOP_LABEL)->text() + "/" +
                      dialog.GetLabel(CTriggerOrderDlg::IDC_TRAIL_LABEL)->text(),
                  labels[type]);
        GrabShot(&dialog, ("-trigger-order-" + stopType->currentText().toStdString()).c_str());
    }

    // A Delete answer for another trigger order leaves the dialog as it is.
    dialog.OnTriggerOrderEvent(st_TriggerOrder::kDelete, 44, Record(44, kSell), 0);
    EXPECT_EQ(dialog.GetMsgLine()->GetText(), "");
    // The dialog has no trigger order of its own yet, so it adopts the accepted one: the send
    // button turns to modifying and the script box shows the record's order text.
    dialog.OnTriggerOrderEvent(st_TriggerOrder::kAccept, 44, Record(44, kSell), 0);
    EXPECT_EQ(dialog.GetMsgLine()->GetText(), "The trigger order has been accepted by the server");
    EXPECT_EQ(dialog.GetButton(CTriggerOrderDlg::IDC_SEND)->text(), "Modify Order");
    EXPECT_EQ(dialog.GetEdit(CTriggerOrderDlg::IDC_SCRIPT)->text(), kSell);
}

TEST_F(TriggerOrderWindows, DialogOfAnOldServerOnlyExplains)
{
    // Below the 548 of the test before. The form still opens, but both buttons are off and the
    // message line tells why.
    link.version = 546;
    CTriggerOrderDlg dialog(*GetOrder(9001), nullptr);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.GetButton(CTriggerOrderDlg::IDC_SEND)->isEnabled());
    EXPECT_FALSE(dialog.GetButton(CTriggerOrderDlg::IDC_DELETE)->isEnabled());
    EXPECT_EQ(dialog.GetMsgLine()->GetText(),
              "ERROR: This order server doesn't surpport trigger order! Please contact your admin "
              "for any question");
}

} // namespace
