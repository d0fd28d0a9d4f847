// The small text rules of the network windows: traffic figures, the logon id and the
// arguments of the network tools.
#include "LogonId.h"
#include "NetToolArgs.h"
#include "TrafficFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using net::FormatBytes;
using net::FormatDuration;
using net::FormatRate;

// A unit changes exactly at the power and not before: 1023 stays in bytes, and 1048575 / 1024 =
// 1023.999 stays in KB. Scaled figures carry three decimals, plain byte counts none.
TEST(TrafficFormat, SwitchesUnitsAtEachPowerOf1024)
{
    EXPECT_EQ(FormatRate(0), "0 Bytes/Sec");
    EXPECT_EQ(FormatRate(1023), "1023 Bytes/Sec");
    EXPECT_EQ(FormatRate(1024), "1.000 KB/Sec");
    EXPECT_EQ(FormatRate(1048575), "1023.999 KB/Sec");
    EXPECT_EQ(FormatRate(1048576), "1.000 MB/Sec");
    EXPECT_EQ(FormatBytes(0), "0 Bytes");
    EXPECT_EQ(FormatBytes(1536), "1.500 KB");
    EXPECT_EQ(FormatBytes(1048576), "1.000 MB");
    EXPECT_EQ(FormatBytes(1073741824), "1.000 GB");
    // Totals past 2 GB and 4 GB keep their value.
    EXPECT_EQ(FormatBytes(5ull << 30), "5.000 GB");
    EXPECT_EQ(FormatDuration(0), "0sec");
    EXPECT_EQ(FormatDuration(59), "59sec");
    EXPECT_EQ(FormatDuration(61), "1min 1sec");
    // From an hour up the seconds are dropped: 3661 is 1 hour, 1 minute and 1 second, and the last
    // part is not shown.
    EXPECT_EQ(FormatDuration(3661), "1hour 1min");
    // Hours are not turned into days, so they run past 24.
    EXPECT_EQ(FormatDuration(100ull * 3600), "100hour 0min");
}

struct IdRow
{
    const char* name;
    const char* typed;
    const char* prefix;
    const char* user;
};

class LogonIdSplit : public ::testing::TestWithParam<IdRow>
{
};

TEST_P(LogonIdSplit, GivesPrefixAndUser)
{
    const net::LogonId id = net::LogonId::Split(GetParam().typed);
    EXPECT_EQ(id.firmPrefix, GetParam().prefix);
    EXPECT_EQ(id.userName, GetParam().user);
}

// A dot in first place does not split, so .john stays whole as the user. Otherwise the first dot
// ends the prefix and a second one ends the user, which is why abc.john.x loses its .x.
INSTANTIATE_TEST_SUITE_P(
    Forms, LogonIdSplit,
    ::testing::Values(IdRow{"BlanksInsideAndAround", "  abc . john ", "abc", "john"},
                      IdRow{"LeadingDot", ".john", "", ".john"}, IdRow{"NoDot", "john", "", "john"},
                      IdRow{"SuffixAfterSecondDot", "abc.john.x", "abc", "john"},
                      IdRow{"TrailingDot", "abc.", "abc", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(NetToolArgs, PassTheHostAsOneArgumentAndRefuseAnythingElse)
{
    net::NetToolArgs args;
    ASSERT_TRUE(net::NetToolArgs::Ping("orders.example-1.test", args));
    EXPECT_EQ(args.program, "ping");
    EXPECT_EQ(args.arguments, (std::vector<std::string>{"-c", "4", "orders.example-1.test"}));
    // The flag picks the program: false gives tracepath, true traceroute.
    ASSERT_TRUE(net::NetToolArgs::TraceRoute("fe80::1", false, args));
    EXPECT_EQ(args.program, "tracepath");
    EXPECT_EQ(args.arguments, (std::vector<std::string>{"fe80::1"}));
    ASSERT_TRUE(net::NetToolArgs::TraceRoute("10.0.0.1", true, args));
    EXPECT_EQ(args.program, "traceroute");

    // Besides shell characters the list holds a leading dash, which a tool would read as an
    // option, and a newline at the very end.
    for (const char* refused :
         {"", "host; rm -rf ~", "a && b", "$(id)", "`id`", "a b", "-f", "host\n", "a|b", "..\\x"})
    {
        EXPECT_FALSE(net::NetToolArgs::Ping(refused, args)) << refused;
        EXPECT_FALSE(net::NetToolArgs::TraceRoute(refused, true, args)) << refused;
    }
    // The length limit lies between these two: 99 characters pass, 100 do not.
    EXPECT_FALSE(net::NetToolArgs::IsHostText(std::string(100, 'a')));
    EXPECT_TRUE(net::NetToolArgs::IsHostText(std::string(99, 'a')));
}

} // namespace
