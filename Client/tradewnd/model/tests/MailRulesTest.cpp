/*
 * Exercises the rules for composing, quoting and listing mail, and for the saved placement of the
 * mail window. A typed text goes through ToCrLf first and then BuildMail, which either returns a
 * refusal text or fills an st_Mail whose text is cut into four slots. Reading goes the other way:
 * Lines, ReplyText and FullText join the slots again. The trader's flags decide both what
 * BuildMail lets through and what Recipients offers.
 */
#include "MailRules.h"

#include "CServerClock.h"
#include "MailWndPos.h"
#include "TradeWndFixture.h"
#include "st_Mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tradewndtest::TradeWndFixture;

// Makes a zeroed trader with just the fields set that the rules are tested on. The login name is
// what BuildMail must put into the mail's sender field.
st_Trader Me(std::int32_t flags, std::int32_t branch)
{
    st_Trader me{};
    std::strcpy(me.LoginName, "trader1");
    me.TraderFlags = flags;
    me.BranchId = branch;
    return me;
}

// Gives the used length of each slot, so a 300-character text reads "255;45;0;0;". The strnlen
// bound keeps the count inside a slot that has no terminator.
std::string Slots(const st_Mail& mail)
{
    std::string sizes;
    for (const auto& line : mail.lines)
        sizes += std::to_string(strnlen(line, sizeof line)) + ";";
    return sizes;
}

// One attempt to send. A null refusal means the mail must go, and only then is slots compared; for
// a refused row it stays empty and unused.
struct SendRow
{
    const char* name;
    std::int32_t flags;
    bool loggedOn;
    std::string recipient;
    std::string text; // as typed, LF line ends
    const char* refusal;
    const char* slots; // slot lengths of a mail that may go
};

class MailSend : public ::testing::TestWithParam<SendRow>
{
};

TEST_P(MailSend, ChecksAndCutsTheMail)
{
    const SendRow& row = GetParam();
    st_Mail mail;
    // Line ends are converted before the call, so the length limit applies to the text as sent and
    // not as typed.
    const char* refusal = MailRules::BuildMail(Me(row.flags, 1), row.loggedOn, row.recipient,
                                               "Subject", MailRules::ToCrLf(row.text), mail);
    if (row.refusal != nullptr)
    {
        ASSERT_NE(refusal, nullptr);
        EXPECT_STREQ(refusal, row.refusal);
        return;
    }
    // The refusal is streamed only when the check fails, which is when it is not null.
    ASSERT_EQ(refusal, nullptr) << refusal;
    EXPECT_STREQ(mail.from, "trader1");
    // Blanks do not count as part of the recipient: the expected name is the typed one with its
    // spaces taken out.
    std::string to = row.recipient;
    to.erase(std::remove(to.begin(), to.end(), ' '), to.end());
    // Read with a bound because a name of 20 characters may fill the field and leave no room for a
    // terminator.
    EXPECT_EQ(std::string(mail.to, strnlen(mail.to, sizeof mail.to)), to);
    EXPECT_STREQ(mail.subject, "Subject");
    EXPECT_EQ(mail.Flag, 3);
    EXPECT_EQ(mail.ReceiverID, 0);
    EXPECT_EQ(mail.time, 0);
    EXPECT_EQ(Slots(mail), row.slots);
}

// Both roles below keep this bit and add one of their own. That added bit is what opens "ALL" and
// "ALL:EST" as recipients.
constexpr std::int32_t kPlain = 1;
constexpr std::int32_t kManager = 1 | 0x10;
constexpr std::int32_t kAdmin = 1 | 0x20;

// The rows sit on both sides of each limit. A recipient may have 20 characters but not 21, and the
// blanks around the 20 are not counted. A text may have 4 x 255 = 1020 characters but not 1021. A
// recipient of blanks alone counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, MailSend,
    ::testing::Values(
        SendRow{"NotLoggedOn", kPlain, false, "trader2", "hi", "Not connected to Orderserver.", ""},
        SendRow{"EmptyRecipient", kPlain, true, "   ", "hi",
                "Please Let me know who you want to send!", ""},
        SendRow{"RecipientOf20", kPlain, true, " " + std::string(20, 'T') + " ", "hi", nullptr,
                "2;0;0;0;"},
        SendRow{"RecipientOf21", kPlain, true, std::string(21, 'T'), "hi", "Address is too long!",
                ""},
        SendRow{"PlainTraderToAll", kPlain, true, "ALL", "hi",
                "you can't send mail to Multiple trader!", ""},
        SendRow{"PlainTraderToBranch", kPlain, true, "ALL:EST", "hi",
                "you can't send mail to Multiple trader!", ""},
        SendRow{"ManagerToAll", kManager, true, "ALL", "hi", nullptr, "2;0;0;0;"},
        SendRow{"AdminToBranch", kAdmin, true, "ALL:EST", "hi", nullptr, "2;0;0;0;"},
        SendRow{"TextOf300InTwoSlots", kPlain, true, "trader2", std::string(300, 'x'), nullptr,
                "255;45;0;0;"},
        SendRow{"TextOf1020FillsFourSlots", kPlain, true, "trader2", std::string(1020, 'x'),
                nullptr, "255;255;255;255;"},
        SendRow{"TextOf1021", kPlain, true, "trader2", std::string(1021, 'x'),
                "Message is too long!", ""},
        // 1,019 characters and a line end are 1,021 as sent.
        SendRow{"LineEndCountsAsTwo", kPlain, true, "trader2",
                std::string(500, 'x') + "\n" + std::string(519, 'y'), "Message is too long!", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MailText, LineEndsBecomeCrLfOnce)
{
    // A line end that is already CR LF is left as it is, so converting a text twice does no harm.
    EXPECT_EQ(MailRules::ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
}

TEST(MailText, LinesSplitAtEveryKindOfLineEndAcrossSlots)
{
    st_Mail mail;
    mail.Clear();
    // The slot border falls inside a word: "thr" and "ee" must join to "three". After it, LF ends
    // that line and the CR LF that follows ends an empty one.
    std::strcpy(mail.lines[0], "one\r\ntwo\rthr");
    std::strcpy(mail.lines[1], "ee\n\r\nfive");
    EXPECT_EQ(MailRules::Lines(mail),
              (std::vector<std::string>{"one", "two", "three", "", "five"}));
    mail.Clear();
    // A cleared mail has no lines at all, not one empty line.
    EXPECT_TRUE(MailRules::Lines(mail).empty());
}

TEST(MailText, ReplyQuotesEveryLineAfterAnEmptyOne)
{
    st_Mail mail;
    mail.Clear();
    std::strcpy(mail.from, "admin1");
    std::strcpy(mail.subject, "Hours");
    std::strcpy(mail.lines[0], "first line\r\nsecond line");
    EXPECT_EQ(MailRules::ReplySubject(mail), "Re:Hours");
    // The reply opens with a line end, which leaves an empty first line for the answer, and
    // nothing follows the last quoted line.
    EXPECT_EQ(MailRules::ReplyText(mail), "\r\n>first line\r\n>second line");
}

TEST(MailText, FullFieldsAreReadNoFurtherThanTheirSize)
{
    st_Mail mail;
    // Leaves no terminator anywhere in the mail, so a reader that relies on one would run from a
    // field into the next.
    std::memset(&mail, 'z', sizeof mail);
    // With a time of 0 the item text shows no time and starts at " From:".
    mail.time = 0;
    CServerClock clock;
    EXPECT_EQ(MailRules::ItemText(mail, clock), " From:" + std::string(20, 'z') +
                                                    " To:" + std::string(20, 'z') + " " +
                                                    std::string(50, 'z'));
    // Four slots of 256 characters, each read to its very end.
    EXPECT_EQ(MailRules::FullText(mail).size(), 1024u);
}

using MailRecipients = TradeWndFixture;

TEST_F(MailRecipients, FollowTheRoleAndTheBranch)
{
    auto list = [](std::int32_t flags, std::int32_t branch) {
        std::vector<std::string> items = MailRules::Recipients(Me(flags, branch));
        // Sorted so that the check does not depend on the order in which the recipients are
        // listed.
        std::sort(items.begin(), items.end());
        std::string text;
        for (const std::string& item : items)
            text += item + ";";
        return text;
    };
    EXPECT_EQ(list(kPlain, 0), "");
    EXPECT_EQ(list(kPlain, 1), "");
    EXPECT_EQ(list(kManager, 1), "ALL;");
    // Without a branch of their own (0), managers and admins may address single branches as well.
    // With a branch set they are offered "ALL" alone, and a plain trader gets nothing either way.
    EXPECT_EQ(list(kManager, 0), "ALL;ALL:EST;ALL:HQ;");
    EXPECT_EQ(list(kAdmin, 0), "ALL;ALL:EST;ALL:HQ;");
    EXPECT_EQ(list(kAdmin, 2), "ALL;");
}

struct PosRow
{
    const char* name;
    const char* value;
    bool usable;
};

class MailPlacement : public ::testing::TestWithParam<PosRow>
{
};

// A value cut short once made a frame of no size.
TEST_P(MailPlacement, IsUsedOnlyWithASizeInsideTheArea)
{
    EXPECT_EQ(MailWndPos::Parse(GetParam().value).Usable(1000, 600), GetParam().usable);
}

// The numbers are left, top, width and height, tried against an area of 1000 by 600. A left of
// 1000 is already outside, and a top of -200 with a height of 200 ends at 0, so nothing shows. At
// -100,-50 a part of 200 by 150 is still visible, which is enough.
INSTANTIATE_TEST_SUITE_P(Values, MailPlacement,
                         ::testing::Values(PosRow{"Whole", "10,20,300,200", true},
                                           PosRow{"PartlyOutside", "-100,-50,300,200", true},
                                           PosRow{"MissingNumbers", "10,20", false},
                                           PosRow{"ZeroWidth", "10,20,0,200", false},
                                           PosRow{"NegativeHeight", "10,20,300,-5", false},
                                           PosRow{"BeyondTheRight", "1000,20,300,200", false},
                                           PosRow{"AboveTheTop", "10,-200,300,200", false},
                                           PosRow{"Text", "abc", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MailPlacement, FormatsAsItParses)
{
    MailWndPos pos{-4, 7, 320, 240};
    EXPECT_EQ(pos.Format(), "-4,7,320,240");
    // The two placements are compared through their text, and the negative left must survive the
    // trip.
    MailWndPos back = MailWndPos::Parse(pos.Format());
    EXPECT_EQ(back.Format(), pos.Format());
}

} // namespace
