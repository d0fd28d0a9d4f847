// The single-venue book window: its sides and bands, the symbol and its subscription, book
// changes through the hook, the shared configuration dialog and the desktop block.
#include "frmIsldBook.h"

#include "CColorSwatch.h"
#include "CGridCtrl.h"
#include "CIsldBookCfgDlg.h"
#include "MarketWndFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

using marketwndtest::MarketWndFixture;

// Cases change the orders in a symbol's record and then have the window refilled, either directly
// or through the record's notification. The grid is compared as text, and subscriptions through
// what the quote recorder has collected.
class IsldBook : public MarketWndFixture
{
protected:
    // Setting the symbol subscribes to it and fills the grid from its record, so orders inserted
    // before this call show at once.
    frmIsldBook* MakeBook(const char* symbol)
    {
        auto* book = new frmIsldBook;
        book->resize(300, 300);
        book->show();
        book->SetSymbol(symbol);
        return book;
    }

    // The book's rows as "bid price/size/band | ask price/size/band", bands by colour number.
    static std::string Dump(frmIsldBook* book)
    {
        // Starts at row 1 because row 0 is the heading. Prices are in columns 0 and 3 with the
        // size to their right; column 2 is skipped. The band is read from the price cell, and a
        // colour that is neither band nor white gives "?".
        CGridCtrl* grid = book->GetGrid();
        auto band = [](COLORREF c) {
            return c == 0x111111 ? "1" : c == 0x222222 ? "2" : c == 0xFFFFFF ? "w" : "?";
        };
        std::string text;
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            for (int column : {0, 3})
            {
                text += grid->GetItemText(row, column) + "/" + grid->GetItemText(row, column + 1) +
                        "/" + band(grid->GetItemBkColour(row, column));
                text += column == 0 ? " | " : "\n";
            }
        }
        return text;
    }

    static CSymbolData* Record(const char* symbol) { return GetSymbol(symbol, 1); }
};

TEST_F(IsldBook, ASideThatShrinksBlanksOnlyItsOwnCells)
{
    GlobalSettings& settings = GetSystem().GetSettings();
    settings.isbookColb1 = 0x111111;
    settings.isbookColb2 = 0x222222;
    settings.isbookGroupSize = 0.05;
    CSymbolData* xyz = Record("XYZ");
    // A band runs as far as 0.05 from its first price. 10.00 to 9.95 is the first; 9.94 starts the
    // second, which still holds 9.90; 9.80 and 9.70 are each too far from the price before them,
    // so the colours alternate.
    const double bids[] = {10.00, 9.98, 9.95, 9.94, 9.94, 9.90, 9.80, 9.70};
    // Sizes run from 100 to 800 with the references 1 to 8, so a size in the dump tells which
    // order it is.
    for (int i = 0; i < 8; ++i)
        xyz->m_isldBid.Insert(i + 1, 'B', bids[i], 100 * (i + 1), 0);
    xyz->m_isldAsk.Insert(20, 'S', 10.5, 300, 0);
    xyz->m_isldAsk.Insert(21, 'S', 10.5, 200, 0);
    frmIsldBook* book = MakeBook("XYZ");
    EXPECT_EQ(Dump(book), "10/100/1 | 10.5/300/1\n"
                          "9.98/200/1 | 10.5/200/1\n"
                          "9.95/300/1 | //w\n"
                          "9.94/400/2 | //w\n"
                          "9.94/500/2 | //w\n"
                          "9.9/600/2 | //w\n"
                          "9.8/700/1 | //w\n"
                          "9.7/800/2 | //w\n");
    // The caption shows the best order of each side with its size in hundreds: 100 as 1 and 300 as
    // 3. The second ask at the same price is not added in.
    EXPECT_EQ(book->windowTitle(), " XYZ 10(1)-10.5(3)");

    // A size of 0 takes the order out, here the first, one in the middle and the last.
    for (int ref : {1, 4, 8})
        xyz->m_isldBid.Update(ref, 0, 0);
    book->RefillSide(*xyz, 'B');
    // Bands are counted afresh from the new best price: 9.94 is 0.04 from 9.98 and joins the first
    // band, and 9.90 now starts the second. The three rows left over turn blank and white, the
    // grid keeps its eight rows, and the asks stay as they were.
    EXPECT_EQ(Dump(book), "9.98/200/1 | 10.5/300/1\n"
                          "9.95/300/1 | 10.5/200/1\n"
                          "9.94/500/1 | //w\n"
                          "9.9/600/2 | //w\n"
                          "9.8/700/1 | //w\n"
                          "//w | //w\n"
                          "//w | //w\n"
                          "//w | //w\n");
    EXPECT_EQ(book->windowTitle(), " XYZ 9.98(2)-10.5(3)") << "the caption follows every refill";
    Grab(book, "-book");
}

// A refill writes and repaints only the rows whose order or band changed: the screen must
// still be what a full repaint draws, also after the bands' colours change and after
// another symbol's book of the same figures.
TEST_F(IsldBook, TheScreenAfterRefillsIsAFullRepaint)
{
    GlobalSettings& settings = GetSystem().GetSettings();
    settings.isbookColb1 = 0x111111;
    settings.isbookColb2 = 0x222222;
    settings.isbookGroupSize = 0.05;
    for (const char* symbol : {"XYZ", "ABC"})
    {
        for (int i = 0; i < 6; ++i)
            Record(symbol)->m_isldBid.Insert(i + 1, 'B', 10 - i * 0.04, 100 * (i + 1), 0);
    }
    // ABC now differs from XYZ's original orders only by 350 in place of 300 at 9.92, so a change
    // of symbol must rewrite cells even where most figures look familiar.
    Record("ABC")->m_isldBid.Update(3, 350, 0);
    frmIsldBook* book = MakeBook("XYZ");
    QCoreApplication::processEvents();
    CGridCtrl* grid = book->GetGrid();
    // Compares what is on the screen with a fresh drawing of the grid. Pending paints are
    // processed first, or the screen would lag behind; the screen picture is converted to the
    // other's format because images of different formats do not compare equal.
    auto shownIsFull = [&] {
        QCoreApplication::processEvents();
        QWidget* window = grid->window();
        const QPoint at = grid->mapTo(window, QPoint(0, 0));
        const QImage shown =
            QGuiApplication::primaryScreen()
                ->grabWindow(window->winId(), at.x(), at.y(), grid->width(), grid->height())
                .toImage();
        const QImage full = grid->grab().toImage();
        return shown.size() == full.size() && shown.convertToFormat(full.format()) == full;
    };

    CSymbolData* xyz = Record("XYZ");
    // Reference 5 is the order at 9.84, which grows from 500 to 550. Reference 2, at 9.96, is
    // taken out and moves the rows below it up by one.
    xyz->m_isldBid.Update(5, 550, 0);
    xyz->m_isldBid.Update(2, 0, 0);
    book->RefillSide(*xyz, 'B');
    // With 9.96 gone, 9.92 is 0.08 from 10 and opens the second band, which holds 9.88. 9.84 is
    // 0.08 from 9.92, so it starts the first colour again and 9.8 joins it.
    EXPECT_EQ(Dump(book), "10/100/1 | //w\n"
                          "9.92/300/2 | //w\n"
                          "9.88/400/2 | //w\n"
                          "9.84/550/1 | //w\n"
                          "9.8/600/1 | //w\n"
                          "//w | //w\n");
    EXPECT_TRUE(shownIsFull()) << "an order resized, one taken out";

    // No order moves here, only a colour, so comparing orders and band numbers alone would leave
    // the old colour in the cells.
    settings.isbookColb1 = 0x333333;
    book->RefillSide(*xyz, 'B');
    EXPECT_EQ(grid->GetItemBkColour(1, 0), 0x333333u);
    EXPECT_EQ(grid->GetItemBkColour(2, 0), 0x222222u);
    EXPECT_TRUE(shownIsFull()) << "the bands' colours changed";

    book->SetSymbol("ABC");
    // Row 3 holds ABC's own size, and row 6, blank for XYZ after the removal, is filled again
    // because ABC still has all six orders.
    EXPECT_EQ(grid->GetItemText(3, 1), "350");
    EXPECT_EQ(grid->GetItemText(6, 0), "9.8");
    EXPECT_TRUE(shownIsFull()) << "another symbol";
    settings.isbookColb1 = 0x111111;
}

TEST_F(IsldBook, ASymbolIsSubscribedOnceAndAnEmptyOneReleasesIt)
{
    frmIsldBook* book = MakeBook("XYZ");
    // Take returns the subscriptions (+) and releases (-) made since the last call and forgets
    // them, so each check sees only what is new.
    EXPECT_EQ(quotes.Take(), "+XYZ/3");
    EXPECT_EQ(book->windowTitle(), " XYZ") << "nothing known of the symbol yet";
    book->SetSymbol("XYZ");
    EXPECT_EQ(quotes.Take(), "");
    Record("XYZ")->m_isldBid.Insert(1, 'B', 10, 100, 0);
    book->RefillBoth();
    // One heading row and one order.
    ASSERT_EQ(book->GetGrid()->GetRowCount(), 2);

    book->SetSymbol("");
    EXPECT_EQ(quotes.Take(), "-XYZ/3");
    EXPECT_EQ(book->GetGrid()->GetRowCount(), 1);
    EXPECT_STREQ(book->GetBookSymbol(), "");
    // The empty symbol has already released the subscription, so closing must not release it a
    // second time.
    book->close();
    EXPECT_EQ(quotes.Take(), "");
}

// Fault: a symbol of 20 characters or more did not fit the symbol the window keeps and saves.
TEST_F(IsldBook, AnOverLongSymbolChangesNothing)
{
    frmIsldBook* book = MakeBook("XYZ");
    quotes.Take();
    // 20 characters with a terminator need 21 bytes, one more than the symbol field holds. The 19
    // characters tried next are the longest that fit.
    book->SetSymbol("ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(book->GetBookSymbol(), "XYZ");
    EXPECT_EQ(quotes.Take(), "");
    book->SetSymbol("ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(book->GetBookSymbol(), "ABCDEFGHIJKLMNOPQRS");
    book->close();
    // The record was emptied before the refused symbol, so the list shows one clean change from
    // XYZ to the long symbol and its release on closing.
    EXPECT_EQ(quotes.Take(), "-XYZ/3 +ABCDEFGHIJKLMNOPQRS/3 -ABCDEFGHIJKLMNOPQRS/3");
}

TEST_F(IsldBook, BookChangesAreDrawnAtOnceThenGatheredUntilIdle)
{
    frmIsldBook* book = MakeBook("XYZ");
    frmIsldBook* other = MakeBook("ABC");
    CSymbolData* xyz = Record("XYZ");
    // Moves the clock well past the refill that MakeBook caused, so that the next change is drawn
    // at once and not held back.
    fixedClock.AdvanceTicks(1000);
    xyz->m_isldBid.Insert(1, 'B', 10, 100, 0);
    xyz->NotifyIsldBook(0, 'B');
    EXPECT_EQ(book->GetGrid()->GetItemText(1, 0), "10");
    // The notification concerns XYZ only; the book of ABC still has nothing but its heading.
    EXPECT_EQ(other->GetGrid()->GetRowCount(), 1);

    // The clock stands still from here on, so both changes come right after a refill and are only
    // remembered, one for each side.
    xyz->m_isldAsk.Insert(2, 'S', 10.5, 100, 0);
    xyz->NotifyIsldBook(0, 'S');
    xyz->m_isldBid.Update(1, 0, 0);
    xyz->NotifyIsldBook(2, 'B');
    EXPECT_EQ(book->GetGrid()->GetItemText(1, 3), "") << "a moment after the last refill";
    EXPECT_EQ(book->GetGrid()->GetItemText(1, 0), "10");
    // Idle time brings both sides up to date together: the ask appears and the removed bid
    // disappears.
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(book->GetGrid()->GetItemText(1, 3), "10.5");
    EXPECT_EQ(book->GetGrid()->GetItemText(1, 0), "");
}

TEST_F(IsldBook, CommitStoresWhatChangedAndEveryBookTakesIt)
{
    frmIsldBook* first = MakeBook("XYZ");
    frmIsldBook* second = MakeBook("ABC");
    Record("ABC")->m_isldBid.Insert(1, 'B', 10, 100, 0);
    second->RefillBoth();
    // The answer has to be prepared beforehand, because OnConfig runs the dialog to its end before
    // it returns.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CIsldBookCfgDlg*>(dialog);
        dlg->GetBand(CIsldBookCfgDlg::IDC_BAND1)->SetColor(0x00FFFF);
        // The leading blank is deliberate input: the value is still read as 0.05 and is stored
        // without the blank.
        dlg->GetGroupEdit()->setText(" 0.05");
        dlg->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        for (QPushButton* button : dlg->findChildren<QPushButton*>())
        {
            if (button->text() == "Commit")
                button->click();
        }
    });
    first->OnConfig();
    const GlobalSettings& settings = GetSystem().GetSettings();
    EXPECT_EQ(settings.isbookColb1, 0x00FFFFu);
    EXPECT_EQ(settings.isbookGroupSize, 0.05);
    // Colours are stored as decimal text: 0x00FFFF is 65535.
    EXPECT_STREQ(GetSystem().ReadCfgStr("ISBOOK", "Colb1"), "65535");
    EXPECT_STREQ(GetSystem().ReadCfgStr("ISBOOK", "GROUPSZ"), "0.05");
    EXPECT_STREQ(GetSystem().ReadCfgStr("ISBOOK", "Colb2"), "") << "unchanged: not written";
    // The dialog was opened from the first book, but the second one is recoloured too, since the
    // settings are common to both.
    EXPECT_EQ(second->GetGrid()->GetItemBkColour(1, 0), 0x00FFFFu);

    // Nothing changed: the dialog ends as Cancel and no book is redrawn.
    second->GetGrid()->SetItemBkColour(1, 0, 0x123456);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        for (QPushButton* button : static_cast<QWidget*>(dialog)->findChildren<QPushButton*>())
        {
            if (button->text() == "Commit")
                button->click();
        }
    });
    first->OnConfig();
    EXPECT_EQ(second->GetGrid()->GetItemBkColour(1, 0), 0x123456u);
}

// Adds blocks built by hand to the book cases, so that a load can be given data which a window
// would not write itself.
class BookDesktop : public IsldBook
{
protected:
    static std::string Layout(const std::string& own, int wndNumber = 21)
    {
        return MarketWndFixture::Layout(frmIsldBook::kIconId, 0, wndNumber, own);
    }
    // The symbol takes 20 bytes, padded with zeros, and each width takes 4 more, so five widths
    // make 40 bytes. Fewer widths give a shorter block.
    static std::string Own(const std::string& symbol, std::initializer_list<int> widths)
    {
        std::string out = symbol;
        out.resize(20, '\0');
        platform::LeAppender w(out);
        for (int width : widths)
            w.I32(width);
        return out;
    }
    static std::string Desktop(const std::vector<std::string>& layouts)
    {
        return MarketWndFixture::Desktop("frmIsldBook", layouts);
    }
    // Sorted by window number, so a case can address books by the numbers in its layouts whatever
    // order the registry returns.
    std::vector<frmIsldBook*> Books() const
    {
        std::vector<frmIsldBook*> books;
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmIsldBook::kClass))
            books.push_back(static_cast<frmIsldBook*>(wnd));
        std::sort(books.begin(), books.end(),
                  [](auto* a, auto* b) { return a->GetWndNumber() < b->GetWndNumber(); });
        return books;
    }
};

TEST_F(BookDesktop, TheBlockEndsWithTheSymbolAndFiveWidths)
{
    frmIsldBook* book = MakeBook("MSFT");
    // Five different widths, 40 to 44, would show up a swapped or missing column.
    for (int column = 0; column < 5; ++column)
        book->GetGrid()->SetColumnWidth(column, 40 + column);
    char block[128] = {};
    ASSERT_EQ(book->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 40);
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 40), Own("MSFT", {40, 41, 42, 43, 44}));
    // One byte too few for the whole block gives 0 instead of a shortened block.
    EXPECT_EQ(book->SaveLayout(block, CWndFrm::kLayoutSize + 39), 0);
}

TEST_F(BookDesktop, BooksComeBackWithTheirSymbolAndWidths)
{
    MakeFrame();
    AppDesktop desktop;
    ASSERT_EQ(desktop.LoadDesktop(Desktop({Layout(Own("MSFT", {50, 51, 9, 52, 53}))})), 1);
    ASSERT_EQ(Books().size(), 1u);
    EXPECT_STREQ(Books()[0]->GetBookSymbol(), "MSFT");
    EXPECT_EQ(Books()[0]->GetGrid()->GetColumnWidth(4), 53);
    // Fault: frames read from a desktop were made hidden and never shown.
    EXPECT_TRUE(Books()[0]->isVisible());
    // Loading subscribes to the restored symbol just as setting it by hand does.
    EXPECT_EQ(quotes.Take(), "+MSFT/3");

    std::string written;
    desktop.WriteDesktop(written);
    // Deleting the host frame takes the book with it and releases its symbol, so the second load
    // starts without books and the one found afterwards comes from the written bytes.
    delete Books()[0]->GetHostFrame();
    EXPECT_EQ(quotes.Take(), "-MSFT/3");
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    ASSERT_EQ(Books().size(), 1u);
    EXPECT_STREQ(Books()[0]->GetBookSymbol(), "MSFT");
    // Column 2 is narrower than the others; its 9 has survived loading, writing and loading again.
    EXPECT_EQ(Books()[0]->GetGrid()->GetColumnWidth(2), 9);
}

TEST_F(BookDesktop, ShortAndHostileBlocksKeepTheDefaults)
{
    MakeFrame();
    AppDesktop desktop;
    // This complete block gets number 24, and its last 10 bytes are cut off below. Of the 20 bytes
    // of widths 10 remain: 50 and 51 in full and half of the third.
    const std::string good = Layout(Own("MSFT", {50, 51, 9, 52, 53}), 24);
    // The first block has no data of its own, the second stops after 12 of the symbol's 20 bytes,
    // and the third has a symbol without a terminator, followed by a negative and a huge width.
    desktop.LoadDesktop(
        Desktop({Layout("", 21), Layout(Own("IBM", {}).substr(0, 12), 22),
                 Layout(std::string(20, 'Q') + Own("", {-9, 1 << 30}).substr(20), 23),
                 good.substr(0, good.size() - 10)}));
    const auto books = Books();
    ASSERT_EQ(books.size(), 4u);
    // The first book's block brought no widths, so its columns serve as the measure for the
    // defaults.
    const int defaultWidth = books[0]->GetGrid()->GetColumnWidth(0);
    EXPECT_STREQ(books[0]->GetBookSymbol(), "");
    EXPECT_STREQ(books[1]->GetBookSymbol(), "") << "a symbol cut short is no symbol";
    // 20 letters leave no room for a terminator, so the last is given up and 19 remain.
    EXPECT_STREQ(books[2]->GetBookSymbol(), "QQQQQQQQQQQQQQQQQQQ");
    EXPECT_EQ(books[2]->GetGrid()->GetColumnWidth(0), defaultWidth);
    EXPECT_EQ(books[2]->GetGrid()->GetColumnWidth(1), books[0]->GetGrid()->GetColumnWidth(1));
    EXPECT_STREQ(books[3]->GetBookSymbol(), "MSFT");
    EXPECT_EQ(books[3]->GetGrid()->GetColumnWidth(1), 51);
    EXPECT_EQ(books[3]->GetGrid()->GetColumnWidth(2), books[0]->GetGrid()->GetColumnWidth(2))
        << "cut off: keeps its default";
}

} // namespace
