/*
 * Drives the access list and the trader list through their real frames, with a recorded link and
 * prepared answers in place of the server and the user. Each test opens a window through its
 * registered frame class, sets controls by their ids and calls the view's handlers, then reads the
 * grid, the form, the prompts and the sent messages. Changes from the server are imitated by
 * calling the admin hooks or firing an event, after which the open window has to follow without a
 * new filter run. Row 0 of a grid is its heading, so a count of 1 means an empty list.
 */
#include "AdminWndFixture.h"
#include "CTraderBranchDlg.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "FileSave.h"
#include "WndClass.h"
#include "frmAcct_Access.h"
#include "frmTraderlist.h"
#include "st_AccRisk.h"
#include "viewAcct_Access.h"
#include "viewTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminWndFixture;

// Stores one access entry, trader1 on ACC1001, before a window opens. The pair has a known date,
// which shows later whether the stored entry reached the working one.
class AccessEditorWindow : public AdminWndFixture
{
protected:
    AccessEditorWindow()
    {
        st_AccAccess* stored = TradingStores::Access(kTrader, kAccount, 0x9);
        stored->m_date = 1700000000;
    }

    // Opens the window by its class name, as the main frame does with registered classes. A
    // missing class or a failed create gives null, so callers assert on the result before they use
    // it.
    static viewAcct_Access* Open()
    {
        const MdiFrameClass* cls = FindMdiFrameClass(frmAcct_Access::kClass);
        EXPECT_NE(cls, nullptr);
        if (cls == nullptr || cls->create(frmAcct_Access::kIconId) == nullptr)
            return nullptr;
        return frmAcct_Access::Get()->GetView();
    }
    static QLineEdit* Edit(viewAcct_Access* view, int id)
    {
        return static_cast<QLineEdit*>(view->Item(id));
    }
};

TEST_F(AccessEditorWindow, FiltersAndFollowsTheServersChangesWhateverTheFilter)
{
    viewAcct_Access* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Headings(*view->Grid()), "Trader|Account|Status|Deal|m_date");
    EXPECT_EQ(view->Grid()->GetRowCount(), 1) << "empty until Filter";
    // With the entry from the constructor this makes two, so the next filter run gives three rows
    // with the heading.
    TradingStores::Access(kAdmin, kTraining, 0x1);
    view->OnFilter();
    EXPECT_EQ(view->Grid()->GetRowCount(), 3) << "empty boxes list every entry";

    Edit(view, AccessForm::IDC_TRADER)->setText("trader1");
    view->OnFilter();
    EXPECT_EQ(Rows(*view->Grid()).substr(0, 21), "trader1|ACC1001|EOT|0");
    // The second name completes the pair, and the stored entry is loaded without a click in the
    // list. Its flags 0x9 tick the enable box.
    Edit(view, AccessForm::IDC_ACCOUNT)->setText("ACC1001");
    EXPECT_TRUE(static_cast<QCheckBox*>(view->Item(AccessForm::IDC_ENABLE))->isChecked());

    // The server's changes pass through the hook: a stored entry is added even outside the
    // filter, rewritten in place, and a removed one goes.
    st_AccAccess other{};
    other.TraderId = kAdmin;
    other.AccountId = kTraining;
    other.AccFlags = 0x21;
    other.m_date = 1700000100;
    // Code 2 reports a stored entry and 3 a removed one. The filter still names trader1 and
    // ACC1001, so this entry of another pair shows that the hook does not ask the filter.
    GetAdminHooks().OnAccessChanged(other, 2);
    EXPECT_EQ(view->Grid()->GetRowCount(), 3);
    // The same pair comes again with another deal. The row count stays at 3, which proves that the
    // row is found by trader and account and not added twice.
    other.DealId = 7;
    GetAdminHooks().OnAccessChanged(other, 2);
    EXPECT_EQ(view->Grid()->GetRowCount(), 3);
    EXPECT_EQ(view->Grid()->GetItemText(2, AccessEditor::kColDeal), "7");
    GetAdminHooks().OnAccessChanged(other, 3);
    EXPECT_EQ(view->Grid()->GetRowCount(), 2);
    // The emptied store refills the open list.
    EXPECT_EQ(FreeAccAccess(), 1);
    EXPECT_EQ(view->Grid()->GetRowCount(), 1);
}

TEST_F(AccessEditorWindow, SelectingARowKeepsThePairWhileTheFormWritesItsNames)
{
    viewAcct_Access* view = Open();
    ASSERT_NE(view, nullptr);
    // A deleted trader's name cannot be typed back to its id: without the guard, writing the
    // name into the box would drop the trader from the working entry.
    GetTrader(kTrader)->TraderFlags |= 2;
    view->OnFilter();
    // The range covers the five columns of row 1. The handler is then called directly, so the test
    // does not depend on a selection notice from the grid.
    view->Grid()->SetSelectedRange(1, 0, 1, 4);
    view->OnSelChanged();
    EXPECT_EQ(Edit(view, AccessForm::IDC_TRADER)->text(), "trader1");
    EXPECT_EQ(Edit(view, AccessForm::IDC_ACCOUNT)->text(), "ACC1001");
    EXPECT_EQ(view->Editor().Working().TraderId, kTrader);
    EXPECT_EQ(view->Editor().Working().m_date, 1700000000);
    EXPECT_EQ(static_cast<QComboBox*>(view->Item(AccessForm::IDC_KIND))->currentText(), "Owner");
    Grab(frmAcct_Access::Get()->Frame(), "-access-editor");

    // Typing another account loads that pair: none is stored, so nothing is set.
    Edit(view, AccessForm::IDC_ACCOUNT)->setText("TRN1003");
    EXPECT_EQ(view->Editor().Working().AccountId, kTraining);
    EXPECT_FALSE(static_cast<QCheckBox*>(view->Item(AccessForm::IDC_ENABLE))->isChecked());
    EXPECT_EQ(static_cast<QComboBox*>(view->Item(AccessForm::IDC_KIND))->currentIndex(), -1);
    view->OnDelete();
    // The list of sent messages may be empty, and back() on an empty vector is undefined, so
    // emptiness is tested first.
    EXPECT_TRUE(link.sent.empty() || Sent().back() != "1003/3");
    view->OnCommit();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Invalid Type!"});
}

class TraderEditorWindow : public AdminWndFixture
{
protected:
    static viewTrader* Open()
    {
        const MdiFrameClass* cls = FindMdiFrameClass(frmTraderlist::kClass);
        EXPECT_NE(cls, nullptr);
        if (cls == nullptr || cls->create(frmTraderlist::kIconId) == nullptr)
            return nullptr;
        return frmTraderlist::Get()->GetView();
    }
};

TEST_F(TraderEditorWindow, ListsShowsAndExportsTraders)
{
    // Flags 2 make this trader deleted. The filter below therefore gives the heading and two
    // traders, not three.
    TradingStores::Trader(102, "gone", 2, 1);
    viewTrader* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Headings(*view->Grid()), "ID|Logon|Brid|Type|Status|Owner|Addr 1|Addr 2|Note|"
                                       "CreateDate|ModifyDate|ExpireDate");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(TraderForm::IDC_ID))->text(), "New");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(TraderForm::IDC_PASSWORD))->echoMode(),
              QLineEdit::Password)
        << "a typed password is masked as the stored one";
    view->OnFilter();
    EXPECT_EQ(view->Grid()->GetRowCount(), 3) << "the deleted trader is never listed";

    // A copy is changed and handed to the hook, so the new texts in the row and the form come from
    // the record passed in and not from the store.
    st_Trader changed = *GetTrader(kTrader);
    // Midnight by the server's clock, not the local one. The picker has to show the same day and
    // ReadForm has to return the same number, or saving an untouched form would shift the date.
    changed.ExpireDate =
        static_cast<std::int32_t>(GetSystem().GetServerClock().MakeTime(2027, 3, 31, 0, 0, 0));
    std::strcpy(changed.TraderNote, "desk 4");
    view->Grid()->SetSelectedRange(1, 0, 1, 11);
    view->OnSelChanged();
    // The order of the two traders is not taken for granted: the row is found by the id 101.
    const int row = view->Grid()->GetItemText(1, 0) == "101" ? 1 : 2;
    view->Grid()->SetSelectedRange(row, 0, row, 11);
    view->OnSelChanged();
    GetAdminHooks().OnTraderChanged(changed);
    EXPECT_EQ(view->Grid()->GetItemText(row, TraderEditor::kColNote), "desk 4");
    EXPECT_EQ(view->Grid()->GetItemText(row, TraderEditor::kColExpire), "03/31/27");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(TraderForm::IDC_NOTE))->text(), "desk 4");
    EXPECT_TRUE(static_cast<QCheckBox*>(view->Item(TraderForm::IDC_SET_EXPIRE))->isChecked());
    auto* picker = static_cast<QDateEdit*>(view->Item(TraderForm::IDC_EXPIRE));
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(picker->date(), QDate(2027, 3, 31));
    EXPECT_EQ(view->ReadForm().expireDate, changed.ExpireDate);
    Grab(frmTraderlist::Get()->Frame(), "-trader-editor");

    const std::string path = temp.Path() + "/traders.txt";
    // The answer is prepared before the export starts, because the path is asked for during the
    // call.
    prompts.AnswerPath(path);
    frmTraderlist::Get()->ExportList();
    std::string text;
    ASSERT_TRUE(platform::LoadFile(path, text));
    EXPECT_NE(text.find("trader1\tHQ\tTrader\tOpen\t"), std::string::npos);
    // One line for each of the two listed traders, so the heading is not exported.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(TraderEditorWindow, ThePermissionTableCoversFourWordsBothWays)
{
    viewTrader* view = Open();
    ASSERT_NE(view, nullptr);
    CPermissionGrid* grid = view->Permissions();
    int items = 0;
    std::int32_t all[4] = {};
    // The table ends at the first entry whose bit is 0. A bit number gives its word by division
    // and its place by remainder: 64 is word 2, bit 0, and 46 is word 1, bit 14, which is 0x4000.
    for (const PermissionItem* item = viewTrader::kTraderPermissions; item->bit > 0; ++item)
    {
        ++items;
        // The shift is done on an unsigned 1, so that bit 31 of a word does not overflow a signed
        // value.
        all[item->bit / 32] |= static_cast<std::int32_t>(1u << (item->bit % 32));
    }
    EXPECT_EQ(grid->GetRowCount() - 1, items);
    grid->SetBits(all, 4);
    for (int row = 1; row < grid->GetRowCount(); ++row)
        EXPECT_EQ(grid->GetItemText(row, 0), "X") << grid->GetItemText(row, 1);
    // Starts from zeros, so the comparison shows that the rows alone give back each bit that was
    // set.
    std::int32_t back[4] = {};
    grid->GetBits(back, 4);
    EXPECT_EQ(std::memcmp(all, back, sizeof all), 0);
    // "Admin can change password" and "TSX Level 1" sit in the second and third words.
    EXPECT_EQ(all[1] & 0xC000, 0xC000);
    EXPECT_EQ(all[2], 1);
}

TEST_F(TraderEditorWindow, BelowVersion550TheExpiryDateIsHidden)
{
    link.version = 546;
    viewTrader* view = Open();
    ASSERT_NE(view, nullptr);
    // isHidden tells that the control itself was hidden. A test for "not visible" would also pass
    // when a parent had simply not been shown.
    EXPECT_TRUE(view->Item(TraderForm::IDC_EXPIRE)->isHidden());
    EXPECT_TRUE(view->Item(TraderForm::IDC_SET_EXPIRE)->isHidden());
}

TEST_F(TraderEditorWindow, TheBranchDialogAsksFillsAndSendsTheList)
{
    viewTrader* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnFilter();
    const int row = view->Grid()->GetItemText(1, 0) == "101" ? 1 : 2;
    view->Grid()->SetSelectedRange(row, 0, row, 11);
    view->OnSelChanged();
    std::string shown;
    bool stayed = false;
    // The callback runs in place of the user while the dialog is open. What the checks need is
    // copied to outer variables, as they run after the handler has returned.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* branches = static_cast<CTraderBranchDlg*>(dialog);
        st_TraderBranches block{};
        block.TraderId = kTrader;
        block.BranchIds[0] = 2;
        // Imitates the server's answer to the list request: the branch block arrives as this event
        // with the code 3.
        FireEvent(EvAccRisk, &block, 3);
        auto* lines = static_cast<QPlainTextEdit*>(branches->Item(CTraderBranchDlg::IDC_BRANCHES));
        shown = lines->toPlainText().toStdString();
        Grab(branches, "-trader-branches");
        lines->setPlainText("HQ\nNOPE\n");
        branches->OnOK();
        // A refused OK leaves the dialog's result at 0. The second text is accepted because its
        // blank line ends the list before NOPE.
        stayed = branches->result() == 0;
        lines->setPlainText("EST\nHQ\n\nNOPE\n");
        branches->OnOK();
    });
    view->OnExtraBranches();
    EXPECT_EQ(shown, "EST\n");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Invalid Branch: NOPE"});
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1040/11", "1040/12"}));
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].size(), 29u) << "two branches";
}

// Guards "ExBr" for any role: a manager set any trader's extra branches.
TEST_F(TraderEditorWindow, OnlyAnAdministratorSetsATradersBranches)
{
    // The manager logs on before the window opens, as the button's state is checked right after
    // opening.
    LogOnAs(1 | st_Trader::kManager);
    viewTrader* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Item(viewTrader::IDC_EXTRA_BRANCHES)->isEnabled());
    // Called directly, past the disabled button, to show that the handler checks the role as well.
    view->OnExtraBranches();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{core::kNoAuthorityAdmin});
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
