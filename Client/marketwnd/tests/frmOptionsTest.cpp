// The option chain window: its children and defaults, the underlying and the selected
// contract with their subscriptions, the book grid and its clicks, the panels' symbol message,
// the settings dialog and the desktop block.
#include "frmOptions.h"

#include "CColumnChooser.h"
#include "CGridCtrl.h"
#include "COptCfgDlg.h"
#include "COrderEntryPanel.h"
#include "CTradePanel.h"
#include "MarketLink.h"
#include "MarketWndFixture.h"
#include "OptionCode.h"
#include "OptionsModel.h"
#include "PanelHost.h"
#include "TradePanelIds.h"
#include "WindowHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <sstream>

namespace {

using marketwndtest::MarketWndFixture;
using tradepanel::kIdPreference;
using tradepanel::kIdPrice;

// Records the contract-level releases the option records send past the windows.
class RecordingMarketLink : public MarketLink
{
public:
    // Installing happens in the constructor and removal in the destructor, so the global link
    // points here exactly as long as the object lives.
    RecordingMarketLink() { SetMarketLink(this); }
    ~RecordingMarketLink() override { SetMarketLink(nullptr); }
    // Copying is barred because the destructor of a copy would set the global link back to null
    // while the first recorder was still in use.
    RecordingMarketLink(const RecordingMarketLink&) = delete;
    RecordingMarketLink& operator=(const RecordingMarketLink&) = delete;
    // Entries are "symbol/type" without a sign, unlike the "+XYZ/0" and "-XYZ/0" entries of the
    // quotes log, which records the windows' own subscriptions.
    void Unsubscribe(const char* symbol, int type) override
    {
        log.push_back(std::string(symbol) + "/" + std::to_string(type));
    }
    std::vector<std::string> log;
};

// Base of the option tests: each test gets a fresh option store with the root XYZ and a recorder
// in place of the market link. Tests read subscriptions from the fixture's quotes log and
// contract-level releases from marketLink.log.
class OptionsWindow : public MarketWndFixture
{
protected:
    OptionsWindow()
    {
        // The store has to exist before the root XYZ is asked from it. The marketLink member is
        // already installed here, since members are built before the constructor body runs.
        InitOptionStore();
        GetOptRoot("XYZ", "XYZ", 1);
    }
    // The destructor body runs before marketLink is destroyed, so the link is still installed
    // while the store is freed.
    ~OptionsWindow() override { FreeOptionStore(); }

    // Makes and shows a window that the test must delete or close itself. Without an underlying no
    // symbol is set, which lets a test look at the first SetSymbol on its own.
    frmOptions* Open(const char* underlying = nullptr)
    {
        auto* window = new frmOptions;
        window->resize(700, 500);
        window->show();
        if (underlying != nullptr)
            window->SetSymbol(underlying);
        return window;
    }

    // A call (side 1) or put of XYZ expiring in December 2023.
    static std::string Code(double strike, int side = 1)
    {
        char buffer[32];
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_EQ(BuildOptionCode(buffer, sizeof buffer, "XYZ", side, 2023, 12, 15, strike), 1);
        return buffer;
    }
    // Gets the stored record of a contract, with the flag that makes it when it is new; some tests
    // call this just to put contracts in the store.
    static st_Option* Option(const std::string& code) { return GetOption(code.c_str(), 1); }

    // The book grid as "exch price size | exch price size" rows; the exchange cell shows its
    // item data's letter in brackets.
    static std::string Book(frmOptions* window)
    {
        CGridCtrl* grid = window->GetBookGrid();
        std::string text;
        // Row 0 holds the headings, so the book starts at row 1.
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            // Columns 0 to 2 are the bid half and 4 to 6 the ask half; column 3 separates them and
            // is left out of the text.
            for (int first : {0, 4})
            {
                // The exchange letter is kept as the cell's number and is 0 in an empty cell. An
                // empty half therefore reads "[]" followed by two blanks, one from each joint
                // between the cells.
                const auto letter = static_cast<char>(grid->GetItemData(row, first));
                text += grid->GetItemText(row, first) + "[" +
                        (letter != 0 ? std::string(1, letter) : "") + "] " +
                        grid->GetItemText(row, first + 1) + " " + grid->GetItemText(row, first + 2);
                text += first == 0 ? " | " : "\n";
            }
        }
        return text;
    }

    // A subscription log with its entries in text order: a window releases its
    // subscriptions in the order of its map.
    static std::string Sorted(const std::string& log)
    {
        // The log is split at blanks, sorted and joined again. As '+' sorts before '-', new
        // subscriptions come ahead of releases in the expected texts, whatever order they were
        // sent in.
        std::vector<std::string> entries;
        std::istringstream in(log);
        for (std::string entry; in >> entry;)
            entries.push_back(entry);
        std::sort(entries.begin(), entries.end());
        std::string text;
        for (const std::string& entry : entries)
            text += (text.empty() ? "" : " ") + entry;
        return text;
    }

    // Reads a control of the trade panel as the user sees it, so prices are compared as text, such
    // as "1.15".
    static std::string Field(frmOptions* window, int id)
    {
        return window->GetTradePanel()->GetText(id);
    }

    // As a member it is built after the base fixture and goes before it, so the link is in place
    // for the whole test body.
    RecordingMarketLink marketLink;
};

// Opens a window without an underlying and checks what it builds by itself: the count of windows,
// the children with their ids and modes, the headings and the layout. Deleting it must bring the
// count back.
TEST_F(OptionsWindow, ANewWindowHostsItsFourChildrenUnderTheDefaultFlags)
{
    // Written before the window opens, since the trade panel takes its default order flags from
    // this entry; 0x44 is expected back below.
    GetSystem().WriteCfgInt("DEFORDFLG", "-1", 0x44);
    // The count is compared with its value before, so windows already open do not matter.
    const int before = OptionWindowCount;
    frmOptions* window = Open();
    EXPECT_EQ(OptionWindowCount, before + 1);
    EXPECT_EQ(window->GetDisplayFlags(), frmOptions::kDefaultFlags);
    EXPECT_EQ(window->GetBookGrid()->GetDlgCtrlID(), frmOptions::kBookId);
    EXPECT_EQ(window->GetChain()->parentWidget(), window);
    EXPECT_EQ(window->GetChain()->GetMode(), kOptByMonth);
    for (int side : {COptChainWnd::kCalls, COptChainWnd::kStrikes, COptChainWnd::kPuts})
        EXPECT_NE(window->GetChain()->GetGrid(side), nullptr) << side;

    CTradePanel* trade = window->GetTradePanel();
    EXPECT_EQ(trade->GetStyle(), CTradePanel::kStyleOption);
    EXPECT_EQ(trade->GetMontageSlot(), -1);
    EXPECT_EQ(trade->GetDefOrdFlags(), 0x44);
    // Its order notices come like a montage's.
    bool listed = false;
    for (CTradePanel* panel : OpenTradePanels())
        listed = listed || panel == trade;
    EXPECT_TRUE(listed);

    CGridCtrl* book = window->GetBookGrid();
    std::string headings;
    // The empty heading of the separator column gives the doubled bar in "Size||ASK".
    for (int col = 0; col < book->GetColumnCount(); ++col)
        headings += book->GetItemText(0, col) + "|";
    EXPECT_EQ(headings, "BID|Price|Size||ASK|Price|Size|");
    EXPECT_EQ(book->GetFixedRowCount(), 1);

    // Panels on top and at the bottom, the chain between, the book left of the trade panel.
    const QRect top = window->GetOrderEntryPanel()->geometry();
    const QRect chain = window->GetChain()->geometry();
    const QRect grid = book->geometry();
    const QRect panel = trade->geometry();
    EXPECT_EQ(top.top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so a neighbour without a gap starts at
    // bottom() + 1. In the same way the right edge of a window 700 wide is 699.
    EXPECT_EQ(chain.top(), top.bottom() + 1);
    EXPECT_EQ(grid.top(), chain.bottom() + 1);
    EXPECT_EQ(panel.left(), grid.right() + 1);
    EXPECT_EQ(panel.right(), window->width() - 1);
    EXPECT_EQ(panel.bottom(), window->height() - 1);
    EXPECT_STREQ(window->GetBaseCaption(), "Options");

    delete window;
    EXPECT_EQ(OptionWindowCount, before);
}

// The quotes log is emptied before each step, so each check sees just the traffic of that step:
// two subscriptions for the first underlying, none for a repeat or an option code, and a full
// exchange for a new one.
TEST_F(OptionsWindow, TheUnderlyingSubscribesLevelOneAndOptionsAndIgnoresRepeatsAndOptions)
{
    // The quote is stored before the window knows the symbol, so the base caption can show bid and
    // ask at once.
    CSymbolData* xyz = Quote("XYZ", 10.5, 10.75);
    (void)xyz;
    frmOptions* window = Open();
    // Drops whatever opening the window logged.
    quotes.Take();
    window->SetSymbol("XYZ");
    EXPECT_EQ(quotes.Take(), "+XYZ/0 +XYZ/5");
    EXPECT_STREQ(window->GetBaseCaption(), "Options:XYZ        10.5 -- 10.75");

    window->SetSymbol("XYZ");
    // An option code is no underlying: it sends nothing and XYZ stays.
    window->SetSymbol(Code(10).c_str());
    EXPECT_EQ(quotes.Take(), "");
    EXPECT_STREQ(window->GetUnderlying(), "XYZ");

    window->SetSymbol("ABC");
    // Sorted, because the two releases come in the order of the window's map.
    EXPECT_EQ(Sorted(quotes.Take()), "+ABC/0 +ABC/5 -XYZ/0 -XYZ/5");
    delete window;
}

TEST_F(OptionsWindow, ANewUnderlyingEndsTheSelectionAndReleasesItsBookOnce)
{
    // Guards the contract's book being released twice: once with the window's subscriptions
    // and once more past them, which took a montage's reference to the same contract.
    frmOptions* window = Open("XYZ");
    st_Option* call = Option(Code(10));
    // Side 1 is the bid and side 0 the ask; the letter names the exchange, and the last two values
    // are price and size.
    call->SetSideQuote(1, 'C', 0, 1.2, 5);
    window->SelectOption(call->QuoteSymbol().c_str());
    EXPECT_EQ(window->GetSelected(), call->QuoteSymbol());
    // Two rows are the heading and the one bid of 1.2.
    EXPECT_EQ(window->GetBookGrid()->GetRowCount(), 2);
    EXPECT_EQ(window->GetTradePanel()->GetOptionData(), call);
    quotes.Take();

    window->SetSymbol("ABC");
    // The contract's book is released once, beside the two types of the old underlying. Its symbol
    // starts with a plus, which sorts ahead of the X in "-XYZ".
    EXPECT_EQ(Sorted(quotes.Take()), "+ABC/0 +ABC/5 -" + call->QuoteSymbol() + "/1 -XYZ/0 -XYZ/5");
    // A second release, sent by the option record and not by the window, would show up here.
    EXPECT_TRUE(marketLink.log.empty());
    EXPECT_STREQ(window->GetSelected(), "");
    EXPECT_EQ(window->GetBookGrid()->GetRowCount(), 1);
    EXPECT_EQ(window->GetTradePanel()->GetOptionData(), nullptr);
    delete window;
}

// Gives the same contract in both of its forms and then another contract, and reads from the log
// that the first step subscribes once and the second swaps the books.
TEST_F(OptionsWindow, SelectingSubscribesTheContractsBookInItsPlusFormAndMovesOn)
{
    frmOptions* window = Open("XYZ");
    st_Option* call = Option(Code(10));
    st_Option* put = Option(Code(10, 0));
    quotes.Take();
    // The chain may hand either form; the window keeps one.
    window->SelectOption(call->symbol);
    window->SelectOption(call->QuoteSymbol().c_str());
    EXPECT_EQ(quotes.Take(), "+" + call->QuoteSymbol() + "/1");
    window->SelectOption(put->QuoteSymbol().c_str());
    // Left unsorted on purpose: the old contract's release has to come before the new contract's
    // subscription.
    EXPECT_EQ(quotes.Take(), "-" + call->QuoteSymbol() + "/1 +" + put->QuoteSymbol() + "/1");
    EXPECT_EQ(window->GetTradePanel()->GetOptionData(), put);
    EXPECT_EQ(std::string(window->GetTradePanel()->GetSymbolText()), put->QuoteSymbol());

    window->close();
    // No event loop runs in the test, so the deletion that close() defers has to be carried out by
    // hand. The remaining subscriptions are expected in the log after it, and the test must not
    // delete the window itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Sorted(quotes.Take()), "-" + put->QuoteSymbol() + "/1 -XYZ/0 -XYZ/5");
}

// Three bids against one ask give three rows, with the ask half of rows two and three empty. The
// book is then cut to one row and redrawn through the hook.
TEST_F(OptionsWindow, FillBookWalksBothSidesAndEmptiesTheShorterOne)
{
    frmOptions* window = Open("XYZ");
    st_Option* call = Option(Code(10));
    // The quotes are set best price first, in the order the rows are expected.
    call->SetSideQuote(1, 'C', 0, 1.2, 5);
    call->SetSideQuote(1, 'A', 0, 1.15, 7);
    call->SetSideQuote(1, 'X', 0, 1.1, 3);
    call->SetSideQuote(0, 'I', 0, 1.3, 9);
    window->SelectOption(call->QuoteSymbol().c_str());
    EXPECT_EQ(Book(window), "CBO[C] 1.2 5 | ISE[I] 1.3 9\n"
                            "ASE[A] 1.15 7 | []  \n"
                            "PHS[X] 1.1 3 | []  \n");
    CGridCtrl* grid = window->GetBookGrid();
    // The separator is coloured in all three rows, also beside the empty asks.
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(grid->GetItemBkColour(row, frmOptions::kSeparatorColumn), RGB(0, 0, 255));

    // Letters instead of names without the flag; a shorter book drops the rows below it,
    // through the hook the quote handler calls.
    window->SetDisplayFlags(window->GetDisplayFlags() & ~frmOptions::kExchangeNames);
    // Price and size 0 take an exchange out of the book. With A and X gone, one bid and one ask
    // are left, and the grid must fall from three rows to one.
    call->SetSideQuote(1, 'A', 0, 0, 0);
    call->SetSideQuote(1, 'X', 0, 0, 0);
    GetMarketWindowHooks().OnOptionBook(*call, nullptr);
    EXPECT_EQ(Book(window), "C[C] 1.2 5 | I[I] 1.3 9\n");
    delete window;
}

// Clicks are given as row and column of the book grid. A price cell sets the panel's price; an
// exchange cell sets the exchange and the price beside it.
TEST_F(OptionsWindow, BookClicksFillThePanelsExchangeAndPrice)
{
    frmOptions* window = Open("XYZ");
    st_Option* call = Option(Code(10));
    call->SetSideQuote(1, 'C', 0, 1.2, 5);
    call->SetSideQuote(1, 'A', 0, 1.15, 7);
    call->SetSideQuote(0, 'I', 0, 1.3, 9);
    window->SelectOption(call->QuoteSymbol().c_str());
    CTradePanel* trade = window->GetTradePanel();
    // Known values first, so that the clicks that must do nothing can be told from clicks that
    // clear a field.
    trade->SetPrice(2.5);
    trade->SetPref("");

    window->OnBookClick(2, 5); // the empty ask price beside the second bid
    window->OnBookClick(2, 4); // the empty ask exchange
    window->OnBookClick(0, 1); // the heading
    window->OnBookClick(1, 2); // a size
    EXPECT_EQ(Field(window, kIdPrice), "2.5");
    EXPECT_EQ(Field(window, kIdPreference), "");

    window->OnBookClick(2, 1);
    EXPECT_EQ(Field(window, kIdPrice), "1.15");
    // Row 1, column 4 is the ask exchange ISE, so the price 1.3 of the same half comes with it.
    window->OnBookClick(1, 4);
    EXPECT_EQ(Field(window, kIdPreference), "ISE");
    EXPECT_EQ(Field(window, kIdPrice), "1.3");
    window->OnBookClick(2, 0);
    EXPECT_EQ(Field(window, kIdPreference), "ASE");
    EXPECT_EQ(Field(window, kIdPrice), "1.15");
    delete window;
}

// Two windows on different underlyings get updates of two XYZ contracts. The panel with the
// selected contract must show that contract's bid of 1.25 and not the other's 3, and the ABC
// window's panel must stay without a contract.
TEST_F(OptionsWindow, OptionUpdatesReachWindowsOfTheUnderlyingAndTheSelectedContractsPanel)
{
    frmOptions* xyz = Open("XYZ");
    frmOptions* abc = Open("ABC");
    st_Option* call = Option(Code(10));
    st_Option* other = Option(Code(12));
    xyz->SelectOption(call->QuoteSymbol().c_str());
    call->bid = 1.25;
    call->ask = 1.35;
    other->bid = 3;
    GetMarketWindowHooks().OnOptionUpdate(*other, 0x04);
    GetMarketWindowHooks().OnOptionUpdate(*call, 0x24);
    EXPECT_DOUBLE_EQ(xyz->GetTradePanel()->GetPrice(1), 1.25);
    EXPECT_EQ(abc->GetTradePanel()->GetOptionData(), nullptr);
    delete abc;
    delete xyz;
}

TEST_F(OptionsWindow, ThePanelsSymbolMessageSetsTheUnderlyingAndOtherCodesDoNothing)
{
    frmOptions* window = Open();
    quotes.Take();
    EXPECT_EQ(PanelHost::Of(window->GetOrderEntryPanel()), window);
    // Sent first with another symbol: had this code been taken for a symbol change, the log below
    // would also hold subscriptions for ABC.
    PanelHost::Send(window->GetOrderEntryPanel(), PanelHost::kNextMontage, 0, "ABC");
    PanelHost::Send(window->GetOrderEntryPanel(), PanelHost::kSetSymbol, 0, "XYZ");
    EXPECT_STREQ(window->GetUnderlying(), "XYZ");
    EXPECT_EQ(quotes.Take(), "+XYZ/0 +XYZ/5");
    delete window;
}

TEST_F(OptionsWindow, ADoubleClickedContractGoesToAMontage)
{
    frmOptions* window = Open("XYZ");
    auto* montage = new mktviewtest::StandInMontage;
    montage->SetLinkNumber(window->GetWndNumber());
    window->OnChainMontage(Code(10).c_str());
    EXPECT_EQ(montage->symbols, std::vector<std::string>{Code(10)});
    delete montage;
    delete window;
}

// Caption changes wait for the idle pass, so each step fires an update, runs ProcessIdleUpdates
// and then reads the title.
TEST_F(OptionsWindow, TheIndexCaptionShowsLastAndChangeOthersBidAndAsk)
{
    frmOptions* window = Open("XYZ");
    Quote("XYZ", 10.5, 10.75);
    EXPECT_EQ(window->windowTitle().toStdString(), window->GetBaseCaption()) << "not before idle";
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(window->windowTitle().toStdString(), "    XYZ        10.5 -- 10.75");
    CSymbolData* index = GetSymbol("$IDX", 1);
    // With type 'I' the caption shows the last price and its distance from the previous close:
    // 105.5 - 100 gives "105.5[5.5]".
    index->m_type = 'I';
    index->m_last = 105.5;
    index->m_prevClose = 100;
    window->SetSymbol("$IDX");
    FireLv1(index, 0x10);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(window->windowTitle().toStdString(), "    $IDX 105.5[5.5]");
    // Another symbol's update leaves the caption.
    Quote("XYZ", 11, 12);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(window->windowTitle().toStdString(), "    $IDX 105.5[5.5]");
    delete window;
}

// The answer is queued before OnConfig, because the modal call does not return until the dialog is
// answered. The callback works the controls, and the checks after it look at the window, the chain
// and the written configuration.
TEST_F(OptionsWindow, ConfigureTakesTheDialogsValuesAndWritesFlagsAndColumns)
{
    frmOptions* window = Open("XYZ");
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* config = static_cast<COptCfgDlg*>(dialog);
        Grab(config, "-options-config");
        EXPECT_EQ(config->GetGroupBy()->currentIndex(), 1);
        EXPECT_TRUE(config->GetCheck(COptCfgDlg::IDC_TRANSLATE)->isChecked());
        config->GetGroupBy()->setCurrentIndex(2);
        config->GetCheck(COptCfgDlg::IDC_SHOW_LV2)->setChecked(false);
        config->GetCheck(COptCfgDlg::IDC_VOLUME_FILTER)->setChecked(true);
        // The counts' edits take digits only.
        for (auto [id, typed] :
             {std::pair{COptCfgDlg::IDC_VOLUME, "1o0"}, std::pair{COptCfgDlg::IDC_MONTHS, "-1x2"}})
        {
            QLineEdit* edit = config->GetEdit(id);
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        EXPECT_EQ(config->GetEdit(COptCfgDlg::IDC_MONTHS)->text(), "12");
        config->GetEdit(COptCfgDlg::IDC_PRICE)->setText("2.5");
        // Called by hand to move the controls' contents into the dialog's values before the answer
        // goes back to the window.
        config->TakeValues();
    });
    window->OnConfig();
    // Together 0x20723; the same value must be in the window, in the configuration and in the next
    // window opened.
    const uint32_t flags = 0x20000 | 0x700 | 0x20 | 0x2 | 0x1;
    EXPECT_EQ(window->GetDisplayFlags(), flags);
    EXPECT_EQ(window->GetChain()->GetVolumeMin(), 10u);
    EXPECT_EQ(window->GetChain()->GetMonths(), 12);
    EXPECT_DOUBLE_EQ(window->GetChain()->GetPriceRange(), 2.5);
    EXPECT_EQ(GetSystem().ReadCfgInt("OPTION", "DISPSTAT"), static_cast<int>(flags));
    // Just the first twelve characters are compared, which cover the first six column ids.
    EXPECT_EQ(std::string(GetSystem().ReadCfgStr("OPTION", "COLUMNID")).substr(0, 12),
              "1,2,3,4,5,6,");
    // With the book switched off its grid is hidden, and the trade panel takes over the space from
    // the left edge.
    EXPECT_FALSE(window->GetBookGrid()->isVisible());
    EXPECT_EQ(window->GetTradePanel()->geometry().left(), 0);

    // A new window starts from the written flags.
    frmOptions* next = Open();
    EXPECT_EQ(next->GetDisplayFlags(), flags);
    delete next;
    delete window;
}

// ---- the desktop block ----

class OptionsDesktop : public OptionsWindow
{
protected:
    // Builds the window's own part of a desktop block: the underlying in 20 bytes filled up with
    // zeros, then the optional fonts and flags. "XYZ" fills 3 bytes and leaves 17 zeros.
    static std::string Own(const char* underlying, const std::string& fonts = {},
                           const std::string& flags = {})
    {
        std::string out(20, '\0');
        std::memcpy(out.data(), underlying, std::strlen(underlying));
        return out + fonts + flags;
    }
    static std::string Flags(uint32_t value)
    {
        std::string out;
        // Little-endian, so 0x30721 becomes the bytes 21 07 03 00.
        platform::LeAppender(out).U32(value);
        return out;
    }
    void Load(const std::string& desktop)
    {
        // The frame is made once; a test that loads several desktops keeps using it.
        if (frame == nullptr)
            MakeFrame();
        AppDesktop reader;
        reader.LoadDesktop(desktop);
    }
};

TEST_F(OptionsDesktop, SavesGoldenBytesAndReadsThemBack)
{
    frmOptions* window = Open("XYZ");
    window->GetChain()->SetLv1Font("Arial,-12,0,400,0,0,0");
    window->SetDisplayFlags(0x30721);
    char buffer[400];
    const int used = window->SaveLayout(buffer, sizeof buffer);
    // The layout common to all windows comes first and is skipped, which leaves the bytes this
    // window adds.
    const std::string own(buffer + CWndFrm::kLayoutSize,
                          static_cast<size_t>(used - CWndFrm::kLayoutSize));
    // The length 23 is given because the text contains zeros: 21 characters of the first font, its
    // terminator, and the terminator of the empty second font. With symbol and flags the part is
    // 20 + 23 + 4 = 47 bytes.
    EXPECT_EQ(own, Own("XYZ", std::string("Arial,-12,0,400,0,0,0\0\0", 23), Flags(0x30721)));
    // A buffer one byte short gives 0 and not a shortened block.
    EXPECT_EQ(window->SaveLayout(buffer, used - 1), 0);

    MakeFrame();
    auto* copy = new frmOptions;
    ASSERT_EQ(copy->LoadLayout(buffer, used), used);
    EXPECT_STREQ(copy->GetUnderlying(), "XYZ");
    EXPECT_STREQ(copy->GetChain()->GetLv1Font(), "Arial,-12,0,400,0,0,0");
    // The bits 0x300 are left out of the comparison on both sides; 0x30721 without them is
    // 0x30421.
    EXPECT_EQ(copy->GetDisplayFlags() & ~0x300u, 0x30421u & ~0x300u);
    delete window;
}

TEST_F(OptionsDesktop, AReadWindowShowsTheChainOfAWindowGivenItsUnderlying)
{
    // Guards the chain laid out once on reading: it must be after the underlying is set.
    for (double strike : {10.0, 12.5})
    {
        // The contracts must be in the store before the windows open; a call and a put at two
        // strikes give both sides something to show.
        Option(Code(strike));
        Option(Code(strike, 0));
    }
    frmOptions* typed = Open("XYZ");
    char buffer[400];
    const int used = typed->SaveLayout(buffer, sizeof buffer);
    MakeFrame();
    auto* read = new frmOptions;
    ASSERT_EQ(read->LoadLayout(buffer, used), used);
    int rows = 0;
    for (int side = 0; side < 3; ++side)
    {
        COptGrid* shown = typed->GetChain()->GetGrid(side);
        // A grid the chain does not have is passed over.
        if (shown == nullptr)
            continue;
        rows += shown->GetRowCount() - 1;
        EXPECT_EQ(read->GetChain()->GetGrid(side)->TextDump(), shown->TextDump()) << side;
    }
    // Without this check two empty chains would count as equal.
    EXPECT_GT(rows, 0);
    delete typed;
}

TEST_F(OptionsDesktop, ABlockWithoutFontsAndFlagsRestoresOnlyTheUnderlying)
{
    // Differs from the block on purpose: the block carries no flags, so the window must keep those
    // it started with from the configuration.
    GetSystem().WriteCfgInt("OPTION", "DISPSTAT", 0x20711);
    Load(Desktop("frmOptions", {Layout(142, 0, 7, Own("XYZ"))}));
    auto* window = ByNumber<frmOptions>(7);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetUnderlying(), "XYZ");
    EXPECT_EQ(window->GetDisplayFlags(), 0x20711u);
    EXPECT_STREQ(window->GetLv2Font(), "");
}

TEST_F(OptionsDesktop, ReadsTheShortSymbolOfOlderDesktops)
{
    OptionsBlock block;
    // 15 bytes: ten letters and a zero make the 11-byte symbol of version 13, then come two fonts
    // of one letter and a zero each. Nothing is left for the flags, so hasFlags stays false.
    const std::string own = std::string("ABCDEFGHIJ\0F\0G\0", 15);
    for (int version : {13, 14})
    {
        platform::LeReader in(own.data(), own.size());
        SCOPED_TRACE(version);
        const bool read = block.Read(in, version);
        if (version == 13)
        {
            ASSERT_TRUE(read);
            EXPECT_STREQ(block.underlying, "ABCDEFGHIJ");
            EXPECT_STREQ(block.lv1Font, "F");
            EXPECT_STREQ(block.lv2Font, "G");
            EXPECT_FALSE(block.hasFlags);
        }
        else
        {
            EXPECT_FALSE(read); // 15 bytes hold no 20-byte symbol
        }
    }
}

TEST_F(OptionsDesktop, DamagedBlocksMakeNoWindowAndKeepTheWindowsBeforeThem)
{
    // Window 3 is sound and window 4 carries the damage, so the two can be looked up by number
    // after each load.
    const std::string good = Layout(142, 0, 3, Own("XYZ"));
    const struct
    {
        const char* name;
        std::string own;
    } cases[] = {
        {"cut in the symbol", std::string("XY", 2)},
        {"font without its end", Own("ABC", "Arial,-12,0,400")},
        {"second font without its end", Own("ABC", std::string("Arial\0Cour", 10))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Load(Desktop("frmOptions", {good, Layout(142, 0, 4, c.own)}));
        EXPECT_NE(ByNumber<frmOptions>(3), nullptr);
        EXPECT_EQ(ByNumber<frmOptions>(4), nullptr);
        // Removes the windows with their frames, so that the next case finds window 3 only if its
        // own load made it.
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmOptions::kClass))
            delete wnd->GetHostFrame();
    }
}

} // namespace
