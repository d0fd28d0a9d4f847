/*
 * Tests the order manager window between the order store, live order events and the order server.
 * Store puts an order where OnFilter can find it, while Fire also raises the event that an open
 * window listens to. The grid's focus cell and selection decide which orders the buttons act on,
 * and Sent() gives the resulting messages as text. Colours, font, columns and widths live under
 * ORDERMGMT in the settings, so a test that needs its own columns writes them before opening the
 * window.
 */
#include "AdminWndFixture.h"
#include "CColumnChooser.h"
#include "CFontSample.h"
#include "CMgmtCfgDlg.h"
#include "CTradeModifyDlg.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "OrderMgmtColumns.h"
#include "WndAdmin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <map>
namespace {

using admintest::AdminWndFixture;

class AdminOrders : public AdminWndFixture
{
protected:
    // The order as its event reaches the window.
    static void Fire(const st_Order& order)
    {
        // The event carries the stored order, not the caller's copy, with a mask that marks the
        // whole order as changed.
        st_Order* stored = Store(order);
        FireEvent(EvOrder, stored, static_cast<int>(st_Order::kFullMask));
    }

    // Orders in every status, L/M form and side.
    static void StoreEveryStatus()
    {
        // Ids run from 9001 to 9010 in the order of the calls below; the status test lists its
        // results in that order.
        int id = 9001;
        auto add = [&](std::int32_t flags, int leaves, std::int32_t options, const char* symbol) {
            st_Order order = MakeOrder(id++, symbol, leaves);
            order.StatusBit = flags;
            order.OrderOpts = options;
            order.qty = 100;
            // Set on every order, though only some types show them: a stop market order reads
            // "SM:12", a trailing one "TL:0.25" and a range one "RG:12".
            order.stopprice = 12;
            order.trailprice = 0.25;
            Store(order);
        };
        constexpr std::int32_t released = st_Order::kOptReleased;
        add(st_Order::kOpen | st_Order::kAccepted | st_Order::kBuy, 100, released, "XAA");
        // Open but not accepted: shown as "Sending".
        add(st_Order::kOpen | st_Order::kBuy, 100, released, "XAB");
        // Accepted but without the released option: shown as "Hold".
        add(st_Order::kOpen | st_Order::kAccepted, 100, 0, "XAC");
        add(st_Order::kCanceled | st_Order::kShort, 0, released, "XAD");
        add(st_Order::kRejected | st_Order::kBuy | st_Order::kMarket, 0, released, "XAE");
        add(st_Order::kExecuted | st_Order::kBuy | st_Order::kStop | st_Order::kMarket, 0, released,
            "XAF");
        // Carries both the executed and the triggered flag, and the status shown is "Triggered".
        add(st_Order::kExecuted | st_Order::kTriggered | st_Order::kStop | st_Order::kTrailing, 0,
            released, "XAG");
        add(st_Order::kTimedOut | st_Order::kBuy | st_Order::kStop | st_Order::kRange, 0, released,
            "XAH");
        // Accepted without the open flag, with 40 shares left: shown as "Closed".
        add(st_Order::kAccepted, 40, released, "XAI");
        add(st_Order::kOpen | st_Order::kAccepted | st_Order::kBuy, 100,
            released | st_Order::kOptTypeP, "XAJ");
    }
};

TEST_F(AdminOrders, FilterShowsEveryMatchingOrderNewOnesOnTop)
{
    StoreEveryStatus();
    WndAdminOrder* window = OpenOrders();
    EXPECT_EQ(window->GetHostFrame()->windowTitle(), "Order Manager");
    EXPECT_EQ(Grid(window).GetRowCount(), 1) << "empty until Filter";
    EXPECT_EQ(Headings(Grid(window)),
              "|Time|Branch|Trader|Symbol|B/S|Qty|Open|CXL|Price|L/M|Route|Bkr|Status|Tif|AccnNo|"
              "Token|Update|OrigOrderId|EntryTraderID|UserData");
    Panel(window).OnFilter();
    // The heading and ten orders.
    ASSERT_EQ(Grid(window).GetRowCount(), 11);
    // Status and L/M by order id; each row in its side's colour.
    std::map<std::string, std::string> rows;
    for (int row = 1; row < 11; ++row)
    {
        // The side's colour is read from the symbol cell.
        const COLORREF colour = Grid(window).GetCell(row, 4)->GetTextColour();
        const bool buy = Grid(window).GetItemText(row, 5) == "B";
        EXPECT_EQ(colour, buy ? MgmtSettings::kDefaultBuy : MgmtSettings::kDefaultSell);
        // Column 13 is the status and 10 the L/M text. The map sorts by id text, which equals
        // number order here because all ids have four digits; the grid's own order does not
        // matter.
        rows[Grid(window).GetItemText(row, 0)] =
            Grid(window).GetItemText(row, 13) + "," + Grid(window).GetItemText(row, 10);
    }
    std::string statuses;
    for (const auto& [id, text] : rows)
        statuses += text + " ";
    EXPECT_EQ(statuses, "Accepted,L Sending,L Hold,L Canceled,L Rejected,M Executed,SM:12 "
                        "Triggered,TL:0.25 Time out,RG:12 Closed,L Accepted,P ");
    Grab(window->GetHostFrame(), "-order-window");

    st_Order fresh = MakeOrder(9100, "XZZ");
    // The event alone puts the new order into row 1, right under the heading, without another
    // Filter.
    Fire(fresh);
    EXPECT_EQ(Grid(window).GetItemText(1, 0), "9100");
    EXPECT_EQ(Grid(window).GetItemText(1, 4), "XZZ");
}

TEST_F(AdminOrders, TheStatusFilterOpenLetsACanceledOrderGo)
{
    for (int id : {1, 2})
        Store(MakeOrder(id));
    WndAdminOrder* window = OpenOrders();
    COrderMgmtDlg& panel = Panel(window);
    QComboBox* status = panel.GetCombo(COrderMgmtDlg::IDC_STATUS);
    // Chosen by its text, so the test does not rely on the entry's place in the list.
    status->setCurrentIndex(status->findText("Open"));
    panel.OnFilter();
    ASSERT_EQ(Grid(window).GetRowCount(), 3);
    st_Order canceled = MakeOrder(2);
    canceled.StatusBit = st_Order::kCanceled;
    canceled.lvsqty = 0;
    // Order 2 comes again as canceled with nothing left. It no longer matches "Open", so its row
    // goes and the count drops from 3 to 2.
    Fire(canceled);
    EXPECT_EQ(Rows(Grid(window)).substr(0, 2), "1|");
    EXPECT_EQ(Grid(window).GetRowCount(), 2);
}

TEST_F(AdminOrders, EnterRunsFilterAndEscapeDoesNothing)
{
    Store(MakeOrder(1));
    WndAdminOrder* window = OpenOrders();
    QLineEdit* symbol = Panel(window).GetEdit(COrderMgmtDlg::IDC_SYMBOL);
    window->GetHostFrame()->activateWindow();
    symbol->setFocus();
    // Key events go to the focused box only in an active window, and activation may take the
    // window system a moment.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // Escape must neither run the filter, which would add a row, nor close the window.
    QTest::keyClick(symbol, Qt::Key_Escape);
    EXPECT_EQ(Grid(window).GetRowCount(), 1);
    EXPECT_FALSE(window->GetHostFrame()->isHidden());
    QTest::keyClick(symbol, Qt::Key_Return);
    EXPECT_EQ(Grid(window).GetRowCount(), 2);
}

// Guards the row click against a rearranged column list, whose grid columns 2, 3 and 15 hold
// other columns' texts.
TEST_F(AdminOrders, ARowClickPutsTheOrdersOwnTextsIntoTheBand)
{
    // Written before the window opens, which is when the columns are laid out. The numbers are
    // column ids: 15 is the account, 4 the symbol, 3 the trader, 2 the branch and 6 the quantity.
    GetSystem().WriteCfgStr("ORDERMGMT", "COLID", "15,4,3,2,6");
    st_Order order = MakeOrder(1, "XAB");
    order.Branch = 2;
    order.Account = kTraining;
    Store(order);
    WndAdminOrder* window = OpenOrders();
    COrderMgmtDlg& panel = Panel(window);
    panel.OnFilter();
    ASSERT_EQ(Rows(Grid(window)), "1|TRN1003|XAB|trader1|EST|100");
    CRect cell;
    ASSERT_TRUE(Grid(window).GetCellRect(1, 0, &cell));
    const QPoint at(cell.left + 3, cell.top + 3);
    // A real mouse click on the id cell of row 1, three pixels inside its corner.
    QTest::mouseClick(Grid(window).viewport(), Qt::LeftButton, {}, at);
    // The grid shows the branch as "EST" while the combo needs its full entry. Status and token
    // are filled as well, though neither is among the grid's columns.
    EXPECT_EQ(panel.GetCombo(COrderMgmtDlg::IDC_BRANCH)->currentText(), "EST:East Desk");
    EXPECT_EQ(panel.GetEdit(COrderMgmtDlg::IDC_TRADER)->text(), "trader1");
    EXPECT_EQ(panel.GetEdit(COrderMgmtDlg::IDC_ACCOUNT)->text(), "TRN1003");
    EXPECT_EQ(panel.GetEdit(COrderMgmtDlg::IDC_SYMBOL)->text(), "XAB");
    EXPECT_EQ(panel.GetCombo(COrderMgmtDlg::IDC_STATUS)->currentText(), "Accepted");
    EXPECT_EQ(panel.GetEdit(COrderMgmtDlg::IDC_TOKEN)->text(), "1");
}

TEST_F(AdminOrders, SortOrdersAColumnByItsIdWhereverItStands)
{
    // Qty first: numeric wherever it stands; the symbol by text.
    GetSystem().WriteCfgStr("ORDERMGMT", "COLID", "6,4");
    // Quantities 9, 100 and 10 tell the two ways of sorting apart: by number 9 10 100, by text 10
    // 100 9.
    Store(MakeOrder(1, "XAB", 9));
    Store(MakeOrder(2, "XAC", 100));
    Store(MakeOrder(3, "XAA", 10));
    WndAdminOrder* window = OpenOrders();
    COrderMgmtDlg& panel = Panel(window);
    panel.OnFilter();
    // Joins a column's texts from top to bottom, leaving out the heading.
    auto column = [&](int col) {
        std::string out;
        for (int row = 1; row < Grid(window).GetRowCount(); ++row)
            out += Grid(window).GetItemText(row, col) + " ";
        return out;
    };
    // OnSort takes its column from the focus cell, so the focus is set before each press.
    Grid(window).SetFocusCell(1, 1);
    panel.OnSort();
    const std::string first = column(1);
    // Either direction is accepted for the first press; the next one only has to differ.
    EXPECT_TRUE(first == "9 10 100 " || first == "100 10 9 ") << first;
    Grid(window).SetFocusCell(1, 1);
    panel.OnSort();
    EXPECT_NE(column(1), first) << "the next press sorts the other way";
    Grid(window).SetFocusCell(1, 2);
    panel.OnSort();
    const std::string symbols = column(2);
    EXPECT_TRUE(symbols == "XAA XAB XAC " || symbols == "XAC XAB XAA ") << symbols;

    // The row index follows the sort: an event rewrites its own row.
    st_Order changed = MakeOrder(2, "XAC", 55);
    // Order 2 may have moved since it was inserted. The event must change the row that holds it
    // now, to 55, and add no row.
    Fire(changed);
    for (int row = 1; row < Grid(window).GetRowCount(); ++row)
    {
        if (Grid(window).GetItemText(row, 0) == "2")
        {
            EXPECT_EQ(Grid(window).GetItemText(row, 1), "55");
        }
    }
    EXPECT_EQ(Grid(window).GetRowCount(), 4);
}

TEST_F(AdminOrders, ConfigTakesColoursFontColumnsAndTheRowCap)
{
    Store(MakeOrder(1));
    WndAdminOrder* window = OpenOrders();
    Panel(window).OnFilter();
    ASSERT_EQ(Grid(window).GetRowCount(), 2);
    // Runs while the configuration dialog is open, and so sees the defaults first: a cap of 10000
    // rows and all 20 columns chosen.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* config = static_cast<CMgmtCfgDlg*>(dialog);
        Grab(config, "-config");
        EXPECT_EQ(config->GetMaxRows()->text(), "10000");
        EXPECT_EQ(config->GetChooser()->ChosenList()->count(), 20);
        config->GetSample(CMgmtCfgDlg::IDC_BACK)->SetBkColor(0x00FFFF);
        config->GetSample(CMgmtCfgDlg::IDC_FONT)->SetFontDesc("Courier,-13,0,700,0,0,0");
        config->GetMaxRows()->setText("500");
        config->GetChooser()->SetColumns(OrderMgmtColumns::Titles(), {13, 4});
        // Presses the dialog's own OK button, so its handler takes over the values set above.
        static_cast<QPushButton*>(controls::GetDlgItem(config, IDOK))->click();
    });
    window->OnCommand(CMgmtPanel::ID_CONFIG);
    EXPECT_EQ(Headings(Grid(window)), "|Status|Symbol");
    EXPECT_EQ(Grid(window).GetRowCount(), 1) << "emptied until the next Filter";
    // The colours are stored in decimal: 65535 is the 0x00FFFF just chosen for the background, and
    // the other two are unchanged.
    EXPECT_STREQ(GetSystem().ReadCfgStr("ORDERMGMT", "COLOUR"), "65535,16711680,255");
    EXPECT_STREQ(GetSystem().ReadCfgStr("ORDERMGMT", "FONT"), "Courier,-13,0,700,0,0,0");
    // The two chosen ids are followed by zeros, so only the start of the stored list is compared.
    EXPECT_EQ(std::string(GetSystem().ReadCfgStr("ORDERMGMT", "COLID")).substr(0, 8), "13,4,0,0");
    EXPECT_STREQ(GetSystem().ReadCfgStr("ORDERMGMT", "MAXROWCOUNT"), "500");
    EXPECT_EQ(Grid(window).GetGridBkColor(), 0x00FFFFu);
    Panel(window).OnFilter();
    // Filter fills the new layout: the id, then the status and symbol columns.
    EXPECT_EQ(Rows(Grid(window)), "1|Accepted|XAA");
}

TEST_F(AdminOrders, TheRightClickMenuOffersConfigAddFillPrintAndExport)
{
    Store(MakeOrder(1));
    WndAdminOrder* window = OpenOrders();
    Panel(window).OnFilter();
    Panel(window).ShowContextMenu();
    ASSERT_NE(Panel(window).GetContextMenu(), nullptr);
    std::vector<std::string> items;
    for (QAction* action : Panel(window).GetContextMenu()->actions())
        items.push_back(action->text().toStdString() + " " +
                        std::to_string(action->data().toInt()));
    EXPECT_EQ(items, std::vector<std::string>(
                         {"Config 32891", "Add Fill 33119", "Print 32895", "Export 32893"}));
    Panel(window).GetContextMenu()->close();

    // Export writes the rows as CSV where the user chose.
    const std::string path = temp / "orders.csv";
    prompts.AnswerPath(path);
    // Runs the export through its command, as the menu would; the path was scripted just before.
    window->OnCommand(CMgmtPanel::ID_EXPORT);
    // The first heading is empty because it stands over the id column, so the text starts with a
    // comma.
    EXPECT_EQ(platform::ReadWholeFile(path).substr(0, 6), ",Time,");
}

TEST_F(AdminOrders, ButtonsFollowTheRole)
{
    // View-only takes the cancel buttons from an administrator but leaves Close. Close All is
    // enabled for all four roles.
    const struct
    {
        std::int32_t flags;
        bool cancel, close;
    } roles[] = {{1, false, false},
                 {1 | st_Trader::kManager, true, false},
                 {1 | st_Trader::kAdmin, true, true},
                 {1 | st_Trader::kAdmin | st_Trader::kViewOnly, false, true}};
    for (const auto& role : roles)
    {
        // The role is set before the window opens, and each role gets a new window.
        LogOnAs(role.flags);
        WndAdminOrder* window = OpenOrders();
        COrderMgmtDlg& panel = Panel(window);
        EXPECT_EQ(panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->isEnabled(), role.cancel);
        EXPECT_EQ(panel.GetButton(COrderMgmtDlg::IDC_CANCEL_ALL)->isEnabled(), role.cancel);
        EXPECT_EQ(panel.GetButton(COrderMgmtDlg::IDC_CLOSE)->isEnabled(), role.close);
        EXPECT_TRUE(panel.GetButton(COrderMgmtDlg::IDC_CLOSE_ALL)->isEnabled());
        delete window->GetHostFrame();
    }
}

TEST_F(AdminOrders, CancelAndCloseAllActOnTheGridsFocusAndSelection)
{
    for (int id : {1, 2, 3})
        Store(MakeOrder(id));
    WndAdminOrder* window = OpenOrders();
    COrderMgmtDlg& panel = Panel(window);
    panel.OnFilter();
    // Rows 3, 2, 1 top down.
    Grid(window).SetFocusCell(2, 0);
    panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->click();
    // Close All goes by the selection instead: rows 1 and 2 are orders 3 and 2, sent in that order
    // once the question is answered with yes.
    Grid(window).SetSelectedRange(1, 0, 2, Grid(window).GetColumnCount() - 1);
    prompts.Answer(IDYES);
    panel.GetButton(COrderMgmtDlg::IDC_CLOSE_ALL)->click();
    EXPECT_EQ(Sent(), std::vector<std::string>({"1020/4 2 0", "1020/9 3 0", "1020/9 2 0"}));
    prompts.Clear();
    panel.GetButton(COrderMgmtDlg::IDC_TOTALS)->click();
    // The totals count all three orders shown, not just the two selected.
    EXPECT_EQ(prompts.Messages().front().substr(0, 9), "Number:3\r");
}

TEST_F(AdminOrders, ALiveOrderPastTheCapLeavesTheFocusOnItsOwnOrder)
{
    for (int id : {1, 2})
        Store(MakeOrder(id));
    WndAdminOrder* window = OpenOrders();
    COrderMgmtDlg& panel = Panel(window);
    // Set before the filter runs; the cap counts orders without the heading, so a full grid has
    // three rows.
    panel.GetModel().Settings().maxRows = 2;
    panel.OnFilter();
    // Rows 2, 1: the focus on the newer order stays on it as order 3 pushes out order 1.
    Grid(window).SetFocusCell(1, 0);
    // Order 3 takes row 1, order 2 moves to row 2 and order 1 drops out. Cancel must follow order
    // 2 to its new row and not act on whatever is now in row 1.
    Fire(MakeOrder(3));
    EXPECT_EQ(Grid(window).GetRowCount(), 3);
    EXPECT_EQ(Grid(window).GetItemText(1, 0), "3");
    panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->click();
    // The focus on the order that goes goes with it: "Cancel" then acts on no other order.
    Grid(window).SetFocusCell(2, 0);
    // Order 4 pushes out order 2, which has the focus. The second Cancel sends nothing, so the
    // single message below is the one from the first.
    Fire(MakeOrder(4));
    panel.GetButton(COrderMgmtDlg::IDC_CANCEL)->click();
    EXPECT_EQ(Sent(), std::vector<std::string>({"1020/4 2 0"}));
}

// Paint regions the grid's viewport receives.
class ViewportPaints : public QObject
{
public:
    // Adds up the painted regions and lets every event through, since the base class returns false
    // and the viewport still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
    QRegion painted;
};

// A rewrite waits for the whole repaint an arrival asked for; the rewrites after that repaint
// must show on their own again, not wait for an arrival that may never come.
TEST_F(AdminOrders, ARowRewrittenAfterTheWholeRepaintIsRedrawnOnItsOwn)
{
    for (int id : {1, 2})
        Store(MakeOrder(id));
    WndAdminOrder* window = OpenOrders();
    Panel(window).OnFilter();
    Fire(MakeOrder(3));
    // Runs the pending update and its painting first. The filter is installed only afterwards, so
    // log holds nothing but what the rewrite causes.
    CWndFrm::ProcessIdleUpdates(1);
    QApplication::processEvents();
    ViewportPaints log;
    Grid(window).viewport()->installEventFilter(&log);
    // Rows 3, 2, 1: order 2's row is rewritten.
    Fire(MakeOrder(2, "XAB", 40));
    QApplication::processEvents();
    Grid(window).viewport()->removeEventFilter(&log);
    CRect row;
    ASSERT_TRUE(Grid(window).GetCellRect(2, 1, &row));
    // The painted region has to touch row 2, where order 2 stands; a changed cell text alone would
    // not show that the row was redrawn.
    EXPECT_TRUE(log.painted.intersects(QRect(row.left, row.top, row.Width(), row.Height())));
    EXPECT_EQ(Grid(window).GetItemText(2, 4), "XAB");
}

TEST_F(AdminOrders, AddFillOpensTheTradeEditorOnTheOrdersOpenPart)
{
    Store(MakeOrder(1, "XAB", 60));
    WndAdminOrder* window = OpenOrders();
    Panel(window).OnFilter();
    // Add Fill works on the order in the focus row.
    Grid(window).SetFocusCell(1, 0);
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* editor = static_cast<CTradeModifyDlg*>(dialog);
        editor->resize(editor->sizeHint());
        Grab(editor, "-editor-new");
        EXPECT_EQ(editor->windowTitle(), "New Trade");
        EXPECT_EQ(editor->ReadControls().qty, "60");
        EXPECT_EQ(editor->ReadControls().commission, "") << "-1 is no commission";
        // Commit sends the trade from within the dialog, so the message goes out although the
        // dialog itself ends with IDCANCEL.
        static_cast<QPushButton*>(editor->Item(CTradeModifyDlg::IDC_COMMIT))->click();
    });
    window->OnCommand(COrderMgmtDlg::ID_ADD_FILL);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], "1021/1");
}

TEST_F(AdminOrders, TheHookOpensAWindowOverOneAccount)
{
    Store(MakeOrder(1));
    st_Order other = MakeOrder(2);
    other.Account = kTraining;
    Store(other);
    // No filter is pressed after this: the hook opens the window, fills in the account and shows
    // that account's orders by itself.
    GetAdminHooks().OpenAdminOrders("TRN1003");
    std::vector<CWndFrm*> open = CWndFrm::GetRegistered(&WndAdminOrder::kClass);
    ASSERT_EQ(open.size(), 1u);
    auto* window = static_cast<WndAdminOrder*>(open[0]);
    EXPECT_EQ(Panel(window).GetEdit(COrderMgmtDlg::IDC_ACCOUNT)->text(), "TRN1003");
    EXPECT_EQ(Rows(Grid(window)).substr(0, 2), "2|");
    // The heading and order 2; order 1 belongs to another account.
    EXPECT_EQ(Grid(window).GetRowCount(), 2);
}

TEST_F(AdminOrders, ClosingTheWindowWritesTheWidthsBackAndStopsListening)
{
    GetSystem().WriteCfgStr("ORDERMGMT", "COLWidth", "11,22");
    WndAdminOrder* window = OpenOrders();
    // Emptied after the window has read the widths, so "11,22" can only come back through the
    // window's closing.
    GetSystem().WriteCfgStr("ORDERMGMT", "COLWidth", "");
    window->GetHostFrame()->close();
    // Carries out deletions that were put off with deleteLater, so that a window closed this way
    // is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_STREQ(GetSystem().ReadCfgStr("ORDERMGMT", "COLWidth"), "11,22");
    EXPECT_EQ(HasEventListener(EvOrder), 0);
}

} // namespace
