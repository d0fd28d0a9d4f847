// The manual order form and list offscreen: reading and filling the form by control id, the
// list's rows, texts and colours, the echo that gives a sent order its id, picking rows,
// dragging a row's symbol and the quote address.
#include "CManualOrderDlg.h"
#include "CManualOrderGrid.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "MontageFixture.h"
#include "UrlOpener.h"
#include "st_ManualOrder.h"
#include "wndManualOrder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Drives a real manual order window offscreen. The fixture stores the traders, accounts and access
// rights, then opens the window and keeps its form and list. Tests type into controls by id and
// click buttons, and play the server by storing a record with Record and handing it to the form's
// OnManualOrder or the list's SetRow. The stores have to be filled before the window is created,
// because tests use the account box straight after construction. The form's current order carries
// state between steps: Send fills it, a matching echo gives it its id, and Cancel needs that id.
class ManualOrderTest : public MontageFixture
{
protected:
    ManualOrderTest()
    {
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        TradingStores::Trader(301, "admin1");
        TradingStores::Account(1001, "ACC1001");
        TradingStores::Account(1002, "ACC1002", 0); // closed
        TradingStores::Account(1003, "ACC1003");
        TradingStores::Account(1004, "ACC1004");
        TradingStores::Access(101, 1001, 0x1);
        TradingStores::Access(101, 1002, 0x1);
        TradingStores::Access(101, 1003, 0x8); // no E
        TradingStores::Access(102, 1004, 0x1); // another trader's
        wnd = new wndManualOrder;
        EXPECT_EQ(wnd->CreateWnd(wndManualOrder::kIconId, false), 1);
        form = wnd->GetForm();
        list = form->GetList();
    }
    // Runs before the base destructor takes down the frame. A new window lists whatever orders are
    // stored, so records left behind would turn up as extra rows in the next test.
    ~ManualOrderTest() override { FreeManualOrders(); }

    // Gives null both for a missing control and for one of another type. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    template <class T> T* Item(int id)
    {
        auto* item = dynamic_cast<T*>(controls::GetDlgItem(form, id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // findText gives -1 for a text the box does not list, and setting that index clears the
    // selection, so a misspelt choice fails here with its text. The ASSERT leaves only this
    // helper, and the calling test runs on.
    void Select(int id, const char* text)
    {
        auto* box = Item<QComboBox>(id);
        box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
        ASSERT_GE(box->currentIndex(), 0) << text;
    }
    void Type(int id, const std::string& text)
    {
        Item<QLineEdit>(id)->setText(QString::fromLatin1(text.c_str()));
    }
    // Tries the box with a plain cast first, since Item<QComboBox> would record a failure for
    // every edit field. A box without a selection reads as an empty text.
    std::string Current(int id)
    {
        if (auto* box = dynamic_cast<QComboBox*>(controls::GetDlgItem(form, id)))
            return box->currentText().toLatin1().toStdString();
        return Item<QLineEdit>(id)->text().toLatin1().toStdString();
    }
    // click() runs the connected handlers before it returns, so a test can check the message or
    // the current order on the next line.
    void Click(int id) { Item<QPushButton>(id)->click(); }

    // A record as the server sends it, stored as the connection stores it.
    static const st_ManualOrder& Record(std::int32_t id, std::int32_t kind, std::int32_t flag,
                                        const char* symbol = "XAA", std::int32_t shares = 100,
                                        std::int32_t account = 1001)
    {
        // Zeroed first, so the fields not set below, such as ManualInt14, are 0 and every text is
        // terminated.
        st_ManualOrder order{};
        order.ID = id;
        order.Trader = 101;
        order.Account = account;
        order.Kind = kind;
        order.Flag = flag;
        order.Shares = shares;
        std::strcpy(order.SecType, "Stock");
        std::strcpy(order.Exchange, "NYSE");
        // strcpy checks no length, so a symbol passed in has to fit the field; the form itself
        // takes at most 11 characters.
        std::strcpy(order.Symbol, symbol);
        std::strcpy(order.PriceText, "10.5");
        std::strcpy(order.Currency, "USD");
        std::strcpy(order.Note, "by phone");
        // Refers to the stored record and not to the local one, so the result stays usable after
        // the return, until FreeManualOrders.
        return *StoreManualOrder(order);
    }

    // Puts a bar after each cell, the last included, so an empty cell shows as two bars in a row
    // and the whole row compares as one text.
    std::string Row(int row)
    {
        std::string text;
        for (int col = 0; col < CManualOrderGrid::kColumns; ++col)
            text += list->GetItemText(row, col) + "|";
        return text;
    }

    // Declared before scopedOpener, which is constructed from it. Members are destroyed in reverse
    // order, so the scope ends while the recorder still exists.
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener scopedOpener{opener};
    wndManualOrder* wnd = nullptr;
    CManualOrderDlg* form = nullptr;
    CManualOrderGrid* list = nullptr;
};

// One choice of order type and side as the boxes spell them, with the whole flag word ReadForm
// must make of it.
struct FormCase
{
    const char* orderType;
    const char* side;
    std::int32_t flag;
};

class ManualOrderFormTest : public ManualOrderTest, public ::testing::WithParamInterface<FormCase>
{
};

} // namespace

TEST_P(ManualOrderFormTest, ReadsTheOrderTypeAndSideIntoTheFlagWord)
{
    Select(CManualOrderDlg::IDC_ORDER_TYPE, GetParam().orderType);
    Select(CManualOrderDlg::IDC_SIDE, GetParam().side);
    Select(CManualOrderDlg::IDC_ACCOUNT, "ACC1001");
    Type(CManualOrderDlg::IDC_SHARES, "100");
    Type(CManualOrderDlg::IDC_SYMBOL, "XAA");
    Type(CManualOrderDlg::IDC_PRICE, "10.25");
    st_ManualOrder read;
    ASSERT_TRUE(form->ReadForm(read));
    EXPECT_EQ(read.Flag, GetParam().flag);

    // The flag word and side come back when the record fills the form.
    Select(CManualOrderDlg::IDC_ORDER_TYPE, "Limit");
    form->FillForm(read);
    EXPECT_EQ(Current(CManualOrderDlg::IDC_ORDER_TYPE), GetParam().orderType);
    EXPECT_EQ(Current(CManualOrderDlg::IDC_SIDE), GetParam().side);
}

// 0x1 is set in every row, BUY adds 0x40 and SELL adds nothing. Market adds 0x200, StopLimit
// 0x400, Stop both, and Limit neither. So Market BUY is 0x241 and Stop SELL is 0x601.
INSTANTIATE_TEST_SUITE_P(Types, ManualOrderFormTest,
                         ::testing::Values(FormCase{"Market", "BUY", 0x1 | 0x40 | 0x200},
                                           FormCase{"Limit", "SELL", 0x1},
                                           FormCase{"Stop", "SELL", 0x1 | 0x400 | 0x200},
                                           FormCase{"StopLimit", "BUY", 0x1 | 0x40 | 0x400}));

TEST_F(ManualOrderTest, FormReadsItsFieldsCutToTheirWidthsAndListsOnlyOpenEAccounts)
{
    EXPECT_EQ(Current(CManualOrderDlg::IDC_TYPE), "Stock");
    auto* accounts = Item<QComboBox>(CManualOrderDlg::IDC_ACCOUNT);
    // Of the four accounts only 1001 qualifies: 1002 is closed, 1003 is granted 0x8 without 0x1,
    // and 1004 is granted to trader 102.
    ASSERT_EQ(accounts->count(), 1);
    EXPECT_EQ(accounts->itemText(0).toStdString(), "ACC1001");
    EXPECT_EQ(accounts->currentIndex(), -1);

    st_ManualOrder read;
    // Shares, symbol and price are blank too, yet the account is the one thing reported. It comes
    // as a prompt, while the refusals below are read from the form's message.
    EXPECT_FALSE(form->ReadForm(read));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"No Account Selected"});

    Select(CManualOrderDlg::IDC_EXCHANGE, "Copenhangen");
    Select(CManualOrderDlg::IDC_CURRENCY, "EUR");
    Select(CManualOrderDlg::IDC_ACCOUNT, "ACC1001");
    Type(CManualOrderDlg::IDC_SHARES, " 12");
    // A note that is too long is cut and not refused: 300 characters go in and 255 are read back.
    Type(CManualOrderDlg::IDC_NOTE, std::string(300, 'n'));
    // A symbol or price longer than the record holds was cut: another security, another price.
    const std::pair<const char*, const char*> tooLong[] = {
        {"US0378331005XY", "Symb/Cusip: a symbol of 1 to 11 characters, without blanks or commas"},
        {"101.250000001", "Price or Principle: at most 11 characters"}};
    for (const auto& [text, refusal] : tooLong)
    {
        // The first letter tells which field the row tries. The other field gets a good value, so
        // the refusal can only come from the text under test: 14 characters as a symbol, or 13 as
        // a price.
        const bool symbol = text[0] == 'U';
        Type(CManualOrderDlg::IDC_SYMBOL, symbol ? text : "us0378331");
        Type(CManualOrderDlg::IDC_PRICE, symbol ? "101.25" : text);
        EXPECT_FALSE(form->ReadForm(read)) << text;
        EXPECT_EQ(form->GetMessage(), refusal);
    }
    // The symbol is still "us0378331" from the last pass and reads back in capitals. The price
    // keeps its fraction as typed, and the blank before the 12 shares does no harm.
    Type(CManualOrderDlg::IDC_PRICE, "101 1/4");
    ASSERT_TRUE(form->ReadForm(read));
    EXPECT_STREQ(read.SecType, "Stock");
    EXPECT_STREQ(read.Exchange, "Copenhangen");
    EXPECT_EQ(read.Shares, 12);
    EXPECT_STREQ(read.Symbol, "US0378331");
    EXPECT_STREQ(read.PriceText, "101 1/4");
    EXPECT_STREQ(read.Currency, "EUR");
    EXPECT_EQ(std::strlen(read.Note), 255u);
    EXPECT_EQ(read.Account, 1001);
}

TEST_F(ManualOrderTest, SendAndCancelWithTheOrderServerDownSayItAndSendNothing)
{
    Select(CManualOrderDlg::IDC_ACCOUNT, "ACC1001");
    Type(CManualOrderDlg::IDC_SYMBOL, "XAA");
    Type(CManualOrderDlg::IDC_SHARES, "100");
    Type(CManualOrderDlg::IDC_PRICE, "10.25");
    Click(CManualOrderDlg::IDC_SEND);
    EXPECT_EQ(form->GetMessage(), "Order server is not connected!");
    // The order becomes the current one although it could not go out. It has the trader but id 0,
    // which is why the cancel below finds no order.
    EXPECT_EQ(form->GetCurrent().Trader, 101);
    EXPECT_EQ(form->GetCurrent().ID, 0);

    Click(CManualOrderDlg::IDC_CANCEL_ORDER);
    EXPECT_EQ(form->GetMessage(), "No order");

    // The echo of the order gives it its id; the cancel then has an order but no server.
    form->OnManualOrder(Record(7, 0, 0x1));
    EXPECT_EQ(form->GetCurrent().ID, 7);
    // Differs from the first echo only in its id. Once the current order has an id, a later match
    // must not replace it, or a cancel would name another order.
    form->OnManualOrder(Record(8, 0, 0x1));
    EXPECT_EQ(form->GetCurrent().ID, 7) << "the first matching echo wins";
    Click(CManualOrderDlg::IDC_CANCEL_ORDER);
    EXPECT_EQ(form->GetMessage(), "Order server is not connected!");
}

// An order of 0 shares used to be sent, and one of "12x" as 12.
TEST_F(ManualOrderTest, SendRefusesAQuantityThatIsNoShares)
{
    Select(CManualOrderDlg::IDC_ACCOUNT, "ACC1001");
    Type(CManualOrderDlg::IDC_SYMBOL, "XAA");
    Type(CManualOrderDlg::IDC_PRICE, "10.25");
    // Covers zero, blank, words, a negative, digits followed by a letter, and a number beyond the
    // 32-bit limit of 2147483647.
    for (const char* shares : {"0", "", "many", "-5", "12x", "99999999999"})
    {
        Type(CManualOrderDlg::IDC_SHARES, shares);
        Click(CManualOrderDlg::IDC_SEND);
        EXPECT_EQ(form->GetMessage(), "Share: a whole number from 1 to 2147483647") << shares;
        // Send puts trader 101 into the current order once the fields pass, so a trader of 0 shows
        // that it stopped before that.
        EXPECT_EQ(form->GetCurrent().Trader, 0) << "nothing sent for " << shares;
    }
}

TEST_F(ManualOrderTest, EchoesMatchOnlyTheSameAccountSymbolAndShares)
{
    // Each of the first four differs from the sent order in one thing: symbol, shares, account, or
    // the case of the letters. The full match has to come last, because the id it gives would stay
    // for the cases after it.
    struct
    {
        const char* symbol;
        std::int32_t shares;
        std::int32_t account;
        bool taken;
    } cases[] = {{"XAB", 100, 1001, false},
                 {"XAA", 200, 1001, false},
                 {"XAA", 100, 1004, false},
                 {"xaa", 100, 1001, false},
                 {"XAA", 100, 1001, true}};
    Select(CManualOrderDlg::IDC_ACCOUNT, "ACC1001");
    Type(CManualOrderDlg::IDC_SYMBOL, "XAA");
    Type(CManualOrderDlg::IDC_SHARES, "100");
    Type(CManualOrderDlg::IDC_PRICE, "10.25");
    Click(CManualOrderDlg::IDC_SEND);
    int id = 20;
    for (const auto& c : cases)
    {
        // The ids run from 21 to 25. The current order keeps id 0 through 24 and takes 25.
        form->OnManualOrder(Record(++id, 0, 0x1, c.symbol, c.shares, c.account));
        EXPECT_EQ(form->GetCurrent().ID, c.taken ? id : 0) << c.symbol << " " << c.shares;
    }
}

TEST_F(ManualOrderTest, SetRowAddsUpdatesAndRemovesRowsWithTheirTextsAndColours)
{
    EXPECT_EQ(list->GetColumnCount(), CManualOrderGrid::kColumns);
    // Row 0 is the heading, so orders start at row 1 and GetRowCount counts one more than the
    // orders.
    EXPECT_EQ(list->GetItemText(0, 11), "status");
    EXPECT_EQ(list->SetRow(Record(1, 0, 0x1 | 0x40 | 0x400)), 1);
    EXPECT_EQ(Row(1), "Order|trader1|ACC1001|Buy|Stock|StopLmt|NYSE|XAA|100|10.5|USD|Sending||"
                      "by phone|");
    // The first cell's data holds the order id, which ties a row to its order.
    EXPECT_EQ(list->GetItemData(1, 0), 1);
    EXPECT_EQ(list->GetCell(1, 3)->GetTextColour(), RGB(0, 0, 0));

    // This is a copy, so the 301 set on it reaches the list through SetRow without changing the
    // stored record. The list shows that trader's name, admin1, in column 12.
    st_ManualOrder accepted = Record(1, 0, 0x1 | 0x10);
    accepted.ManualInt14 = 301;
    EXPECT_EQ(list->SetRow(accepted), 1);
    EXPECT_EQ(list->GetRowCount(), 2) << "the same id updates its row";
    EXPECT_EQ(list->GetItemText(1, 5), "Limt");
    EXPECT_EQ(list->GetItemText(1, 11), "Accepted");
    EXPECT_EQ(list->GetItemText(1, 12), "admin1");
    EXPECT_EQ(list->GetCell(1, 0)->GetTextColour(), CManualOrderGrid::kAcceptedText);

    // The 1 that SetRow returns means the order is shown; it is not a row number. New orders go to
    // the end: id 2 lands in row 2 and id 3 in row 3, and both calls return 1.
    EXPECT_EQ(list->SetRow(Record(2, 3, 0x1 | 0x200)), 1);
    EXPECT_EQ(list->SetRow(Record(3, 6, 0x1 | 0x600 | 0x2)), 1);
    EXPECT_EQ(Row(2).substr(0, 7), "Cancel|");
    EXPECT_EQ(list->GetItemText(2, 5), "Market");
    EXPECT_EQ(list->GetItemBkColour(2, 4), CManualOrderGrid::kCancelBack);
    EXPECT_EQ(list->GetItemText(3, 5), "StopMkt");
    EXPECT_EQ(list->GetItemText(3, 11), "Executed");
    EXPECT_EQ(list->GetItemBkColour(3, 13), CManualOrderGrid::kExeBack);

    // An order no longer live leaves; one never shown is not added.
    EXPECT_EQ(list->SetRow(Record(1, 0, 0x4)), 0);
    EXPECT_EQ(list->FindRow(1), -1);
    EXPECT_EQ(list->SetRow(Record(4, 0, 0x2)), 0);
    EXPECT_EQ(list->GetRowCount(), 3);

    // A second window lists what is stored.
    auto* second = new wndManualOrder;
    ASSERT_EQ(second->CreateWnd(wndManualOrder::kIconId, false), 1);
    // Four ids have been stored, yet the count is again the heading plus two, so filling a new
    // list skips the orders that are not live as well.
    EXPECT_EQ(second->GetForm()->GetList()->GetRowCount(), 3);
}

TEST_F(ManualOrderTest, PickingAnOrderRowFillsTheFormAndOtherRowsClearIt)
{
    list->SetRow(Record(5, 0, 0x1 | 0x40 | 0x200));
    list->SetRow(Record(6, 3, 0x1));
    form->OnPickRow(list->FindRow(5));
    EXPECT_EQ(form->GetCurrent().ID, 5);
    EXPECT_EQ(Current(CManualOrderDlg::IDC_SYMBOL), "XAA");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_SHARES), "100");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_SIDE), "BUY");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_ORDER_TYPE), "Market");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_EXCHANGE), "NYSE");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_ACCOUNT), "ACC1001");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_NOTE), "by phone");

    // Row 6 has kind 3, a cancel and not an order. Picking it has to drop order 5 from the form,
    // or the Cancel button would still act on an order the user has left.
    form->OnPickRow(list->FindRow(6));
    EXPECT_EQ(form->GetCurrent().ID, 0);
    EXPECT_EQ(Current(CManualOrderDlg::IDC_SYMBOL), "");
    EXPECT_EQ(Current(CManualOrderDlg::IDC_ACCOUNT), "");
    Click(CManualOrderDlg::IDC_CANCEL_ORDER);
    EXPECT_EQ(form->GetMessage(), "No order");
}

TEST_F(ManualOrderTest, DraggingARowHandsItsSymbolToAnotherWindow)
{
    list->SetRow(Record(9, 0, 0x1, "XAC"));
    // The caller owns the drag data, and OnDrop below only borrows it.
    std::unique_ptr<QMimeData> drag(list->MakeRowDrag(list->FindRow(9)));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(list->MakeRowDrag(0), nullptr) << "the heading row carries no symbol";
    // Opened on another symbol, so that XAC can only have come from the drop. The drag also
    // carries the number of its window, which the montage takes as its link.
    frmTrade* montage = Open("XAA");
    EXPECT_EQ(montage->OnDrop(drag.get()), 1);
    EXPECT_STREQ(montage->GetSymbolText(), "XAC");
    EXPECT_EQ(montage->GetLinkNumber(), wnd->GetWndNumber());
}

TEST_F(ManualOrderTest, GetQuotesEncodesTheSymbolIntoTheConfiguredAddress)
{
    // The ampersand becomes %26 and the blank %20. Left as it is, the ampersand would end the s
    // parameter after "AT".
    EXPECT_EQ(
        CManualOrderDlg::QuotesUrl("https://q.example/d/quotes.csv?s=%SYMB%&f=sl1d1v", "AT&T B"),
        "https://q.example/d/quotes.csv?s=AT%26T%20B&f=sl1d1v");
    // The symbol is cut to 19 characters before it goes into the address.
    EXPECT_EQ(CManualOrderDlg::QuotesUrl("https://q.example/?s=%SYMB%", std::string(30, 'A')),
              "https://q.example/?s=" + std::string(19, 'A'));
    EXPECT_EQ(CManualOrderDlg::QuotesUrl("", "XAA"), "");

    // The blank would make Send refuse this symbol, but a quote lookup takes it and encodes it.
    Type(CManualOrderDlg::IDC_SYMBOL, "BRK B");
    Click(CManualOrderDlg::IDC_GET_QUOTES);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_NE(form->GetMessage().find("GetQuotes"), std::string::npos) << form->GetMessage();
    // The same window opens the address on the next click, so the setting is read when the button
    // is pressed and not when the form is made.
    GetSystem().WriteCfgStr("Link", "GetQuotes", "https://q.example/d/quotes.csv?s=%SYMB%");
    Click(CManualOrderDlg::IDC_GET_QUOTES);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://q.example/d/quotes.csv?s=BRK%20B"});
}

// Every status a live row can show; PELMORA_GRAB_MANUAL names a file for a picture of the
// window with them.
TEST_F(ManualOrderTest, RowsShowEveryStatus)
{
    // All rows carry 0x1, or SetRow would not show them. Where several bits are set one wins: 0x2
    // over 0x10 gives Executed, 0x800000 with 0x2 gives Triggered, and 0x4 over 0x8 gives
    // Canceled.
    const struct
    {
        std::int32_t kind;
        std::int32_t flag;
        const char* status;
    } rows[] = {{0, 0x1, "Sending"},
                {0, 0x1 | 0x10 | 0x40, "Accepted"},
                {0, 0x1 | 0x2, "Executed"},
                {0, 0x1 | 0x2 | 0x800000, "Triggered"},
                {0, 0x1 | 0x20, "Time out"},
                {0, 0x1 | 0x8, "Rejected"},
                {3, 0x1 | 0x4, "Canceled"},
                {6, 0x1 | 0x10 | 0x2, "Executed"},
                {0, 0x1 | 0x4 | 0x8, "Canceled"}};
    int id = 40;
    for (const auto& r : rows)
    {
        ++id;
        // Shares run from 100 for id 41 to 900 for id 49, which tells the rows apart in the
        // picture.
        EXPECT_EQ(list->SetRow(Record(id, r.kind, r.flag, "XAA", 100 * (id - 40))), 1);
        EXPECT_EQ(list->GetItemText(list->FindRow(id), 11), r.status) << id;
    }
    if (const char* out = std::getenv("PELMORA_GRAB_MANUAL"))
    {
        wnd->GetHostFrame()->resize(1100, 420);
        // Lets the resize and its layout take effect before the window is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(wnd->GetHostFrame()->grab().save(out));
    }
}
