/*
 * Checks how RiskLimitsEditor turns an account's risk form into packets for the order server. A
 * test takes a form from Form(), types into it and calls Update, then compares the returned
 * status, the messages and what reached link. An accepted update yields three packets, limits,
 * symbols and routes in that order, and a refused one sends none of them. The way back is covered
 * too: TakeLimits and FillLimits for stored limits, RouteRows for the route list.
 */
#include "RiskLimitsEditor.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;
using admintest::Hex;

class RiskEdit : public AdminModelFixture
{
protected:
    RiskForm Form() const
    {
        RiskForm form;
        editor.FillLimits(form);
        return form;
    }

    RiskLimitsEditor editor{kAccount};
    // Update starts this list anew: tests that call it repeatedly expect just the last call's
    // messages.
    std::vector<std::string> messages;
};

TEST_F(RiskEdit, UpdateSendsLimitsSymbolsAndRoutesTogetherAndReportsTheBadRows)
{
    // No limits stored: everything but what is typed goes as zero.
    RiskForm form = Form();
    form.enable = true;
    form.Text(RiskForm::IDC_MAX_LOSS) = "500";
    form.Text(RiskForm::IDC_MAX_SHARE) = "1000";
    form.Text(RiskForm::IDC_START_TIME) = "9:30";
    form.Text(RiskForm::IDC_STOP_TIME) = "16:00";
    // The blanks around XAA are trimmed, the ten-character symbol is dropped with a message, and
    // the row with a blank symbol is dropped without one.
    form.symbols = {
        {" XAA ", "100", "2.5", "300"}, {"LONGSYMBOL", "1", "1", "1"}, {"  ", "1", "1", "1"}};
    // A capital Y in cell n sets bit n - 1: ARCA's cells 1 and 4 give 1 + 8 = 9, while the
    // lower-case y in cell 2 adds nothing. An eight-character name is still taken, the
    // nine-character one is reported.
    form.routes = {{"ARCA", "Y", "y", "", "Y", "", "", ""},
                   {"TOOLONGRT", "Y", "", "", "", "", "", ""},
                   {"EIGHTCHR", "Y", "", "", "", "", "", ""}};

    EXPECT_EQ(editor.Update(form, messages), COrderSession::kSent);
    EXPECT_EQ(messages, std::vector<std::string>({"Symbol too long, ignore", "Invalid Route"}));
    EXPECT_EQ(link.sends, 1);
    ASSERT_EQ(link.sent.size(), 3u);
    // Numbers go low byte first. 41 00 is the length of 65 bytes, itself included, 10 04 the
    // message number 1040, 02 the sub-code and E9 03 00 00 account 1001. Further on, 40 7F 40 ends
    // the double 500, E8 03 is 1000 shares, 98 85 is 34200 seconds (9:30) and 00 E1 is 57600
    // (16:00).
    EXPECT_EQ(Hex(link.sent[0]), "41 00 10 04 02 E9 03 00 00 02 00 00 00 00 00 00 00 "
                                 "00 00 00 00 00 40 7F 40 E8 03 00 00 00 00 00 00 00 00 00 00 "
                                 "00 00 00 00 00 00 00 00 00 00 00 00 98 85 00 00 00 E1 00 00 "
                                 "00 00 00 00 00 00 00 00");
    // After the 9-byte head come a length byte, the name and the three limits in four, eight and
    // four bytes: 9 + 1 + 3 + 16 = 29, hex 1D.
    EXPECT_EQ(Hex(link.sent[1]), "1D 00 10 04 03 E9 03 00 00 03 58 41 41 64 00 00 00 "
                                 "00 00 00 00 00 00 04 40 2C 01 00 00");
    EXPECT_EQ(Hex(link.sent[2]), "1F 00 10 04 05 E9 03 00 00 04 41 52 43 41 09 00 00 00 "
                                 "08 45 49 47 48 54 43 48 52 01 00 00 00");
}

struct RefusedRisk
{
    const char* name;
    int id; // the limit typed, or 0 for the symbol row
    const char* text;
    const char* message;
};

class RiskRefusals : public RiskEdit, public ::testing::WithParamInterface<RefusedRisk>
{
};

// Faults guarded: limits were read with atoi, atof and sscanf, so "abc" went as 0, a share count
// past 32 bits as its low bits, "nan" as a loss no comparison trips and "25:99:99" as 26:40:39.
TEST_P(RiskRefusals, NameTheFieldAndSendNothing)
{
    RiskForm form = Form();
    // A valid row goes along in each case, so the empty link also shows that good values are held
    // back when another one is refused.
    form.symbols = {{"XAA", "100", "2.5", "300"}};
    // Id 0 adds a second row with -5 as its last limit. The text 99999999999 fails first, so one
    // message comes back although -5 is bad as well; the text 100 passes and leaves -5 as the
    // fault. The message names xab in upper case.
    if (GetParam().id != 0)
        form.Text(GetParam().id) = GetParam().text;
    else
        form.symbols.push_back({"xab", GetParam().text, "1", "-5"});
    EXPECT_EQ(editor.Update(form, messages), 0);
    EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(link.queued.empty());
    EXPECT_TRUE(link.sent.empty());
}

// Guards the limits any role could send: a manager's Risk Control window or a trader's loss
// alert sent them without a word.
TEST_F(RiskEdit, OnlyAnAdministratorUpdates)
{
    RiskForm form = Form();
    // The value itself is acceptable, so the refusal can come only from the role.
    form.Text(RiskForm::IDC_MAX_LOSS) = "500";
    for (std::int32_t role : {0, st_Trader::kManager})
    {
        LogOnAs(1 | role);
        EXPECT_FALSE(RiskLimitsEditor::MayUpdate());
        EXPECT_EQ(editor.Update(form, messages), 0);
        EXPECT_EQ(messages, std::vector<std::string>{core::kNoAuthorityAdmin});
    }
    EXPECT_TRUE(link.queued.empty());
    EXPECT_TRUE(link.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RiskRefusals,
    ::testing::Values(
        RefusedRisk{"MaxShareOverflows", RiskForm::IDC_MAX_SHARE, "99999999999999",
                    "MaxShare: a whole number from 0 to 2147483647"},
        RefusedRisk{"MaxLossText", RiskForm::IDC_MAX_LOSS, "abc",
                    "MaxLoss: a number from 0 to 9999999999"},
        RefusedRisk{"MaxLossNaN", RiskForm::IDC_MAX_LOSS, "nan",
                    "MaxLoss: a number from 0 to 9999999999"},
        RefusedRisk{"MaxUnrealNaN", RiskForm::IDC_MAX_UNREAL, "nan",
                    "Max UnReal: a number from 0 to 9999999999"},
        RefusedRisk{"MaxMktOrderNegative", RiskForm::IDC_MAX_MKT, "-5",
                    "Max Mkt Ord: a whole number from 0 to 2147483647"},
        RefusedRisk{"StartPastTheDay", RiskForm::IDC_START_TIME, "25:99:99",
                    "StartTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
        RefusedRisk{"StopDigitsOnly", RiskForm::IDC_STOP_TIME, "555",
                    "StopTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
        RefusedRisk{"StartNegative", RiskForm::IDC_START_TIME, "-9:00:00",
                    "StartTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
        RefusedRisk{"StopText", RiskForm::IDC_STOP_TIME, "abc",
                    "StopTime: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"},
        RefusedRisk{"SymbolPositionOverflows", 0, "99999999999",
                    "Max Sh Position of XAB: a whole number from 0 to 2147483647"},
        RefusedRisk{"SymbolOutstandingNegative", 0, "100",
                    "Max Outst Sh of XAB: a whole number from 0 to 2147483647"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RiskEdit, SymbolRowsAreSentInUpperCaseWithEmptyLimitsAsZeroAndABlankInsideIsRefused)
{
    RiskForm form = Form();
    form.symbols = {{"xaa", "100", "2.5", "300"}};
    EXPECT_EQ(editor.Update(form, messages), COrderSession::kSent);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_NE(std::string(link.sent[1].begin(), link.sent[1].end()).find("XAA"), std::string::npos);
    // link.sent grows with each update and is emptied so that the next one is judged by itself.
    link.sent.clear();
    // A new row's limit cells left empty go as 0.
    form.symbols = {{"xab", "700", "", " "}};
    EXPECT_EQ(editor.Update(form, messages), COrderSession::kSent);
    EXPECT_TRUE(messages.empty());
    link.sent.clear();
    // A blank inside a symbol refuses the whole update, unlike a symbol that is too long, which
    // costs only its own row.
    form.symbols = {{"X A", "100", "2.5", "300"}};
    EXPECT_EQ(editor.Update(form, messages), 0);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Symbol: a symbol of 1 to 9 characters, without blanks or commas"});
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(RiskEdit, AListThatDoesNotFitSendsNothing)
{
    for (int part = 0; part < 2; ++part)
    {
        RiskForm form = Form();
        // A route with an eight-character name takes 13 bytes (length, name, four-byte mask), so
        // 200 of them and the 9-byte head need 2609 bytes. A symbol entry of that name length
        // takes 25 bytes.
        for (int n = 0; n < 200; ++n)
        {
            // Routes take their longest names: 157 of them no longer fit.
            std::string name = "R" + std::to_string(n);
            // The padded names stay distinct: R1 becomes R1XXXXXX and R10 becomes R10XXXXX.
            name.resize(8, 'X');
            if (part == 0)
                form.symbols.push_back({name, "1", "1", "1"});
            else
                form.routes.push_back({name, "Y", "", "", "", "", "", ""});
        }
        EXPECT_EQ(editor.Update(form, messages),
                  part == 0 ? COrderSession::kTooManySymbols : COrderSession::kTooManyRoutes);
        EXPECT_EQ(messages, std::vector<std::string>{part == 0 ? "Too many symbols for one update"
                                                               : "Too many routes for one update"});
    }
    // The limits alone would fit, yet they do not go out without their lists.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(link.queued.empty());
}

TEST_F(RiskEdit, LimitsOfAnotherAccountAreNotTaken)
{
    st_AccRisk other{};
    other.AccountId = kTraining;
    other.MaxDayShares = 5;
    EXPECT_FALSE(editor.TakeLimits(other));
    st_AccRisk mine = other;
    mine.AccountId = kAccount;
    // 34200 is 9 x 3600 + 30 x 60 and shows as 9:30:0, since the parts are not padded. The loss
    // below is shown with two decimals.
    mine.StartTime = 34200;
    mine.MaxNetLoss = 12.345;
    EXPECT_TRUE(editor.TakeLimits(mine));
    RiskForm form = Form();
    EXPECT_EQ(form.Text(RiskForm::IDC_MAX_SHARE) + " " + form.Text(RiskForm::IDC_START_TIME) + " " +
                  form.Text(RiskForm::IDC_MAX_LOSS),
              "5 9:30:0 12.35");
}

TEST_F(RiskEdit, RoutesAreListedInTheOrderTheServerSentThem)
{
    st_Account account{};
    // The stored list keeps the newest first: INET arrived after ARCA.
    st_RoutePerm arca{"ARCA", 0x5, nullptr};
    // INET points on to ARCA, so RouteRows has to turn the chain round. 0x5 is bits 0 and 2, shown
    // as Y in cells 1 and 3; 0x40 is bit 6, cell 7.
    st_RoutePerm inet{"INET", 0x40, &arca};
    account.RoutePerms = &inet;
    const auto rows = RiskLimitsEditor::RouteRows(account);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0] + rows[0][1] + rows[0][2] + rows[0][3] + "|" + rows[1][0] + rows[1][7],
              "ARCAYY|INETY");
}

} // namespace
