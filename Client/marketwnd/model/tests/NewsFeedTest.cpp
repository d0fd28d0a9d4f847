// Received news packets: what the store keeps, which windows hear of them, what goes to the
// alert manager and what is asked for.
#include "NewsFeed.h"

#include "CAlertManager.h"
#include "NewsFilter.h"
#include "NewsModelFixture.h"

#include <algorithm>
#include <memory>

namespace {

using newstest::Chars;
using newstest::Headline;
using newstest::IdList;
using newstest::Piece;

// A news window as far as the feed sees one: its request id, its filter, and what it was
// told, as lines.
class FakeView : public NewsView
{
public:
    FakeView(std::string name, std::uint32_t requestId) : m_name(std::move(name)), m_id(requestId)
    {
    }
    std::uint32_t GetRequestId() const override { return m_id; }
    bool PassesFilter(const st_News& item) const override { return filter.Passes(item); }
    void ShowItem(const st_News& item) override
    {
        log->push_back(m_name + " item " + std::to_string(item.id));
    }
    void ShowStory(const st_News* item) override
    {
        log->push_back(m_name + " story " + std::to_string(item->id) + " '" + item->GetBodyText() +
                       "'");
    }
    void AppendListedRows(const std::vector<std::uint32_t>& ids) override
    {
        std::string line = m_name + " rows";
        for (std::uint32_t id : ids)
            line += " " + std::to_string(id);
        log->push_back(line);
    }

    NewsFilter filter;
    // Shared by the three views so that the order between windows is recorded. The fixture must
    // set it before a packet arrives, since the view methods use it unchecked.
    std::vector<std::string>* log = nullptr;

private:
    std::string m_name;
    std::uint32_t m_id;
};

// Notes what the alert manager is asked to check, as kind, symbols and category name. The cast
// holds because these tests raise nothing but news alerts, whose data is an st_News.
class RecordingEvaluator : public AlertEvaluator
{
public:
    void CheckAll(CAlertManager&, int kind, void* data) override
    {
        const auto* item = static_cast<const st_News*>(data);
        events.push_back(std::to_string(kind) + " " + item->symbols + " " +
                         item->GetCategoryName());
    }
    std::vector<std::string> events;
};

class NewsFeedTest : public newstest::NewsFixture
{
protected:
    NewsFeedTest()
    {
        for (FakeView* view : {&fresh, &asked5, &asked6})
            view->log = &log;
        // The evaluator is static state of CAlertManager but lives in this fixture, so the
        // destructor has to take it out again or the next test would call a dead object.
        CAlertManager::SetEvaluator(&evaluator);
    }
    ~NewsFeedTest() override { CAlertManager::SetEvaluator(nullptr); }

    void Receive(const newstest::Bytes& packet)
    {
        feed.OnPkgNews(Chars(packet), static_cast<int>(packet.size()));
    }
    // Hands over the lines and leaves the log empty, so each check sees what came since the last
    // one.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // The second argument is the request id: 0 for a window that has asked nothing, 5 and 6 for
    // windows awaiting answers under those ids.
    FakeView fresh{"fresh", 0};
    FakeView asked5{"asked5", 5};
    FakeView asked6{"asked6", 6};
    std::vector<std::string> log;
    RecordingEvaluator evaluator;
    // The feed gets its windows through a callback instead of a fixed list. The order returned
    // here is the order in which the log lines appear.
    NewsFeed feed{[this] { return std::vector<NewsView*>{&fresh, &asked5, &asked6}; }};
};

} // namespace

// An answer under id 5 goes to asked5 even though its filter wants MSFT and the item is IBM. Under
// id 0 the filters decide: item 41 passes all three. Item 42 passes the MSFT filter although its
// symbol is MSFTX, so a match at the start is enough, but its category 9 fails asked6.
TEST_F(NewsFeedTest, AnswersReachTheirWindowAndTheLiveFeedEveryWindowItsFiltersPass)
{
    std::strcpy(asked5.filter.symbol, "MSFT");
    asked6.filter.category = 10;
    Receive(Headline(5, 40, "IBM", 9));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"asked5 item 40"}) << "whatever its filters";
    Receive(Headline(0, 41, "IBM,MSFT", 10));
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"fresh item 41", "asked5 item 41", "asked6 item 41"}));
    Receive(Headline(0, 42, "MSFTX", 9));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"fresh item 42", "asked5 item 42"}));
    Receive(Headline(7, 43, "IBM", 9));
    EXPECT_TRUE(TakeLog().empty()) << "no window asked under 7";

    // With false FindNews just looks up; with true, as used further down, it also creates the
    // item.
    const st_News* item = FindNews(41, false);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->headline, "Headline 41");
    EXPECT_STREQ(item->symbols, "IBM,MSFT");
    EXPECT_EQ(item->category, 10);
    EXPECT_EQ(item->time, 1236263415);
    ASSERT_NE(FindNews(43, false), nullptr) << "stored even when no window shows it";
}

// The first headline arrives before a CAlertManager exists and must pass without a call. Once
// there is one, 51 and 53 are reported but 52 is not, as it answers request 5.
TEST_F(NewsFeedTest, LiveHeadlinesGoToTheAlertManagerAndAnswersDoNot)
{
    Receive(Headline(0, 50, "IBM", 1));
    EXPECT_TRUE(evaluator.events.empty()) << "no alert manager, nothing called";

    CAlertManager alerts;
    Receive(Headline(0, 51, "IBM", 10));
    Receive(Headline(5, 52, "MSFT", 9));
    Receive(Headline(0, 53, "MSFT", 15));
    EXPECT_EQ(evaluator.events, (std::vector<std::string>{"2 IBM Downgrade", "2 MSFT Dividends"}));
}

// For story 61 the piece comes first and fixes the size at its own 3 bytes. The 400 announced
// afterwards is ignored, because changing bodySize then would no longer match the buffer.
TEST_F(NewsFeedTest, AHeadlineAnnouncesTheStorySizeOnlyBeforeItsFirstPiece)
{
    Receive(Headline(0, 60, "IBM", 1, "", 40));
    EXPECT_EQ(FindNews(60, false)->bodySize, 40u);
    Receive(Piece(0, 61, 0, "abc"));
    Receive(Headline(0, 61, "IBM", 1, "", 400));
    EXPECT_EQ(FindNews(61, false)->bodySize, 3u) << "the buffer is made already";
}

// The story is announced with 6 bytes. Its second half arrives first, at offset 3, and shows as
// empty text because the start is missing; the piece at offset 0 completes "abcdef". The last
// piece would end at 4 + 3 = 7, beyond the 6, so it is dropped and no window is told.
TEST_F(NewsFeedTest, StoryPiecesShowInTheAskingWindowAsTheyArrive)
{
    Receive(Headline(6, 70, "IBM", 1, "", 6));
    TakeLog();
    Receive(Piece(6, 70, 3, "def"));
    Receive(Piece(6, 70, 0, "abc"));
    Receive(Piece(6, 70, 4, "xyz")); // past the announced end
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"asked6 story 70 ''", "asked6 story 70 'abcdef'"}));
    // No headline came for story 71: a piece alone is enough to create and show it.
    Receive(Piece(0, 71, 0, "live"));
    EXPECT_EQ(TakeLog().size(), 3u) << "pieces under the live id reach every window";
}

// 81 is stored beforehand, so the window gets rows for all three ids but the request names just 80
// and 82. It carries the window's id 5, so that the answers find their way back, and goes out with
// a single flush.
TEST_F(NewsFeedTest, AnIdListAddsRowsAndAsksOnceForTheMissingHeadlines)
{
    FindNews(81, true);
    Receive(IdList(5, {80, 81, 82}));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"asked5 rows 80 81 82"});
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/3 5 80 82"});
    EXPECT_EQ(quotes.server.flushes, 1);

    FindNews(80, true);
    FindNews(82, true);
    Receive(IdList(5, {80, 81, 82}));
    EXPECT_TRUE(quotes.server.Take().empty()) << "all stored: nothing asked";

    Receive(IdList(0, {90}));
    // The log was not taken after the previous list, so its asked5 line is still in front.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"asked5 rows 80 81 82", "fresh rows 90"}))
        << "id 0 reaches only the windows that asked nothing";
    EXPECT_EQ(quotes.server.Take(), std::vector<std::string>{"70/3 0 90"});
    quotes.served = false;
    Receive(IdList(6, {91}));
    EXPECT_TRUE(quotes.server.Take().empty()) << "no news server";
}
