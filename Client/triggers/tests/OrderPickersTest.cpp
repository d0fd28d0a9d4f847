/*
 * Drives the dialogs that pick, prepare and name predefined orders and baskets, working their
 * controls from inside their own modal runs. A test queues an answer on the rig's prompts and then
 * makes the call that opens the dialog. The queued function gets that dialog and works it, and the
 * queued code is the result of its run. The answer must therefore be queued before the call, also
 * when one dialog opens another. The outcome is read from the dialogs, the rig's order manager and
 * the stored settings.
 */
#include "../model/tests/TriggerRig.h"
#include "CBasketDefineDlg.h"
#include "CGridCtrl.h"
#include "CPdoPrepareDlg.h"
#include "CSelOrdBasketDlg.h"
#include "PdoPrepareForm.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace {

class OrderPickers : public TriggerRig
{
protected:
    OrderPickers() { Start(); }

    // The input box's answer: its text, then OK.
    void AnswerInput(int answer, const char* text)
    {
        // The text is copied into the function, which runs later, when the input box opens.
        prompts.AnswerModal(answer, [text = std::string(text)](void* dialog) {
            static_cast<QDialog*>(dialog)->findChild<QLineEdit*>()->setText(
                QString::fromLatin1(text.c_str()));
        });
    }
};

TEST_F(OrderPickers, SelectionNeedsARowAndEditsOnlyOrders)
{
    AddOrder(1);
    AddOrder(2);
    st_PerDefOrderGroup& group = triggers::AddPdoGroup(*orders, "Morning");
    CSelOrdBasketDlg select(nullptr);
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* s = static_cast<CSelOrdBasketDlg*>(dialog);
        // The heading row and the two orders.
        EXPECT_EQ(s->GetGrid()->GetRowCount(), 3);
        EXPECT_EQ(s->GetGrid()->GetItemText(0, 1), "Order Name");
        s->OnOK(); // no row: stays open
        EXPECT_EQ(s->m_chosenId, 0);
        s->ShowList(1);
        EXPECT_EQ(s->GetGrid()->GetItemText(0, 1), "Group Name");
        s->GetGrid()->SetFocusCell(1, 1);
        s->OnEdit(); // baskets are not edited here
        EXPECT_EQ(prompts.Pending(), 0u);
        s->OnOK();
    });
    ASSERT_EQ(select.Run(), IDOK);
    EXPECT_EQ(select.m_chosenId, group.id);
    EXPECT_EQ(select.m_mode, 1);
}

TEST_F(OrderPickers, OrderPrepareKeepsTheOrderUntilAnOKThatPasses)
{
    AddOrder(1);
    CSelOrdBasketDlg select(nullptr);
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* s = static_cast<CSelOrdBasketDlg*>(dialog);
        s->GetGrid()->SetFocusCell(1, 1);
        // Queued from within the picker's own answer, for the dialog that OnEdit opens below.
        prompts.AnswerModal(IDOK, [](void* prepareDialog) {
            auto* p = static_cast<CPdoPrepareDlg*>(prepareDialog);
            // A share count of 0 is refused with a message, and the dialog's order keeps its 100.
            p->GetCombo(CPdoPrepareDlg::IDC_SHARES)->setEditText("0");
            p->OnOK();
            EXPECT_EQ(p->GetOrder().shares, 100);
            // This route shuts the price box, and the stored order ends up with the market flag.
            p->GetCombo(CPdoPrepareDlg::IDC_ROUTE)->setEditText("ARCAM");
            EXPECT_FALSE(p->GetCombo(CPdoPrepareDlg::IDC_PRICE)->isEnabled());
            p->GetCombo(CPdoPrepareDlg::IDC_SHARES)->setEditText("300");
            p->OnOK();
        });
        s->OnEdit();
    });
    select.Run();
    // The picker itself was cancelled, yet the edit stands: the inner dialog's OK has already
    // stored it, in the manager and in the settings.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Invaliad share!"});
    const st_PerDefOrder& order = *orders->GetOrder(1);
    EXPECT_EQ(order.shares, 300);
    EXPECT_EQ(order.flags & st_PerDefOrder::kMarket, st_PerDefOrder::kMarket);
    st_PerDefOrder saved;
    ASSERT_EQ(saved.LoadCfg(1), 1);
    EXPECT_EQ(saved.shares, 300);
}

TEST_F(OrderPickers, BasketDefineAddsRenamesAndDeletesGroups)
{
    st_PerDefOrder& order = AddOrder(1);
    CBasketDefineDlg baskets(nullptr);
    // 25 characters go in and 19 are kept, so the name ends after "25".
    AnswerInput(IDOK, "A basket name of 25 chars");
    baskets.OnAdd();
    CGridCtrl& grid = *baskets.GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 1), "A basket name of 25");
    const int id = static_cast<int>(grid.GetItemData(1, 0));
    order.groupId = id;

    // Names the basket that OnRename and OnDelete act on.
    baskets.m_groupId = id;
    AnswerInput(IDCANCEL, "ignored");
    baskets.OnRename();
    AnswerInput(IDOK, "Evening");
    baskets.OnRename();
    EXPECT_EQ(grid.GetItemText(1, 1), "Evening");
    EXPECT_STREQ(orders->GetGroup(id)->name, "Evening");

    // Regression: a comma in a basket's name cut its template lines on loading.
    prompts.Clear();
    AnswerInput(IDOK, "Eve,ning");
    baskets.OnRename();
    AnswerInput(IDOK, "My,Tech");
    baskets.OnAdd();
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"Basket name can't contain a comma!",
                                                            "Basket name can't contain a comma!"}));
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_STREQ(orders->GetGroup(id)->name, "Evening");

    baskets.OnDelete();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(orders->GetGroup(id), nullptr);
    // Deleting a basket leaves its id in the orders, so a lookup by an order's groupId has to
    // allow for nullptr.
    EXPECT_EQ(orders->GetOrder(1)->groupId, id);
    EXPECT_EQ(baskets.m_groupId, 0);
}

} // namespace
