/*
 * Works the trade, ticket and position windows and the choosers opened from them. A test puts
 * records into the stores, opens a window, presses Filter to fill its grid and then acts through
 * buttons, mouse events or a grid notification passed straight to the panel. Dialogs are handled
 * in scripted prompt callbacks, which run while the dialog is open and can be nested for a chooser
 * over an editor. Results are read from the grid, the prompts and link.sent.
 */
#include "AdminWndFixture.h"
#include "CChooseDlg.h"
#include "CGridCtrl.h"
#include "CPosEditDlg.h"
#include "CPosMgmtDlg.h"
#include "CTicketMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "CTradeModifyDlg.h"
#include "WndAdmin.h"
#include "st_Ticket.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using admintest::AdminWndFixture;

class AdminLists : public AdminWndFixture
{
protected:
    // The trade and ticket stores outlive a test, so they are emptied before it as well as after
    // it; row counts then depend only on what the test stored.
    AdminLists()
    {
        FreeTrades();
        ClearTicketStore();
    }
    ~AdminLists() override
    {
        FreeTrades();
        ClearTicketStore();
    }

    template <class Wnd> static Wnd* Open()
    {
        auto* window = new Wnd;
        EXPECT_EQ(window->CreateWnd(Wnd::kIconId, false), 1);
        window->GetHostFrame()->resize(980, 420);
        return window;
    }
    // Calls the panel's handler directly, without a mouse event. Row 0 is the heading, so row 1 is
    // the first record.
    static void Notify(CMgmtPanel& panel, int code, int row, int col)
    {
        st_GridNotify notify;
        notify.code = code;
        notify.iRow = row;
        notify.iColumn = col;
        panel.OnGridNotify(notify);
    }
    // 100 initial shares and a caller-chosen current amount; the editor test computes with the
    // difference between the two.
    static st_Position Pos(const char* symbol, int type, int shares)
    {
        st_Position position{};
        position.AccountId = kAccount;
        std::strcpy(position.Symbol, symbol);
        position.PosType = static_cast<std::uint8_t>(type);
        position.PosInt3 = 1;
        position.InitShare = 100;
        position.Shares = shares;
        position.Avgcost = 10.25;
        return position;
    }
};

TEST_F(AdminLists, TheTradeWindowFiltersAndOpensTheEditorOnTheRowsTrade)
{
    st_Trade trade = MakeTrade(0);
    trade.Upsert(st_Trade::kFullMask);
    auto* window = Open<WndAdminTrade>();
    CTradeMgmtDlg& panel = *window->GetPanel();
    // The chosen columns take effect when SetupGrid rebuilds the grid. The id stands in front
    // although it is not in the list, so the row below has five fields for four columns.
    panel.GetModel().Settings().SetColumns({4, 3, 5, 10}, 23);
    panel.SetupGrid(false);
    panel.GetButton(CTradeMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(Rows(*panel.GetGrid()), "7001|XAA|B|100|ACC1001");

    // A click on the id fills the band from the trade itself.
    Notify(panel, controls::kGridNotifyClick, 1, 0);
    EXPECT_EQ(panel.GetEdit(CTradeMgmtDlg::IDC_ACCOUNT)->text(), "ACC1001");
    EXPECT_EQ(panel.GetEdit(CTradeMgmtDlg::IDC_TRADER)->text(), "trader1");
    Grab(window->GetHostFrame(), "-trades");

    // Starts at 0, so the comparison with 7001 also fails if no editor opens.
    std::int32_t shown = 0;
    prompts.AnswerModal(IDCANCEL, [&shown](void* dialog) {
        shown = static_cast<CTradeModifyDlg*>(dialog)->GetEditor().Loaded().TradeID;
    });
    Notify(panel, controls::kGridNotifyDblClick, 1, 3);
    EXPECT_EQ(shown, 7001);
    // Only an Admin opens the editor.
    session.flags = FrameSession::kRoleManager;
    LogOnAs(1 | st_Trader::kManager);
    Notify(panel, controls::kGridNotifyDblClick, 1, 3);
    EXPECT_EQ(prompts.Texts().size(), 1u);
}

TEST_F(AdminLists, TheTicketWindowCountsAndRefreshesOnlyWhenConnected)
{
    st_Ticket ticket{};
    ticket.TicketID = 5;
    ticket.Trader = kTrader;
    ticket.Account = kAccount;
    ticket.StatusBit = 1 | st_Ticket::kBuy;
    ticket.qty = 100;
    ticket.price = 10;
    std::strcpy(ticket.symb, "XAA");
    ticket.Upsert(st_Ticket::kFullMask);
    auto* window = Open<WndAdminTicket>();
    CTicketMgmtDlg& panel = *window->GetPanel();
    // An unknown trader name stops the filter with a message. With the box cleared the filter
    // takes any trader and the grid shows the heading and the one ticket.
    panel.GetEdit(CTicketMgmtDlg::IDC_TRADER)->setText("nobody");
    panel.GetButton(CTicketMgmtDlg::IDC_FILTER)->click();
    panel.GetEdit(CTicketMgmtDlg::IDC_TRADER)->clear();
    panel.GetButton(CTicketMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 2);
    Grab(window->GetHostFrame(), "-tickets");
    panel.GetButton(CTicketMgmtDlg::IDC_COUNT)->click();
    // Without a logged-on link the refresh only reports it; the rows already shown are kept.
    link.loggedOn = false;
    panel.GetButton(CTicketMgmtDlg::IDC_REFRESH)->click();
    EXPECT_EQ(panel.GetGrid()->GetRowCount(), 2);
    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(prompts.Messages()[0], "Trader Does Not Exist!");
    // Only the first 20 characters are compared, which end right after "shr:", before the share
    // figure.
    EXPECT_EQ(prompts.Messages()[1].substr(0, 20), "Number:1\r\nbuy:1,shr:");
    EXPECT_EQ(prompts.Messages()[2], "Order server is not connected!");
}

TEST_F(AdminLists, APositionIsEditedThroughItsRowAndTheAccountChooser)
{
    // Type 2 is shown as "Margin" in the row expected below, and the leading bar there is an empty
    // first column.
    StorePosition(Pos("XAA", 2, 300), 0xFFF);
    auto* window = Open<WndAdminPosition>();
    CPosMgmtDlg& panel = *window->GetPanel();
    panel.GetButton(CPosMgmtDlg::IDC_FILTER)->click();
    EXPECT_EQ(Rows(*panel.GetGrid()), "|ACC1001|XAA|Margin|100|300|HQ|10.25|0|N/A|N/A|N/A|0.00");
    Grab(window->GetHostFrame(), "-positions");
    // Guards against opening the editor on the position named by grid cells: with the key
    // columns left out, the row's own position is edited.
    panel.GetModel().Settings().SetColumns({5}, PosMgmtModel::kColumnCount);
    panel.SetupGrid(false);
    panel.FillGrid();

    // The callback is set before the double-click, because the editor opens and is worked inside
    // that notification.
    prompts.AnswerModal(IDOK, [this](void* dialog) {
        auto* editor = static_cast<CPosEditDlg*>(dialog);
        editor->resize(editor->sizeHint());
        editor->show();
        auto* shares = dynamic_cast<QLineEdit*>(editor->Item(PositionForm::IDC_INIT_SHARES));
        shares->clear();
        // Typed key by key, as a user would, since setText does not emit textEdited. Current
        // shares follow the change in initial shares: 300 + (500 - 100) = 700.
        QTest::keyClicks(shares, "500");
        EXPECT_EQ(dynamic_cast<QLineEdit*>(editor->Item(PositionForm::IDC_CURRENT))->text(), "700");
        Grab(editor, "-position-editor");
        // "..." picks TRN1003, then back to ACC1001.
        for (int row : {2, 1})
        {
            // Set anew for each pass and before the click, which opens the chooser and runs this
            // callback.
            prompts.AnswerModal(IDOK, [row](void* chooser) {
                auto* dlg = static_cast<CChooseDlg*>(chooser);
                dlg->GetGrid()->SetSelectedRange(row, 0, row, 5);
                if (row == 2)
                    Grab(dlg, "-account-chooser");
                dlg->OnOK();
            });
            dynamic_cast<QPushButton*>(editor->Item(PositionForm::IDC_CHOOSE))->click();
        }
        EXPECT_EQ(dynamic_cast<QLineEdit*>(editor->Item(PositionForm::IDC_ACCOUNT))->text(),
                  "ACC1001");
        shares->setText("500");
        editor->OnCommit();
    });
    Notify(panel, controls::kGridNotifyDblClick, 1, 2);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(link.sent[0][5]), 0x1Fu);
}

// Guards the grid notifications that climbed past a dialog: in the account chooser over the
// position window, a right-click opened the window's menu and a double-click on a row a second
// editor, for the window's row of that number.
TEST_F(AdminLists, TheChoosersClicksStayInTheChooser)
{
    // Two positions give the window a row 2 as well, the row number that is clicked in the
    // chooser. A notification that got through to the window would find a position there.
    StorePosition(Pos("XAA", 2, 300), 0xFFF);
    StorePosition(Pos("XAB", 2, 400), 0xFFF);
    auto* window = Open<WndAdminPosition>();
    CPosMgmtDlg& panel = *window->GetPanel();
    panel.GetButton(CPosMgmtDlg::IDC_FILTER)->click();
    // Counts the modal dialogs recorded so far; the lambda is called before and after the clicks.
    auto modals = [this] {
        const auto records = prompts.Records();
        return std::count_if(records.begin(), records.end(), [](const auto& record) {
            return record.kind == platform::ScriptedPrompts::Kind::Modal;
        });
    };
    bool reached = false;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* editor = static_cast<CPosEditDlg*>(dialog);
        prompts.AnswerModal(IDCANCEL, [&](void* chooser) {
            auto* dlg = static_cast<CChooseDlg*>(chooser);
            dlg->show();
            CGridCtrl* grid = dlg->GetGrid();
            CRect cell;
            // A failed ASSERT leaves only this callback, not the test; reached then stays false
            // and fails the check at the end.
            ASSERT_TRUE(grid->GetCellRect(2, 1, &cell));
            // Three pixels inside the cell, so the clicks land on the row and not on its border.
            const QPoint at(cell.left + 3, cell.top + 3);
            // Taken inside the chooser, so dialogs opened on the way here do not count as new.
            const auto before = modals();
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            // Lets events posted by the clicks run before checking that nothing opened.
            QCoreApplication::processEvents();
            EXPECT_EQ(modals(), before) << "no editor opened behind the chooser";
            EXPECT_TRUE(window->findChildren<QMenu*>().empty()) << "no menu of the window";
            reached = true;
        });
        dynamic_cast<QPushButton*>(editor->Item(PositionForm::IDC_CHOOSE))->click();
    });
    Notify(panel, controls::kGridNotifyDblClick, 1, 2);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(AdminLists, AChooserStaysOpenWithoutASelectionAndCancelGivesNoId)
{
    TradingStores::Trader(102, "gone", 2, 1);
    CTraderChooseDlg traders;
    EXPECT_EQ(traders.windowTitle(), "TRADER CHOOSE");
    EXPECT_EQ(traders.GetGrid()->GetRowCount(), 3);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CChooseDlg*>(dialog);
        Grab(dlg, "-trader-chooser");
        dlg->OnOK();
    });
    // The scripted answer is IDOK, but OnOK without a selected row only prompts. Run therefore
    // gives IDCANCEL.
    EXPECT_EQ(traders.Run(), IDCANCEL);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Please Select Traders"});

    CAccChooseDlg accounts;
    prompts.AnswerModal(IDCANCEL);
    EXPECT_EQ(accounts.Run(), IDCANCEL);
    EXPECT_EQ(accounts.GetChosenId(), 0);
}

} // namespace
