// The news window: live headlines and answers in its grid, its queries and their spacing,
// stories, the montage hand-over, the filter and configuration dialogs, the rights, reading
// aloud and its desktop block.
#include "frmNews.h"

#include "CColorSwatch.h"
#include "CNewsCfgDlg.h"
#include "CNewsFilterDlg.h"
#include "CPaneSplitter.h"
#include "DlgItem.h"
#include "NewsStory.h"
#include "NewsWindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <fstream>

namespace {

using newstest::Headline;
using newstest::IdList;
using newstest::Piece;

// Clicks the dialog's button of that control id.
void Press(QWidget* dialog, int id)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on without
    // the click.
    auto* button = dynamic_cast<QPushButton*>(controls::GetDlgItem(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class NewsWindow : public newstest::NewsWindowFixture
{
protected:
    // A window whose latest query runs under a request id, with the query taken.
    frmNews* Asking(const char* symbol)
    {
        frmNews* wnd = Open();
        wnd->SetSymbol(symbol);
        quotes.server.Take();
        // Queries must lie more than 3,000 ms apart. Moving the clock by 5,000 lets the caller's
        // next query go out at once instead of waiting for the retry timer.
        clock.AdvanceTicks(5000);
        return wnd;
    }

    // Scripts the filter dialog: symbol and category name typed in, then OK.
    void ScriptFilter(const char* symbol, const char* category)
    {
        // The answer must be scripted before the command that opens the modal dialog, since that
        // command returns only when the dialog has closed. The lambda keeps the two pointers, not
        // copies of the text, so the strings must live until then; literals do.
        prompts.AnswerModal(IDOK, [symbol, category](void* dialog) {
            auto* dlg = static_cast<CNewsFilterDlg*>(dialog);
            dlg->GetSymbolEdit()->setText(symbol);
            dlg->GetCategoryList()->setCurrentText(category);
            Press(dlg, IDOK);
        });
    }
};

// One case of the rights test: the command goes to OnCommand, and the name becomes the end of the
// test's name, so it must be unique and free of blanks.
struct RightRow
{
    const char* name;
    int command;
};

class NewsRights : public NewsWindow, public ::testing::WithParamInterface<RightRow>
{
};

} // namespace

TEST_F(NewsWindow, ANewWindowAsksNothingAndShowsLiveHeadlinesOnTop)
{
    frmNews* wnd = Open();
    // An unfiltered window subscribes to the live news with an empty symbol and releases it on
    // closing. That is separate from a query to the server, of which there is none yet.
    EXPECT_EQ(quotes.Take(), "+/1");
    EXPECT_TRUE(quotes.server.Take().empty());
    EXPECT_EQ(wnd->windowTitle(), "News ");
    CGridCtrl* grid = wnd->GetGrid();
    EXPECT_EQ(grid->GetItemText(0, 1) + grid->GetItemText(0, 2) + grid->GetItemText(0, 3) +
                  grid->GetItemText(0, 4),
              "DateSymbHeadlineCategory");

    // The arguments are the request id, the item id, its symbols and its category; 0 as request id
    // marks a live headline. Each newer item takes row 1, so item 10 ends up in row 3.
    Receive(Headline(0, 10, "IBM", 10, "IBM downgraded"));
    Receive(Headline(0, 11, "MSFT,IBM", 0));
    Receive(Headline(0, 12, "XAA", 19));
    EXPECT_EQ(RowIds(wnd), "12,11,10,");
    EXPECT_EQ(grid->GetItemText(3, 1), "03/05/09 14:30") << "server wall clock";
    EXPECT_EQ(grid->GetItemText(3, 2), "IBM");
    EXPECT_EQ(grid->GetItemText(3, 3), "IBM downgraded");
    EXPECT_EQ(grid->GetItemText(3, 4), "Downgrade");
    // A category without a name leaves its cell empty, but the headline is still listed.
    EXPECT_EQ(grid->GetItemText(2, 4), "") << "category 0";
    EXPECT_EQ(grid->GetItemText(1, 4), "") << "category 19";
    EXPECT_EQ(grid->GetCell(3, 3)->GetTextColour(), 0xFF0000u) << "new";
    EXPECT_EQ(grid->GetItemBkColour(3, 0), 0xFFFFFFu);

    Receive(Headline(0, 10, "IBM", 10, "IBM downgraded again"));
    EXPECT_EQ(RowIds(wnd), "12,11,10,") << "a known item's row is rewritten in place";
    EXPECT_EQ(grid->GetItemText(3, 3), "IBM downgraded again");

    wnd->close();
    EXPECT_EQ(quotes.Take(), "-/1");
}

// Item 20 answers the IBM window's request and is shown there although its symbol is MSFT: answers
// are not filtered again. Item 21 is live and fails that window's filter, item 22 passes both
// windows, and item 23 carries a request id that no window holds, so nobody shows it.
TEST_F(NewsWindow, AnswersReachTheAskingWindowAndLiveHeadlinesPassEachWindowsFilters)
{
    frmNews* fresh = Open();
    frmNews* ibm = Asking("IBM");
    EXPECT_EQ(ibm->windowTitle(), "News IBM--");
    Receive(Headline(ibm->GetRequestId(), 20, "MSFT"));
    Receive(Headline(0, 21, "MSFT"));
    Receive(Headline(0, 22, "IBM"));
    Receive(Headline(ibm->GetRequestId() + 1, 23, "IBM"));
    EXPECT_EQ(RowIds(ibm), "22,20,");
    EXPECT_EQ(RowIds(fresh), "22,21,");
}

TEST_F(NewsWindow, ASecondSymbolWithinTheSpacingGoesOutByTheRetryTimer)
{
    frmNews* wnd = Open();
    // This row is here to be removed: a new symbol empties the grid before the query is built.
    Receive(Headline(0, 5, "IBM"));
    wnd->SetSymbol("IBM");
    const std::uint32_t first = wnd->GetRequestId();
    // The query carries the request id, the symbol, the category number and the item id to page
    // back from. With no rows that id is 4294967295, the largest 32-bit value; a grid still
    // holding item 5 would have given 5.
    EXPECT_EQ(quotes.server.Take(),
              std::vector<std::string>{"70/1 " + std::to_string(first) + " 'IBM' 0 4294967295"})
        << "the grid was emptied first";
    EXPECT_EQ(RowIds(wnd), "");

    clock.AdvanceTicks(1000);
    // Only 1,000 ms have passed, so the query is held and the timer started. The filter and the
    // title change at once all the same.
    wnd->SetSymbol("MSFT");
    EXPECT_TRUE(quotes.server.Take().empty());
    EXPECT_TRUE(wnd->IsTimerRunning(frmNews::kQueryTimer));
    EXPECT_EQ(wnd->windowTitle(), "News MSFT--");
    // 1,000 + 2,000 makes exactly 3,000 ms, which is still too early. A timer call that comes too
    // soon sends nothing and keeps the query for the next call, which succeeds at 3,001.
    clock.AdvanceTicks(2000);
    wnd->OnTimer(frmNews::kQueryTimer);
    EXPECT_TRUE(quotes.server.Take().empty()) << "3,000 ms to the millisecond is not past";
    clock.AdvanceTicks(1);
    wnd->OnTimer(frmNews::kQueryTimer);
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/1 " + std::to_string(first + 1) +
                                                             " 'MSFT' 0 4294967295"});
    EXPECT_FALSE(wnd->IsTimerRunning(frmNews::kQueryTimer));
    wnd->SetSymbol("MSFT");
    wnd->OnScriptCmd("Symbol MSFT");
    EXPECT_EQ(wnd->GetRequestId(), first + 1) << "the same symbol asks nothing";
    // A symbol that is too long is cut to the 29 characters the filter keeps, not refused.
    wnd->SetSymbol(std::string(35, 'Q').c_str());
    EXPECT_EQ(std::string(wnd->GetFilter().symbol), std::string(29, 'Q'));
}

TEST_F(NewsWindow, GetNextTwentyPagesBackFromTheOldestRowAndAsksOnceForMissingHeadlines)
{
    frmNews* wnd = Asking("IBM");
    Receive(Headline(wnd->GetRequestId(), 300, "IBM"));
    // 0xFFFFFFF0 is 4294967280, but would be -16 as a signed number and would then pass for the
    // oldest row. Compared unsigned, 300 is the oldest, and the query pages back from there.
    Receive(Headline(wnd->GetRequestId(), 0xFFFFFFF0, "IBM"));
    wnd->OnCommand(frmNews::ID_GET_NEXT_20);
    const std::uint32_t next = wnd->GetRequestId();
    EXPECT_EQ(quotes.server.Take(),
              std::vector<std::string>{"70/1 " + std::to_string(next) + " 'IBM' 0 300"})
        << "the rows stay; ids compare unsigned";

    // With true, FindNews creates the item; with false it only looks it up. Item 298 is thus
    // stored with a headline before the server's list names it.
    FindNews(298, true);
    std::strcpy(FindNews(298, false)->headline, "Stored");
    // The answer is a list of ids. Each gets a row at once; 298 is filled from the store, while
    // 299 and 297 stay blank and are asked for together in one message.
    Receive(IdList(next, {299, 298, 297}));
    EXPECT_EQ(RowIds(wnd), "4294967280,300,299,298,297,");
    EXPECT_EQ(wnd->GetGrid()->GetItemText(4, 3), "Stored") << "stored ids are written at once";
    EXPECT_EQ(wnd->GetGrid()->GetItemText(3, 3), "");
    EXPECT_EQ(quotes.server.Take(),
              std::vector<std::string>{"70/3 " + std::to_string(next) + " 299 297"});
    Receive(Headline(next, 299, "IBM", 1, "Arrived"));
    EXPECT_EQ(wnd->GetGrid()->GetItemText(3, 3), "Arrived");

    // By now 299 has arrived and 298 was stored, so the same ids cause neither a request nor a
    // second row.
    Receive(IdList(next, {299, 298}));
    EXPECT_TRUE(quotes.server.Take().empty()) << "all stored: nothing asked";
    EXPECT_EQ(RowIds(wnd), "4294967280,300,299,298,297,");
}

TEST_F(NewsWindow, AStoryArrivesInPiecesSizedByItsFirstWhenItsHeadlineAnnouncedNone)
{
    frmNews* wnd = Open();
    // No body size is given, so the window cannot know the story's length until the first piece
    // comes.
    Receive(Headline(0, 30, "IBM"));
    Click(wnd, 1, 3);
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/2 0 30"});
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 3)->GetTextColour(), 0x808080u) << "read";
    EXPECT_TRUE(FindNews(30, false)->flags & st_News::kRead);

    Receive(Piece(0, 30, 0, "First <b>piece</b>"));
    // The first piece has 18 characters and so fixes the size at 18. The next piece starts at
    // offset 18, which is already the end, and adds nothing.
    EXPECT_EQ(FindNews(30, false)->bodySize, 18u);
    EXPECT_EQ(Story(wnd), "First <b>piece</b>") << "markup shows as text";
    Receive(Piece(0, 30, 18, " and beyond"));
    EXPECT_EQ(Story(wnd), "First <b>piece</b>") << "past the first piece's end: dropped";
    EXPECT_EQ(wnd->GetShownId(), 30u);
    EXPECT_EQ(wnd->GetStoryPane()->GetLocationURL(), "about:blank");
}

TEST_F(NewsWindow, TheSameHeadlineClickedTwiceOpensOnce)
{
    frmNews* wnd = Open();
    // The last argument announces a body of 5 characters, the length of "forty", so a single piece
    // completes the story.
    Receive(Headline(0, 40, "IBM", 1, "", 5));
    Receive(Headline(0, 41, "MSFT", 1, "", 5));
    Click(wnd, 2, 3);
    // The first request is still unanswered here. The second click must not send it again, so only
    // one message is found.
    Click(wnd, 2, 3);
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/2 0 40"});
    Receive(Piece(0, 40, 0, "forty"));
    Click(wnd, 1, 3);
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/2 0 41"});
    EXPECT_EQ(Story(wnd), "") << "emptied while the other story is asked for";
    // Item 40 is complete in the store, so going back to it needs no server, even though the
    // request for item 41 is still open.
    Click(wnd, 2, 3);
    EXPECT_TRUE(quotes.server.Take().empty()) << "stored: shown without asking";
    EXPECT_EQ(Story(wnd), "forty");
}

TEST_F(NewsWindow, TheFullStoryAddressIsALinkThatOnlyTheDesktopOpens)
{
    frmNews* wnd = Open();
    const std::string body = "See more. please view full story at: http://news.example/s/1\r\nEnd";
    // The announced size is the body's exact length, so the one piece completes the story. The
    // pane shows its \r\n as a single line break.
    Receive(Headline(0, 50, "IBM", 1, "", static_cast<std::uint32_t>(body.size())));
    Click(wnd, 1, 3);
    Receive(Piece(0, 50, 0, body));
    EXPECT_EQ(Story(wnd), "See more. please view full story at: http://news.example/s/1\nEnd");
    EXPECT_TRUE(opener.opened.empty()) << "nothing opens by itself";
    // Raising the signal stands for a click on the link. The address goes to the desktop's opener,
    // while the pane keeps both its own location and the story's text.
    emit wnd->GetStoryPane()->Browser()->anchorClicked(QUrl("http://news.example/s/1"));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"http://news.example/s/1"});
    EXPECT_EQ(wnd->GetStoryPane()->GetLocationURL(), "about:blank") << "the pane stays";
    EXPECT_EQ(Story(wnd), "See more. please view full story at: http://news.example/s/1\nEnd");
}

// Regression: stories were rendered as HTML and their "full story" address was navigated
// to, so markup, local files and scripts of the server took effect.
TEST_F(NewsWindow, NoServerMarkupOrAddressOpensOrReadsAnything)
{
    platform::TempFolder secret;
    const std::string path = secret.Path() + "/secret.html";
    // The file really exists, so a pane that followed the path would have something to show.
    // Without it, an unchanged pane would prove little.
    std::ofstream(path) << "<p>SECRET</p>";
    // The cases are tags with a script, an image and a link, then a file address, a bare path and
    // a script address after the lead phrase, the last one without a blank after the colon.
    const std::string bodies[] = {
        "<script>alert(1)</script><img src=\"file://" + path + "\"><a href=\"" + path +
            "\">local</a>",
        "please view full story at: file://" + path,
        "please view full story at: " + path,
        "please view full story at:javascript:alert(1)",
    };
    frmNews* wnd = Open();
    std::uint32_t id = 60;
    for (const std::string& body : bodies)
    {
        // Each body gets a new id, so its story is asked for afresh, and the newest headline is in
        // row 1, where the click goes.
        Receive(Headline(0, id, "IBM", 1, "", static_cast<std::uint32_t>(body.size())));
        Click(wnd, 1, 3);
        Receive(Piece(0, id, 0, body));
        EXPECT_EQ(Story(wnd), body) << body;
        // Beyond the text being shown letter for letter, the document may hold no link at all,
        // since only a web address is made into one.
        EXPECT_EQ(wnd->GetStoryPane()->Browser()->toHtml().toStdString().find("<a "),
                  std::string::npos)
            << body;
        // The signals are raised by hand although the pane offers no link, so that the handler
        // itself is seen to refuse local files and script addresses.
        emit wnd->GetStoryPane()->Browser()->anchorClicked(QUrl::fromLocalFile(path.c_str()));
        emit wnd->GetStoryPane()->Browser()->anchorClicked(QUrl("javascript:alert(1)"));
        EXPECT_EQ(wnd->GetStoryPane()->GetLocationURL(), "about:blank") << body;
        ++id;
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(NewsWindow, ARightClickOnTheSymbolsHandsTheFirstToTheMontageAfterHalfASecond)
{
    frmNews* wnd = Open();
    // Item 70 sits in row 2, and its first symbol, the text before the comma, is empty, so there
    // is nothing to hand over. Item 71 in row 1 gives "ABC" and drops "DEF".
    Receive(Headline(0, 70, ",ABC"));
    Receive(Headline(0, 71, "ABC,DEF"));
    Click(wnd, 2, frmNews::kSymbolColumn, Qt::RightButton);
    EXPECT_FALSE(wnd->IsTimerRunning(frmNews::kMontageTimer)) << "starts with a comma";
    Click(wnd, 1, frmNews::kSymbolColumn, Qt::RightButton);
    EXPECT_EQ(wnd->GetPendingSymbol(), "ABC");
    EXPECT_TRUE(wnd->IsTimerRunning(frmNews::kMontageTimer));
    // While ABC waits for the montage, the same symbol coming back must not become this window's
    // own filter. The pending symbol is what tells the two apart.
    wnd->SetSymbol("ABC");
    EXPECT_EQ(std::string(wnd->GetFilter().symbol), "") << "not taken back while pending";
    EXPECT_TRUE(montage->symbols.empty());
    // The timer is called by hand instead of waiting. It passes the symbol on, clears it and stops
    // itself, so that it is handed over once.
    wnd->OnTimer(frmNews::kMontageTimer);
    EXPECT_EQ(montage->symbols, std::vector<std::string>{"ABC"});
    EXPECT_EQ(wnd->GetPendingSymbol(), "");
    EXPECT_FALSE(wnd->IsTimerRunning(frmNews::kMontageTimer));

    // A right click outside the symbol column opens the menu instead of starting a hand-over.
    Click(wnd, 1, 3, Qt::RightButton);
    ASSERT_NE(wnd->GetContextMenu(), nullptr);
    QStringList items;
    for (QAction* action : wnd->GetContextMenu()->actions())
        items << action->text();
    EXPECT_EQ(items.join(","), "Filter,Get Next 20,Read,Config");
    wnd->GetContextMenu()->close();
}

TEST_F(NewsWindow, TheFilterDialogStartsAQueryOnlyWhenTheFilterChanged)
{
    frmNews* wnd = Open();
    // The link number shows whether the filter was taken: an unchanged OK leaves 4 in place, a
    // changed filter sets it to 0.
    wnd->SetLinkNumber(4);
    ScriptFilter("", "");
    wnd->OnCommand(frmNews::ID_FILTER);
    EXPECT_TRUE(quotes.server.Take().empty()) << "an unchanged OK is a Cancel";
    EXPECT_EQ(wnd->GetLinkNumber(), 4);

    Receive(Headline(0, 80, "IBM"));
    // The symbol is sent in upper case and the category as its number, 15 for Dividends. The new
    // filter also empties the grid, so the query starts from the newest item.
    ScriptFilter("msft", "Dividends");
    wnd->OnCommand(frmNews::ID_FILTER);
    EXPECT_EQ(quotes.server.Take(),
              std::vector<std::string>{"70/1 " + std::to_string(wnd->GetRequestId()) +
                                       " 'MSFT' 15 4294967295"});
    EXPECT_EQ(wnd->windowTitle(), "News MSFT--Dividends");
    EXPECT_EQ(wnd->GetLinkNumber(), 0);
    EXPECT_EQ(RowIds(wnd), "");

    // The Dividends query has just gone out, so the clock must pass the spacing or the query after
    // Clear would only be held for the timer.
    clock.AdvanceTicks(5000);
    // The dialog must open with the filter in force. Clear empties both fields, and since that
    // differs from MSFT and Dividends, OK counts as a change and starts a query.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CNewsFilterDlg*>(dialog);
        EXPECT_EQ(dlg->GetSymbolEdit()->text(), "MSFT");
        EXPECT_EQ(dlg->GetCategoryList()->currentText(), "Dividends");
        Press(dlg, CNewsFilterDlg::IDC_CLEAR);
        Press(dlg, IDOK);
    });
    wnd->OnCommand(frmNews::ID_FILTER);
    EXPECT_EQ(wnd->windowTitle(), "News ");
    EXPECT_EQ(quotes.server.Take().size(), 1u);
}

TEST_P(NewsRights, WithoutTheNewsRightTheQueryCommandsRefuse)
{
    // These rights lack the one for news. Each command must stop before it takes a request id,
    // which is why the id is still 0 at the end.
    SetRights(0x4000);
    frmNews* wnd = Open();
    wnd->OnCommand(GetParam().command);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"NOT PERMISSIONED FOR NEWS!"});
    EXPECT_TRUE(quotes.server.Take().empty());
    EXPECT_EQ(wnd->GetRequestId(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, NewsRights,
                         ::testing::Values(RightRow{"Filter", frmNews::ID_FILTER},
                                           RightRow{"GetNext20", frmNews::ID_GET_NEXT_20}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NewsWindow, WithoutTheStoryRightAClickTellsThePaneAndAsksNothing)
{
    // These rights allow headlines but not stories. The refusal is written into the story pane,
    // not shown as a message, and no story is requested.
    SetRights(0x2000);
    frmNews* wnd = Open();
    Receive(Headline(0, 90, "IBM", 1, "", 10));
    Click(wnd, 1, 3);
    EXPECT_EQ(Story(wnd), "NOT PERMISSIONED FOR NEWS BODY!");
    EXPECT_TRUE(quotes.server.Take().empty());
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(NewsWindow, ReadSpeaksTheStoryAndReadTitleTheFocusedHeadline)
{
    frmNews* wnd = Open();
    EXPECT_EQ(wnd->OnScriptCmd("read"), 1) << "claimed with nothing to read";
    EXPECT_EQ(wnd->OnScriptCmd("ReadTitle"), 1) << "no data row in focus";
    // The story is wrapped in the lead-in and the footer that the reader leaves out. Only the
    // middle, " Shares rose." with its line end, is expected to be spoken.
    const std::string body =
        std::string(NewsStory::kLeadIn) + " Shares rose.\r\n" + NewsStory::kFooter + "\r\n";
    Receive(Headline(0, 95, "IBM", 1, "IBM rises", static_cast<std::uint32_t>(body.size())));
    // The click opens the story and also puts the focus on row 1, which ReadTitle needs later to
    // find its headline.
    Click(wnd, 1, 3);
    Receive(Piece(0, 95, 0, body));
    wnd->OnCommand(frmNews::ID_READ);
    // Each phrase purges what is still waiting to be said.
    ASSERT_TRUE(spoken.WaitFor(1, 10000));
    EXPECT_EQ(wnd->OnScriptCmd("ReadTitle"), 0) << "handed on to the window base";
    ASSERT_TRUE(spoken.WaitFor(2, 10000));
    EXPECT_EQ(spoken.Texts(), (std::vector<std::string>{" Shares rose.\r\n", "IBM rises"}));
}

TEST_F(NewsWindow, TheConfigurationDialogRecoloursTheRowsAndKeepsTheLooks)
{
    frmNews* wnd = Open();
    Receive(Headline(0, 100, "IBM"));
    // Three of the five colours are changed. The other two must keep their values when the
    // settings are saved.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CNewsCfgDlg*>(dialog);
        dlg->GetSwatch(CNewsCfgDlg::IDC_NEW_COLOUR)->SetColor(0x00AA00);
        dlg->GetSwatch(CNewsCfgDlg::IDC_HEADLINE_BACK)->SetColor(0x111111);
        dlg->GetSwatch(CNewsCfgDlg::IDC_STORY_BACK)->SetColor(0x222222);
        Press(dlg, IDOK);
    });
    wnd->OnScriptCmd("Config");
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 3)->GetTextColour(), 0x00AA00u);
    EXPECT_EQ(wnd->GetGrid()->GetItemBkColour(1, 2), 0x111111u);
    // The colours are saved as decimal numbers: 0x111111 is 1118481 for the headline background,
    // 0x00AA00 is 43520 for new items, 0x808080 is 8421504 for read ones and 0x222222 is 2236962
    // for the story background.
    EXPECT_STREQ(GetSystem().ReadCfgStr("NEWS", "COLOR"), "1118481,43520,8421504,2236962,0");
    EXPECT_EQ(Open()->GetSettings().headlineBack, 0x111111u) << "new windows take them";
}

TEST_F(NewsWindow, TheDesktopBlockKeepsFiltersWidthsAndLooks)
{
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate());
    frmNews* wnd = Open();
    wnd->SetSymbol("IBM");
    wnd->GetGrid()->SetColumnWidth(3, 333);
    NewsSettings looks = wnd->GetSettings();
    char block[400];
    const int size = wnd->SaveLayout(block, sizeof block);
    // The block is the base window's part, 166 bytes of this window's own and four bytes for each
    // column width.
    ASSERT_EQ(size, CWndFrm::kLayoutSize + 166 + 4 * frmNews::kColumns);
    quotes.server.Take();

    // The configuration is changed after the block was saved, so the colours show whether a window
    // took them from the block or from here.
    GetSystem().WriteCfgStr("NEWS", "COLOR", "1,2,3,4,5");
    auto* full = new frmNews;
    ASSERT_EQ(full->LoadLayout(block, size), size);
    EXPECT_EQ(full->windowTitle(), "News IBM--");
    EXPECT_EQ(full->GetGrid()->GetColumnWidth(3), 333);
    EXPECT_EQ(full->GetSettings(), looks) << "the block's looks";
    EXPECT_TRUE(quotes.server.Take().empty()) << "loading asks nothing";

    auto* shorter = new frmNews;
    // Without its last 120 bytes the block is still accepted and restores the widths, but the
    // colours now come from the configuration, whose first number, 1, is the headline background.
    ASSERT_EQ(shorter->LoadLayout(block, size - 120), size - 120);
    EXPECT_EQ(shorter->GetGrid()->GetColumnWidth(3), 333);
    EXPECT_EQ(shorter->GetSettings().headlineBack, 1u) << "the configuration's looks";

    frmNews cut;
    // With only 45 bytes after the base part, the window's own data is cut short. The load then
    // returns 0 instead of the number of bytes used.
    EXPECT_EQ(cut.LoadLayout(block, CWndFrm::kLayoutSize + 45), 0) << "damaged";
}
