/*
 * Checks the permission grid alone and then the account list with its equity and risk windows. The
 * grid tests use real mouse clicks on a shown widget and compare the bits put in with the bits
 * read back. The account tests open the frame by its class name, fill the list with OnFilter and
 * select a row before they use anything that needs an account. Closing posts deferred deletes, so
 * those tests run the posted events themselves before they look for the result.
 */
#include "AdminWndFixture.h"
#include "CAccInfoFrm.h"
#include "CEquityDlg.h"
#include "CPermissionGrid.h"
#include "CSymRiskLimitDlg.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "FileSave.h"
#include "WndClass.h"
#include "frmAcclist.h"
#include "st_AccRisk.h"
#include "viewAccInfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using admintest::AdminWndFixture;

// The bit number counts across words: 4 is 0x10 and 5 is 0x20 in the first word, 33 is 0x2 in the
// second. The entry with bit 0 ends the table.
const PermissionItem kItems[] = {{4, "Margin"}, {5, "Training"}, {33, "Second word"}, {0, nullptr}};

// Places a grid on a dialog item inside a plain parent widget. The parent is shown because the
// clicks need laid-out cells to aim at.
class PermissionGrid : public ::testing::Test
{
protected:
    PermissionGrid()
    {
        auto* item = new QWidget(&parent);
        // The placeholder gets its id before the grid is created, since CreateFromDlgItem looks it
        // up by that number.
        controls::SetDlgCtrlID(item, 1672);
        item->setGeometry(0, 0, 300, 200);
        parent.resize(320, 220);
        grid = new CPermissionGrid;
        EXPECT_EQ(grid->CreateFromDlgItem(1672, &parent), 1);
        parent.show();
    }
    // Clicks the middle of a cell.
    void Click(int row, int col)
    {
        CPoint origin;
        ASSERT_TRUE(grid->GetCellOrigin(row, col, &origin));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(origin.x + grid->GetColumnWidth(col) / 2,
                                 origin.y + grid->GetRowHeight(row) / 2));
    }
    // Lists the rows as "label=mark;" from top to bottom, so one text shows both the marks and the
    // present order.
    std::string Checks() const
    {
        std::string out;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            out += grid->GetItemText(row, 1) + "=" + grid->GetItemText(row, 0) + ";";
        return out;
    }

    QWidget parent;
    CPermissionGrid* grid = nullptr;
};

TEST_F(PermissionGrid, MovesOnlyItsRowsBitsAlsoAfterASort)
{
    grid->SetItems(kItems);
    EXPECT_EQ(grid->GetItemText(0, 0) + "|" + grid->GetItemText(0, 1), " |Permission");
    // 0x10 is Margin. The bits 0x3 and 0x700 have no row, and the grid has to leave them as they
    // are in the caller's words.
    std::int32_t words[2] = {0x10 | 0x3 | 0x700, 0};
    grid->SetBits(words, 2);
    EXPECT_EQ(Checks(), "Margin=X;Training=;Second word=;");
    // The heading sorts by label; the rows keep their bits in their cell data.
    Click(0, 1);
    Click(0, 1);
    EXPECT_EQ(Checks(), "Training=;Second word=;Margin=X;");
    Click(1, 0); // Training on
    Click(3, 0); // Margin off
    Click(2, 1); // a label: nothing
    // GetBits changes the caller's words in place. Margin off clears 0x10 and Training on sets
    // 0x20, so 0x713 becomes 0x723; in the second word 0x42 loses 0x2 and keeps 0x40.
    std::int32_t out[2] = {0x3 | 0x700 | 0x10, 0x42};
    grid->GetBits(out, 2);
    EXPECT_EQ(out[0], 0x3 | 0x700 | 0x20);
    EXPECT_EQ(out[1], 0x40);
    // One word only: the second word's row is left out.
    std::int32_t one = 0;
    grid->GetBits(&one, 1);
    EXPECT_EQ(one, 0x20);
}

TEST_F(PermissionGrid, ATableStartingWithBitZeroIsEmpty)
{
    // The first entry already has the end mark's bit 0, so neither it nor "Later" behind it gets a
    // row, whatever their labels.
    const PermissionItem none[] = {{0, "Margin"}, {4, "Later"}, {0, nullptr}};
    grid->SetItems(none);
    EXPECT_EQ(grid->GetRowCount(), 1);
}

// Adds the open account ACC1002 in branch 2 and gives kAccount a balance. The figures 200000 and
// 50000 come back in the form and in the equity dialog.
class AccountEditorWindow : public AdminWndFixture
{
protected:
    AccountEditorWindow()
    {
        TradingStores::Account(1002, "ACC1002", 0x01, 2);
        GetAccount(kAccount)->Balance.AccountId = kAccount;
        GetAccount(kAccount)->Balance.BuyingPower = 200000;
        GetAccount(kAccount)->Balance.Equity = 50000;
    }
    // LogonPriceMult is global and outlives the fixture, so it is put back to 2 after each test.
    ~AccountEditorWindow() override { LogonPriceMult = 2; }

    static frmAcclist* Open()
    {
        const MdiFrameClass* cls = FindMdiFrameClass("frmAcclist");
        EXPECT_NE(cls, nullptr);
        return cls && cls->create(frmAcclist::kIconId) ? frmAcclist::Get() : nullptr;
    }
};

TEST_F(AccountEditorWindow, ListsFiltersAndShowsTheSelectedAccount)
{
    frmAcclist* acclist = Open();
    ASSERT_NE(acclist, nullptr);
    viewAccInfo* view = acclist->GetView();
    // A second request keeps the open frame.
    FindMdiFrameClass("frmAcclist")->create(frmAcclist::kIconId);
    EXPECT_EQ(acclist->Frame()->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(view->Grid()->GetRowCount(), 1);
    EXPECT_EQ(Headings(*view->Grid()),
              "ID|Account|Branch|Status|RRNO|Owner|Addr 1|Addr 2|Note|Create|Modify");

    view->OnFilter();
    // The heading and three accounts. With status Open and the name text "ACC" two accounts
    // remain, which gives the 3 below.
    EXPECT_EQ(view->Grid()->GetRowCount(), 4);
    static_cast<QComboBox*>(view->Item(AccountForm::IDC_STATUS))->setCurrentText("Open");
    static_cast<QLineEdit*>(view->Item(AccountForm::IDC_NAME))->setText("ACC");
    view->OnFilter();
    EXPECT_EQ(view->Grid()->GetRowCount(), 3);
    // Clears the status as well as the name, so the next filter run goes by the new name alone.
    view->OnClear();
    static_cast<QLineEdit*>(view->Item(AccountForm::IDC_NAME))->setText("ACC1001");
    view->OnFilter();
    EXPECT_EQ(Rows(*view->Grid()).substr(0, 17), "1001|ACC1001|HQ|O");

    view->Grid()->SetSelectedRange(1, 0, 1, 10);
    view->OnSelChanged();
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(AccountForm::IDC_ID))->text(), "1001");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(AccountForm::IDC_BP))->text(), "200000/50000");
    EXPECT_EQ(view->Permissions()->GetItemText(1, 0), "X"); // Margin
    Grab(acclist->Frame(), "-account-editor");

    // A record of a shown account rewrites its row and the form.
    st_Account changed = *GetAccount(kAccount);
    std::strcpy(changed.AccNote, "changed");
    // A static call, so the caller needs no view: the open window is found from inside. The record
    // is a copy of the stored account, which shows that the texts come from the argument.
    viewAccInfo::OnAccountChanged(changed, 1u << 12);
    EXPECT_EQ(view->Grid()->GetItemText(1, AccountEditor::kColNote), "changed");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(AccountForm::IDC_NOTE))->text(), "changed");
}

TEST_F(AccountEditorWindow, ExportsTheListAndComesBackWhereItWas)
{
    frmAcclist* acclist = Open();
    ASSERT_NE(acclist, nullptr);
    acclist->GetView()->OnFilter();
    const std::string path = temp.Path() + "/accounts.txt";
    prompts.AnswerPath(path);
    acclist->ExportList();
    std::string text;
    ASSERT_TRUE(platform::LoadFile(path, text));
    // The line starts with the account name; the ID column of the list is not exported. Three line
    // ends stand for three accounts and no heading.
    EXPECT_EQ(text.substr(0, 12), "ACC1001\tHQ\tO");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

    acclist->Frame()->setGeometry(30, 40, 700, 500);
    acclist->Frame()->close();
    // The closed frame is deleted through a posted event, and no event loop runs here. Without
    // this call Get() would still return the old frame, and Open would not have to restore the
    // position.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmAcclist::Get(), nullptr);
    acclist = Open();
    ASSERT_NE(acclist, nullptr);
    EXPECT_EQ(acclist->Frame()->geometry(), QRect(30, 40, 700, 500));
}

TEST_F(AccountEditorWindow, TheEquityDialogShowsTheAccountsBalance)
{
    frmAcclist* acclist = Open();
    ASSERT_NE(acclist, nullptr);
    viewAccInfo* view = acclist->GetView();
    // With no row selected yet, the handler has to stop at the message. No modal answer is
    // prepared for this call.
    view->OnEquity();
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"You have to create this account before change equity!"});
    view->OnFilter();
    view->Grid()->SetSelectedRange(1, 0, 1, 10);
    view->OnSelChanged();
    std::string shown;
    // The answer is set before OnEquity, which waits for the dialog. The value is read inside the
    // callback, while the dialog exists, and IDCANCEL ends it without saving.
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* equity = static_cast<CEquityDlg*>(dialog);
        shown =
            static_cast<QLineEdit*>(equity->Item(EquityEditor::IDC_DAY_NOW))->text().toStdString();
        Grab(equity, "-equity");
    });
    view->OnEquity();
    EXPECT_EQ(shown, "200000");
}

TEST_F(AccountEditorWindow, TheRiskWindowFollowsItsAccountOnly)
{
    CAccInfoFrm* window = CAccInfoFrm::Open(kAccount);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsPoppedOut());
    CSymRiskLimitDlg* dialog = window->Dialog();
    auto* status = static_cast<QLabel*>(dialog->Item(CSymRiskLimitDlg::IDC_STATUS));
    EXPECT_EQ(status->text(), "....");
    st_AccRisk other{};
    other.AccountId = kTraining;
    other.MaxDayShares = 77;
    // The record is stored before the event fires, because the event passes the account and not
    // the limits.
    SetAccRisk(*GetAccount(kTraining), other);
    FireEvent(EvAccRisk, GetAccount(kTraining), 0);
    // The other account's event clears the waiting dots, but the limit stays 0: its 77 shares must
    // not appear in this window.
    EXPECT_EQ(status->text(), "");
    auto* shares = static_cast<QLineEdit*>(dialog->Item(RiskForm::IDC_MAX_SHARE));
    EXPECT_EQ(shares->text(), "0");
    other.AccountId = kAccount;
    SetAccRisk(*GetAccount(kAccount), other);
    // The permission 0x9 is bits 0 and 3, which show as a Y in the first and the fourth column
    // after the route name.
    SetRoutePerms(*GetAccount(kAccount), new st_RoutePerm{"LONGRT08", 0x9, nullptr});
    FireEvent(EvAccRisk, GetAccount(kAccount), 0);
    // Code 0 announces the risk limits and code 2 the routes, so both are fired before the two
    // parts are checked.
    FireEvent(EvAccRisk, GetAccount(kAccount), 2);
    EXPECT_EQ(shares->text(), "77");
    EXPECT_EQ(Rows(*dialog->RouteGrid()), "LONGRT08|Y|||Y|||");
    Grab(window, "-risk");
    delete window;
}

// Guards "Risk Control..." that did nothing and said nothing with no account shown.
TEST_F(AccountEditorWindow, RiskControlWithoutAnAccountSaysSo)
{
    frmAcclist* list = Open();
    ASSERT_NE(list, nullptr);
    viewAccInfo* view = list->GetView();
    view->OnClear();
    // The registry is counted before the call, so an unchanged number shows that no window was
    // opened behind the message.
    const std::size_t windows = CWndFrm::GetRegistered().size();
    view->OnRiskControl();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{viewAccInfo::kNoAccountForRisk});
    EXPECT_EQ(CWndFrm::GetRegistered().size(), windows);
}

TEST_F(AccountEditorWindow, TheRiskWindowHasACleanTitleAndClosesByItsButton)
{
    // QPointer turns null when its object is deleted, so the test can watch the window go without
    // touching a dead pointer.
    QPointer<CAccInfoFrm> window = CAccInfoFrm::Open(kAccount);
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> host = window->GetHostFrame();
    EXPECT_EQ(host->windowTitle().toStdString(), "Account Control");
    QPushButton* close = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "Close")
            close = button;
    ASSERT_NE(close, nullptr);
    close->click();
    // The close may need several rounds of posted events, so deletions and ordinary events are run
    // in turn. The limit of 20 rounds makes a window that stays open fail the test instead of
    // hanging it.
    for (int n = 0; n < 20 && window; ++n)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(window.isNull());
}

// Guards the list's grey cells: a click on the "ID" or "Account" cell loads the row's account
// as a click on a white cell does.
TEST_F(AccountEditorWindow, AClickAnywhereOnARowLoadsItsAccount)
{
    frmAcclist* acclist = Open();
    ASSERT_NE(acclist, nullptr);
    viewAccInfo* view = acclist->GetView();
    // Made large enough for the clicked cells to lie inside the viewport, where the mouse events
    // are sent.
    acclist->Frame()->resize(1000, 600);
    view->OnFilter();
    CGridCtrl& grid = *view->Grid();
    ASSERT_GE(grid.GetRowCount(), 3);
    auto* id = static_cast<QLineEdit*>(view->Item(AccountForm::IDC_ID));
    for (int col : {0, 1, 3})
    {
        // The rows alternate, so each click has to change the account shown: a click without
        // effect would leave the id of the other row in the box.
        for (int row : {1, 2})
        {
            CRect rect;
            ASSERT_TRUE(grid.GetCellRect(row, col, &rect));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                              QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
            EXPECT_EQ(id->text().toStdString(), grid.GetItemText(row, 0))
                << "row " << row << " column " << col;
        }
    }
}

} // namespace
