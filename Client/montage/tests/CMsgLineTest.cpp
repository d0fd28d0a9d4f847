#include "CMsgLine.h"

#include "ScreenTesting.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// How much of the line a newer form of its message paints again.
enum class Painted
{
    kNothing,
    kPart,
    kAll,
};

struct ReplaceCase
{
    const char* name;
    const char* before;
    const char* after;
    Painted painted;
};

class MsgLineReplace : public ::testing::TestWithParam<ReplaceCase>
{
protected:
    MsgLineReplace()
    {
        line.setParent(&host);
        line.setGeometry(0, 0, 300, 20);
        host.resize(300, 20);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    QWidget host;
    CMsgLine line;
    PaintLog log{line};
};

const std::string kCut(80, 'W');

} // namespace

// Guards against a narrowed repaint leaving part of the older message on the screen.
TEST_P(MsgLineReplace, ShowsWhatAFullRepaintShows)
{
    const ReplaceCase& row = GetParam();
    line.ShowMsg(row.before);
    log.Take();

    line.ReplaceMsg(row.after);
    const QRegion painted = log.Take();

    EXPECT_EQ(line.GetText(), row.after);
    switch (row.painted)
    {
    case Painted::kNothing:
        EXPECT_TRUE(painted.isEmpty());
        break;
    case Painted::kPart:
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_LT(painted.boundingRect().width(), line.width() / 2) << "the line's changed end";
        break;
    case Painted::kAll:
        EXPECT_EQ(painted, QRegion(line.rect()));
        break;
    }
    EXPECT_TRUE(ShowsAsFullRepaint(line));
}

// Guards a burst of messages between two paints: the second's change lies before the first's.
TEST_F(MsgLineReplace, TwoMessagesBeforeAPaintShowWhatAFullRepaintShows)
{
    line.ShowMsg("PIXQ Bid:10.23 Ask:10.25");
    log.Take();
    line.ReplaceMsg("PIXQ Bid:10.23 Ask:10.26");
    line.ReplaceMsg("PIXA Bid:10.24 Ask:10.26");
    EXPECT_EQ(log.Take(), QRegion(line.rect()));
    EXPECT_TRUE(ShowsAsFullRepaint(line));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MsgLineReplace,
    ::testing::Values(ReplaceCase{"NewFigures", "PIXQ Bid:10.23 Ask:10.25",
                                  "PIXQ Bid:10.24 Ask:10.26", Painted::kPart},
                      ReplaceCase{"ShorterText", "PIXQ Bid:10.29 Ask:10.31",
                                  "PIXQ Bid:10.3 Ask:10.3", Painted::kPart},
                      ReplaceCase{"LongerText", "PIXQ Bid:10.3 Ask:10.3",
                                  "PIXQ Bid:10.31 Ask:10.33", Painted::kPart},
                      ReplaceCase{"GlyphsReachingPastTheirAdvance", "PIXQ Bid:jf/", "PIXQ Bid:fj\\",
                                  Painted::kPart},
                      ReplaceCase{"SameText", "PIXQ Bid:10.3", "PIXQ Bid:10.3", Painted::kNothing},
                      ReplaceCase{"IntoACutText", "PIXQ Bid:10.3", kCut.c_str(), Painted::kAll},
                      ReplaceCase{"OutOfACutText", kCut.c_str(), "PIXQ Bid:10.3", Painted::kAll}),
    [](const auto& row) { return std::string(row.param.name); });

// A replaced message takes its own line in the history, which keeps its bound.
TEST(MsgLineHistory, AReplacedMessageTakesItsLineAndTheHistoryKeepsItsBound)
{
    CMsgLine line;
    line.ShowMsg("first");
    line.ShowMsg("second");
    line.ReplaceMsg("third");
    EXPECT_EQ(line.GetHistory(), "third\r\nfirst\r\n");
    line.ReplaceMsg(std::string(CMsgLine::kMaxHistory, 'x'));
    EXPECT_EQ(line.GetHistory(), std::string(CMsgLine::kMaxHistory, 'x'));
    // The history no longer opens with the message: nothing to replace.
    line.ReplaceMsg("fourth");
    EXPECT_EQ(line.GetHistory(), std::string(CMsgLine::kMaxHistory, 'x'));
}
