/*
 * Checks the reader and the request builders on bytes put together by hand, with no socket or
 * library in between. Le32 and Framed spell out the wire form independently of the builders, so a
 * mistake there is not mirrored in the expected bytes. Dump drains a reader into one line of text,
 * which lets a whole run of messages and its ending be compared at once.
 */
#include "VendorReader.h"

#include "Guid.h"
#include "VendorWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ambrel::Guid;
using ambrel::VendorMessage;
using ambrel::VendorReader;

// Lowest byte first, whatever the machine's own order: 7 becomes 07 00 00 00.
std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

// The length counts the body alone, not its own four bytes.
std::string Framed(const std::string& body)
{
    return Le32(static_cast<std::uint32_t>(body.size())) + body;
}

// "R call result value" or "E dispid text|#number" per message, then "need" or "failed".
std::string Dump(VendorReader& reader)
{
    std::string dump;
    VendorMessage message;
    for (;;)
    {
        switch (reader.Next(message))
        {
        case VendorReader::Status::NeedMore:
            return dump + "need";
        case VendorReader::Status::Failed:
            return dump + "failed";
        case VendorReader::Status::Message:
            break;
        }
        if (message.kind == VendorMessage::Kind::Result)
            dump += "R " + std::to_string(message.call) + " " + std::to_string(message.result) +
                    " " + std::to_string(message.value) + "; ";
        else
            dump += "E " + std::to_string(message.dispid) + " " +
                    (message.isText ? message.text : "#" + std::to_string(message.number)) + "; ";
    }
}

TEST(VendorReader, TakesMessagesSplitAnywhere)
{
    // Covers a result, a text event, a number event and an event whose text is empty. 0x80004005
    // does not fit a positive signed 32-bit value and reads back as -2147467259. The zero bytes
    // are built with std::string(1, '\0') because a plain literal would end at them.
    const std::string stream = Framed("\x81" + Le32(7) + Le32(0x80004005) + Le32(3)) +
                               Framed("\x82" + Le32(1) + std::string(1, '\0') + "IBM") +
                               Framed("\x82" + Le32(12) + "\x01" + Le32(42)) +
                               Framed("\x82" + Le32(2) + std::string(1, '\0'));
    const std::string expected = "R 7 -2147467259 3; E 1 IBM; E 12 #42; E 2 ; need";

    VendorReader whole;
    whole.Feed(stream.data(), stream.size());
    EXPECT_EQ(Dump(whole), expected);

    VendorReader byByte;
    std::string dump;
    for (char c : stream)
    {
        byByte.Feed(&c, 1);
        std::string part = Dump(byByte);
        // Each Dump ends in the four letters "need", since a single byte can at most complete one
        // message. Dropping them leaves only the messages, to be joined across the calls.
        dump += part.substr(0, part.size() - 4); // without the "need"
    }
    EXPECT_EQ(dump + "need", expected);
    EXPECT_EQ(byByte.Buffered(), 0u);
}

struct BadRow
{
    const char* name;
    std::string bytes;
};

class VendorReaderBad : public ::testing::TestWithParam<BadRow>
{
};

// The stream fails at the bad message, after the good one before it.
TEST_P(VendorReaderBad, FailsForGood)
{
    const std::string good = Framed("\x82" + Le32(1) + std::string(1, '\0') + "A");
    // The good message after the bad one must not appear in the dump: the reader does not search
    // for the next sound message.
    const std::string stream = good + GetParam().bytes + good;
    VendorReader reader;
    reader.Feed(stream.data(), stream.size());
    EXPECT_EQ(Dump(reader), "E 1 A; failed");
    reader.Feed(good.data(), good.size());
    EXPECT_EQ(Dump(reader), "failed");
}

// Each row breaks one rule. LongerThanAllowed supplies only a length, 4105, because that is
// refused before any body is awaited. RequestKind is a well-formed request, but one that travels
// the other way. ShortResult and LongResult have 9 and 14 body bytes where 13 are required.
INSTANTIATE_TEST_SUITE_P(
    Table, VendorReaderBad,
    ::testing::Values(BadRow{"EmptyBody", Le32(0)},
                      BadRow{"LongerThanAllowed", Le32(ambrel::wire::kMaxBody + 1)},
                      BadRow{"UnknownKind", Framed("\x07" + Le32(1))},
                      BadRow{"RequestKind", Framed("\x01" + Le32(1) + std::string(16, 'x'))},
                      BadRow{"ShortResult", Framed("\x81" + Le32(1) + Le32(0))},
                      BadRow{"LongResult", Framed("\x81" + Le32(1) + Le32(0) + Le32(0) + "x")},
                      BadRow{"EventWithoutArgument", Framed("\x82" + Le32(1))},
                      BadRow{"EventOfUnknownArgument", Framed("\x82" + Le32(1) + "\x02" + Le32(1))},
                      BadRow{"NumberEventCutShort",
                             Framed("\x82" + Le32(3) + "\x01" + "\x01\x02")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(VendorReader, TakesABodyOfTheGreatestLengthAllowed)
{
    // Kind, DISPID and argument kind before the text.
    const std::string text(ambrel::wire::kMaxBody - 6, 'T');
    // The text is 4104 - 6 = 4098 bytes, two more than kMaxText. The reader limits the body, not
    // the text inside it.
    const std::string bytes = Framed("\x82" + Le32(2) + std::string(1, '\0') + text);
    VendorReader reader;
    reader.Feed(bytes.data(), bytes.size());
    VendorMessage message;
    ASSERT_EQ(reader.Next(message), VendorReader::Status::Message);
    EXPECT_EQ(message.text, text);
}

TEST(VendorWire, RequestsCarryTheirCallIdAndArgument)
{
    // The first three groups of the id go out with their bytes reversed, so 9C3D1E52 becomes 52 1E
    // 3D 9C, while the last eight bytes keep their written order.
    const Guid id = *Guid::Parse("{9C3D1E52-6F07-4B8A-A2E4-71D5C0B38F66}");
    EXPECT_EQ(ambrel::wire::QueryInterface(5, id),
              Framed("\x01" + Le32(5) +
                     std::string("\x52\x1E\x3D\x9C\x07\x6F\x8A\x4B"
                                 "\xA2\xE4\x71\xD5\xC0\xB3\x8F\x66",
                                 16)));
    EXPECT_EQ(ambrel::wire::Unadvise(6, 9), Framed("\x03" + Le32(6) + Le32(9)));
    // Slot 19 takes two bytes, 13 00, and the text follows without a length or terminator.
    EXPECT_EQ(ambrel::wire::Call(7, 19, "ACC1"),
              Framed("\x04" + Le32(7) + "\x13" + std::string(1, '\0') + "ACC1"));
}

TEST(Guid, ReadsOnlyTheBracedForm)
{
    const auto id = Guid::Parse("{5a0e7c11-2B44-4F3A-9D61-0C8E2F4B7A19}");
    ASSERT_TRUE(id.has_value());
    // Lower-case digits are accepted, but the text form is always upper case.
    EXPECT_EQ(id->Text(), "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19}");
    // Each string misses the form in one way, such as an absent brace, a digit too few, a wrong
    // separator, a letter beyond F or a trailing character.
    for (const char* bad :
         {"", "{}", "5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19", "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A1}",
          "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19", "{5A0E7C11+2B44-4F3A-9D61-0C8E2F4B7A19}",
          "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7AG9}", "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19}x"})
        EXPECT_FALSE(Guid::Parse(bad).has_value()) << bad;
}

} // namespace
