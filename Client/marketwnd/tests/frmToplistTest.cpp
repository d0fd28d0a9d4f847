// The top-list window and the high/low hit list as windows: their lists, hand-over to the
// montages, configuration dialogs, feeds and desktop blocks.
#include "frmToplist.h"

#include "CColorSwatch.h"
#include "CDC.h"
#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CMktMoverCfgDlg.h"
#include "CToplistCfgDlg.h"
#include "FrameSession.h"
#include "MarketWindows.h"
#include "MktViewerFixture.h"
#include "frmMktMover.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace {

using mktviewtest::StandInMontage;
using mktviewtest::ViewerFixture;

// Stands in for the trader's session. The flags are read from the field on every call, so a test
// can take the permission away or give it back while windows are open.
class FlagSession : public FrameSession
{
public:
    int GetTraderFlags() const override { return flags; }
    int flags = frmMktMover::kHiLowPermission;
};

// Sets up the global state both kinds of window depend on: the session, the two registered classes
// and the montage lookup. The destructor clears the two pointers again before the session member
// dies, so no later test meets a dangling session.
class TopListWindows : public ViewerFixture
{
protected:
    TopListWindows()
    {
        SetFrameSession(&session);
        RegisterWndClass(frmToplist::kClass);
        RegisterWndClass(frmMktMover::kClass);
        // Picks the first open window registered as "frmTrade", or null when there is none. The
        // lookup runs at each call, so montages opened or deleted in mid-test count at once.
        CWndFrm::SetFirstMontageLookup([]() -> CWndFrm* {
            std::vector<CWndFrm*> montages = CWndFrm::GetRegistered("frmTrade");
            return montages.empty() ? nullptr : montages.front();
        });
    }
    ~TopListWindows() override
    {
        CWndFrm::SetFirstMontageLookup(nullptr);
        SetFrameSession(nullptr);
    }

    // The size is fixed because painting and hit-testing work from the window's geometry. The
    // caller owns the window, and several tests delete it early to see what its destructor
    // releases.
    template <class T> static T* Make()
    {
        auto* wnd = new T;
        wnd->resize(720, 420);
        wnd->show();
        return wnd;
    }

    // Calls the handler directly, without mouse events. Row 0 is the heading row and column 0
    // holds the row numbers; symbols start at row 1, column 1.
    static long Notify(frmToplist* window, int code, int row, int column)
    {
        st_GridNotify notify;
        notify.code = code;
        notify.iRow = row;
        notify.iColumn = column;
        return window->OnGridNotify(notify);
    }

    // The record starts zeroed and at most size minus one characters are copied, so the symbol
    // stays terminated. In these tests flag 1 puts a hit among the highs and flag 2 among the
    // lows.
    static HiLowHitRecord Hit(const char* symbol, int flags, double price, double reference)
    {
        HiLowHitRecord hit{};
        std::strncpy(hit.symbol, symbol, sizeof hit.symbol - 1);
        hit.flags = flags;
        hit.price = price;
        hit.reference = reference;
        return hit;
    }

    // The window base's layout block with the window's own part after it.
    static std::string Layout(int icon, const std::string& own)
    {
        // Nine 32-bit values come first, with the icon in second place. The window's own bytes
        // follow unchecked, which lets a test pass a block that has been cut or damaged.
        std::string out;
        platform::LeAppender w(out);
        for (int value : {0, icon, 0, 10, 10, 610, 410, 7, 0})
            w.I32(value);
        w.Bytes(own.data(), own.size());
        return out;
    }

    // Counts the dialogs opened since the test began, so the expected numbers grow through a test:
    // 1, then 2, then 3.
    int Modals() const
    {
        const auto records = prompts.Records();
        return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) {
            return r.kind == platform::ScriptedPrompts::Kind::Modal;
        }));
    }

    FlagSession session;
};

TEST_F(TopListWindows, EveryOpenTopListFollowsTheStoredLists)
{
    MarketWindows::Start();
    // The list number is also the grid column. The empty second entry keeps its place, so BBB
    // appears in row 3 and not in row 2.
    SetTopList(1, {"AAA", "", "BBB"});
    // A symbol that fills its whole slot is shown without reading into the next.
    std::memcpy(marketInfo.GetTopListTitle(2), "ABCDEFGHIJKLMN", 14);
    // Throws away what was recorded so far, so the next Take shows only what the two windows did.
    // "+" marks a feed taken and "-" one released, once per window.
    quotes.Take();
    frmToplist* first = Make<frmToplist>();
    frmToplist* second = Make<frmToplist>();
    EXPECT_EQ(quotes.Take(), "+/0 +/0");
    for (frmToplist* window : {first, second})
    {
        CGridCtrl* grid = window->GetGrid();
        EXPECT_EQ(grid->GetRowCount(), 21);
        EXPECT_EQ(grid->GetColumnCount(), 7);
        EXPECT_EQ(grid->GetItemText(0, 4), "LSTActive");
        EXPECT_EQ(grid->GetItemText(7, 0), "7");
        EXPECT_EQ(grid->GetItemText(1, 1), "AAA");
        EXPECT_EQ(grid->GetItemText(2, 1), "");
        EXPECT_EQ(grid->GetItemText(3, 1), "BBB");
        // A slot is ten characters wide. The 14 letters fill the first slot without a terminator
        // and leave "KLMN" in the second, so a reader that looked for a zero would show all 14
        // here.
        EXPECT_EQ(grid->GetItemText(1, 2), "ABCDEFGHIJ");
        EXPECT_EQ(grid->GetItemText(2, 2), "KLMN");
        EXPECT_EQ(grid->GetItemText(1, 3), "") << "a list never sent";
    }
    SetTopList(1, {"CCC"});
    GetMarketWindowHooks().RefreshTopLists();
    EXPECT_EQ(first->GetGrid()->GetItemText(1, 1), "CCC");
    EXPECT_EQ(second->GetGrid()->GetItemText(1, 1), "CCC") << "neither window goes stale";
    delete first;
    delete second;
    EXPECT_EQ(quotes.Take(), "-/0 -/0");
    MarketWindows::Stop();
}

TEST_F(TopListWindows, TopListClicksHandSymbolsToMontages)
{
    SetTopList(4, {"AAA", "BBB", "  "});
    frmToplist* window = Make<frmToplist>();
    auto* montage = Make<StandInMontage>();

    // Two right clicks come before the timer fires. The second replaces the first, so the montage
    // gets BBB alone and never sees AAA from this pair.
    Notify(window, controls::kGridNotifyRClick, 1, 4);
    Notify(window, controls::kGridNotifyRClick, 2, 4);
    EXPECT_EQ(window->GetPendingSymbol(), "BBB");
    EXPECT_TRUE(window->IsWaiting());
    // The timer is fired by hand so the test need not wait. Up to this point the symbol is only
    // pending and nothing has been handed over.
    window->OnTimer();
    EXPECT_EQ(montage->symbols, std::vector<std::string>{"BBB"});
    EXPECT_FALSE(window->IsWaiting());

    // A blank cell starts nothing; a double click goes to the linked montage at once.
    Notify(window, controls::kGridNotifyRClick, 3, 4);
    EXPECT_FALSE(window->IsWaiting());
    // The right click leaves AAA pending and the double click sends it at once. The pending symbol
    // must be cleared with it, otherwise the timer would send AAA a second time.
    Notify(window, controls::kGridNotifyRClick, 1, 4);
    Notify(window, controls::kGridNotifyDblClick, 1, 4);
    EXPECT_EQ(window->GetPendingSymbol(), "") << "the double click took over";
    EXPECT_EQ(montage->symbols, (std::vector<std::string>{"BBB", "AAA"}));

    // With no montage the wait ends in nothing.
    delete montage;
    Notify(window, controls::kGridNotifyRClick, 2, 4);
    window->OnTimer();
    EXPECT_EQ(window->GetPendingSymbol(), "");
    EXPECT_TRUE(CWndFrm::GetRegistered("frmTrade").empty());
    delete window;
}

TEST_F(TopListWindows, TopListConfigCommitsOnlyWhatChanged)
{
    frmToplist* window = Make<frmToplist>();
    const ToplistStyle before = window->GetStyle();
    // The answer is queued before the click, because the dialog opens and closes inside Notify.
    // The callback ticks a box first, so Cancel has a real change to throw away.
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        static_cast<CToplistCfgDlg*>(dialog)
            ->GetCheck(CToplistCfgDlg::IDC_HORZ_LINES)
            ->setChecked(true);
    });
    Notify(window, controls::kGridNotifyDblClick, 0, 2);
    EXPECT_EQ(Modals(), 1) << "a heading opens the dialog";
    EXPECT_EQ(window->GetStyle(), before);
    EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", "FLAG"), "");

    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CToplistCfgDlg*>(dialog);
        dlg->GetSwatch(CToplistCfgDlg::IDC_FOREGROUND)->SetColor(0x0000FF);
        dlg->OnOK();
    });
    // Column 0 holds a row number and no symbol, so a right click there opens the dialog and
    // starts no wait.
    Notify(window, controls::kGridNotifyRClick, 3, 0);
    EXPECT_EQ(window->GetStyle().text, 0x0000FFu);
    // Colours are stored as decimal text: 0x0000FF becomes "255". The keys of settings that did
    // not change stay unwritten, as the loop below checks.
    EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", "FGRD"), "255");
    for (const char* key : {"FLAG", "BKGRD", "FONT"})
        EXPECT_STREQ(GetSystem().ReadCfgStr("TOPLST", key), "") << key;
    EXPECT_EQ(window->GetGrid()->GetCell(5, 3)->GetTextColour(), 0x0000FFu);
    EXPECT_EQ(window->GetGrid()->GetCell(5, 3)->GetBackColour(), 0xFFFFFFu);

    window->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_EQ(Modals(), 3) << "the window's Config command";
    delete window;
}

TEST_F(TopListWindows, TopListDesktopBlockKeepsTheColumnWidths)
{
    MakeFrame();
    frmToplist* window = Make<frmToplist>();
    // Wide enough for their figures, which a narrower column widens to fit.
    const int widths[7] = {40, 120, 80, 81, 82, 83, 84};
    for (int column = 0; column < 7; ++column)
        window->GetGrid()->SetColumnWidth(column, widths[column]);
    char block[100] = {};
    // Seven column widths of four bytes each make the 28 bytes after the base layout.
    ASSERT_EQ(window->SaveLayout(block, sizeof block), CWndFrm::kLayoutSize + 28);
    // 40 is 0x28 and 120 is 0x78, low byte first. The explicit length of 8 is needed, since a
    // plain C string would end at the first zero byte.
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, 8), std::string("\x28\0\0\0\x78\0\0\0", 8));
    // One byte too few gives 0, not a shortened block.
    EXPECT_EQ(window->SaveLayout(block, CWndFrm::kLayoutSize + 27), 0);
    const std::string own(block + CWndFrm::kLayoutSize, 28);
    delete window;

    // The first block is whole. The second has only 20 of its 28 bytes, five widths instead of
    // seven.
    AppDesktop desktop;
    desktop.LoadDesktop(Desktop(
        {{"frmToplist", Layout(211, own)}, {"frmToplist", Layout(211, own.substr(0, 20))}}));
    EXPECT_EQ(Messages().size(), 1u) << "the damage is reported";
    std::vector<CWndFrm*> open = CWndFrm::GetRegistered("frmToplist");
    ASSERT_EQ(open.size(), 1u) << "the short block makes no window";
    auto* restored = static_cast<frmToplist*>(open.front());
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(restored->GetGrid()->GetColumnWidth(column), widths[column]) << column;
}

// Fault: the feed was released by the trader's flags at closing, not by what was taken.
TEST_F(TopListWindows, HitListReleasesOnlyTheFeedItTook)
{
    quotes.Take();
    frmMktMover* taken = Make<frmMktMover>();
    EXPECT_EQ(quotes.Take(), "+/2");
    session.flags = 0;
    frmMktMover* refused = Make<frmMktMover>();
    EXPECT_EQ(quotes.Take(), "");
    EXPECT_FALSE(refused->HoldsFeed());
    // The flags are 0 at this point, so a release that asked for the permission again would leave
    // the feed taken.
    delete taken;
    EXPECT_EQ(quotes.Take(), "-/2") << "released though the flags changed";
    // The permission is back before the refused window closes. A release decided by the flags
    // would now give back a feed this window never took.
    session.flags = frmMktMover::kHiLowPermission;
    delete refused;
    EXPECT_EQ(quotes.Take(), "") << "nothing taken, nothing released";
}

TEST_F(TopListWindows, HitListPaintsRowsOrTheRefusal)
{
    frmMktMover* mover = Make<frmMktMover>();
    CMktMoverList* list = mover->GetList();
    // An event without a record must pass without adding a hit or reading through the null
    // pointer.
    FireEvent(EvHiLowHit, nullptr, 0);
    HiLowHitRecord flat = Hit("FLAT", 2, 10, 10);
    FireEvent(EvHiLowHit, &flat, 0);
    HiLowHitRecord up = Hit("UPPER", 1, 12, 10);
    FireEvent(EvHiLowHit, &up, 0);
    auto paint = [&] {
        std::vector<DcRecord> log;
        CDC dc;
        dc.SetRecordLog(&log);
        list->Paint(dc);
        return log;
    };
    // The result points into the log passed in, so it is valid only until that log is replaced by
    // the next paint.
    auto find = [](const std::vector<DcRecord>& log, const std::string& text) -> const DcRecord* {
        for (const DcRecord& record : log)
        {
            if (record.op == "text" && record.text == text)
                return &record;
        }
        return nullptr;
    };
    std::vector<DcRecord> log = paint();
    const MktMoverGeometry g = list->Geometry();
    const DcRecord* change = find(log, "0.00");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->colour, 0x0000FFu) << "a hit at its reference is drawn as down";
    // Change is the second column, one column width to the right of where the row starts. Lows and
    // highs each have their own starting x, and the first row begins at y 18, below the headings.
    EXPECT_EQ(change->rect.left, g.LowRowX() + g.ColumnWidth());
    EXPECT_EQ(change->rect.top, 18);
    const DcRecord* plus = find(log, "+2.00");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->colour, 0x00FF00u);
    EXPECT_EQ(plus->rect.left, g.HighRowX() + g.ColumnWidth());
    EXPECT_EQ(find(log, CMktMoverList::kNotPermitted), nullptr);

    // No event announces the change of flags; the list asks for them while painting. The hits are
    // still held but must not be drawn.
    session.flags = 0;
    log = paint();
    EXPECT_NE(find(log, CMktMoverList::kNotPermitted), nullptr);
    EXPECT_NE(find(log, "Symbol"), nullptr) << "the headings stay";
    EXPECT_EQ(find(log, "FLAT"), nullptr);
    delete mover;
}

// guards times cut to "11:12:0" in the Time column: at its narrowest a column holds a time
TEST_F(TopListWindows, HitListTimeColumnHoldsAWholeTime)
{
    frmMktMover* mover = Make<frmMktMover>();
    CMktMoverList* list = mover->GetList();
    list->resize(list->minimumWidth(), 200);
    CDC dc;
    // The text has to be measured in the Time column's own font, as each column style can have a
    // different one.
    dc.SelectFont(&list->GetFont(MktMoverSettings::kTime));
    EXPECT_GE(list->Geometry().ColumnWidth(), dc.GetTextExtent("88:88:88").cx);
    delete mover;
}

// Fault: a right click on the headings sent the newest hit to a montage.
TEST_F(TopListWindows, HitListClicksOnHeadingsSendNothing)
{
    frmMktMover* mover = Make<frmMktMover>();
    CMktMoverList* list = mover->GetList();
    auto* montage = Make<StandInMontage>();
    // The newest hit goes on top, so NEWLOW is in the first row and OLDLOW in the second.
    list->AddHit(Hit("OLDLOW", 2, 5, 10));
    list->AddHit(Hit("NEWLOW", 2, 4, 10));
    const int symbolX = 20;
    const int changeX = list->Geometry().LowRowX() + list->Geometry().ColumnWidth() + 10;

    prompts.AnswerModal(IDCANCEL);
    list->OnRButtonDown(symbolX, 4);
    EXPECT_EQ(Modals(), 1) << "off a symbol: the dialog";
    EXPECT_FALSE(list->IsWaiting());
    EXPECT_EQ(mover->PendingSymbol(), "");
    // A y of 10 is still inside the headings. The double click sends nothing and opens no dialog
    // either, since the count below goes up by only one.
    list->OnLButtonDblClk(symbolX, 10);
    EXPECT_TRUE(montage->symbols.empty());

    prompts.AnswerModal(IDCANCEL);
    list->OnRButtonDown(changeX, 20);
    EXPECT_EQ(Modals(), 2) << "the Change column of a hit: the dialog";
    // 18 pixels of headings, 15 for the first row and 2 more give y 35, which is in the second
    // row: OLDLOW. The double click at y 20 lands in the first row: NEWLOW.
    list->OnRButtonDown(symbolX, 18 + 15 + 2);
    EXPECT_EQ(mover->PendingSymbol(), "OLDLOW");
    EXPECT_TRUE(list->IsWaiting());
    list->OnTimer();
    EXPECT_EQ(montage->symbols, std::vector<std::string>{"OLDLOW"});
    list->OnLButtonDblClk(symbolX, 20);
    EXPECT_EQ(montage->symbols, (std::vector<std::string>{"OLDLOW", "NEWLOW"}));
    delete montage;
    delete mover;
}

TEST_F(TopListWindows, HitListDialogPreviewsCollectsAndSavesDefaults)
{
    MktMoverSettings settings;
    // The dialog is built without a modal loop, so the test itself calls the handlers that a timer
    // or button would otherwise run.
    CMktMoverCfgDlg dialog(nullptr, settings);
    // The number has 13 characters and is padded to 14, hence the leading space. The price below
    // is shown without padding.
    EXPECT_EQ(dialog.GetEdit(CMktMoverCfgDlg::IDC_VOLUME_MAX)->text(), " 4200000000.00")
        << "%14.2f";
    EXPECT_EQ(dialog.GetEdit(CMktMoverCfgDlg::IDC_PRICE_MAX)->text(), "10000.00");
    EXPECT_EQ(dialog.GetSample(CMktMoverCfgDlg::IDC_FONT_FIRST)->GetFontDesc(),
              "Arial,-12,0,700,0,0,1634300481");

    dialog.GetSample(CMktMoverCfgDlg::IDC_BK_WINDOW)->SetBkColor(0x203040);
    // The window background is shared, so one preview tick must carry it to the sample of every
    // style.
    dialog.OnPreviewTimer();
    for (int i = 0; i < MktMoverSettings::kStyles; ++i)
        EXPECT_EQ(dialog.GetSample(CMktMoverCfgDlg::IDC_FONT_FIRST + i)->GetBkColor(), 0x203040u);

    dialog.GetCheck(CMktMoverCfgDlg::IDC_VOLUME)->setChecked(true);
    dialog.GetCheck(CMktMoverCfgDlg::IDC_PERCENT)->setChecked(true);
    dialog.GetEdit(CMktMoverCfgDlg::IDC_VOLUME_MAX)->setText("4200000001.75");
    dialog.GetEdit(CMktMoverCfgDlg::IDC_PERCENT_MIN)->setText("2.5");
    dialog.OnSaveAsDefault();
    const MktMoverSettings& chosen = dialog.GetSettings();
    EXPECT_EQ(chosen.filter, MktMoverSettings::kFilterVolume | MktMoverSettings::kFilterPercent);
    // The volume loses its fraction, .75 here, while the percentage keeps its 2.5. The value is
    // above 2147483647, so passing it through a signed 32-bit integer would spoil it.
    EXPECT_EQ(chosen.volumeMax, 4200000001.0) << "whole numbers past 32 bits";
    EXPECT_EQ(chosen.percentMin, 2.5);
    EXPECT_EQ(chosen.background, 0x203040u);
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    for (const char* key :
         {"fTitle",        "fSymbol",       "fUp",           "fDown",         "fLast",
          "fTime",         "cBkWindow",     "cBkYearHigh",   "cBkYearLow",    "cTitle",
          "cSymbol",       "cUp",           "cDown",         "cLast",         "cTime",
          "mFilter",       "mFltPriceMin",  "mFltPriceMax",  "mFltVolumeMin", "mFltVolumeMax",
          "mFltChangeMin", "mFltChangeMax", "mFltPctChgMin", "mFltPctChgMax"})
    {
        // Zero values are stored as "0": every key has a text.
        EXPECT_STRNE(GetSystem().ReadCfgStr("MktMover", key), "") << key;
    }
    // A fresh object is filled from the stored defaults, which shows the values can be read back
    // and not merely that some text was written.
    MktMoverSettings later;
    later.Load();
    EXPECT_EQ(later.filter, chosen.filter);
    EXPECT_EQ(later.background, 0x203040u);
}

TEST_F(TopListWindows, HitListConfigOkAppliesCancelKeeps)
{
    frmMktMover* mover = Make<frmMktMover>();
    CMktMoverList* list = mover->GetList();
    const MktMoverSettings before = list->GetSettings();
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        static_cast<CMktMoverCfgDlg*>(dialog)
            ->GetCheck(CMktMoverCfgDlg::IDC_PRICE)
            ->setChecked(true);
    });
    list->OnConfig();
    EXPECT_EQ(list->GetSettings(), before);
    // Collect moves the values from the controls into the dialog's settings, so it has to run
    // before the dialog closes with IDOK.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CMktMoverCfgDlg*>(dialog);
        dlg->GetCheck(CMktMoverCfgDlg::IDC_PRICE)->setChecked(true);
        dlg->GetEdit(CMktMoverCfgDlg::IDC_PRICE_MIN)->setText("5");
        dlg->GetEdit(CMktMoverCfgDlg::IDC_PRICE_MAX)->setText("50");
        dlg->Collect();
    });
    list->OnConfig();
    EXPECT_EQ(list->GetSettings().filter, MktMoverSettings::kFilterPrice);
    // The upper bound is inclusive: with a range of 5 to 50, a hit at 50.00 is kept and one at
    // 50.01 is dropped.
    list->AddHit(Hit("IN", 1, 50.00, 40));
    list->AddHit(Hit("OUT", 1, 50.01, 40));
    ASSERT_EQ(list->GetHits().HighCount(), 1);
    EXPECT_STREQ(list->GetHits().Highs().front().symbol, "IN");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MktMover", "mFilter"), "") << "OK saves no default";
    delete mover;
}

TEST_F(TopListWindows, HitListDesktopBlocksRoundTripAndDamageStopsAtTheBlock)
{
    MakeFrame();
    frmMktMover* mover = Make<frmMktMover>();
    MktMoverSettings settings;
    settings.fonts[MktMoverSettings::kTitle] = "Arial,-12,0,700,0,0,1634300481";
    settings.fonts[MktMoverSettings::kLast] = "Courier,-13,0,400,0,0,0";
    settings.filter = 3;
    settings.priceMin = 2;
    mover->GetList()->SetSettings(settings);
    char block[1000] = {};
    const int length = mover->SaveLayout(block, sizeof block);
    std::string expected;
    // The expected bytes come from the settings' own writer, so the window must save exactly its
    // base layout followed by that block.
    settings.WriteBlock(expected);
    ASSERT_EQ(length, CWndFrm::kLayoutSize + static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(block + CWndFrm::kLayoutSize, expected.size()), expected);
    EXPECT_EQ(mover->SaveLayout(block, length - 1), 0);
    delete mover;

    AppDesktop desktop;
    // The first 36 bytes are genuine; after them come 200 letters with no terminating zero, so
    // reading a text from there must stop at the end of the block.
    std::string unterminated = expected.substr(0, 36) + std::string(200, 'X');
    // A good block follows the damaged one on purpose. It must not open, because reading does not
    // resume after damage.
    desktop.LoadDesktop(Desktop({{"frmMktMover", Layout(363, expected)},
                                 {"frmMktMover", Layout(363, unterminated)},
                                 {"frmMktMover", Layout(363, expected)}}));
    std::vector<CWndFrm*> open = CWndFrm::GetRegistered("frmMktMover");
    ASSERT_EQ(open.size(), 1u) << "the damaged block ends the reading, the first window stays";
    auto* restored = static_cast<frmMktMover*>(open.front());
    EXPECT_EQ(restored->GetList()->GetSettings(), settings);
    // The height is the second field of the font text, so -13 shows that the saved text was turned
    // into a real font and not just stored.
    EXPECT_EQ(restored->GetList()->GetFont(MktMoverSettings::kLast).GetLogFont().lfHeight, -13);

    // Here the last 30 bytes are missing, so the settings run out partway. The count must stay at
    // one window.
    desktop.LoadDesktop(
        Desktop({{"frmMktMover", Layout(363, expected.substr(0, expected.size() - 30))}}));
    EXPECT_EQ(CWndFrm::GetRegistered("frmMktMover").size(), 1u) << "a block ending in the bounds";
}

} // namespace
