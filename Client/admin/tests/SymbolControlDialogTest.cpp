/*
 * Exercises the security control dialog and the tradable-list dialog while they are open. Mostly a
 * command opens the dialog and a scripted prompt callback works in it: it fills controls, calls
 * handlers and plays the server's answers through GetAdminHooks(). Shortable requests leave
 * through the MarketLink, which ShortableLink records as text, while the other messages land in
 * link.sent. The checks after the command returns compare the prompts and both records in the
 * order they were made.
 */
#include "AdminWndFixture.h"
#include "CGridCtrl.h"
#include "CMarketInfo.h"
#include "CSecCtrlCfgDlg.h"
#include "CTradableListDlg.h"
#include "CommandRegistry.h"
#include "MarketLink.h"
#include "OrderRequestRows.h"
#include "WindowHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminWndFixture;
using test::Packet;
using test::Wire;

// Keeps the shortable requests as "2002 name..." and "2004 symbol flags qty".
class ShortableLink : public MarketLink
{
public:
    // Joins the names onto one line, so one call is one entry however many names it asks for:
    // {"XAA"} becomes "2002 XAA".
    bool RequestShortable(std::span<const char* const> names) override
    {
        std::string line = "2002";
        for (const char* name : names)
            line += std::string(" ") + name;
        requests.push_back(line);
        return true;
    }
    bool SendShortable(const st_Shortable& r) override
    {
        requests.push_back("2004 " + std::string(r.symbol) + " " + std::to_string(r.flags) + " " +
                           std::to_string(r.qty));
        // True tells the dialog that the record went out.
        return true;
    }
    std::vector<std::string> requests;
};

class SymbolControl : public AdminWndFixture
{
protected:
    SymbolControl() { SetMarketLink(&market); }
    // Takes the link away before the member market is destroyed, which happens after this body.
    ~SymbolControl() override { SetMarketLink(nullptr); }

    template <class Dialog> static void SetText(Dialog& d, int id, const char* text)
    {
        static_cast<QLineEdit*>(d.Item(id))->setText(QString::fromLatin1(text));
    }
    static st_Shortable Record(const char* symbol, int flags, int qty)
    {
        // Value-initialised before the copy, so fields not named here are zero. The symbol is
        // copied unchecked and has to fit the array.
        st_Shortable record{};
        std::strcpy(record.symbol, symbol);
        record.flags = flags;
        record.qty = qty;
        return record;
    }
    // The tradable-list dialog's rows, "a,b,c", with "*" after a selected one.
    static std::string Rows(const CTradableListDlg& dialog)
    {
        std::string out;
        CGridCtrl* grid = dialog.Grid();
        // This grid has no heading, so row 0 is already a symbol. An empty grid gives an empty
        // string.
        for (int row = 0; row < grid->GetRowCount(); ++row)
            out += (row ? "," : "") + grid->GetItemText(row, 0) +
                   (grid->IsCellSelected(row, 0) ? "*" : "");
        return out;
    }

    ShortableLink market;
};

TEST_F(SymbolControl, SecurityControlSendsRecordsAndShowsTheAnswersOfItsSymbol)
{
    // The checks sit in the callback, so a dialog that never opened would pass them all; ran makes
    // that case fail.
    bool ran = false;
    prompts.AnswerModal(IDOK, [&](void* d) {
        ran = true;
        auto& dialog = *static_cast<CSecCtrlCfgDlg*>(d);
        EXPECT_EQ(CSecCtrlCfgDlg::GetOpen(), &dialog);
        // Runs the same command while the dialog is up; no record of a second one may appear.
        CommandRegistry::Get().Run(CSecCtrlCfgDlg::ID_SHORT_LIST);
        EXPECT_EQ(prompts.Records().size(), 0u) << "one at most";

        // The symbol box is still empty, so this load only prompts. The next one, with XAA filled
        // in, sends "2002 XAA".
        dialog.OnLoad();
        SetText(dialog, CSecCtrlCfgDlg::IDC_SYMBOL, "XAA");
        dialog.OnLoad();
        GetAdminHooks().OnShortableChanged(Record("XAB", 0xB, 7));
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_SHORT_SIZE))->text(), "")
            << "another symbol changes nothing";
        // 0x2 | 0x8 is 10: the answer ticks LIST1 and MARGINABLE, leaves LIST0 clear and puts 2500
        // in the size box.
        GetAdminHooks().OnShortableChanged(Record("XAA", 0x2 | 0x8, 2500));
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_SHORT_SIZE))->text(),
                  "2500");
        EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Item(CSecCtrlCfgDlg::IDC_LIST0))->isChecked());
        EXPECT_TRUE(
            static_cast<QCheckBox*>(dialog.Item(CSecCtrlCfgDlg::IDC_MARGINABLE))->isChecked());
        EXPECT_TRUE(static_cast<QCheckBox*>(dialog.Item(CSecCtrlCfgDlg::IDC_LIST1))->isChecked());
        // Only the size is changed, so the commit sends the flags just received with the new
        // quantity: "2004 XAA 10 3000".
        SetText(dialog, CSecCtrlCfgDlg::IDC_SHORT_SIZE, "3000");
        dialog.OnCommit();

        // A pasted line may leave out the quantity: "XAB" goes out with 100000 and "xac,500" as
        // XAC with 500. Both carry flags 11 and not the 10 of the check boxes, and the final line
        // break adds no record.
        static_cast<QPlainTextEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_PASTE))
            ->setPlainText("XAB\nxac,500\n");
        dialog.OnPasteCommit();

        // Three loads walk through the checks: no symbol, an account name that does not exist,
        // then a valid pair. Only the third sends a message.
        dialog.OnAllocLoad();
        SetText(dialog, CSecCtrlCfgDlg::IDC_ALLOC_SYMBOL, "XAA");
        SetText(dialog, CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT, "NOSUCH");
        dialog.OnAllocLoad();
        SetText(dialog, CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT, "ACC1001");
        SetText(dialog, CSecCtrlCfgDlg::IDC_ALLOC_SIZE, "700");
        dialog.OnAllocLoad();
        // Load and commit share message 2008 and differ in the byte after it: 1 asks for the
        // allocation, 2 sets it and adds the size, here 700.
        dialog.OnAllocCommit();
        // Answers for two accounts follow each other. 9999 belongs to no known account, so the
        // account box ends up showing "N/A".
        GetAdminHooks().OnAllocShort(kAccount, "XAA", -700);
        GetAdminHooks().OnAllocShort(9999, "XAB", 5);
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CSecCtrlCfgDlg::IDC_ALLOC_ACCOUNT))->text(),
                  "N/A");
        Grab(&dialog, "security");
    });
    // The callback above runs inside this call; once it returns, the dialog must no longer be
    // registered as open.
    CommandRegistry::Get().Run(CSecCtrlCfgDlg::ID_SHORT_LIST);
    ASSERT_TRUE(ran);
    EXPECT_EQ(CSecCtrlCfgDlg::GetOpen(), nullptr);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Please Input Secsym!", "please input secsym!",
                                        "Invalid Account name"}));
    EXPECT_EQ(market.requests, (std::vector<std::string>{"2002 XAA", "2004 XAA 10 3000",
                                                         "2004 XAB 11 100000", "2004 XAC 11 500"}));
    EXPECT_EQ(link.sent, (std::vector<Packet>{
                             Wire(2008).B(1).I(kAccount).S("XAA"),
                             Wire(2008).B(2).I(kAccount).S("XAA").I(700),
                         }));
}

TEST_F(SymbolControl, TradableListRemovesAtMostTwoHundredAndOneRowsAPress)
{
    bool ran = false;
    prompts.AnswerModal(IDCANCEL, [&](void* d) {
        ran = true;
        auto& dialog = *static_cast<CTradableListDlg*>(d);
        // Without a chosen list there is nothing to ask for, so the refresh sends no message.
        dialog.OnRefresh();
        EXPECT_TRUE(link.sent.empty()) << "no list chosen";
        static_cast<QComboBox*>(dialog.Item(CTradableListDlg::IDC_LIST))->setCurrentIndex(1);
        EXPECT_EQ(dialog.GetListNumber(), 1);
        dialog.OnRefresh();
        // Plays 250 entries, S1000 to S1249, as the server's answer for list 1.
        for (int i = 0; i < 250; ++i)
            GetAdminHooks().OnTradableListEntry(1, ("S" + std::to_string(1000 + i)).c_str());
        GetAdminHooks().OnTradableListEntry(0, "OTHER");
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 250) << "the other list's entry is ignored";
        dialog.Grid()->SetSelectedRange(0, 0, 249, 0);
        // Forgets the refresh request, so the packets counted below are removals only.
        link.sent.clear();
        // One press takes 201 of the 250 rows. The other 49 stay in the grid and stay selected, so
        // another press would go on with them.
        dialog.OnRemove();
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 49);
        EXPECT_EQ(dialog.Grid()->GetSelectedCount(), 49);
        std::size_t removed = 0;
        for (const Packet& p : link.sent)
        {
            EXPECT_EQ(p[4], 0x13);
            // Byte 5 is the number of symbols in the packet. Packet holds plain characters, so
            // without the cast a count above 127 could turn negative. The sum is checked and not
            // how the symbols are spread over packets.
            removed += static_cast<unsigned char>(p[5]);
        }
        EXPECT_EQ(removed, 201u);

        dialog.Grid()->ResetSelectedRange();
        SetText(dialog, CTradableListDlg::IDC_SYMBOL, "AAA");
        // A sent addition empties the symbol box.
        dialog.OnAdd();
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CTradableListDlg::IDC_SYMBOL))->text(), "");
        // The first press sorts upwards and brings AAA to the top; the second turns the order
        // round, with S1249 first.
        dialog.OnSort();
        EXPECT_EQ(dialog.Grid()->GetItemText(0, 0), "AAA");
        dialog.OnSort();
        EXPECT_EQ(dialog.Grid()->GetItemText(0, 0), "S1249");
        // In descending order S1230 stands 1249 - 1230 = 19 rows below S1249, which is row 0.
        SetText(dialog, CTradableListDlg::IDC_SYMBOL, "S1230");
        dialog.OnFind();
        EXPECT_EQ(dialog.Grid()->GetSelectedCount(), 1);
        EXPECT_TRUE(dialog.Grid()->IsCellSelected(19, 0));
        Grab(&dialog, "tradable");
        link.sent.clear();
        // Emptying the list is one message with the byte 0x14, not a removal for each row.
        dialog.OnRemoveAll();
        EXPECT_EQ(dialog.Grid()->GetRowCount(), 0);
        EXPECT_EQ(link.sent, (std::vector<Packet>{Wire(2005).B(0x14)}));
    });
    CommandRegistry::Get().Run(CTradableListDlg::ID_SYMBOL_CONTROL);
    ASSERT_TRUE(ran);
    EXPECT_EQ(CTradableListDlg::GetOpen(), nullptr);
}

// Fault guarded: the grid showed changes whose messages were refused: removed rows left it,
// an added symbol joined it, all of it emptied, without a word.
TEST_F(SymbolControl, TradableListShowsOnlyWhatWentOutAndSaysWhatDidNot)
{
    // Built directly, without the command or a scripted prompt, and fed through OnListEntry
    // instead of the hook.
    CTradableListDlg dialog;
    static_cast<QComboBox*>(dialog.Item(CTradableListDlg::IDC_LIST))->setCurrentIndex(0);
    for (const char* s : {"XAA", "XAB"})
        dialog.OnListEntry(0, s);
    dialog.Grid()->SetSelectedRange(0, 0, 1, 0);
    // From here on the link refuses what the dialog sends.
    link.attached = false;
    dialog.OnRemove();
    // The refused removal leaves both rows in place and still selected, so it can be repeated.
    EXPECT_EQ(Rows(dialog), "XAA*,XAB*");
    SetText(dialog, CTradableListDlg::IDC_SYMBOL, "XNEW");
    dialog.OnAdd();
    // The text stays in the box after a refused addition, unlike after one that was sent.
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Item(CTradableListDlg::IDC_SYMBOL))->text(), "XNEW");
    dialog.OnRemoveAll();
    EXPECT_EQ(Rows(dialog), "XAA*,XAB*");
    // One message for each of the three refused actions: remove, add and remove all.
    EXPECT_EQ(
        prompts.Messages(),
        std::vector<std::string>(3, "Not connected to the order server: the change was not sent."));
}

} // namespace
