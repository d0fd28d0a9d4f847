// The basket window: its panels' layout, its order panel storing into the grid, its column
// menus, its runs and script commands, its channel on close and its desktop block.
#include "../model/tests/TriggerRig.h"
#include "AppDesktop.h"
#include "CBasketExecPanel.h"
#include "CBasketFilterPanel.h"
#include "CBasketGridPanel.h"
#include "CBasketOrderPanel.h"
#include "CBasketToolbarPanel.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "DesktopFile.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "GrabShot.h"
#include "MenuTesting.h"
#include "frmPerDefOrder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Goes in as an order's flags, so the order starts as an enabled buy; the status menu test needs
// that to see it turn to "Disable".
constexpr int kBuy = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy;

// Compares the whole text and looks only at this menu's own actions, not inside submenus. A text
// that isn't there gives nullptr, which the caller has to check for or rule out.
QAction* Find(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
    {
        if (action->text() == QString::fromLatin1(text))
            return action;
    }
    return nullptr;
}

// Each test starts with basket 5 "Tech" in the manager and no window. Open builds the window, so a
// test can first add the orders the window should find. A test that never calls Open leaves wnd
// null, which the destructor's delete accepts.
class BasketWindow : public TriggerRig
{
protected:
    BasketWindow()
    {
        Start();
        AddGroup(5, "Tech");
    }
    ~BasketWindow() override { delete wnd; }

    void Open()
    {
        wnd = new frmPerDefOrder;
        wnd->show();
    }
    CBasketGridPanel& Grid() { return *wnd->GetGridPanel(); }
    CGridCtrl& Cells() { return *Grid().GetGrid(); }
    CBasketOrderPanel& Panel() { return *wnd->GetOrderPanel(); }

    // A column's texts below the heading.
    Strings Column(const char* heading)
    {
        Strings texts;
        const int column = Grid().GetModel().ColumnOf(heading);
        for (int row = 1; row < Cells().GetRowCount(); ++row)
            texts.push_back(Cells().GetItemText(row, column));
        return texts;
    }

    // Types into the order panel and presses "Add" / "Update".
    void Type(int id, const char* text)
    {
        // A line edit takes the text as it is. A combo box selects the entry with that text if it
        // has one. Otherwise an editable box gets the text typed in, as with "Banks" before that
        // basket exists, and a fixed list ends with no selection because findText gave -1. A
        // control of another kind is passed over without a failure.
        QWidget* control = controls::GetDlgItem(&Panel(), id);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromLatin1(text));
        else if (auto* box = qobject_cast<QComboBox*>(control))
        {
            const int index = box->findText(QString::fromLatin1(text));
            if (index >= 0 || !box->isEditable())
                box->setCurrentIndex(index);
            else
                box->setEditText(QString::fromLatin1(text));
        }
    }

    frmPerDefOrder* wnd = nullptr;
};

TEST_F(BasketWindow, PanelsStackAndKeepTheGridSize)
{
    Open();
    wnd->resize(640, 400);
    const int tool = wnd->GetToolbar()->height();
    // Reads the heights anew on each call, from the top panel down and then the window's own, with
    // a hidden panel counting as 0. One string comparison so checks how the whole height is shared
    // out.
    auto layout = [&] {
        return std::to_string(wnd->GetToolbar()->height()) + " " +
               std::to_string(wnd->GetFilterPanel()->VisibleHeight()) + " " +
               std::to_string(Grid().height()) + " " + std::to_string(Panel().VisibleHeight()) +
               " " + std::to_string(wnd->GetExecPanel()->height()) + " of " +
               std::to_string(wnd->height());
    };
    // What the tool bar and the collapsed run panel leave of the 400. The same figure is expected
    // after each panel is shown or hidden, because the window changes its height and the grid
    // doesn't.
    const int grid = 400 - tool - CBasketExecPanel::kCollapsedHeight;
    EXPECT_EQ(layout(), std::to_string(tool) + " 0 " + std::to_string(grid) + " 0 28 of 400");
    EXPECT_EQ(Grid().y(), tool);

    wnd->OnFilterIcon();
    EXPECT_EQ(wnd->GetToolbar()->GetIcon(CBasketToolbarPanel::IDC_FILTER), 402);
    wnd->ShowOrderPanel(true);
    // Two panels of 100 each take the window from 400 to 600.
    EXPECT_EQ(layout(), std::to_string(tool) + " 100 " + std::to_string(grid) + " 100 28 of " +
                            std::to_string(600));
    // The order panel ends where the collapsed run panel begins: 600 - 28 - 100 puts its top at
    // 472.
    EXPECT_EQ(Panel().y(), 600 - 28 - 100);

    wnd->ToggleExecPanel();
    QApplication::processEvents();
    EXPECT_TRUE(wnd->GetExecPanel()->IsExpanded());
    // Only the run panel's share changes: its collapsed 28 gives way to the expanded height.
    EXPECT_EQ(wnd->height(), 600 - 28 + CBasketExecPanel::kExpandedHeight);
    EXPECT_EQ(Grid().height(), grid);
    GrabShot(wnd, "-basket");

    wnd->ShowFilterPanel(false);
    wnd->ShowOrderPanel(false);
    EXPECT_EQ(wnd->GetToolbar()->GetIcon(CBasketToolbarPanel::IDC_FILTER), 395);
    // Hiding both panels takes their 200 off again, while the run panel stays expanded.
    EXPECT_EQ(wnd->height(), 400 - 28 + CBasketExecPanel::kExpandedHeight);
    EXPECT_EQ(Grid().height(), grid);
}

// The hidden panels are made when first asked for, in any order: tabbing still runs through
// the panels top-down, and a filter made after the baskets changed lists them.
TEST_F(BasketWindow, PanelsMadeLateKeepTheTabOrderAndTheBasketLists)
{
    AddOrder(1, kBuy).groupId = 5;
    Open();
    // Called before the filter panel is first asked for, so the panel can't learn of "Tech" from
    // this call and has to fill its list when it is made.
    wnd->OnBasketsChanged();
    wnd->ShowOrderPanel(true);
    wnd->OnLoadIcon();
    auto* basket = wnd->GetFilterPanel()->Combo(CBasketFilterPanel::IDC_BASKET);
    ASSERT_EQ(basket->count(), 2);
    EXPECT_EQ(basket->itemText(1), QStringLiteral("Tech"));

    const std::vector<QWidget*> stacked = {wnd->GetToolbar(),     wnd->GetFilterPanel(),
                                           wnd->GetLoaderPanel(), wnd->GetGridPanel(),
                                           wnd->GetOrderPanel(),  wnd->GetExecPanel()};
    std::vector<int> order;
    // The focus chain is a ring, so the walk ends when it is back at the window.
    for (QWidget* w = wnd->nextInFocusChain(); w != wnd; w = w->nextInFocusChain())
    {
        // Tab doesn't stop at a widget without a focus policy, and one with a proxy hands its
        // focus on, so neither says anything about the tab order.
        if (w->focusPolicy() == Qt::NoFocus || w->focusProxy() != nullptr)
            continue;
        for (int panel = 0; panel < static_cast<int>(stacked.size()); ++panel)
        {
            // Neighbours in one panel count once, but a panel that the chain leaves and enters
            // again is listed twice: a jump back would read 0, 1, 0 and fail the comparison below.
            if (stacked[static_cast<size_t>(panel)]->isAncestorOf(w) &&
                (order.empty() || order.back() != panel))
                order.push_back(panel);
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(BasketWindow, OrderPanelAddsUpdatesAndCopiesTheFocusedShares)
{
    AddOrder(1, kBuy).groupId = 5;
    Open();
    EXPECT_EQ(wnd->OnScriptCmd("insert"), 1);
    EXPECT_FALSE(Panel().IsPanelHidden());
    Type(CBasketOrderPanel::IDC_NAME, "second");
    Type(CBasketOrderPanel::IDC_BASKET, "Banks");
    Type(CBasketOrderPanel::IDC_ACCOUNT, "ACC2001");
    Type(CBasketOrderPanel::IDC_ACTION, "BUY");
    Type(CBasketOrderPanel::IDC_SYMBOL, "XAC");
    Type(CBasketOrderPanel::IDC_SHARES, "300");
    Type(CBasketOrderPanel::IDC_ROUTE, "ARCA");
    Type(CBasketOrderPanel::IDC_PRICE, "5");
    // Queued before OnAdd, which asks about the unknown basket. One answer serves both calls,
    // since "Banks" exists by the second. That second call also shows that a name already in use
    // is added again as a new order.
    prompts.Answer(IDOK); // create "Banks"
    Panel().OnAdd();
    Panel().OnAdd();
    EXPECT_EQ(Column("OrderId"), (Strings{"pdo1", "second", "second"}));
    EXPECT_EQ(Column("BasketId"), (Strings{"Tech", "Banks", "Banks"}));
    EXPECT_FALSE(Panel().IsPanelHidden());

    // "Share" of row 1 with rows 2 and 3 selected: 200 for all three.
    const int share = Grid().GetModel().ColumnOf("Share");
    // The focus cell and the selection have to be set before the menu call, which works on them.
    // Rows 2 and 3 hold 300 until then.
    Cells().SetFocusCell(1, share);
    Cells().SetSelectedRange(1, share, 3, share);
    Grid().OnColumnMenu(share);
    EXPECT_EQ(Panel().GetFocusCode(), CBasketOrderPanel::kFocusShares);
    Type(CBasketOrderPanel::IDC_SHARES, "200");
    Panel().OnAdd();
    // Storing an edit closes the panel, whereas the adds above left it open for the next order.
    EXPECT_TRUE(Panel().IsPanelHidden());
    EXPECT_EQ(Column("Share"), (Strings{"200", "200", "200"}));
}

TEST_F(BasketWindow, ColumnMenusChangeTheSelectedRows)
{
    AddOrder(1, kBuy);
    AddOrder(2, kBuy);
    Open();
    const int status = Grid().GetModel().ColumnOf("Status");
    Cells().SetFocusCell(1, status);
    Cells().SetSelectedRange(1, status, 2, status);
    Grid().OnColumnMenu(status);
    ASSERT_NE(Grid().GetMenu(), nullptr);
    ChooseAction(Find(Grid().GetMenu(), "Disable"));
    EXPECT_EQ(Column("Status"), (Strings{"Disable", "Disable"}));
    // With both orders disabled, nothing is left to count towards the buying power.
    EXPECT_EQ(Grid().GetStaticText(CBasketGridPanel::IDC_BUYING_POWER), "0.00");

    // "Not Shown Here" of the account menu edits the focus row at its account box.
    for (int id = 3001; id <= 3010; ++id)
    {
        // Ten further accounts, each opened to trader 101, are in place before the account menu is
        // built, which then has to offer the entry for accounts it doesn't list.
        Account(id, ("ACC" + std::to_string(id)).c_str(), 0x11, 0);
        st_AccAccess access{};
        access.TraderId = 101;
        access.AccountId = id;
        access.AccFlags = 0x9;
        AddAccAccess(access);
    }
    const int account = Grid().GetModel().ColumnOf("Account");
    Cells().SetFocusCell(2, account);
    Grid().OnColumnMenu(account);
    QAction* notShown = Find(Grid().GetMenu(), "Not Shown Here");
    ASSERT_NE(notShown, nullptr);
    ChooseAction(notShown);
    EXPECT_FALSE(Panel().IsPanelHidden());
    EXPECT_EQ(Panel().GetFocusCode(), CBasketOrderPanel::kFocusAccount);
    EXPECT_TRUE(Panel().IsEditMode());
}

TEST_F(BasketWindow, RunsSendOwnSharesFromTheToolBarAndTheCollapsedPanel)
{
    AddOrder(1, kBuy).shares = 150;
    Open();
    // The first run goes out before the overwrite box is touched, as a base for the two that
    // follow.
    wnd->GetToolbar()->Button(CBasketToolbarPanel::IDC_LONG)->click();
    wnd->ToggleExecPanel();
    QApplication::processEvents();
    auto* body = wnd->GetExecPanel();
    qobject_cast<QCheckBox*>(body->Control(CBasketExecPanel::IDC_OVERWRITE))->setChecked(true);
    auto* unit = qobject_cast<QComboBox*>(body->Control(CBasketExecPanel::IDC_UNIT));
    unit->setCurrentText(QStringLiteral("Shares"));
    // The tool bar ignores the overwrite box; the panel's button does not.
    wnd->GetToolbar()->Button(CBasketToolbarPanel::IDC_LONG)->click();
    // The script's run does follow the overwrite box: it sends 100, while both tool bar runs send
    // the order's own 150.
    EXPECT_EQ(wnd->OnScriptCmd("LongBasket"), 1);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].qty, 150);
    EXPECT_EQ(Sent()[1].qty, 150);
    EXPECT_EQ(Sent()[2].qty, 100);
    // Collapsing and expanding keeps the unit.
    wnd->ToggleExecPanel();
    QApplication::processEvents();
    wnd->ToggleExecPanel();
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QComboBox*>(body->Control(CBasketExecPanel::IDC_UNIT))->currentText(),
              QStringLiteral("Shares"));
}

TEST_F(BasketWindow, ScriptsClearUnderAFilterAndClosingTellsTheChannel)
{
    AddOrder(1, kBuy).groupId = 5;
    // Stores the order's section, so that the check for "PDO1" further down proves Clear removed
    // it and doesn't pass merely because it was never written.
    orders->GetOrder(1)->SaveCfg();
    AddOrder(2, kBuy);
    Open();
    // A QPointer turns null if closing destroys the window, so neither the comparison nor the
    // delete at the end can touch a dead object.
    QPointer<frmPerDefOrder> other = new frmPerDefOrder;
    other->show();
    EXPECT_EQ(wnd->OnScriptCmd("SaveTemp"), 1);
    EXPECT_EQ(prompts.Messages(), (Strings{"Save won't work!"}));

    wnd->OnFilterIcon();
    auto* basket = wnd->GetFilterPanel()->Combo(CBasketFilterPanel::IDC_BASKET);
    // Part of a name is enough for the filter: "Te" keeps the order in "Tech" and drops pdo2,
    // which has no basket.
    basket->setEditText(QStringLiteral("Te"));
    wnd->GetFilterPanel()->OnDoFilter();
    EXPECT_EQ(Column("OrderId"), (Strings{"pdo1"}));
    // Clear takes only the rows the filter lets through. Order 1 goes together with its basket,
    // and order 2 stays, which leaves the other window with its heading and one row.
    EXPECT_EQ(wnd->OnScriptCmd("Clear"), 1);
    EXPECT_EQ(Cells().GetRowCount(), 1);
    EXPECT_EQ(orders->GetGroup(5), nullptr);
    EXPECT_FALSE(HasSection("PDO1"));
    // The other window followed the predefined-order channel.
    EXPECT_EQ(other->GetGridPanel()->GetGrid()->GetRowCount(), 2);

    // Static, so that the listener can reach it without a capture. It outlives the test, hence the
    // clear before use when tests are repeated in one process.
    static std::vector<void*> closed;
    closed.clear();
    auto listener = [](int, void*, void* data, int) {
        closed.push_back(data);
        return 0;
    };
    AddEventListener(EvPdoWndClose, &closed, listener);
    other->close();
    RemoveEventListener(EvPdoWndClose, &closed, listener);
    EXPECT_EQ(closed, (std::vector<void*>{other.data()}));
    delete other.data();
}

TEST_F(BasketWindow, PositionsRebuildTheGridOnceHandledAndNotAfterItCloses)
{
    AddOrder(1, kBuy);
    Open();
    // In the manager, but no predefined-order event told the window.
    AddOrder(2, kBuy);
    // The grid is rebuilt from the event loop and not inside FireEvent, so the rows are read only
    // after the events have been processed. Order 2 showing up proves that the rebuild reads the
    // manager again.
    for (int n = 0; n < 3; ++n)
        FireEvent(EvPosition, nullptr, 0);
    QApplication::processEvents();
    EXPECT_EQ(Column("OrderId"), (Strings{"pdo1", "pdo2"}));

    // Guards a rebuild asked for by a position run on a window closed in the meantime.
    FireEvent(EvPosition, nullptr, 0);
    delete wnd;
    // Keeps the destructor from deleting the window a second time.
    wnd = nullptr;
    QApplication::processEvents();
}

TEST_F(BasketWindow, DesktopKeepsTheBaseBlockAndSkipsAShortOne)
{
    // The desktop names its windows by class, so the class has to be registered before a load can
    // open one.
    RegisterWndClass(frmPerDefOrder::kClass);
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate());
    frame->resize(1000, 700);
    frame->show();
    const std::string full =
        desktopfile::Layout(frmPerDefOrder::kIconId, 0, 60, "", CRect(10, 20, 650, 420));
    AppDesktop desktop;
    // The second block is four bytes short. The load then returns 0, yet the window of the full
    // block is open, as the next check shows.
    EXPECT_EQ(desktop.LoadDesktop(desktopfile::Desktop(
                  "frmPerDefOrder", {full, full.substr(0, CWndFrm::kLayoutSize - 4)})),
              0);
    const auto open = CWndFrm::GetRegistered(&frmPerDefOrder::kClass);
    ASSERT_EQ(open.size(), 1u);
    char block[128] = {};
    ASSERT_EQ(open.front()->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize);
    // The length is given because a layout block is binary and may hold zero bytes, at which a
    // plain C string would end.
    EXPECT_EQ(std::string(block, CWndFrm::kLayoutSize), full);

    std::string written;
    desktop.WriteDesktop(written);
    // Closes the first window, so that the single one found after the reload can only come from
    // the written text. The pointers in "open" are dead from here on.
    delete open.front()->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    const auto reopened = CWndFrm::GetRegistered(&frmPerDefOrder::kClass);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened.front()->GetWndNumber(), 60);
    delete reopened.front()->GetHostFrame();
}

} // namespace
