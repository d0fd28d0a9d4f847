// The market viewer's list modes, list files, desktop block and basket hand-over.
#include "AppDesktop.h"
#include "CWndMdiFrm.h"
#include "LeAppender.h"
#include "MktViewListModes.h"
#include "MktViewMenu.h"
#include "MktViewerFixture.h"
#include "WindowHooks.h"
#include "frmMktViewer.h"

#include <QPointer>

#include <cstdlib>

namespace {

using mktviewtest::ViewerFixture;

class MktViewerLists : public ViewerFixture
{
protected:
    // Looks the bit up in the mode table and sends its command, the way the menu would. A bit that
    // is not in the table sends nothing, so the viewer stays in its mode.
    static void Mode(frmMktViewer* viewer, int bit)
    {
        for (int i = 0; i < MktViewListModes::kCount; ++i)
        {
            if (MktViewListModes::All()[i].bit == bit)
                viewer->OnCommand(MktViewListModes::All()[i].command);
        }
    }
};

// Fault: a mode switch deleted the rows without releasing their symbols, and each top list
// refill counted its symbols again on top of the rows it replaced.
TEST_F(MktViewerLists, ModeSwitchesAndRefillsKeepOneCountPerRow)
{
    frmMktViewer* viewer = MakeViewer(3);
    Type(viewer, 1, "IBM");
    // The empty entries stand for gaps in the middle of a list: they must keep their rows but hold
    // no symbol.
    SetTopList(1, {"AAA", "BBB", "", "", "CCC"});
    quotes.Take();
    Mode(viewer, 0x002);
    // The typed IBM is released before the three symbols of the list are subscribed.
    EXPECT_EQ(quotes.Take(), "+/0 -IBM/0 +AAA/0 +BBB/0 +CCC/0");
    EXPECT_EQ(viewer->windowTitle(), "Market Viewer3  --- Nasdaq Most Active");
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), 21);
    // Sixteen characters cover seven rows: AAA, BBB, two empty ones, CCC and two more empty ones.
    // The gaps are not closed up.
    EXPECT_EQ(Rows(viewer).substr(0, 16), "AAA|BBB|||CCC|||");

    // BBB moves from row 2 to row 1. It is in both lists, so it is neither released nor subscribed
    // again, and its count must stay at 1 although it was written to a new row.
    SetTopList(1, {"BBB", "DDD"});
    FireEvent(EvTopList, nullptr, 0);
    EXPECT_EQ(quotes.Take(), "-AAA/0 -CCC/0 +DDD/0");
    EXPECT_EQ(viewer->GetSymbolCount("BBB"), 1);

    Mode(viewer, 0x080);
    EXPECT_EQ(quotes.Take(), "-BBB/0 -DDD/0 +/2");
    // The new list arrives while the high/low mode shows. The single row left is the header, so
    // EEE must not have been filled in.
    SetTopList(1, {"EEE"});
    FireEvent(EvTopList, nullptr, 0);
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), 1) << "a top list leaves the high/low rows";

    // The first entry of the table is the user-defined list. IBM comes back from the saved entry,
    // as its row was removed by the first mode switch.
    viewer->OnCommand(MktViewListModes::All()[0].command);
    EXPECT_EQ(quotes.Take(), "-/2 -/0 +IBM/0");
    EXPECT_EQ(Rows(viewer).substr(0, 4), "IBM|");
    EXPECT_EQ(viewer->windowTitle(), "Market Viewer3  --- User Defined List");
}

// Fault: an edit in a list mode wrote the list's symbol over the user's saved list.
TEST_F(MktViewerLists, AListModesRowsCannotBeEdited)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    // List n belongs to the mode bit 1 << n in these tests: list 1 to 0x002, list 2 to 0x004, list
    // 3 to 0x008 and list 4 to 0x010.
    SetTopList(2, {"AAA"});
    Mode(viewer, 0x004);
    // The typed symbol has to be refused twice over: the row on screen keeps AAA, and the saved
    // entry keeps the IBM typed in the user's own list.
    Type(viewer, 1, "ZZZ");
    EXPECT_EQ(viewer->GetRowSymbol(1), "AAA");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "001"), "IBM");
    for (int column = 0; column < viewer->GetGrid()->GetColumnCount(); ++column)
        EXPECT_FALSE(viewer->GetGrid()->IsCellEditable(1, column)) << column;
    // Deleting is the other way to change a row, so the whole of row 1 is selected and the command
    // sent; the saved list must survive that as well.
    viewer->GetGrid()->SetSelectedRange(1, 0, 1, viewer->GetGrid()->GetColumnCount() - 1);
    viewer->OnCommand(MktViewMenu::ID_DELETE_ROW);
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "001"), "IBM");
}

TEST_F(MktViewerLists, SaveAsUserDefinedKeepsTheRowsOnScreen)
{
    frmMktViewer* viewer = MakeViewer(0);
    SetTopList(4, {"AAA", "BBB"});
    Mode(viewer, 0x010);
    // Turns what the top list shows into the user's list: the mode goes back to 0, the rows stay,
    // and they are saved under three-digit row numbers, so BBB in row 2 lands in "002".
    viewer->OnCommand(MktViewMenu::ID_SAVE_AS_USER);
    EXPECT_EQ(viewer->GetListMode(), 0);
    EXPECT_EQ(Rows(viewer).substr(0, 8), "AAA|BBB|");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "002"), "BBB");
}

TEST_F(MktViewerLists, TheTwentyFirstHitPushesTheOldestOut)
{
    frmMktViewer* viewer = MakeViewer(0);
    Mode(viewer, 0x200);
    // KEEP is sent first and again after eighteen others. That fills the 20 rows: KEEP in row 1,
    // H17 down to H0 in rows 2 to 19, and the first KEEP in row 20.
    Hit("KEEP", 1);
    // The kinds 1 and 2 alternate, since this mode shows both.
    for (int i = 0; i < 18; ++i)
        Hit(("H" + std::to_string(i)).c_str(), i % 2 + 1);
    Hit("KEEP", 2);
    ASSERT_EQ(viewer->GetGrid()->GetRowCount(), 21);
    EXPECT_EQ(viewer->GetRowSymbol(20), "KEEP");
    quotes.Take();
    // The first KEEP falls off the bottom, but the second still needs the subscription, so only
    // NEW shows up in the record. A release made for each dropped row would cut off the row that
    // remains.
    Hit("NEW", 1);
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), 21);
    EXPECT_EQ(viewer->GetRowSymbol(1), "NEW");
    EXPECT_EQ(viewer->GetRowSymbol(20), "H0");
    EXPECT_EQ(quotes.Take(), "+NEW/0") << "KEEP still shows in row 2";
    // H0 was in a single row, so dropping it takes its count to zero and releases it.
    Hit("LAST", 2);
    EXPECT_EQ(quotes.Take(), "+LAST/0 -H0/0");

    // This mode takes only hits of kind 1: LOW, sent with 2, leaves no row.
    Mode(viewer, 0x080);
    Hit("LOW", 2);
    Hit("HIGH", 1);
    EXPECT_EQ(Rows(viewer), "HIGH|");
}

class ListFiles : public MktViewerLists
{
protected:
    // Writes the text byte for byte, so tests choose the line ends themselves and can put in
    // control characters.
    std::string File(const std::string& text)
    {
        const std::string path = temp / "list.txt";
        platform::WriteWholeFile(path, text);
        return path;
    }
    void Import(frmMktViewer* viewer, const std::string& path)
    {
        // The path is queued first, because the import command asks for it while it runs.
        prompts.AnswerPath(path);
        viewer->OnCommand(MktViewMenu::ID_IMPORT);
    }
};

TEST_F(ListFiles, ExportWritesEveryRowAndImportGivesItBack)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "MSFT");
    const int rows = viewer->GetGrid()->GetRowCount();
    const std::string path = temp / "out.txt";
    prompts.AnswerPath(path);
    viewer->OnCommand(MktViewMenu::ID_EXPORT);
    // The first two rows hold symbols; each row from 3 on adds a bare line end. Row 0 is the
    // header and is not exported. Keeping the empty lines keeps every symbol in its row when the
    // file is read back.
    std::string expected = "IBM\r\nMSFT\r\n";
    for (int row = 3; row < rows; ++row)
        expected += "\r\n";
    EXPECT_EQ(platform::ReadWholeFile(path), expected);

    frmMktViewer* other = MakeViewer(1);
    Import(other, path);
    EXPECT_EQ(other->GetGrid()->GetRowCount(), rows);
    EXPECT_EQ(Rows(other).substr(0, 10), "IBM|MSFT||");
    // The import also saves, and under the entry of the viewer that ran it: MKTMDSYM1, not the
    // MKTMDSYM0 the symbols came from.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM1", "002"), "MSFT");
}

// Fault: import wrote raw lines, line ends included, past the row bookkeeping, grew without
// bound and split long lines; a file that could not be opened or written ended silently.
TEST_F(ListFiles, ImportReplacesTheRowsAndReleasesWhatTheyHeld)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "OLD1");
    Type(viewer, 2, "OLD2");
    Type(viewer, 3, "OLD3");
    quotes.Take();
    // The first line is trimmed and put in capitals. OLD2 stays in row 2 and so keeps its
    // subscription; OLD1 is replaced, and OLD3 is released because the file has no third line.
    Import(viewer, File("ibm \r\nOLD2\r\n"));
    EXPECT_EQ(quotes.Take(), "-OLD1/0 +IBM/0 -OLD3/0");
    EXPECT_EQ(Rows(viewer).substr(0, 9), "IBM|OLD2|");
    EXPECT_EQ(viewer->GetSymbolCount("OLD3"), 0);
    // The saved entry past the end of the file has to be cleared too, or OLD3 would return when
    // the list is next loaded.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "003"), "");
}

TEST_F(ListFiles, ImportTakesAHundredSymbolsAndSaysHowManyWereLeftOut)
{
    frmMktViewer* viewer = MakeViewer(0);
    std::string text;
    // 150 lines against a limit of 100: S1 to S100 are taken, which with the header makes 101
    // rows, and the message names the 50 left over.
    for (int i = 1; i <= 150; ++i)
        text += "S" + std::to_string(i) + "\n";
    Import(viewer, File(text));
    EXPECT_EQ(viewer->GetRowSymbol(100), "S100");
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), 101);
    EXPECT_EQ(viewer->GetSymbolCount("S101"), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("the last 50 lines"), std::string::npos);
}

TEST_F(ListFiles, AFileWithALongLineOrBinaryBytesLeavesTheListAlone)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    quotes.Take();
    Import(viewer, File("AAA\nABCDEFGHIJKLMNOPQRSTUVWXYZ\n"));
    // The eight bytes are AAA, a line end, three bytes that are no text, and another line end.
    Import(viewer, File(std::string("AAA\n\x01\x02\xff\n", 8)));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Line 2 is longer than 19 characters. The list is unchanged.",
                              "Line 2 holds control characters. The list is unchanged."}));
    // No subscription was even tried and taken back, which an import that undid its work would
    // show here.
    EXPECT_EQ(quotes.Take(), "");
    EXPECT_EQ(viewer->GetRowSymbol(1), "IBM");
}

TEST_F(ListFiles, ImportWhileATopListShowsSavesTheListAndShowsTheTopList)
{
    frmMktViewer* viewer = MakeViewer(0);
    SetTopList(1, {"TOP"});
    Mode(viewer, 0x002);
    quotes.Take();
    // The import goes to the user's saved list and not to the rows on screen, which belong to the
    // top list.
    Import(viewer, File("IBM\r\n"));
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM0", "001"), "IBM");
    EXPECT_EQ(viewer->GetRowSymbol(1), "TOP");
    EXPECT_EQ(quotes.Take(), "") << "the top list keeps its subscriptions";
}

TEST_F(ListFiles, FilesThatCannotBeOpenedOrWrittenAreReported)
{
    frmMktViewer* viewer = MakeViewer(0);
    Import(viewer, temp / "missing.txt");
    // The folders in this path do not exist, so the export fails when it comes to write the file.
    prompts.AnswerPath(temp / "no/such/folder/out.txt");
    viewer->OnCommand(MktViewMenu::ID_EXPORT);
    ASSERT_EQ(Messages().size(), 2u);
    // rfind with position 0 looks for the text at the start only. The rest of the message is left
    // open.
    EXPECT_EQ(Messages()[0].rfind("Cannot open the file", 0), 0u);
    EXPECT_EQ(Messages()[1].rfind("Cannot write the file", 0), 0u);
}

class ViewerDesktop : public MktViewerLists
{
protected:
    // Nine numbers of four bytes come before the viewer's own data: among them the icon id, the
    // view as the slot, a rectangle of 400 by 300 and the window number, which is 40 plus the
    // view. View 7 is therefore window 47.
    static std::string Layout(int view, const std::string& own)
    {
        std::string out;
        platform::LeAppender w(out);
        for (int value : {0, frmMktViewer::kIconId, view, 10, 10, 410, 310, 40 + view, 0})
            w.I32(value);
        w.Bytes(own.data(), own.size());
        return out;
    }
    // The viewer's own data is the view and then the mode bit, eight bytes in all. Cutting it to
    // four leaves a block without a mode.
    static std::string Own(int view, int mode)
    {
        std::string out;
        platform::LeAppender w(out);
        w.I32(view);
        w.I32(mode);
        return out;
    }
};

TEST_F(ViewerDesktop, TheBlockEndsWithTheViewAndTheMode)
{
    MakeFrame();
    frmMktViewer* viewer = MakeViewer(6);
    Mode(viewer, 0x100);
    char block[64] = {};
    ASSERT_EQ(viewer->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 8);
    // View 6, then mode 0x100 with its low byte first: 00 01 00 00.
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 8), std::string("\x06\0\0\0\0\x01\0\0", 8));
    EXPECT_EQ(viewer->SaveLayout(block, CWndFrm::kLayoutSize + 7), 0);
}

TEST_F(ViewerDesktop, ViewersComeBackWithTheirViewModeAndList)
{
    MakeFrame();
    GetSystem().WriteCfgStr("MKTMDSYM2", "001", "IBM");
    SetTopList(3, {"LOSER"});
    AppDesktop desktop;
    // Three cases in one desktop: the user's list, a top list, and a block that ends after the
    // view number.
    ASSERT_EQ(desktop.LoadDesktop(Desktop({{"frmMktViewer", Layout(2, Own(2, 0))},
                                           {"frmMktViewer", Layout(5, Own(5, 0x008))},
                                           {"frmMktViewer", Layout(7, Own(7, 0).substr(0, 4))}})),
              1);
    std::vector<frmMktViewer*> viewers;
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmMktViewer"))
        viewers.push_back(static_cast<frmMktViewer*>(wnd));
    // Sorted by view, so the checks below do not depend on the order in which the windows were
    // registered.
    std::sort(viewers.begin(), viewers.end(),
              [](auto* a, auto* b) { return a->GetViewNumber() < b->GetViewNumber(); });
    ASSERT_EQ(viewers.size(), 3u);
    EXPECT_EQ(viewers[0]->GetViewNumber(), 2);
    EXPECT_EQ(viewers[0]->GetVariant(), 2);
    EXPECT_EQ(viewers[0]->GetRowSymbol(1), "IBM");
    EXPECT_EQ(viewers[1]->GetListMode(), 0x008);
    EXPECT_EQ(viewers[1]->GetRowSymbol(1), "LOSER");
    EXPECT_EQ(viewers[2]->GetListMode(), 0) << "a block without the mode";
    EXPECT_EQ(viewers[2]->GetWndNumber(), 47);

    // Writes the three viewers, deletes them and loads the result, so the written form is proved
    // by the reader and not by its bytes.
    std::string written;
    desktop.WriteDesktop(written);
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        delete wnd->GetHostFrame();
    ASSERT_EQ(desktop.LoadDesktop(written), 1);
    EXPECT_EQ(CWndFrm::GetRegistered("frmMktViewer").size(), 3u);
}

TEST_F(ViewerDesktop, DamagedBlocksLeaveTheWindowsReadBefore)
{
    MakeFrame();
    AppDesktop desktop;
    // 36 bytes of layout and 8 of its own make 44. Cut to 38, the second block ends in the middle
    // of the view number, and no window is opened for it.
    const std::string good = Layout(1, Own(1, 0));
    desktop.LoadDesktop(Desktop({{"frmMktViewer", good}, {"frmMktViewer", good.substr(0, 38)}}));
    EXPECT_EQ(CWndFrm::GetRegistered("frmMktViewer").size(), 1u);
    EXPECT_EQ(Messages().size(), 1u) << "the damage is reported";

    // Out-of-range views and modes: the window opens, bound to nothing it cannot hold.
    desktop.LoadDesktop(Desktop({{"frmMktViewer", Layout(-5, Own(1000, -1))},
                                 {"frmMktViewer", Layout(3, Own(3, 0x7FFFFFFF))}}));
    // The earlier viewer is still there, as loading a desktop does not close what is open: one and
    // two make three.
    ASSERT_EQ(CWndFrm::GetRegistered("frmMktViewer").size(), 3u);
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmMktViewer"))
        EXPECT_EQ(static_cast<frmMktViewer*>(wnd)->GetListMode(), 0);
}

// Stands in for the baskets and notes each call as text. It is installed from construction to
// destruction, so a test must keep it alive for as long as a viewer may call the hooks.
class RecordingBaskets : public TriggerHooks
{
public:
    RecordingBaskets() { SetTriggerHooks(this); }
    ~RecordingBaskets() override { SetTriggerHooks(nullptr); }
    ViewerBasket OpenViewerBasket(int view, int left, int top, int right, int bottom,
                                  bool popped) override
    {
        // The view, the height and the popped flag in one string: "8 400 0" is view 8, 400 high
        // and not popped out.
        opened.push_back(std::to_string(view) + " " + std::to_string(bottom - top) + " " +
                         std::to_string(popped));
        (void)left;
        (void)right;
        // Gives the viewer a window address to know the basket by, and a function with its context
        // through which the symbols arrive.
        return {&window, this, &OnSymbol};
    }
    void MoveViewerBasket(void*, int dx, int dy) override
    {
        moves.push_back(std::to_string(dx) + "," + std::to_string(dy));
    }
    // Static, because it is called through a plain function pointer; the context brings back the
    // object. The symbol is copied at once, so nothing depends on how long the caller keeps its
    // text.
    static int OnSymbol(int, void* context, void* data, int view)
    {
        static_cast<RecordingBaskets*>(context)->symbols.push_back(
            std::string(static_cast<const char*>(data)) + "/" + std::to_string(view));
        return 0;
    }

    // Only its address matters: it is the window the viewer gets, and the same address is sent
    // later to report that the basket closed.
    int window = 0;
    std::vector<std::string> opened;
    std::vector<std::string> symbols;
    std::vector<std::string> moves;
};

TEST_F(MktViewerLists, BasketTradeHandsTheSelectedSymbolsToOneBasket)
{
    RecordingBaskets baskets;
    frmMktViewer* viewer = MakeViewer(8);
    Type(viewer, 1, "IBM");
    Type(viewer, 2, "MSFT");
    Type(viewer, 3, "ORCL");
    CMktViewGrid* grid = viewer->GetGrid();
    // Selects rows 2 and 3 over their full width and leaves out IBM in row 1, which must not be
    // handed over.
    grid->SetSelectedRange(2, 0, 3, grid->GetColumnCount() - 1);
    viewer->OnCommand(MktViewMenu::ID_BASKET_TRADE);
    // The second command finds the basket still open: it sends the symbols again but does not open
    // another, hence one entry in opened and four in symbols.
    viewer->OnCommand(MktViewMenu::ID_BASKET_TRADE);
    EXPECT_EQ(baskets.opened, std::vector<std::string>{"8 400 0"});
    EXPECT_EQ(baskets.symbols, (std::vector<std::string>{"MSFT/8", "ORCL/8", "MSFT/8", "ORCL/8"}));
    // No listener for the list event may remain once the symbols have been handed over.
    EXPECT_FALSE(HasEventListener(EvMktViewerList));

    // A popped-out viewer takes its basket along.
    viewer->SetFlags(viewer->GetFlags() | CWndFrm::kFlagPoppedOut);
    // The viewer was last told it is popped out, so this move of 30 by 20 must be passed on as a
    // distance and not as a position.
    const QPoint from = viewer->pos();
    viewer->move(from + QPoint(30, 20));
    QApplication::processEvents();
    EXPECT_EQ(viewer->pos(), from + QPoint(30, 20));
    EXPECT_EQ(baskets.moves, std::vector<std::string>{"30,20"});

    // The close event carries the basket's address. The viewer has to forget that basket, as
    // otherwise the next command would send symbols to a window that is gone.
    FireEvent(EvPdoWndClose, &baskets.window, 0);
    viewer->OnCommand(MktViewMenu::ID_BASKET_TRADE);
    EXPECT_EQ(baskets.opened.size(), 2u) << "a closed basket is opened again";
}

} // namespace
