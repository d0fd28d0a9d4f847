// The news window in the running program against the simulated broker: opened from the menu,
// fed by the live feed, paging back, filtering, opening and reading stories, handing a symbol
// to a montage and releasing the feed; and the refusals for a trader without news rights.

#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CNewsFilterDlg.h"
#include "CWebBrowserWnd.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "NewsStory.h"
#include "SpeechVoice.h"
#include "frmNews.h"
#include "frmTrade.h"
#include "st_News.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <cstdlib>

namespace {

using namespace e2e;

class NewsEndToEnd : public AppFixture
{
protected:
    NewsEndToEnd() { brokerOptions.newsMs = 150; }

    static frmNews* OpenNews()
    {
        const auto before = CWndFrm::GetRegistered("frmNews");
        CommandRegistry::Get().Run(32927);
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmNews"))
        {
            if (std::find(before.begin(), before.end(), wnd) == before.end())
                return static_cast<frmNews*>(wnd);
        }
        return nullptr;
    }

    static std::uint32_t RowId(frmNews* wnd, int row)
    {
        return static_cast<std::uint32_t>(wnd->GetGrid()->GetItemData(row, 0));
    }

    static int DataRows(frmNews* wnd) { return wnd->GetGrid()->GetRowCount() - 1; }

    static void Click(frmNews* wnd, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        CGridCtrl* grid = wnd->GetGrid();
        grid->EnsureVisible(row, column);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, column, &cell));
        QTest::mouseClick(grid->viewport(), button, {}, QPoint(cell.left + 3, cell.top + 3));
    }

    static std::string Story(frmNews* wnd)
    {
        return wnd->GetStoryPane()->Browser()->toPlainText().toLatin1().toStdString();
    }

    // The story as the pane shows it: one line end a line, none at the end.
    static std::string AsShown(std::string text)
    {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n"))
            text.erase(at, 1);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Opens the row's story and waits until all its pieces are in.
    static const st_News* OpenStory(frmNews* wnd, int row)
    {
        Click(wnd, row, 3);
        const st_News* item = FindNews(RowId(wnd, row), false);
        if (item == nullptr || !RunUntil([&] {
                return item->body && std::strlen(item->body.get()) == item->bodySize;
            }))
            return nullptr;
        return item;
    }

    int CountRequests(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& request : broker->QuoteServer1()->Requests())
            count += request.text.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    static void Grab(QWidget* widget)
    {
        if (const char* out = std::getenv("PELMORA_GRAB"))
            widget->grab().save(QString::fromLocal8Bit(out));
    }
};

} // namespace

TEST_F(NewsEndToEnd, ToolsNewsShowsPagesFiltersReadsAndHandsOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    platform::SpokenTexts spoken;
    GetSystem().SetVoice(0, std::make_unique<platform::SpeechVoice>(platform::MakeSilentSink(16000),
                                                                    spoken.Synthesizer()));

    // Live headlines arrive at the top.
    frmNews* wnd = OpenNews();
    ASSERT_NE(wnd, nullptr);
    QPointer<CWndMdiFrm> frame = wnd->GetMdiFrame();
    ASSERT_TRUE(frame);
    frame->resize(900, 560);
    ASSERT_TRUE(RunUntil([&] { return DataRows(wnd) >= 3; }));
    EXPECT_GT(RowId(wnd, 1), RowId(wnd, 2));
    EXPECT_GT(RowId(wnd, 2), RowId(wnd, 3));
    EXPECT_EQ(CountRequests("news"), 0) << "a new window asks nothing";

    // Get Next 20 asks for the ids below the oldest row, then for their headlines.
    const std::uint32_t oldest = RowId(wnd, DataRows(wnd));
    const int before = DataRows(wnd);
    wnd->OnCommand(frmNews::ID_GET_NEXT_20);
    const std::string request = std::to_string(wnd->GetRequestId());
    ASSERT_TRUE(RunUntil([&] {
        const int last = wnd->GetGrid()->GetRowCount() - 1;
        return DataRows(wnd) >= before + 20 && !wnd->GetGrid()->GetItemText(last, 3).empty();
    }));
    EXPECT_EQ(CountRequests("news headlines " + request + " '' 0 " + std::to_string(oldest)), 1);
    EXPECT_EQ(CountRequests("news listed " + request), 1);
    const int last = wnd->GetGrid()->GetRowCount() - 1;
    EXPECT_EQ(RowId(wnd, last), oldest - 20);

    // A second window filters by the symbol and category of a headline it was sent.
    frmNews* filtered = OpenNews();
    ASSERT_NE(filtered, nullptr);
    const st_News* sample = FindNews(RowId(wnd, last), false);
    ASSERT_NE(sample, nullptr);
    const std::string symbol = std::string(sample->symbols).substr(0, 3);
    const std::string category = sample->GetCategoryName();
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CNewsFilterDlg*>(dialog);
        dlg->GetSymbolEdit()->setText(symbol.c_str());
        dlg->GetCategoryList()->setCurrentText(category.c_str());
        static_cast<QPushButton*>(controls::GetDlgItem(dlg, IDOK))->click();
    });
    filtered->OnCommand(frmNews::ID_FILTER);
    EXPECT_EQ(filtered->windowTitle().toStdString(), "News " + symbol + "--" + category);
    // Live headlines that pass the filter may come first; the listed rows fill in later.
    ASSERT_TRUE(RunUntil([&] {
        for (int row = 1; row <= DataRows(filtered); ++row)
        {
            if (filtered->GetGrid()->GetItemText(row, 3).empty())
                return false;
        }
        return DataRows(filtered) > 0;
    }));
    for (int row = 1; row <= DataRows(filtered); ++row)
    {
        const st_News* item = FindNews(RowId(filtered, row), false);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(std::string(item->symbols).find(symbol), std::string::npos);
        EXPECT_EQ(item->GetCategoryName(), category);
    }
    filtered->GetMdiFrame()->close();

    // A story of several pieces, shown as its text; then one with the vendor's lead-in and
    // footer is read aloud without them. A third of the stories have the lead-in, and which
    // ones depends on how live headlines and listed ones interleaved: every row is a candidate.
    const st_News* story = nullptr;
    for (int row = last; row >= 1 && story == nullptr; --row)
    {
        const st_News* item = OpenStory(wnd, row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_GT(item->bodySize, 700u) << "several pieces";
        EXPECT_EQ(Story(wnd), AsShown(item->body.get()));
        if (std::strncmp(item->body.get(), NewsStory::kLeadIn, 12) == 0)
            story = item;
    }
    ASSERT_NE(story, nullptr) << "a story with the lead-in";
    EXPECT_EQ(wnd->GetShownId(), story->id);
    Grab(frame);
    wnd->OnScriptCmd("Read");
    ASSERT_TRUE(spoken.WaitFor(1, 10000));
    const std::string said = spoken.Texts().front();
    EXPECT_EQ(said, NewsStory::SpeechText(story->body.get()));
    EXPECT_EQ(said.find("(Tidings)"), std::string::npos);
    EXPECT_EQ(said.find("For comments"), std::string::npos);

    // A right click on the symbols hands the first to the first montage half a second later.
    auto* montage = new frmTrade;
    ASSERT_EQ(montage->CreateWnd(frmTrade::kIconId, false), 1);
    ASSERT_EQ(CWndFrm::GetFirstMontage(), montage);
    Click(wnd, 1, frmNews::kSymbolColumn, Qt::RightButton);
    const std::string pending = wnd->GetPendingSymbol();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.find(','), std::string::npos);
    EXPECT_STREQ(montage->GetSymbolText(), "");
    ASSERT_TRUE(RunUntil([&] { return montage->GetSymbolText()[0] != '\0'; }));
    EXPECT_EQ(montage->GetSymbolText(), pending);

    // The feed is released once, when the last news window closes.
    frame->close();
    ASSERT_TRUE(RunUntil([&] { return CWndFrm::GetRegistered("frmNews").empty(); }));
    ASSERT_TRUE(RunUntil([&] { return CountRequests("remove  type 1") == 1; }));
    EXPECT_EQ(CountRequests("subscribe  type 1"), 1);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(NewsEndToEnd, ATraderWithoutNewsRightsIsRefusedQueriesAndStories)
{
    StartBroker();
    ScriptLogon("SIM.trader2", "pass2");
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));

    frmNews* wnd = OpenNews();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(RunUntil([&] { return DataRows(wnd) >= 1; })) << "live headlines still come";
    wnd->OnCommand(frmNews::ID_GET_NEXT_20);
    wnd->OnCommand(frmNews::ID_FILTER);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"NOT PERMISSIONED FOR NEWS!",
                                                            "NOT PERMISSIONED FOR NEWS!"}));
    Click(wnd, 1, 3);
    EXPECT_EQ(Story(wnd), "NOT PERMISSIONED FOR NEWS BODY!");
    RunIdlePasses(3);
    EXPECT_EQ(CountRequests("news"), 0);
    EXPECT_EQ(app->ExitInstance(), 0);
}
