// The level 1 ticker: its tape, its lists and their subscriptions, the shared dialog, the
// ticker table and the desktop block.
#include "frmL1Ticker.h"

#include "CColorSwatch.h"
#include "CGridCtrl.h"
#include "CL1TickerDlg.h"
#include "EventLogList.h"
#include "MarketWndFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using marketwndtest::MarketWndFixture;

// Compares the whole button text and clicks each button that matches. When none does, nothing
// happens and nothing fails here, so the caller has to check an effect of the click.
void Click(void* dialog, const char* text)
{
    for (QPushButton* button : static_cast<QWidget*>(dialog)->findChildren<QPushButton*>())
    {
        if (button->text() == text)
            button->click();
    }
}

class L1Ticker : public MarketWndFixture
{
protected:
    // A ticker in slot of the table showing the stored list.
    frmL1Ticker* MakeTicker(int slot, const char* list)
    {
        auto* ticker = new frmL1Ticker;
        ticker->resize(300, 300);
        ticker->show();
        // The ticker enters the table before its list is loaded. The slot does not keep it alive:
        // once the ticker is gone the slot reads null, which the closing test relies on.
        TickerTable[static_cast<size_t>(slot)] = ticker;
        if (list != nullptr)
            ticker->LoadList(list);
        return ticker;
    }

    // A level 1 update as the handler makes it: the new values stored, then the hook.
    static void Quote(const char* symbol, double bid, double ask)
    {
        CSymbolData* q = GetSymbol(symbol, 1);
        // The old bid and ask are copied before the stored values change, because the hook is
        // handed both sides of the update and the row's colour depends on the difference.
        const double bidBefore = q->m_bid;
        const double askBefore = q->m_ask;
        q->m_bid = bid;
        q->m_ask = ask;
        q->m_last = bid;
        // A fixed previous close makes the change column predictable: a bid of 10.01 is also the
        // last price, so the row shows 0.01.
        q->m_prevClose = 10;
        GetMarketWindowHooks().AddLevel1Row(*q, bidBefore, askBefore);
    }

    // Joins the cells of one row, each followed by "|", and appends the text colour of column 2
    // and the background of column 4 as six hex digits each. One string then checks both content
    // and colours.
    static std::string Row(frmL1Ticker* ticker, int row)
    {
        CGridCtrl* grid = ticker->GetGrid();
        std::string text;
        for (int column = 0; column < frmL1Ticker::kColumns; ++column)
            text += grid->GetItemText(row, column) + "|";
        char colours[40];
        std::snprintf(colours, sizeof colours, "%06X/%06X", grid->GetCell(row, 2)->GetTextColour(),
                      grid->GetItemBkColour(row, 4));
        return text + colours;
    }
};

TEST_F(L1Ticker, RowsGoOnTopInTheColourOfTheirDirectionAndTheTapeKeepsNinetyNine)
{
    // Colours are stored as decimal text: 16711680 is 0xFF0000 and 255 is 0x0000FF, the forms in
    // which Row prints them. The entries are written before the ticker is made so that it starts
    // with them.
    GetSystem().WriteCfgStr("L1TIKER", "colup", "16711680");
    GetSystem().WriteCfgStr("L1TIKER", "coldn", "255");
    GetSystem().WriteCfgStr("L1TIKER", "colbkr", "0");
    GetSystem().WriteCfgStr("L1TICKSYM", "Tech", "ABC,");
    frmL1Ticker* ticker = MakeTicker(0, "Tech");
    EXPECT_EQ(ticker->windowTitle(), "L1 Ticker--Tech");
    GetSymbol("ABC", 1)->m_time = static_cast<int>(kNow);
    Quote("ABC", 10.00, 10.05);
    Quote("ABC", 10.01, 10.05);
    // The bid went from 10.00 to 10.01 while the ask stood still, so the row takes the up colour.
    EXPECT_EQ(Row(ticker, 1), "ABC|10.01|10.05|0.01|15:00:00|FF0000/000000");
    // Now the bid stands still and the ask falls from 10.05 to 10.04, which gives the down colour.
    Quote("ABC", 10.01, 10.04);
    EXPECT_EQ(Row(ticker, 1), "ABC|10.01|10.04|0.01|15:00:00|0000FF/000000");
    // Repeating the same prices gives no direction of its own; the top row still has to show the
    // down colour of the move before.
    Quote("ABC", 10.01, 10.04);
    // Thirteen characters are the two colours and the slash between them.
    EXPECT_EQ(Row(ticker, 1).substr(Row(ticker, 1).size() - 13), "0000FF/000000");
    Quote("XYZ", 10.00, 10.05);
    EXPECT_EQ(ticker->GetGrid()->GetRowCount(), 6) << "XYZ is not listed: no row";

    // Sends 101 bids from 11.00 to 12.00. The last, i = 100, ends in row 1, and row 99 holds the
    // one 98 steps older, i = 2, which is 11.02. Everything before it has dropped off the bottom.
    for (int i = 0; i < 101; ++i)
        Quote("ABC", 11 + i * 0.01, 12);
    EXPECT_EQ(ticker->GetGrid()->GetRowCount(), L1TickerModel::kMaxRows);
    EXPECT_EQ(ticker->GetGrid()->GetItemText(1, 1), "12");
    EXPECT_EQ(ticker->GetGrid()->GetItemText(99, 1), "11.02");
    Grab(ticker, "-ticker");
}

TEST_F(L1Ticker, TwoTickersSharingASymbolHoldOneSubscriptionEach)
{
    GetSystem().WriteCfgStr("L1TICKSYM", "One", "ABC,DEF,");
    GetSystem().WriteCfgStr("L1TICKSYM", "Two", "DEF,");
    frmL1Ticker* one = MakeTicker(0, "One");
    frmL1Ticker* two = MakeTicker(1, "Two");
    // DEF is subscribed twice, once for each ticker, so that one of them can let go without
    // cutting off the other. Take also empties the record, and the next call returns only what
    // came after.
    EXPECT_EQ(quotes.Take(), "+ABC/0 +DEF/0 +DEF/0");
    Quote("DEF", 5, 6);
    EXPECT_EQ(one->GetGrid()->GetItemText(1, 0), "DEF");
    EXPECT_EQ(two->GetGrid()->GetItemText(1, 0), "DEF");

    // After this the pointer must not be used again; the test looks only at the table and at the
    // second ticker.
    one->close();
    EXPECT_EQ(quotes.Take(), "-ABC/0 -DEF/0");
    EXPECT_TRUE(TickerTable[0].isNull()) << "the closing ticker leaves its slot";
    EXPECT_TRUE(two->Holds("DEF"));
    two->LoadList("Missing");
    EXPECT_EQ(quotes.Take(), "-DEF/0") << "a list without an entry is empty";
}

TEST_F(L1Ticker, TheDialogSavesListsAndItsCommitRestylesEveryTicker)
{
    GetSystem().WriteCfgStr("L1TICKSYM", "Old", "XYZ,");
    frmL1Ticker* first = MakeTicker(0, "Old");
    // Slots 1 and 2 stay empty, so the commit has to get past a gap in the table to reach this
    // ticker. It has no list and takes part only in the restyling.
    frmL1Ticker* second = MakeTicker(3, nullptr);
    quotes.Take();

    // The answer is set up before OnConfig, because the dialog is opened, worked and closed inside
    // that call.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CL1TickerDlg*>(dialog);
        EXPECT_EQ(dlg->GetNameBox()->currentText(), "Old");
        EXPECT_EQ(dlg->GetSymbolBox()->toPlainText(), "XYZ\n");
        // A name of blanks counts as empty: the save ends in the message checked below, and the
        // list count of 2 further down, Old and Tech, shows that it stored nothing.
        dlg->GetNameBox()->setCurrentText("  ");
        Click(dialog, "Save");
        dlg->GetNameBox()->setCurrentText(" Tech ");
        // Typing only changes the case. The save then trims the name and the symbols and drops the
        // blank line, so the box reads back "ABC\nDEF\n" and the entry holds "ABC,DEF,".
        dlg->GetSymbolBox()->setPlainText(" abc \n\nDEF");
        EXPECT_EQ(dlg->GetSymbolBox()->toPlainText(), " ABC \n\nDEF") << "typed in capitals";
        Click(dialog, "Save");
        EXPECT_EQ(dlg->GetNameBox()->count(), 2);
        EXPECT_EQ(dlg->GetSymbolBox()->toPlainText(), "ABC\nDEF\n");
        // 0x00FF00 is 65280 in the decimal form of the entry. Only this swatch is touched, so that
        // the test can tell changed colours from unchanged ones.
        dlg->GetSwatch(CL1TickerDlg::IDC_UP)->SetColor(0x00FF00);
        Click(dialog, "Commit");
    });
    first->OnConfig();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ticker Name can't be empty"});
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TICKSYM", "Tech"), "ABC,DEF,");
    EXPECT_EQ(first->GetListName(), "Tech");
    // The new list is subscribed before the old one is released.
    EXPECT_EQ(quotes.Take(), "+ABC/0 +DEF/0 -XYZ/0");
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "colup"), "65280");
    EXPECT_STREQ(GetSystem().ReadCfgStr("L1TIKER", "coldn"), "") << "unchanged: not written";
    for (frmL1Ticker* ticker : {first, second})
        EXPECT_EQ(ticker->GetSettings().up, 0x00FF00u);
}

class TickerDesktop : public L1Ticker
{
protected:
    static std::string Layout(int slot, int wndNumber, const std::string& own)
    {
        return MarketWndFixture::Layout(frmL1Ticker::kIconId, slot, wndNumber, own);
    }
    // Builds the ticker's own part of a desktop block: a name field of ten bytes, then each width
    // as a four-byte little-endian number. Passing fewer than five widths gives a block that ends
    // early.
    static std::string Own(const std::string& name, std::initializer_list<int> widths)
    {
        std::string out = name;
        // Pads a short name with zero bytes and cuts a long one: "Tech" becomes four letters and
        // six zeros.
        out.resize(10, '\0');
        platform::LeAppender w(out);
        for (int width : widths)
            w.I32(width);
        return out;
    }
    static std::string Desktop(const std::vector<std::string>& layouts)
    {
        return MarketWndFixture::Desktop("frmL1Ticker", layouts);
    }
    static frmL1Ticker* ByNumber(int wndNumber)
    {
        return MarketWndFixture::ByNumber<frmL1Ticker>(wndNumber);
    }
};

TEST_F(TickerDesktop, TheBlockEndsWithTheListNameAndFiveWidths)
{
    GetSystem().WriteCfgStr("L1TICKSYM", "Tech", "ABC,");
    frmL1Ticker* ticker = MakeTicker(0, "Tech");
    for (int column = 0; column < 5; ++column)
        ticker->GetGrid()->SetColumnWidth(column, 60 + column);
    char block[128] = {};
    // 30 is the ten-byte name plus five widths of four bytes. A buffer one byte short gives 0,
    // checked below, rather than a partial block.
    ASSERT_EQ(ticker->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 30);
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 30), Own("Tech", {60, 61, 62, 63, 64}));
    EXPECT_EQ(ticker->SaveLayout(block, CWndFrm::kLayoutSize + 29), 0);
}

TEST_F(TickerDesktop, RestoredTickersTakeASlotAndAreFed)
{
    MakeFrame();
    GetSystem().WriteCfgStr("L1TICKSYM", "Tech", "ABC,");
    TickerTable[4] = new frmL1Ticker; // slot 4 is taken
    AppDesktop desktop;
    ASSERT_EQ(desktop.LoadDesktop(Desktop({Layout(2, 31, Own("Tech", {70, 71, 72, 73, 74})),
                                           Layout(4, 32, Own("Tech", {}))})),
              1);
    // The windows are looked up by number, since the slot they end in is what is being tested.
    frmL1Ticker* first = ByNumber(31);
    frmL1Ticker* second = ByNumber(32);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(TickerTable[2], first) << "its saved slot";
    EXPECT_EQ(TickerTable[0], second) << "the first free one";
    EXPECT_EQ(first->GetGrid()->GetColumnWidth(4), 74);
    Quote("ABC", 1, 2);
    EXPECT_EQ(first->GetGrid()->GetItemText(1, 0), "ABC");
    EXPECT_EQ(second->GetGrid()->GetItemText(1, 0), "ABC");

    std::string written;
    desktop.WriteDesktop(written);
    // Deleting the two host frames leaves only the bare ticker of slot 4. The written desktop
    // holds three tickers, so loading it beside the survivor makes four.
    delete first->GetHostFrame();
    delete second->GetHostFrame();
    EXPECT_EQ(CountTickerSlots(), 1);
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    EXPECT_EQ(CountTickerSlots(), 4) << "both, and the ticker of slot 4 written with them";
}

TEST_F(TickerDesktop, WithEverySlotTakenARestoredTickerIsLoggedAndUnfed)
{
    MakeFrame();
    GetSystem().WriteCfgStr("L1TICKSYM", "Tech", "ABC,");
    for (auto& slot : TickerTable)
        slot = new frmL1Ticker;
    // Empties the log of earlier entries, so that the single entry counted below belongs to this
    // load.
    GetEventLogList().TakeUnshown();
    AppDesktop desktop;
    desktop.LoadDesktop(Desktop({Layout(0, 31, Own("Tech", {}))}));
    frmL1Ticker* restored = ByNumber(31);
    ASSERT_NE(restored, nullptr);
    Quote("ABC", 1, 2);
    // The window does open, but outside the table no quote reaches it.
    EXPECT_EQ(restored->GetGrid()->GetItemText(1, 0), "");
    const auto entries = GetEventLogList().TakeUnshown();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("all 10 ticker slots are taken"), std::string::npos);
}

TEST_F(TickerDesktop, ShortAndHostileBlocksKeepTheDefaults)
{
    MakeFrame();
    AppDesktop desktop;
    // Window 31 has no data of its own, 32 stops three bytes into the name, and 33 fills all ten
    // name bytes without a zero and adds widths of -1 and 99999. The substr drops the empty name
    // field that Own puts in front of the widths.
    desktop.LoadDesktop(
        Desktop({Layout(0, 31, ""), Layout(1, 32, "Tec"),
                 Layout(-7, 33, std::string(10, 'N') + Own("", {-1, 99999}).substr(10))}));
    ASSERT_EQ(CWndFrm::GetRegistered(&frmL1Ticker::kClass).size(), 3u);
    EXPECT_EQ(ByNumber(31)->GetListName(), "");
    EXPECT_EQ(ByNumber(32)->GetListName(), "");
    // Nine letters remain of the ten, as the last byte of the field is not taken as part of the
    // name.
    EXPECT_EQ(ByNumber(33)->GetListName(), "NNNNNNNNN");
    // Window 31 brought no widths and so shows the default; the -1 must leave 33 with the same
    // one.
    EXPECT_EQ(ByNumber(33)->GetGrid()->GetColumnWidth(0),
              ByNumber(31)->GetGrid()->GetColumnWidth(0));
    // Windows 31 and 32 took slots 0 and 1, which makes 2 the first free one for the saved slot of
    // -7.
    EXPECT_EQ(TickerTable[2], ByNumber(33)) << "an impossible slot takes the first free one";
}

} // namespace
