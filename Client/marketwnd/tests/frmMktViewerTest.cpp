// The market viewer's window: its view settings, rows and their subscriptions, level 1
// updates and flashes, sorting, clicks and the context menu.
#include "frmMktViewer.h"

#include "CGridCell_MktView.h"
#include "MenuTesting.h"
#include "MktViewMenu.h"
#include "MktViewerFixture.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>

#include <memory>

namespace {

using mktviewtest::StandInMontage;
using mktviewtest::ViewerFixture;

class MktViewer : public ViewerFixture
{
};

// The title counts views from one while the configuration keys take the number as it stands: view
// 4 is "Market Viewer5" but saves under MKTMDSYM4 and MKTVIEW4.
TEST_F(MktViewer, ViewFourIsMarketViewerFiveWithItsOwnEntries)
{
    frmMktViewer* viewer = MakeViewer(4);
    EXPECT_EQ(viewer->windowTitle(), "Market Viewer5");
    std::string headings;
    for (int column = 0; column < viewer->GetGrid()->GetColumnCount(); ++column)
        headings += viewer->GetGrid()->GetItemText(0, column) + ",";
    EXPECT_EQ(headings, "Symbol,Tick,Change,Last,Bid,Ask,Size,Volume,High,Low,Open,TodayClose,"
                        "PrevClose,");

    // A typed symbol is put in upper case before it is stored, and its key is the row number in
    // three digits, so row 1 is saved under "001" while the window is still open.
    Type(viewer, 1, "ibm");
    EXPECT_EQ(viewer->GetRowSymbol(1), "IBM");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM4", "001"), "IBM");
    viewer->GetGrid()->SetColumnWidth(4, 77);
    viewer->close();
    // The column list has twenty places: the thirteen shown columns in order, then seven zeros for
    // the places not in use.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW4", "COL"),
                 "1,2,3,4,5,6,7,8,9,10,11,12,13,0,0,0,0,0,0,0");
    // Take returns the subscriptions and releases logged since the last Take and empties the log.
    // Closing the window must give back what its rows subscribed, hence the pair.
    EXPECT_EQ(quotes.Take(), "+IBM/0 -IBM/0");

    // A second viewer of the same number can know the symbol and the width of 77 only from the
    // configuration, so this checks the load as well as the save.
    frmMktViewer* again = MakeViewer(4);
    EXPECT_EQ(Rows(again).substr(0, 4), "IBM|");
    EXPECT_EQ(again->GetGrid()->GetColumnWidth(4), 77);
}

TEST_F(MktViewer, AConfiguredTitleNamesTheView)
{
    // The titles are indexed by the view number itself. A negative number falls back to view 0,
    // whose default title carries no added one.
    GetSystem().GetSettings().mktViewTitles[2] = "Banks";
    EXPECT_EQ(MakeViewer(2)->windowTitle(), "Banks");
    EXPECT_EQ(MakeViewer(-1)->windowTitle(), "Market Viewer0");
}

TEST_F(MktViewer, TheSameSymbolInTwoRowsIsSubscribedOnce)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "IBM");
    EXPECT_EQ(viewer->GetSymbolCount("IBM"), 2);
    // Clearing one of two IBM rows takes the count from 2 to 1, so the log read next still holds
    // the single subscription and no release. Only the last row to go releases the symbol.
    Type(viewer, 1, "");
    EXPECT_EQ(quotes.Take(), "+IBM/0");
    // Overwriting the last IBM row releases the old symbol first and then subscribes the new one;
    // the expected text fixes that order.
    Type(viewer, 2, "MSFT");
    EXPECT_EQ(quotes.Take(), "-IBM/0 +MSFT/0");
}

// Fault: deleted rows kept their symbols subscribed and counted until the window closed.
TEST_F(MktViewer, DeletingRowsReleasesTheirSymbols)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "MSFT");
    Type(viewer, 3, "IBM");
    // The subscriptions made by typing are thrown away here, so that the next Take shows what the
    // deletion alone caused.
    quotes.Take();
    CMktViewGrid* grid = viewer->GetGrid();
    // Rows 2 and 3 go together. MSFT had one row and is released; IBM falls from two rows to one
    // and stays subscribed for row 1.
    grid->SetSelectedRange(2, 0, 3, grid->GetColumnCount() - 1);
    viewer->OnCommand(MktViewMenu::ID_DELETE_ROW);
    EXPECT_EQ(quotes.Take(), "-MSFT/0");
    EXPECT_EQ(viewer->GetSymbolCount("IBM"), 1);
    EXPECT_EQ(Rows(viewer).substr(0, 5), "IBM||");
    // The saved key of the vacated row must be blanked too, or MSFT would come back at the next
    // load.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "002"), "");
}

// Fault: an edit wrote only its own row's key, over the saved symbol of the row that a
// "New Row" above had pushed down, which was then lost at the next load.
TEST_F(MktViewer, AnEditSavesTheWholeListAfterANewRow)
{
    frmMktViewer* viewer = MakeViewer(1);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "MSFT");
    Type(viewer, 3, "ORCL");
    // The click marks row 2 as the current row. "New Row" then puts an empty row below it, which
    // pushes ORCL from row 3 to row 4 and leaves row 3 for AAPL.
    st_GridNotify click;
    click.code = controls::kGridNotifyClick;
    click.iRow = 2;
    viewer->OnGridNotify(click);
    viewer->OnCommand(MktViewMenu::ID_NEW_ROW);
    Type(viewer, 3, "AAPL");
    EXPECT_EQ(Rows(viewer).substr(0, 19), "IBM|MSFT|AAPL|ORCL|");
    viewer->close();

    // The list is read through a new viewer of the same view, because the old grid would look
    // right even if the keys had been saved wrongly.
    EXPECT_EQ(Rows(MakeViewer(1)).substr(0, 19), "IBM|MSFT|AAPL|ORCL|");
}

TEST_F(MktViewer, EditingTheLastRowAddsOne)
{
    frmMktViewer* viewer = MakeViewer(0);
    // The count includes the heading row 0, so the last row is rows - 1. The row added by the edit
    // gets the index rows, and the focus moves there.
    const int rows = viewer->GetGrid()->GetRowCount();
    Type(viewer, rows - 1, "IBM");
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), rows + 1);
    EXPECT_EQ(viewer->GetGrid()->GetFocusCell().row, rows);
}

// Fault: at the cap a symbol that another viewer already watched was refused too.
TEST_F(MktViewer, TheCapRefusesANewSymbolWithOneMessageAndClearsTheRow)
{
    frmMktViewer* full = MakeViewer(0);
    // Row 0 holds the headings, so kMaxWatched + 2 rows leave room for kMaxWatched + 1 symbols.
    // The loop fills them with S0 to S200, which makes the 201 asserted below.
    full->GetGrid()->SetRowCount(MktViewSymbols::kMaxWatched + 2);
    for (int i = 0; i <= MktViewSymbols::kMaxWatched; ++i)
        full->SetRowSymbol(i + 1, "", ("S" + std::to_string(i)).c_str());
    ASSERT_EQ(frmMktViewer::CountWatchedSymbols(), 201);
    // The watched symbols are counted over all viewers, so this empty second viewer is refused
    // because of what the first one holds.
    frmMktViewer* viewer = MakeViewer(1);
    Type(viewer, 1, "NEW");
    EXPECT_EQ(viewer->GetRowSymbol(1), "");
    EXPECT_EQ(Messages(), std::vector<std::string>{frmMktViewer::kCapMessage});
    // S5 is already watched by the first viewer and adds nothing to the count, so it is accepted
    // at the cap. The message list accumulates, so a size of 1 means that no second message came.
    Type(viewer, 1, "S5");
    EXPECT_EQ(viewer->GetRowSymbol(1), "S5");
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(MktViewer, Level1UpdatesAreGatheredAndWrittenAtTheFlush)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "IBM");
    const int bid = 4;
    // The symbol's type is set before the quotes because the choice of tick image checked at the
    // end depends on it.
    GetSymbol("IBM", 1)->m_type = 'Q';
    Quote("IBM", 10.25, 10.5, 0x02);
    Quote("OTHER", 1, 2);
    // The first quote has already arrived, but a quote only marks the row as due; the cell keeps
    // its old text until the flush. Two quotes before one flush thus end in a single write of the
    // newest values.
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, bid), "0");
    Quote("IBM", 10.5, 10.75, 0x08);
    CWndFrm::ProcessIdleUpdates(1);
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, bid), "10.5");
    // Both rows show IBM, so one update has to reach each of them and not just the first row
    // found.
    EXPECT_EQ(viewer->GetGrid()->GetItemText(2, bid), "10.5");
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, 5), "10.75");
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, 2), "0.625");
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, 1), "") << "the tick shows as an image";
    EXPECT_EQ(viewer->GetGrid()->GetCell(1, 1)->GetImage(), 0) << "bid up of a Nasdaq symbol";
}

TEST_F(MktViewer, ABidChangeFlashesItsCellForFiveSeconds)
{
    GetSystem().WriteCfgStr("MKTVIEW", "COLOR", "16,0,0,0,0,0,0,0");
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    // The last argument names the fields that changed. The ask also has a value here, but only the
    // bid is named, so only the bid cell flashes.
    Quote("IBM", 10.5, 10.75, 0x08);
    viewer->FlushUpdates();
    auto* bid = dynamic_cast<CGridCell_MktView*>(viewer->GetGrid()->GetCell(1, 4));
    auto* ask = dynamic_cast<CGridCell_MktView*>(viewer->GetGrid()->GetCell(1, 5));
    ASSERT_TRUE(bid && ask);
    EXPECT_TRUE(bid->IsFlashing());
    EXPECT_FALSE(ask->IsFlashing());
    EXPECT_EQ(viewer->GetFlashCount(), 1);

    QImage shot = viewer->grab().toImage();
    CRect rect;
    viewer->GetGrid()->GetCellRect(1, 4, &rect);
    // The cell's rectangle is in viewport coordinates and the picture is of the whole viewer, so
    // the point is mapped. Three pixels in from the corner it meets the cell's background.
    const QPoint inside =
        viewer->GetGrid()->viewport()->mapTo(viewer, QPoint(rect.left + 3, rect.top + 3));
    EXPECT_EQ(shot.pixelColor(inside), QColor(255, 255, 0));
    // No quote or flush comes after the clock moves: painting the window again at five seconds is
    // enough to show the normal background and bring the flash count back to 0.
    now += 5000;
    shot = viewer->grab().toImage();
    EXPECT_EQ(shot.pixelColor(inside), QColor(0, 0, 0));
    EXPECT_FALSE(bid->IsFlashing());
    EXPECT_EQ(viewer->GetFlashCount(), 0);
}

// What a widget was asked to paint, gathered over its paint events.
class PaintedRegion : public QObject
{
public:
    // Qt drops an event filter when its object is destroyed, so this can live on a test's stack
    // and needs no removal.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // One change may be painted in several events, so the regions are added up instead of
        // replaced.
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
};

TEST_F(MktViewer, AQuoteRepaintsTheCellsItChangedAndTheFlashingOnes)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "MSFT");
    Quote("IBM", 10.5, 10.75, CSymbolData::kBid);
    viewer->FlushUpdates();
    // The window's first paint covers all cells. It has to be over before the recorder is
    // installed, or the checks for untouched cells would fail.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    QCoreApplication::processEvents();
    CMktViewGrid* grid = viewer->GetGrid();
    auto cell = [grid](int row, int column) {
        CRect rect;
        grid->GetCellRect(row, column, &rect);
        return QRect(rect.left, rect.top, rect.Width(), rect.Height());
    };

    PaintedRegion painted(grid->viewport());
    now += 5000;
    // The ask moves, and with it the last sale and the change; the bid's flash is over, so its
    // cell is painted too, out of the flash's colour.
    Quote("IBM", 10.5, 11, CSymbolData::kAsk);
    viewer->FlushUpdates();
    // An update only queues a paint event; the region stays empty until the events are processed.
    QCoreApplication::processEvents();
    // These are Change, Last, Bid and Ask. The unpainted group below is Symbol, Size, Volume and
    // High; the Tick column is in neither list and is left open.
    for (int column : {2, 3, 4, 5})
        EXPECT_TRUE(painted.region.contains(cell(1, column))) << column;
    for (int column : {0, 6, 7, 8})
        EXPECT_FALSE(painted.region.intersects(cell(1, column))) << column;
    EXPECT_FALSE(painted.region.intersects(cell(2, 5))) << "another symbol's row";
}

// Neither the quote, which names no changed field, nor the imbalance event names a price. The
// flush still writes the bid's text, but without a named change no cell starts to flash.
TEST_F(MktViewer, AFullRefreshRewritesTheRowWithoutFlashing)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    CSymbolData* q = Quote("IBM", 10.5, 10.75, 0);
    q->m_imbalance = 700;
    viewer->GetGrid()->GetColumnCount();
    FireEvent(EvImbalance, q, 0);
    viewer->FlushUpdates();
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, 4), "10.5");
    EXPECT_EQ(viewer->GetFlashCount(), 0);
}

TEST_F(MktViewer, RealTimeSortingReordersAtMostEveryThreeSeconds)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "AAA");
    Type(viewer, 2, "BBB");
    Quote("AAA", 5, 6);
    Quote("BBB", 7, 8);
    viewer->FlushUpdates();
    // This sorts by bid, highest first: BBB at 7 goes above AAA at 5. OnRowsMoved then tells the
    // viewer that its rows have changed places.
    viewer->GetGrid()->SortItems(4, false);
    viewer->OnRowsMoved();
    EXPECT_EQ(Rows(viewer).substr(0, 8), "BBB|AAA|");
    viewer->OnCommand(MktViewMenu::ID_SORT_REALTIME);
    // AAA at 9 now beats BBB at 7 and moves up at once, although the clock has not moved since the
    // sort by hand: that sort does not start the three seconds.
    Quote("AAA", 9, 10);
    viewer->FlushUpdates();
    EXPECT_EQ(Rows(viewer).substr(0, 8), "AAA|BBB|");
    Quote("BBB", 11, 12);
    viewer->FlushUpdates();
    EXPECT_EQ(Rows(viewer).substr(0, 8), "AAA|BBB|") << "within 3 s of the last sort";
    // 3,001 ms after the last real-time sort, the next flush may sort again, and BBB at 11.5
    // passes AAA at 9.
    now += 3001;
    Quote("BBB", 11.5, 12);
    viewer->FlushUpdates();
    EXPECT_EQ(Rows(viewer).substr(0, 8), "BBB|AAA|");
    // BBB now sits in row 1, not row 2. Its next price must land there, which shows that the
    // viewer does not write to row numbers kept from before the sort.
    Quote("BBB", 12, 13);
    viewer->FlushUpdates();
    EXPECT_EQ(viewer->GetGrid()->GetItemText(1, 4), "12") << "rows found again after the sort";
}

TEST_F(MktViewer, ADoubleClickHandsTheSymbolToTheLinkedMontage)
{
    frmMktViewer* viewer = MakeViewer(0);
    auto montage = std::make_unique<StandInMontage>();
    // A montage belongs to a viewer when its link number equals the viewer's window number.
    montage->SetLinkNumber(viewer->GetWndNumber());
    Type(viewer, 1, "IBM");
    st_GridNotify notify;
    notify.code = controls::kGridNotifyDblClick;
    notify.iRow = 1;
    notify.iColumn = viewer->GetSymbolColumn();
    viewer->OnGridNotify(notify);
    EXPECT_TRUE(montage->symbols.empty()) << "a double click on the symbol edits it";
    notify.iColumn = 4;
    viewer->OnGridNotify(notify);
    EXPECT_EQ(montage->symbols, std::vector<std::string>{"IBM"});
}

TEST_F(MktViewer, TheContextMenuRunsItsCommands)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    st_GridNotify notify;
    notify.code = controls::kGridNotifyRClick;
    notify.iRow = 1;
    notify.iColumn = 2;
    viewer->OnGridNotify(notify);
    QMenu* menu = viewer->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().front()->text(), "Montage");
    QAction* sort = nullptr;
    // The entry is found by its text, so the test does not depend on its place in the menu.
    for (QAction* action : menu->actions())
    {
        if (action->text() == "Sort In RealTime")
            sort = action;
    }
    ASSERT_NE(sort, nullptr);
    ChooseAction(sort);
    EXPECT_TRUE(viewer->IsSortingInRealTime());

    // Row 5 has no symbol, so its menu starts with the row commands and offers no montage. The
    // menu is fetched again because its entries depend on the clicked row.
    notify.iRow = 5;
    viewer->OnGridNotify(notify);
    EXPECT_EQ(viewer->GetContextMenu()->actions().front()->text(), "Delete Row");
}

TEST_F(MktViewer, ASymbolDragCarriesTheFirstSelectedRow)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 2, "MSFT");
    CMktViewGrid* grid = viewer->GetGrid();
    grid->SetSelectedRange(2, 0, 2, grid->GetColumnCount() - 1);
    std::unique_ptr<QMimeData> mime(grid->MakeSymbolDrag());
    ASSERT_NE(mime, nullptr);
    const QByteArray record = mime->data(CWndFrm::kSymDragFormat);
    // The record is 20 bytes long: 1 in byte 0, the window number from byte 4, of which only the
    // low byte is compared, and the zero-terminated symbol from byte 8.
    ASSERT_EQ(record.size(), 20);
    EXPECT_EQ(record.at(0), 1);
    EXPECT_EQ(record.at(4), static_cast<char>(viewer->GetWndNumber()));
    EXPECT_STREQ(record.constData() + 8, "MSFT");

    grid->SetSelectedRange(4, 0, 4, grid->GetColumnCount() - 1);
    EXPECT_EQ(grid->MakeSymbolDrag(), nullptr) << "an empty row drags nothing";
}

TEST_F(MktViewer, ADroppedSymbolJoinsTheList)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    // The drag names window 77 as its source. The dropped symbol is put in upper case, takes the
    // row after IBM and is saved at once, without closing the window.
    std::unique_ptr<QMimeData> mime(CWndFrm::MakeSymDrag(77, "msft"));
    EXPECT_TRUE(viewer->GetGrid()->OnDrop(mime.get(), controls::kDropEffectCopy, CPoint(5, 5)));
    EXPECT_EQ(Rows(viewer).substr(0, 9), "IBM|MSFT|");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "002"), "MSFT");
}

} // namespace
