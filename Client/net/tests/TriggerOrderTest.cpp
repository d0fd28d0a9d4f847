/*
 * Checks the trigger order record on its way through the client: packed into a packet and read
 * back, kept in the store by its ID, changed through a field mask, and found by its primary id.
 * The remaining tests cover the helpers that name an action and pick values out of order text. The
 * store tests share the global TriggerOrderStore and TriggerOrderPool, so their fixture empties
 * the store after each test.
 */
#include "CPacket.h"
#include "st_TriggerOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Clear has to come before the fields are set: two tests compare whole records with memcmp, so the
// bytes after each text's terminator must match as well. The primary text is copied without a
// length check and must fit its field.
st_TriggerOrder MakeRecord(int id, const char* primary)
{
    st_TriggerOrder record;
    record.Clear();
    record.ID = id;
    record.TraderID = 7;
    std::strcpy(record.Symbol, "MSFT");
    std::strcpy(record.PrimaryText, primary);
    std::strcpy(record.OrderText, "NEWORDER ACC:A1 ACT:BUY SYM:MSFT QTY:100 RT:ISLD TIF:DAY");
    record.Status = st_TriggerOrder::kNewStatus;
    std::strcpy(record.Message, "held");
    record.Time = 1236263415;
    return record;
}

class TriggerOrderStoreTest : public ::testing::Test
{
protected:
    // Done in the destructor so that it also runs when an ASSERT ends a test early.
    ~TriggerOrderStoreTest() override { FreeTriggerOrders(); }
};

TEST(TriggerOrderWire, LongTextsAreCutToTheirFieldsAndTheMaskComesBack)
{
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    out.PutWord(4000);
    out.PutWord(st_TriggerOrder::kMaskSymbol | st_TriggerOrder::kMaskMessage);
    // The mask goes first and then only the fields it names. Both texts are longer than their
    // fields, so Decode must keep 19 and 199 characters and leave room for the terminator.
    out.PutStr(std::string(30, 's').c_str());  // symbol of 20
    out.PutStr(std::string(300, 'm').c_str()); // message of 200
    ASSERT_NE(out.Finish(), nullptr);

    CPacket in;
    // Reading starts at offset 4, past the length word and the 4000 word.
    in.Attach(buffer.data(), 4);
    st_TriggerOrder got;
    got.Clear();
    std::uint32_t mask = 0;
    ASSERT_EQ(got.Decode(in, mask), 1);
    EXPECT_EQ(mask, st_TriggerOrder::kMaskSymbol | st_TriggerOrder::kMaskMessage);
    EXPECT_EQ(std::string(got.Symbol), std::string(19, 's'));
    EXPECT_EQ(std::string(got.Message), std::string(199, 'm'));
    // The whole packet must be consumed. If Decode stepped on by the 19 characters it kept instead
    // of the 30 sent, the next field would be read from the middle of the symbol.
    EXPECT_EQ(in.GetLen(), in.GetLength());
}

TEST(TriggerOrderWire, AcceptMaskCarriesAllNineFields)
{
    st_TriggerOrder sent = MakeRecord(5, "F=77");
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    out.PutWord(4000);
    sent.Encode(out, st_TriggerOrder::kSendMask);
    ASSERT_NE(out.Finish(), nullptr);

    CPacket in;
    in.Attach(buffer.data(), 4);
    st_TriggerOrder got;
    got.Clear();
    std::uint32_t mask = 0;
    ASSERT_EQ(got.Decode(in, mask), 1);
    // The mask travels unchanged with all sixteen bits set, so Decode has to accept bits beyond
    // the 0x1FF that the store tests use.
    EXPECT_EQ(mask, 0xFFFFu);
    EXPECT_EQ(std::memcmp(&got, &sent, sizeof got), 0);
}

TEST_F(TriggerOrderStoreTest, SecondAcceptOfAnIdMergesIntoTheStoredRecord)
{
    const std::size_t freeBefore = TriggerOrderPool.GetFreeBytes();
    st_TriggerOrder* first = StoreTriggerOrder(MakeRecord(9, "F=123"), 0x1FF);
    ASSERT_NE(first, nullptr);
    st_TriggerOrder again = MakeRecord(9, "F=123");
    again.Status = st_TriggerOrder::kTriggered;
    // The same pointer must come back, since the second accept changes the stored record instead
    // of adding one. The pool is therefore down by exactly one record afterwards.
    EXPECT_EQ(StoreTriggerOrder(again, st_TriggerOrder::kMaskStatus), first);
    EXPECT_EQ(TriggerOrderStore.GetCount(), 1);
    EXPECT_TRUE(first->IsTriggered());
    EXPECT_EQ(TriggerOrderPool.GetFreeBytes() + sizeof(st_TriggerOrder), freeBefore);

    FreeTriggerOrders();
    EXPECT_EQ(TriggerOrderStore.GetCount(), 0);
    EXPECT_EQ(TriggerOrderPool.GetFreeBytes(), freeBefore);
}

TEST_F(TriggerOrderStoreTest, UpdateWithOnlyTheMessageBitChangesTheMessageAlone)
{
    st_TriggerOrder* stored = StoreTriggerOrder(MakeRecord(4, "F=1"), 0x1FF);
    ASSERT_NE(stored, nullptr);
    st_TriggerOrder before = *stored;
    // Differs from the stored record in its ID, primary text and symbol as well as the message, so
    // a field copied without its mask bit would show.
    st_TriggerOrder change = MakeRecord(99, "F=2");
    std::strcpy(change.Symbol, "IBM");
    std::strcpy(change.Message, "triggered at 10.5");
    EXPECT_EQ(UpdateTriggerOrder(4, change, st_TriggerOrder::kMaskMessage), stored);
    EXPECT_STREQ(stored->Message, "triggered at 10.5");
    // Puts the one expected change into the earlier copy; the memcmp then proves that every other
    // byte is unchanged.
    std::strcpy(before.Message, stored->Message);
    EXPECT_EQ(std::memcmp(&before, stored, sizeof before), 0);

    // No record has ID 5: an update returns null instead of creating one, and a removal returns
    // false.
    EXPECT_EQ(UpdateTriggerOrder(5, change, 0x1FF), nullptr);
    EXPECT_FALSE(RemoveTriggerOrder(5));
    EXPECT_TRUE(RemoveTriggerOrder(4));
    EXPECT_EQ(GetTriggerOrder(4), nullptr);
}

// The number after "F=" must match as a whole, so 12 does not find "F=123". 1234 finds nothing,
// because its record has "X=" in front.
TEST_F(TriggerOrderStoreTest, PrimaryIdsCompareAsNumbers)
{
    StoreTriggerOrder(MakeRecord(1, "F=123"), 0x1FF);
    StoreTriggerOrder(MakeRecord(2, "X=1234"), 0x1FF);
    ASSERT_NE(FindTriggerOrderByPrimary(123), nullptr);
    EXPECT_EQ(FindTriggerOrderByPrimary(123)->ID, 1);
    EXPECT_EQ(FindTriggerOrderByPrimary(1234), nullptr);
    EXPECT_EQ(FindTriggerOrderByPrimary(12), nullptr);
}

// 0x102 has the low byte 2 and so reads as "Delete". An unknown action gives an empty text, not
// null.
TEST(TriggerOrderText, ActionNamesByTheLowByte)
{
    EXPECT_STREQ(GetTriggerActionName(0), "Accept");
    EXPECT_STREQ(GetTriggerActionName(1), "Update");
    EXPECT_STREQ(GetTriggerActionName(0x102), "Delete");
    EXPECT_STREQ(GetTriggerActionName(3), "Query");
    EXPECT_STREQ(GetTriggerActionName(4), "");
}

struct TokenRow
{
    const char* name;
    const char* text;
    const char* key;
    int size;
    const char* value;
};

class TokenTextTest : public ::testing::TestWithParam<TokenRow>
{
};

TEST_P(TokenTextTest, ReadsTheValueAfterTheKey)
{
    const TokenRow& row = GetParam();
    char buffer[32];
    // Filled with a visible character, so that a buffer the function never wrote to cannot pass
    // for an empty result.
    std::memset(buffer, 'x', sizeof buffer);
    int n = GetTokenText(row.text, row.key, buffer, row.size);
    EXPECT_STREQ(buffer, row.value);
    EXPECT_EQ(n, static_cast<int>(std::strlen(row.value)));
}

// A value ends at the next blank or at the end of the text, and blanks and tabs after the key are
// skipped. A missing key and a key with nothing after it both give an empty text and 0. The size
// counts the terminator: 4 leaves "ABC" of "ABCDEFGH".
INSTANTIATE_TEST_SUITE_P(
    Rows, TokenTextTest,
    ::testing::Values(
        TokenRow{"Account", "NEWORDER ACC:A1 ACT:BUY", "ACC:", 32, "A1"},
        TokenRow{"Last", "NEWORDER ACC:A1 BAP:10.5000", "BAP:", 32, "10.5000"},
        TokenRow{"BlanksAfterKey", "NEWORDER QTY: \t Pos+100 RT:X", "QTY:", 32, "Pos+100"},
        TokenRow{"MarketOrderHasNoPrice", "NEWORDER ACC:A1 RT:ISLD TIF:DAY", "PX:", 32, ""},
        TokenRow{"NothingAfterKey", "NEWORDER PX:", "PX:", 32, ""},
        TokenRow{"CutToBuffer", "NEWORDER SYM:ABCDEFGH", "SYM:", 4, "ABC"}),
    [](const auto& row) { return std::string(row.param.name); });

// Six bytes hold five characters and the terminator, so "NEWORDER" is cut to "NEWOR" and 5 is
// returned. A tab ends a word just as a blank does.
TEST(TriggerOrderText, CopyTokenTakesTheLeadingWord)
{
    char buffer[6];
    EXPECT_EQ(CopyToken("NEWORDER ACC:A1", buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "NEWOR");
    EXPECT_EQ(CopyToken("Pos\t+1", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Pos");
}

} // namespace
