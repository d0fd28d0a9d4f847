/*
 * Covers what an administrator needs to handle manual orders and short lists: the request bytes,
 * the splitting of long symbol lists, the check of a typed execution, the alert sound and the
 * parsing of pasted lines. Requests go through the session to the fixture's link, which keeps each
 * packet for comparison with one built by hand. Input checks run without a session and return a
 * message or a list of refused lines. The sound player and the manual orders are global, so their
 * fixture puts them back after each test.
 */
#include "AdminModelFixture.h"
#include "COrderSession.h"
#include "ManualExecution.h"
#include "ManualOrderAlert.h"
#include "OrderRequestRows.h"
#include "ShortListPaste.h"
#include "SoundPlayer.h"
#include "st_ManualOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using admintest::AdminModelFixture;
using test::Packet;
using test::Wire;

struct RequestCase
{
    const char* name;
    // Returns 1 when the request went out as expected, so one test body can serve requests with
    // different results.
    std::function<int(COrderSession&)> call;
    Packet bytes;
};

std::vector<RequestCase> RequestCases()
{
    // Built apart from the table because the price follows as the eight raw bytes of a double,
    // added one at a time in memory order.
    Wire exec(1029);
    exec.B(13).I(77).I(300);
    const double price = 10.25;
    unsigned char raw[8];
    std::memcpy(raw, &price, sizeof raw);
    for (unsigned char b : raw)
        exec.B(b);
    // For message 2005 the first byte holds the list number in its upper half and the action in
    // its lower half: list 1 with action 3 gives 0x13. Adding and removing go on with a count byte
    // and the symbols; refreshing and removing all end there.
    return {
        {"Accept", [](COrderSession& s) { return s.SendManualAction(10, 77); },
         Wire(1029).B(10).I(77)},
        {"Reject", [](COrderSession& s) { return s.SendManualAction(11, 77); },
         Wire(1029).B(11).I(77)},
        {"Cancel", [](COrderSession& s) { return s.SendManualAction(12, 77); },
         Wire(1029).B(12).I(77)},
        {"Execute", [](COrderSession& s) { return s.SendManualAction(13, 77, 300, 10.25); }, exec},
        {"AllocShortLoad", [](COrderSession& s) { return s.SendAllocShort(1, 1001, "XAA"); },
         Wire(2008).B(1).I(1001).S("XAA")},
        {"AllocShortSet", [](COrderSession& s) { return s.SendAllocShort(2, 1001, "XAA", -500); },
         Wire(2008).B(2).I(1001).S("XAA").I(-500)},
        {"ListRefresh", [](COrderSession& s) { return s.SendTradableList(1, 1); },
         Wire(2005).B(0x11)},
        {"ListAdd", [](COrderSession& s) { return s.SendTradableList(0, 2, {"XAB"}); },
         Wire(2005).B(0x02).B(1).S("XAB")},
        {"ListRemove",
         [](COrderSession& s) {
             // SendTradableList returns the number of symbols, 2 here; the comparison turns it
             // into the 1 the test expects.
             return s.SendTradableList(1, 3, {"XAB", "XAC"}) == 2;
         },
         Wire(2005).B(0x13).B(2).S("XAB").S("XAC")},
        {"ListRemoveAll", [](COrderSession& s) { return s.SendTradableList(0, 4); },
         Wire(2005).B(0x04)},
    };
}

class AdminRequest : public AdminModelFixture, public ::testing::WithParamInterface<RequestCase>
{
};

// The administrator's requests are queued whether or not the link is logged on.
TEST_P(AdminRequest, PutsItsBytesOnTheLinkEvenWhenLoggedOff)
{
    link.loggedOn = false;
    EXPECT_EQ(GetParam().call(session), 1);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AdminRequest, ::testing::ValuesIn(RequestCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// The symbols of the tradable-list messages, in order.
std::vector<std::string> ListSymbols(const std::vector<Packet>& packets, int code)
{
    // Reads the count at byte 5 and then, from byte 6, symbols that each follow their length byte.
    // Ending exactly at the packet's size proves that the count and the lengths agree with the
    // bytes sent.
    std::vector<std::string> symbols;
    for (const Packet& p : packets)
    {
        EXPECT_LE(p.size(), 2048u);
        EXPECT_EQ(static_cast<unsigned char>(p[4]), code);
        std::size_t at = 6;
        for (int i = 0; i < static_cast<unsigned char>(p[5]); ++i)
        {
            const std::size_t n = static_cast<unsigned char>(p[at]);
            symbols.emplace_back(&p[at + 1], n);
            at += n + 1;
        }
        EXPECT_EQ(at, p.size());
    }
    return symbols;
}

// Fault guarded: 201 long symbols in one message did not fit, were refused by the writer and
// the server kept them while the grid had dropped them.
TEST_F(AdminModelFixture, ListRemovalGoesInMessagesThatFit)
{
    std::vector<std::string> symbols;
    for (int i = 0; i < 201; ++i)
        symbols.push_back("LONGSYMBOLNAME" + std::to_string(10000 + i));
    // With its length byte each symbol takes 20 bytes, so 201 need 4,020 and cannot fit into one
    // message of 2,048.
    ASSERT_EQ(symbols[0].size(), 19u);
    EXPECT_EQ(session.SendTradableList(1, 3, symbols), 201);
    EXPECT_GT(link.sent.size(), 1u);
    EXPECT_EQ(ListSymbols(link.sent, 0x13), symbols);
    // The messages are handed to the link in a single send, however many there are.
    EXPECT_EQ(link.sends, 1);

    link.sent.clear();
    // These 300 symbols take only 900 bytes, so size does not split them; the count byte does, as
    // it ends at 255.
    std::vector<std::string> many(300, "XA");
    EXPECT_EQ(session.SendTradableList(0, 3, many), 300);
    EXPECT_EQ(link.sent.size(), 2u) << "the count is one byte";
    EXPECT_EQ(ListSymbols(link.sent, 0x03), many);
}

TEST_F(AdminModelFixture, ListRemovalTellsHowManySymbolsWentOut)
{
    // The second symbol has 20 characters, one too many. Sending stops there and does not skip
    // ahead to XAB, so the result 1 tells the caller that exactly the first symbol went out.
    EXPECT_EQ(session.SendTradableList(1, 3, {"XAA", "TWENTYCHARACTERSLONG", "XAB"}), 1);
    EXPECT_EQ(ListSymbols(link.sent, 0x13), std::vector<std::string>{"XAA"});
    link.sent.clear();
    // Without a link nothing is sent, and both forms return 0 instead of claiming success.
    link.attached = false;
    EXPECT_EQ(session.SendTradableList(1, 3, {"XAA"}), 0);
    EXPECT_EQ(session.SendTradableList(1, 4), 0);
    EXPECT_TRUE(link.sent.empty());
}

struct ExecCase
{
    const char* name;
    const char* shares;
    const char* price;
    const char* message; // null: accepted as 400 @ 10.25
};

class ManualExecutionInput : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(ManualExecutionInput, IsCheckedAgainstTheLeftShares)
{
    st_ManualOrder order{};
    order.Shares = 1000;
    // The limit is the 400 shares still open, not the 1000 ordered; a typed 401 must be refused.
    order.LeftShares = 400;
    ManualExecution exec;
    const char* message = exec.Read(order, GetParam().shares, GetParam().price);
    // Read returns null on success. Both sides turn null into an empty text, so an unexpected
    // message is shown in the failure.
    EXPECT_STREQ(message ? message : "", GetParam().message ? GetParam().message : "");
    if (!GetParam().message)
    {
        EXPECT_EQ(exec.shares, 400);
        EXPECT_DOUBLE_EQ(exec.price, 10.25);
    }
}

// The whole text has to be one number, with blanks allowed around it. Being a number above 0 is
// not enough for a price: 0.000001 is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManualExecutionInput,
    ::testing::Values(ExecCase{"ExactlyTheLeftShares", "400", "10.25", nullptr},
                      ExecCase{"BlanksAround", " 400 ", " 10.25", nullptr},
                      ExecCase{"OneShareMore", "401", "10.25",
                               "Executed share bigger than left share"},
                      ExecCase{"NoShares", "0", "10.25", "Invalid share"},
                      ExecCase{"TextShares", "abc", "10.25", "Invalid share"},
                      // Faults guarded: leading digits were taken, the rest of the text dropped.
                      ExecCase{"SharesWithLetters", "12x", "10.25", "Invalid share"},
                      ExecCase{"FractionOfAShare", "100.5", "10.25", "Invalid share"},
                      ExecCase{"DecimalCommaPrice", "100", "75,50", "Invalid price"},
                      ExecCase{"InfinitePrice", "100", "inf", "Invalid price"},
                      ExecCase{"OverflowingPrice", "100", "1e999", "Invalid price"},
                      ExecCase{"NotANumberPrice", "100", "nan", "Invalid price"},
                      ExecCase{"TinyPrice", "100", "0.000001", "Invalid price"},
                      ExecCase{"NoPrice", "100", "", "Invalid price"}),
    [](const auto& row) { return std::string(row.param.name); });

class ManualOrderSound : public AdminModelFixture
{
protected:
    ManualOrderSound() { platform::SetSoundPlayer(&player); }
    // Runs before the player member is destroyed, so the platform is not left with a pointer to a
    // dead object. The manual orders are freed because they would otherwise stay for the next
    // test.
    ~ManualOrderSound() override
    {
        platform::SetSoundPlayer(nullptr);
        FreeManualOrders();
    }
    static void Store(std::int32_t id, std::int32_t kind, std::int32_t flag)
    {
        st_ManualOrder order{};
        order.ID = id;
        order.Kind = kind;
        order.Flag = flag;
        StoreManualOrder(order);
    }

    platform::RecordingSoundPlayer player;
};

TEST_F(ManualOrderSound, SoundsOncePerWaitingOrderOrCancel)
{
    // Orders 1 and 2 are the ones that wait. Order 3 is an execution, order 4 is already accepted
    // though its sending bit is still set, and order 5 does not have that bit.
    Store(1, st_ManualOrder::kKindOrder, st_ManualOrder::kSending);
    Store(2, st_ManualOrder::kKindCancel, st_ManualOrder::kSending);
    Store(3, st_ManualOrder::kKindExe, st_ManualOrder::kSending);
    Store(4, st_ManualOrder::kKindOrder, st_ManualOrder::kSending | st_ManualOrder::kAccepted);
    Store(5, st_ManualOrder::kKindOrder, st_ManualOrder::kExecuted);
    EXPECT_EQ(ManualOrderAlert::Check(), 0) << "no sound configured";
    EXPECT_TRUE(player.Played().empty());

    ManualOrderAlert::SetSound("/sounds/manual.wav");
    // The result counts the sounds played, one for each waiting entry, not one for the whole
    // check.
    EXPECT_EQ(ManualOrderAlert::Check(), 2);
    EXPECT_EQ(player.Played(),
              (std::vector<std::string>{"/sounds/manual.wav", "/sounds/manual.wav"}));

    ManualOrderAlert::SetSound("");
    // The chosen sound is kept in the configuration, under AdmManualOrder and Alert, and is read
    // back from there.
    EXPECT_STREQ(GetSystem().ReadCfgStr("AdmManualOrder", "Alert"), "");
}

struct PasteCase
{
    const char* name;
    const char* text;
    const char* records; // "symbol:qty:flags;..."
    // One message per refused line, each closed by a semicolon as the test joins them.
    const char* refused;
};

class ShortListPasteTable : public ::testing::TestWithParam<PasteCase>
{
};

TEST_P(ShortListPasteTable, MakesOneRecordPerLine)
{
    const ShortListPaste paste = ShortListPaste::Parse(GetParam().text);
    std::string records;
    for (const st_Shortable& r : paste.records)
    {
        // The last byte must be zero, or building a string from the field below would read beyond
        // it.
        EXPECT_EQ(r.symbol[sizeof r.symbol - 1], '\0');
        records += std::string(r.symbol) + ":" + std::to_string(r.qty) + ":" +
                   std::to_string(r.flags) + ";";
    }
    std::string refused;
    for (const std::string& s : paste.refused)
        refused += s + ";";
    EXPECT_EQ(records, GetParam().records);
    EXPECT_EQ(refused, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortListPasteTable,
    ::testing::Values(PasteCase{"SymbolAlone", "XYZ", "XYZ:100000:11;", ""},
                      PasteCase{"SymbolAndSize", "XYZ,500", "XYZ:500:11;", ""},
                      PasteCase{"BlanksTabsAndCrLf", "  XAA\t200 \r\n\r\n ,, \nXAB 7\n",
                                "XAA:200:11;XAB:7:11;", ""},
                      // Fault guarded: a 20-character symbol overran the record's 20-byte field.
                      PasteCase{"TwentyCharacterSymbol",
                                "XAA\nABCDEFGHIJKLMNOPQRST,5\nNINETEENCHARACTERS1",
                                "XAA:100000:11;NINETEENCHARACTERS1:100000:11;",
                                "Line 2: Symbol: a symbol of 1 to 19 characters, without blanks or "
                                "commas;"},
                      PasteCase{"LowerCaseSymbol", "xaa 5", "XAA:5:11;", ""},
                      // Faults guarded: a size that was no count was sent as its leading digits
                      // or 0, and the rest of a line with more than two tokens was dropped.
                      PasteCase{"SizesThatAreNone", "XAF,-5\r\nXAE abc\r\nXAD 1000XAE abc\r\n",
                                "",
                                "Line 1: Shortsize: a whole number from 0 to 2147483647;"
                                "Line 2: Shortsize: a whole number from 0 to 2147483647;"
                                "Line 3: Shortsize: a whole number from 0 to 2147483647;"},
                      PasteCase{"AThirdToken", "XAA 5 XAB", "",
                                "Line 1: one symbol and one Shortsize at most;"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
