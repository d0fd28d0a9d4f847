/*
 * Opens the trade editor over one stored short sale and works its controls, with the time fixed so
 * that the shown hour can be compared exactly. The tests change fields and click buttons, then
 * look at the packets the link took, the messages, the caption, the focus or the dialog's result.
 */
#include "CTradeModifyDlg.h"

#include "AdminWndFixture.h"
#include "Clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

using admintest::AdminWndFixture;

class TradeModify : public AdminWndFixture
{
protected:
    // This is 22:13:20 UTC on 14 November 2023. The constructor tells the server clock that the
    // same instant reads 18:13:20, so times in the form appear four hours behind UTC.
    static constexpr std::time_t kNow = 1700000000;

    TradeModify() { GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 18, 13, 20); }

    // A short sale of 300 XAB at 20.25, an hour ago.
    static st_Trade Stored()
    {
        st_Trade trade = MakeTrade(static_cast<std::int32_t>(kNow - 3600));
        trade.execnum = 2;
        trade.StatusBit = st_Trade::kOpen | st_Trade::kShort;
        trade.qty = 300;
        trade.price = 20.25;
        std::strcpy(trade.symb, "XAB");
        std::strcpy(trade.TradeText, "EX123");
        trade.exchange = 0;
        trade.Commision = 0;
        trade.c_date = trade.e_date;
        return trade;
    }

    // Gives null when the control is of another class, and the callers use the result directly, so
    // the template argument has to match the id.
    template <class T> static T* Item(CTradeModifyDlg& dialog, int id)
    {
        return dynamic_cast<T*>(dialog.Item(id));
    }
    static void Click(CTradeModifyDlg& dialog, int id) { Item<QPushButton>(dialog, id)->click(); }

    // Declared before the ScopedClock that refers to it, so it is destroyed after it. Both exist
    // before the constructor body sets the server time.
    platform::FixedClock fixedClock{kNow};
    platform::ScopedClock scopedClock{fixedClock};
};

TEST_F(TradeModify, ShowsAStoredTradeAndSendsACorrection)
{
    CTradeModifyDlg dialog(Stored(), false);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Modify Trade");
    EXPECT_EQ(Item<QComboBox>(dialog, TradeForm::IDC_SIDE)->currentText(), "SHORT");
    EXPECT_EQ(Item<QComboBox>(dialog, TradeForm::IDC_ROUTE)->currentText(), "SIMX");
    EXPECT_EQ(Item<QTimeEdit>(dialog, TradeForm::IDC_TIME)->time(), QTime(17, 13, 20));
    EXPECT_EQ(Item<QDateEdit>(dialog, TradeForm::IDC_DATE)->date(), QDate(2023, 11, 14));
    Grab(&dialog, "-editor-modify");

    // Enter commits nothing.
    Item<QLineEdit>(dialog, TradeForm::IDC_PRICE)->setText("20.5");
    // Return in a dialog's line edit normally presses the default button, which here could send
    // the trade before the user meant to.
    QTest::keyClick(Item<QLineEdit>(dialog, TradeForm::IDC_PRICE), Qt::Key_Return);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, CTradeModifyDlg::IDC_COMMIT);
    ASSERT_EQ(Sent(), std::vector<std::string>{"1021/1"});
    std::uint32_t mask = 0;
    // The mask is read from bytes 5 to 8 of the packet. Only the price was edited, and bits 0 and
    // 17 must be the whole result, 131073; any further bit fails the test.
    std::memcpy(&mask, link.sent[0].data() + 5, 4);
    EXPECT_EQ(mask, 1u | 1u << 17);
    EXPECT_TRUE(dialog.isVisible()) << "it stays open after a commit";
}

TEST_F(TradeModify, ARefusedCheckShowsItsMessageAndMovesTheFocus)
{
    CTradeModifyDlg dialog(Stored(), false);
    dialog.show();
    dialog.activateWindow();
    // Qt reports no focus widget while the application has no active window, so the focus checks
    // need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Item<QLineEdit>(dialog, TradeForm::IDC_QTY)->setText("0");
    // The focus is put elsewhere first; otherwise finding it on the quantity would prove nothing.
    Item<QLineEdit>(dialog, TradeForm::IDC_SYMBOL)->setFocus();
    Click(dialog, CTradeModifyDlg::IDC_COMMIT);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"How many shares?"});
    EXPECT_EQ(QApplication::focusWidget(), dialog.Item(TradeForm::IDC_QTY));

    // A short in cash is refused where the focus is.
    Item<QLineEdit>(dialog, TradeForm::IDC_QTY)->setText("300");
    auto* type = Item<QComboBox>(dialog, TradeForm::IDC_TYPE);
    type->setCurrentIndex(type->findText("CASH"));
    Item<QLineEdit>(dialog, TradeForm::IDC_SYMBOL)->setFocus();
    Click(dialog, CTradeModifyDlg::IDC_COMMIT);
    EXPECT_EQ(prompts.Messages().back(), "I think the Short can't be cash trade, am I right?");
    EXPECT_EQ(QApplication::focusWidget(), dialog.Item(TradeForm::IDC_SYMBOL));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(TradeModify, NewClearsTheFormAndTheCaptionFollows)
{
    CTradeModifyDlg dialog(Stored(), false);
    Click(dialog, CTradeModifyDlg::IDC_NEW_COPY);
    EXPECT_EQ(dialog.windowTitle(), "New Trade!");
    EXPECT_EQ(Item<QLineEdit>(dialog, TradeForm::IDC_QTY)->text(), "300");
    Click(dialog, CTradeModifyDlg::IDC_NEW);
    dialog.resize(dialog.sizeHint());
    Grab(&dialog, "-editor-blank");
    EXPECT_EQ(dialog.windowTitle(), "New Trade");
    EXPECT_EQ(Item<QLineEdit>(dialog, TradeForm::IDC_QTY)->text(), "");
    EXPECT_EQ(Item<QComboBox>(dialog, TradeForm::IDC_SIDE)->currentIndex(), -1);
    EXPECT_EQ(Item<QLineEdit>(dialog, TradeForm::IDC_ENTER_TRADER)->text(), "admin1");
    // A blank form takes the server's present time, 18:13:20, not the 17:13:20 of the trade it was
    // opened with.
    EXPECT_EQ(Item<QTimeEdit>(dialog, TradeForm::IDC_TIME)->time(), QTime(18, 13, 20));

    // Typed names become capitals.
    QTest::keyClicks(Item<QLineEdit>(dialog, TradeForm::IDC_SYMBOL), "xab");
    EXPECT_EQ(Item<QLineEdit>(dialog, TradeForm::IDC_SYMBOL)->text(), "XAB");
}

TEST_F(TradeModify, AUserWhoIsNoAdminOnlyLooks)
{
    LogOnAs(1 | st_Trader::kManager);
    CTradeModifyDlg dialog(Stored(), false);
    for (int id :
         {CTradeModifyDlg::IDC_COMMIT, CTradeModifyDlg::IDC_NEW, CTradeModifyDlg::IDC_NEW_COPY})
        EXPECT_FALSE(dialog.Item(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.Item(CTradeModifyDlg::IDC_EXIT)->isEnabled());
}

TEST_F(TradeModify, NoChangeSaysSoAndCloses)
{
    CTradeModifyDlg dialog(Stored(), false);
    // Run blocks until the dialog closes, so the click has to be prepared beforehand.
    prompts.AnswerModal(IDCANCEL, [](void* opened) {
        Click(*static_cast<CTradeModifyDlg*>(opened), CTradeModifyDlg::IDC_COMMIT);
    });
    dialog.Run();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"no change!"});
    // The result is IDOK and not the IDCANCEL handed over above, so it was the commit that closed
    // the dialog.
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
