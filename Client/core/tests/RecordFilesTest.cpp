/*
 * Checks how order events and mails are stored in files and how CSystem appends, reads and updates
 * them. The layout tests write one record into a byte buffer, compare fixed offsets and read it
 * back. The store tests run CSystem on the fixture's temporary folder and judge the result by file
 * sizes and by the lists it returns. File sizes are meaningful because records have a fixed
 * length, 88 bytes for an event and 1132 for a mail. Mail tests create the target folder before
 * they write to it.
 */
#include "CSystem.h"
#include "FileSave.h"
#include "Folders.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "OrderRequests.h"
#include "RecordFile.h"
#include "SystemFixture.h"
#include "WindowHooks.h"
#include "st_Mail.h"
#include "st_OrderEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests below repeat these values as literal bytes and texts, so changing one here means
// changing the expected layout and descriptions too.
st_OrderEvent MakeEvent(int orderId, int flag)
{
    st_OrderEvent event;
    event.Clear();
    event.Trader = 7;
    event.Account = 1001;
    event.Flag = flag;
    event.OrderID = orderId;
    std::strcpy(event.symb, "XYZ");
    std::strcpy(event.route, "ARCA");
    event.price = 10.5;
    event.shares = 100;
    event.time = 1236263415;
    std::strcpy(event.note, "note");
    return event;
}

// Clear comes first so that the bytes behind the short texts are defined; the layout test compares
// whole structs with memcmp. The text in lines[3] shows whether a later row keeps its place.
st_Mail MakeMail(int receiver, int32_t time, int flag, const char* subject)
{
    st_Mail mail;
    mail.Clear();
    std::strcpy(mail.from, "alice");
    std::strcpy(mail.to, "bob");
    mail.ReceiverID = receiver;
    std::strcpy(mail.subject, subject);
    mail.Flag = flag;
    std::strcpy(mail.lines[3], "last line");
    mail.time = time;
    return mail;
}

std::string Subjects(const std::vector<st_Mail>& mails)
{
    std::string text;
    for (const st_Mail& mail : mails)
        text += std::string(mail.subject) + ";";
    return text;
}

} // namespace

TEST(OrderEventRecord, FileRecordHasTheFixedLittleEndianLayout)
{
    uint8_t bytes[88];
    // The filler exposes bytes the writer skips: the reserved ones must come out as zero, not
    // 0xEE.
    std::memset(bytes, 0xEE, sizeof bytes);
    platform::LeWriter out(bytes, sizeof bytes);
    MakeEvent(0x01020304, 0x109).WriteRecord(out);
    ASSERT_TRUE(out.Ok());
    EXPECT_EQ(out.Position(), 88u);

    // Four little-endian integers, then the symbol at offset 16. Account 1001 is 0x3E9 and gives
    // E9 03 00 00; flag 0x109 gives 09 01 00 00.
    const uint8_t head[] = {7, 0, 0, 0, 0xE9, 3, 0, 0, 9, 1, 0, 0, 4, 3, 2, 1, 'X', 'Y', 'Z', 0};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(bytes + 36, "ARCA\0\0\0\0\0\0\0\0", 12), 0); // route, reserved zero
    // 10.5 is 1.3125 times 2 to the power 3, which as a double is 0x4025000000000000, stored
    // lowest byte first.
    const uint8_t price[] = {0, 0, 0, 0, 0, 0, 0x25, 0x40};            // 10.5
    EXPECT_EQ(std::memcmp(bytes + 48, price, 8), 0);
    EXPECT_EQ(bytes[56], 100);
    const uint8_t time[] = {0xF7, 0xE1, 0xAF, 0x49};
    EXPECT_EQ(std::memcmp(bytes + 60, time, 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 64, "note", 5), 0);
    EXPECT_EQ(std::memcmp(bytes + 84, "\0\0\0\0", 4), 0);

    st_OrderEvent back;
    platform::LeReader in(bytes, sizeof bytes);
    EXPECT_TRUE(back.ReadRecord(in));
    EXPECT_EQ(back.OrderID, 0x01020304);
    EXPECT_EQ(back.price, 10.5);
    EXPECT_STREQ(back.route, "ARCA");

    // One byte too few makes the read fail, and the order ID from the earlier successful read must
    // be gone, not left behind.
    platform::LeReader shortInput(bytes, 87);
    EXPECT_FALSE(back.ReadRecord(shortInput));
    EXPECT_EQ(back.OrderID, 0);
}

// Guards against texts that fill their fields running on into the next field's bytes.
TEST(OrderEventRecord, FullTextsEndWithinTheirFields)
{
    uint8_t bytes[st_OrderEvent::kRecordSize];
    // No byte is zero, so the reader itself has to end each text, giving up the last character of
    // the field for the terminator.
    std::memset(bytes, 'A', sizeof bytes);
    st_OrderEvent back;
    platform::LeReader in(bytes, sizeof bytes);
    ASSERT_TRUE(back.ReadRecord(in));
    EXPECT_EQ(std::string(back.symb), std::string(sizeof back.symb - 1, 'A'));
    EXPECT_EQ(std::string(back.route), std::string(sizeof back.route - 1, 'A'));
    EXPECT_EQ(std::string(back.note), std::string(sizeof back.note - 1, 'A'));
}

// The description repeats the title, then adds the stop or trail word if there is one, shares,
// symbol and price, and ends with a blank.
struct EventTextCase
{
    const char* name;
    int flag;
    const char* title;
    const char* description;
};

class OrderEventText : public ::testing::TestWithParam<EventTextCase>
{
};

TEST_P(OrderEventText, TitleAndDescription)
{
    st_OrderEvent event = MakeEvent(1, GetParam().flag);
    EXPECT_EQ(event.GetTitle(), GetParam().title);
    EXPECT_EQ(event.Describe(), GetParam().description);
}

// The low byte of the flag selects the leading word and higher bits the side and kind: 0x509 is
// type 9 with 0x100 for Buy and 0x400 for Stop. 0xE02 has both 0x400 and 0x800 and reads Trail,
// without Stop. With neither 0x100 nor 0x200 the side is Sell. Type 13 lies past the last name and
// leaves an empty word, hence the leading blank.
INSTANTIATE_TEST_SUITE_P(
    Flags, OrderEventText,
    ::testing::Values(
        EventTextCase{"StopBuyExecution", 0x509, "Execute Buy", "Execute Buy Stop 100 XYZ 10.5 "},
        EventTextCase{"TrailingShort", 0xE02, "Accept Shrt", "Accept Shrt Trail 100 XYZ 10.5 "},
        EventTextCase{"BuyWinsOverShort", 0x301, "Sending Buy", "Sending Buy 100 XYZ 10.5 "},
        EventTextCase{"UnknownTypeHasNoName", 13, " Sell", " Sell 100 XYZ 10.5 "},
        EventTextCase{"LastType", 12, "ReplaceRej Sell", "ReplaceRej Sell 100 XYZ 10.5 "}),
    [](const auto& row) { return std::string(row.param.name); });

using OrderLog = SystemFixture;

TEST_F(OrderLog, EventsAreAppendedAs88ByteRecordsAndReadBack)
{
    // The return value is 1 even though the event is dropped, so it does not prove that a record
    // was stored.
    EXPECT_EQ(system.WriteOrdLog(MakeEvent(1, 1)), 1); // not open yet: nothing written
    ASSERT_TRUE(system.OpenOrdLog());
    system.WriteOrdLog(MakeEvent(2, 2));
    system.WriteOrdLog(MakeEvent(3, 9));
    std::string path = temp.Path() + "cfg/Log/090305OrdLog.LOA";
    EXPECT_EQ(platform::ReadWholeFile(path).size(), 176u);

    auto events = CSystem::ReadOrdLog(path);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].OrderID, 2);
    EXPECT_EQ(events[1].Describe(), "Execute Sell 100 XYZ 10.5 ");
    // A missing file reads as an empty list, the same result as a log without events.
    EXPECT_TRUE(CSystem::ReadOrdLog(temp.Path() + "missing").empty());
}

// The file grows to 88 + 40 = 128 bytes. The next event must start at 88, not 128, or later
// records would be read out of step; the final 2 * 88 = 176 bytes show that the fragment was
// replaced.
TEST_F(OrderLog, ATrailingPartialRecordIsNeitherReadNorAppendedAfter)
{
    std::string path = temp.Path() + "cfg/Log/090305OrdLog.LOA";
    ASSERT_TRUE(system.OpenOrdLog());
    system.WriteOrdLog(MakeEvent(1, 1));
    {
        platform::AppendFile crash;
        ASSERT_TRUE(crash.Open(path));
        crash.Write(std::string(40, '\x7F'));
    }
    EXPECT_EQ(CSystem::ReadOrdLog(path).size(), 1u);
    system.WriteOrdLog(MakeEvent(2, 2));
    auto events = CSystem::ReadOrdLog(path);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].OrderID, 2);
    EXPECT_EQ(platform::ReadWholeFile(path).size(), 176u);
}

using MailStore = SystemFixture;

TEST_F(MailStore, LoadKeepsTodaysMailOfTheTraderInTimeOrder)
{
    // The fixture's fixed time is 14:30:15 into the trading day, so subtracting that gives its
    // start.
    std::time_t midnight = kNow - (14 * 3600 + 30 * 60 + 15);
    ASSERT_EQ(system.GetTradingDayStart(), midnight);
    ASSERT_TRUE(platform::MakeFolders(system.GetConfigFolder()));
    auto t = [&](int seconds) { return static_cast<int32_t>(midnight + seconds); };
    // Stored out of time order on purpose. Loading for trader 7 drops the mail of trader 8 and the
    // one from 60 seconds before midnight, sorts the rest by time, and keeps the two mails at 300
    // in the order they were stored.
    system.AppendMail(MakeMail(7, t(300), 0, "late"));
    system.AppendMail(MakeMail(8, t(200), 2, "other trader"));
    system.AppendMail(MakeMail(7, t(-60), 2, "yesterday"));
    system.AppendMail(MakeMail(7, t(100), 2, "early"));
    system.AppendMail(MakeMail(7, t(300), 0, "late twin"));

    // Both interfaces write into one list, so the test also sees their order: the window is
    // refreshed before newer mail is requested.
    struct Recorder : OrderRequests, TradingWindowHooks
    {
        int RequestMail(int trader, int newest) override
        {
            asked.push_back(std::to_string(trader) + " after " + std::to_string(newest));
            return 1;
        }
        void RefreshMailList() override { asked.push_back("refresh"); }
        std::vector<std::string> asked;
    } recorder;
    SetOrderRequests(&recorder);
    SetTradingWindowHooks(&recorder);
    EXPECT_EQ(system.LoadMail(7), 1);
    EXPECT_EQ(Subjects(system.GetMailList()), "early;late;late twin;");
    // The request carries the time of the newest mail in the list, here 300 seconds after
    // midnight. With an empty list it carries 0, as for trader 9 below.
    EXPECT_EQ(recorder.asked,
              (std::vector<std::string>{"refresh", "7 after " + std::to_string(t(300))}));
    EXPECT_TRUE(system.HasUnreadMail());
    EXPECT_STREQ(system.GetMailList()[0].lines[3], "last line");

    system.LoadMail(9);
    EXPECT_TRUE(system.GetMailList().empty());
    EXPECT_EQ(recorder.asked.back(), "9 after 0");
    EXPECT_FALSE(system.HasUnreadMail());
    // The recorder is a local object, so both registrations must be removed before it goes out of
    // scope. An ASSERT after the registration could return early and skip this.
    SetOrderRequests(nullptr);
    SetTradingWindowHooks(nullptr);
}

TEST_F(MailStore, SaveFlagsRewritesOnlyTheMatchingRecordInPlace)
{
    ASSERT_TRUE(platform::MakeFolders(system.GetConfigFolder()));
    std::string path = system.GetMailStorePath();
    st_Mail missing = MakeMail(7, 500, 0, "never stored");
    EXPECT_EQ(system.SaveMailFlags(missing), 0); // no store: not done

    // Two mails of one sender in one second: a click on the second marks the second.
    system.AppendMail(MakeMail(7, 200, 2, "a"));
    system.AppendMail(MakeMail(7, 200, 2, "b"));
    std::string before = platform::ReadWholeFile(path);
    ASSERT_EQ(before.size(), 2 * st_Mail::kRecordSize);
    // Once the store exists the result is 1 even if no record matches, and the file stays byte for
    // byte the same. Only the missing store gave 0.
    EXPECT_EQ(system.SaveMailFlags(missing), 1);
    EXPECT_EQ(platform::ReadWholeFile(path), before);

    // Sender, receiver and time equal those of the first mail, so the subject has to decide which
    // record is rewritten.
    EXPECT_EQ(system.SaveMailFlags(MakeMail(7, 200, 0, "b")), 1);
    std::string after = platform::ReadWholeFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.compare(0, st_Mail::kRecordSize, before, 0, st_Mail::kRecordSize), 0);
    EXPECT_EQ(after[st_Mail::kRecordSize + 96], 0); // flag word of the second record
    EXPECT_EQ(after.substr(st_Mail::kRecordSize + 44, 1), "b");
}

TEST_F(MailStore, AMailIsStoredAndListedOnceHoweverOftenItComes)
{
    // guards 3,000 copies of one mail record growing the store to 3.4 MB
    ASSERT_TRUE(platform::MakeFolders(system.GetConfigFolder()));
    const st_Mail mail =
        MakeMail(7, static_cast<int32_t>(system.GetTradingDayStart() + 10), 2, "x");
    // The store and the list each reject duplicates, but report them differently: AppendMail
    // returns 1 for a repeat as well, while AddMail is true only the first time.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(system.AppendMail(mail), 1);
        EXPECT_EQ(system.AddMail(mail), i == 0);
    }
    EXPECT_EQ(platform::ReadWholeFile(system.GetMailStorePath()).size(), st_Mail::kRecordSize);
    EXPECT_EQ(system.GetMailList().size(), 1u);
    system.ClearMailList();
}

TEST_F(MailStore, MailLivesWithTheConfigurationAndTheTradersOldMailMovesThere)
{
    // guards users of a shared installation mixing their mail in the program folder
    EXPECT_EQ(system.GetMailStorePath(), system.GetConfigFolder() + "Mail.dat");
    ASSERT_TRUE(platform::MakeFolders(system.GetProgramFolder()));
    const int32_t today = static_cast<int32_t>(system.GetTradingDayStart() + 10);
    {
        // Written directly through RecordFile, because AppendMail would put the mails into the new
        // store and leave nothing to move.
        platform::RecordFile legacy(st_Mail::kRecordSize);
        ASSERT_TRUE(legacy.Open(system.GetPath(2, "Mail.dat")));
        for (const st_Mail& mail : {MakeMail(7, today, 2, "mine"), MakeMail(8, today, 2, "theirs")})
        {
            uint8_t record[st_Mail::kRecordSize];
            platform::LeWriter out(record, sizeof record);
            mail.WriteRecord(out);
            ASSERT_TRUE(legacy.Append(record));
        }
    }
    ASSERT_TRUE(platform::MakeFolders(system.GetConfigFolder()));
    // Loading is what triggers the move, and only for the given trader: the new store ends up with
    // one record, that of trader 7.
    system.LoadMail(7);
    EXPECT_EQ(Subjects(system.GetMailList()), "mine;");
    EXPECT_EQ(platform::ReadWholeFile(system.GetMailStorePath()).size(), st_Mail::kRecordSize);
    system.ClearMailList();
}

TEST_F(MailStore, ATrailingPartialRecordIsIgnored)
{
    ASSERT_TRUE(platform::MakeFolders(system.GetConfigFolder()));
    std::time_t soon = system.GetTradingDayStart() + 10;
    system.AppendMail(MakeMail(7, static_cast<int32_t>(soon), 0, "whole"));
    {
        platform::AppendFile crash;
        ASSERT_TRUE(crash.Open(system.GetMailStorePath()));
        // 100 bytes are less than one 1132-byte record, so the tail must not appear as a mail.
        crash.Write(std::string(100, '\0'));
    }
    system.LoadMail(7);
    EXPECT_EQ(Subjects(system.GetMailList()), "whole;");
}

TEST(MailRecord, KeepsItsSizeAndLayoutWhateverTheTexts)
{
    // The bytes of the receiver and the time all differ, so a wrong byte order would show: 0x0D
    // comes first at offset 40, and 0x44 to 0x11 fill offsets 1128 to 1131.
    st_Mail mail = MakeMail(0x0A0B0C0D, 0x11223344, 2, "subject");
    // Fills 255 characters and leaves the zero from Clear as terminator, the longest text a row of
    // 256 can hold.
    std::memset(mail.lines[0], 'x', 255);
    uint8_t bytes[st_Mail::kRecordSize];
    platform::LeWriter out(bytes, sizeof bytes);
    mail.WriteRecord(out);
    EXPECT_TRUE(out.Ok());
    EXPECT_EQ(out.Position(), 1132u);
    EXPECT_EQ(bytes[40], 0x0D);
    EXPECT_EQ(bytes[96], 2);
    EXPECT_EQ(bytes[101], 'x');
    // Rows are 256 bytes apart whatever their text length, so lines[3] starts at 101 + 768 = 869.
    EXPECT_EQ(bytes[101 + 3 * 256], 'l');
    EXPECT_EQ(bytes[1128], 0x44);
    EXPECT_EQ(bytes[1131], 0x11);

    st_Mail back;
    platform::LeReader in(bytes, sizeof bytes);
    ASSERT_TRUE(back.ReadRecord(in));
    EXPECT_TRUE(back.SameMail(mail));
    EXPECT_STREQ(back.subject, "subject");
    // Stricter than SameMail: the bytes behind each terminator must survive the round trip as
    // well.
    EXPECT_EQ(std::memcmp(&back, &mail, sizeof mail), 0);
}
