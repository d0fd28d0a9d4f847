// Right-click menu entries that open a dialog, chosen as the user chooses them: a right click,
// a click on the entry, the real Qt dialog with its own event loop, its buttons clicked. The
// program acts on the choice and lives on; a menu freed while its own mouse release was still
// being handled fails here under AddressSanitizer.
#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CMsgLine.h"
#include "COrderSession.h"
#include "CPosMgmtDlg.h"
#include "CSymbolData.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "TraderConnection.h"
#include "UiRobot.h"
#include "WndAdmin.h"
#include "tests/TestClient.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>

#include <cstring>
#include <string>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
using robot::UiTask;

// The window of the class opened by its menu command, in front and in reach of the mouse.
CWndFrm* Open(int command, const char* className)
{
    EXPECT_TRUE(CommandRegistry::Get().Run(command));
    const std::vector<CWndFrm*> open = CWndFrm::GetRegistered(className);
    if (open.empty())
        return nullptr;
    BringForward(open.back());
    return open.back();
}

CGridCtrl* GridOf(CWndFrm* wnd)
{
    return wnd->findChild<CGridCtrl*>();
}

// The grid's rows as text, one line a row, cells separated by '|'.
std::string Dump(CGridCtrl* grid)
{
    std::string out;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
    {
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            out += grid->GetItemText(row, col) + "|";
        out += "\n";
    }
    return out;
}

int RowOf(CGridCtrl* grid, const std::string& text)
{
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
    {
        for (int col = 0; col < grid->GetColumnCount(); ++col)
        {
            if (grid->GetItemText(row, col) == text)
                return row;
        }
    }
    return -1;
}

// The entry of the grid's right-click menu at row, then the modal dialog it opened.
UiTask<QWidget*> DialogFromMenu(CGridCtrl* grid, int row, QString entry)
{
    QWidget* below = robot::ActiveModal();
    if (!co_await robot::ChooseFromContextMenu(grid->viewport(), CellCentre(grid, row, 1), entry))
    {
        ADD_FAILURE() << "no entry " << entry.toStdString();
        co_return nullptr;
    }
    QWidget* dialog = co_await robot::ModalAbove(below);
    EXPECT_NE(dialog, nullptr) << entry.toStdString();
    co_return dialog;
}

// Clicks the buttons in turn; the last one closes the dialog.
UiTask<> PressThenClose(QWidget* opened, std::vector<QString> buttons)
{
    const QPointer<QWidget> dialog = opened;
    for (const QString& text : buttons)
    {
        const bool pressed = co_await robot::Press(dialog.data(), text);
        EXPECT_TRUE(pressed) << text.toStdString();
    }
    const bool closed = co_await robot::Closed(dialog);
    EXPECT_TRUE(closed);
}

class ContextMenuCommands : public AppFixture
{
protected:
    // The program still answers: its main window is there and its loop goes idle.
    static void ExpectAlive()
    {
        ASSERT_NE(CMainFrame::GetMainFrame(), nullptr);
        EXPECT_TRUE(CMainFrame::GetMainFrame()->isVisible());
        EXPECT_TRUE(RunIdlePasses(20));
        CMainFrame::GetMainFrame()->repaint();
    }

    simserver::test::TestClient trader;
};

UiTask<> AddFillThenExit(CGridCtrl* grid, int row)
{
    QWidget* editor = co_await DialogFromMenu(grid, row, QStringLiteral("Add Fill"));
    const std::vector<QString> buttons{QStringLiteral("Commit"), QStringLiteral("Exit")};
    if (editor != nullptr)
        co_await PressThenClose(editor, buttons);
}

TEST_F(ContextMenuCommands, AddFillThenExitBooksTheTradeIntoTheTradeAndPositionWindows)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    CWndFrm* trades = Open(32873, "WndAdminTrade");
    CWndFrm* positions = Open(32866, "WndAdminPosition");
    CWndFrm* orders = Open(32865, "WndAdminOrder");
    ASSERT_TRUE(trades && positions && orders);
    ASSERT_NO_FATAL_FAILURE(TraderLogOn(trader, broker->OrderServer()->Port()));
    const std::string id = std::to_string(TraderBuys(trader, 2));
    CGridCtrl* grid = GridOf(orders);
    ASSERT_TRUE(RunUntil([&] { return RowOf(grid, id) > 0; }));
    // The positions shown are the ones of the filter, all of them here.
    static_cast<WndAdminPosition*>(positions)
        ->GetPanel()
        ->GetButton(CPosMgmtDlg::IDC_FILTER)
        ->click();
    ASSERT_TRUE(RunUntil([&] { return RowOf(GridOf(positions), "XAA") > 0; }));
    const std::string positionsBefore = Dump(GridOf(positions));
    UseRealPrompts();

    ASSERT_TRUE(robot::Play(AddFillThenExit(grid, RowOf(grid, id)), 60s));

    EXPECT_TRUE(RunUntil([&] { return RowOf(GridOf(trades), id) > 0; })) << Dump(GridOf(trades));
    // The position window, open all along, refreshes over the new trade.
    static_cast<WndAdminPosition*>(positions)
        ->GetPanel()
        ->GetButton(CPosMgmtDlg::IDC_FILTER)
        ->click();
    EXPECT_GT(RowOf(GridOf(positions), "XAA"), 0) << positionsBefore;
    ExpectAlive();
}

// The order blotter's first working order, in reach of the mouse.
CGridCtrl* WorkingOrders(int& row)
{
    CWndFrm* blotter = Open(32935, "wndOrders");
    CGridCtrl* grid = blotter == nullptr ? nullptr : blotter->findChild<CGridCtrl*>();
    row = grid == nullptr ? -1 : RowOf(grid, "9001");
    return grid;
}

UiTask<> EditTriggerOrder(CGridCtrl* grid, int row, QString button)
{
    QWidget* dialog = co_await DialogFromMenu(grid, row, QStringLiteral("Edit Trigger Order"));
    if (dialog == nullptr)
        co_return;
    if (button == "Send Order")
    {
        // A sell of 100 well above the market, once the primary fills.
        auto* action = qobject_cast<QComboBox*>(controls::GetDlgItem(dialog, 1452));
        auto* shares = qobject_cast<QComboBox*>(controls::GetDlgItem(dialog, 1034));
        auto* price = qobject_cast<QLineEdit*>(controls::GetDlgItem(dialog, 1035));
        if (action == nullptr || shares == nullptr || price == nullptr)
        {
            ADD_FAILURE() << "no action, shares or price";
            co_return;
        }
        action->setCurrentIndex(action->findText("SELL"));
        shares->setEditText("100");
        price->setText("999.00");
    }
    const std::vector<QString> buttons{button};
    CMsgLine* found = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
    {
        if (auto* msg = dynamic_cast<CMsgLine*>(child))
            found = msg;
    }
    const QPointer<QWidget> line = found;
    co_await PressThenClose(dialog, buttons);
    if (!line.isNull())
        ADD_FAILURE() << "the dialog says: " << found->GetText();
}

TEST_F(ContextMenuCommands, EditTriggerOrderThenSendOrderListsTheTrigger)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CWndFrm* triggers = Open(33126, "wndTriggerOrders");
    ASSERT_NE(triggers, nullptr);
    int row = -1;
    CGridCtrl* grid = WorkingOrders(row);
    ASSERT_NE(grid, nullptr);
    // A working order of its own: the seeded one already has a trigger, to modify.
    st_Order order{};
    order.Trader = 101;
    order.Account = 1001;
    std::strcpy(order.route, "SIMX");
    std::strcpy(order.symb, "XAA");
    order.qty = 200;
    order.price = 0.5;
    order.StatusBit = st_Order::kBuy;
    ASSERT_EQ(COrderSession().NewOrder(order), 1);
    // The broker numbers the order; the blotter shows it.
    int32_t orderId = 0;
    ASSERT_TRUE(RunUntil([&] {
        broker->OrderServer()->Run([&] {
            for (const auto& [id, o] : broker->Orders()->Orders())
            {
                if (id != 9001 && id != 9002)
                    orderId = id;
            }
        });
        return orderId != 0 && RowOf(grid, std::to_string(orderId)) > 0;
    })) << Dump(grid);
    // The trigger is sent for a symbol the program keeps quotes of.
    ASSERT_NE(GetSymbol("XAA", 1), nullptr);
    const int rowsBefore = GridOf(triggers)->GetRowCount();
    UseRealPrompts();

    ASSERT_TRUE(robot::Play(
        EditTriggerOrder(grid, RowOf(grid, std::to_string(orderId)), "Send Order"), 60s));

    EXPECT_TRUE(RunUntil([&] { return GridOf(triggers)->GetRowCount() == rowsBefore + 1; }))
        << Dump(GridOf(triggers));
    ExpectAlive();
}

TEST_F(ContextMenuCommands, EditTriggerOrderThenCloseWithoutChangeSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    int row = -1;
    CGridCtrl* grid = WorkingOrders(row);
    ASSERT_GT(row, 0);
    UseRealPrompts();
    const int triggerRequests = CountRequests(*broker->OrderServer(), 4000);

    ASSERT_TRUE(robot::Play(EditTriggerOrder(grid, row, "Close without Change"), 60s));

    ExpectAlive();
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 4000), triggerRequests);
}

UiTask<> PrintWithNoPrinter(CGridCtrl* grid, int row, std::string* told)
{
    QWidget* dialog = co_await DialogFromMenu(grid, row, QStringLiteral("Print"));
    if (dialog == nullptr)
        co_return;
    EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
    // The printer dialog's accept button; its cancel button is the other of the box.
    QAbstractButton* print = nullptr;
    for (QAbstractButton* button : robot::Buttons(dialog))
    {
        if (button->text().remove('&') == "Print")
            print = button;
    }
    if (print == nullptr)
    {
        ADD_FAILURE() << "no Print button";
        co_return;
    }
    const QPointer<QWidget> printDialog = dialog;
    co_await robot::Click(print);
    QWidget* box = co_await robot::ModalAbove(dialog);
    if (auto* message = qobject_cast<QMessageBox*>(box))
    {
        *told = message->text().toStdString();
        co_await robot::Press(message, QStringLiteral("OK"));
    }
    co_await robot::Closed(printDialog);
}

TEST_F(ContextMenuCommands, PrintWithNoPrinterTellsTheUserAndPrintsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    int row = -1;
    CGridCtrl* grid = WorkingOrders(row);
    ASSERT_GT(row, 0);
    UseRealPrompts();
    std::string told;

    ASSERT_TRUE(robot::Play(PrintWithNoPrinter(grid, row, &told), 60s));

    EXPECT_EQ(told, "No printer is installed: nothing was printed.");
    ExpectAlive();
}

UiTask<> ConfigThenOk(CGridCtrl* grid, QString ok)
{
    QWidget* dialog = co_await DialogFromMenu(grid, 0, QStringLiteral("Config"));
    if (dialog != nullptr)
        co_await PressThenClose(dialog, std::vector<QString>(1, ok));
}

TEST_F(ContextMenuCommands, PositionWindowConfigThenOk)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CWndFrm* positions = Open(32936, "wndPosition");
    ASSERT_NE(positions, nullptr);
    UseRealPrompts();

    ASSERT_TRUE(robot::Play(ConfigThenOk(GridOf(positions), "Ok"), 60s));

    ExpectAlive();
}

UiTask<> AddColumnThenOk(CGridCtrl* grid, QString column)
{
    QWidget* dialog = co_await DialogFromMenu(grid, 0, QStringLiteral("Config"));
    if (dialog == nullptr)
        co_return;
    // The list of columns not shown is the one that holds the column.
    QListWidget* available = nullptr;
    QList<QListWidgetItem*> found;
    for (QListWidget* list : dialog->findChildren<QListWidget*>())
    {
        if (found.isEmpty())
        {
            found = list->findItems(column, Qt::MatchExactly);
            available = list;
        }
    }
    if (found.isEmpty())
    {
        ADD_FAILURE() << "no column " << column.toStdString();
        co_return;
    }
    available->scrollToItem(found.front());
    co_await robot::Click(available->viewport(), available->visualItemRect(found.front()).center());
    const std::vector<QString> buttons{QStringLiteral(">>"), QStringLiteral("OK")};
    co_await PressThenClose(dialog, buttons);
}

TEST_F(ContextMenuCommands, TradeBlotterConfigAddsTheProfitColumn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CWndFrm* trades = Open(32947, "wndTrades");
    ASSERT_NE(trades, nullptr);
    UseRealPrompts();

    ASSERT_TRUE(robot::Play(AddColumnThenOk(GridOf(trades), "P/L"), 60s));

    ExpectAlive();
    CGridCtrl* grid = GridOf(trades);
    std::string headings;
    for (int col = 0; col < grid->GetColumnCount(); ++col)
        headings += grid->GetItemText(0, col) + "|";
    EXPECT_NE(headings.find("P/L|"), std::string::npos) << headings;
}

UiTask<> AddAlertCancelThenRefreshBaskets(CGridCtrl* alerts, CWndFrm* baskets)
{
    QWidget* dialog = co_await DialogFromMenu(alerts, 0, QStringLiteral("Add"));
    if (dialog != nullptr)
        co_await PressThenClose(dialog, std::vector<QString>(1, QStringLiteral("Cancel")));
    BringForward(baskets);
    const bool refreshed = co_await robot::Press(baskets, QStringLiteral("Refresh View"));
    EXPECT_TRUE(refreshed);
}

TEST_F(ContextMenuCommands, AlertAddThenCancelAndTheNextClickElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CWndFrm* baskets = Open(32928, "frmPerDefOrder");
    CWndFrm* alerts = Open(32920, "wndAlert");
    ASSERT_TRUE(baskets && alerts);
    UseRealPrompts();

    ASSERT_TRUE(robot::Play(AddAlertCancelThenRefreshBaskets(GridOf(alerts), baskets), 60s));

    ExpectAlive();
}

} // namespace
