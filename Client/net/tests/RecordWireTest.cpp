/*
 * Checks that records come back unchanged from their wire form and that a packet cut short is
 * refused. The typed tests run for each entry of Families, which pairs a record with a wire
 * adapter; the adapter evens out the different encoder and decoder signatures and states what the
 * field mask should do. A record is filled by FillRandom(), packed by Build(), decoded into a
 * cleared record and compared through the record's own field table. Two plain tests at the end
 * cover over-long text and a short packet aimed at a stored ticket.
 */
#include "CPacket.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Mail.h"
#include "st_ManualOrder.h"
#include "st_Order.h"
#include "st_OrderEvent.h"
#include "st_Person.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"
#include "st_TriggerOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The decoders in these tests start after the type word, so one value serves all the records.
constexpr int kType = 1020;

// Fills every field with a random value; texts use letters and leave room for a terminator.
void FillRandom(const core::RecordFields& fields, void* record, std::mt19937& random)
{
    auto* base = static_cast<char*>(record);
    for (int i = 0; i < fields.Count(); ++i)
    {
        const core::Field& f = fields.At(i);
        char* at = base + f.offset;
        if (f.kind == core::FieldKind::Text)
        {
            std::memset(at, 0, f.width);
            // The remainder is at most width - 1: a field of 10 bytes gets 0 to 9 letters, and the
            // memset has cleared the rest.
            auto length = random() % f.width;
            for (unsigned n = 0; n < length; ++n)
                at[n] = static_cast<char>('a' + random() % 26);
        }
        else if (f.kind == core::FieldKind::Double)
        {
            // The value is drawn from a range because random bits could form a NaN, which isn't
            // equal even to itself.
            double v = std::uniform_real_distribution<double>(-1e9, 1e9)(random);
            std::memcpy(at, &v, sizeof v);
        }
        else
        {
            // Fills four bytes per draw, and the last draw gives only what is left: a width of 2
            // takes 2 bytes, a width of 8 takes two full draws.
            for (int n = 0; n < f.width; n += 4)
            {
                std::uint32_t v = random();
                std::memcpy(at + n, &v, f.width - n < 4 ? f.width - n : 4);
            }
        }
    }
}

// Records whose wire form starts with a field mask and carries the fields of its set bits.
template <class Record> struct Masked
{
    static void Encode(const Record& r, CPacket& pkt, std::uint32_t mask) { r.Encode(pkt, mask); }
    static int Decode(Record& r, CPacket& pkt, std::uint32_t& mask) { return r.Decode(pkt, mask); }
    // MaskRead() is the mask that Decode() should report for the mask given to Encode(). Carried()
    // is the set of fields that should have travelled. The tests need both, because some records
    // treat the two differently.
    static std::uint32_t MaskRead(std::uint32_t mask) { return mask; }
    static std::uint32_t Carried(std::uint32_t mask) { return mask; }
};

// Records whose wire form always carries every field (the manual order writes a mask first
// but no field depends on it).
template <class Record> struct Whole
{
    static void Encode(const Record& r, CPacket& pkt, std::uint32_t) { r.Encode(pkt); }
    static int Decode(Record& r, CPacket& pkt, std::uint32_t& mask)
    {
        // This decoder reports no mask, so the full one is filled in to agree with MaskRead().
        mask = Record::Fields().FullMask();
        return r.Decode(pkt);
    }
    static std::uint32_t MaskRead(std::uint32_t) { return Record::Fields().FullMask(); }
    static std::uint32_t Carried(std::uint32_t) { return Record::Fields().FullMask(); }
};

// Here the two masks part: for a mask of 0 the decoder must report 0 and still fill every field.
struct ManualOrderWire
{
    static void Encode(const st_ManualOrder& r, CPacket& pkt, std::uint32_t mask)
    {
        r.Encode(pkt, mask);
    }
    static int Decode(st_ManualOrder& r, CPacket& pkt, std::uint32_t& mask)
    {
        return r.Decode(pkt, mask);
    }
    static std::uint32_t MaskRead(std::uint32_t mask) { return mask; }
    static std::uint32_t Carried(std::uint32_t) { return st_ManualOrder::Fields().FullMask(); }
};

// Records of a 16-bit mask: bits above 15 are neither written nor read.
template <class Record> struct Masked16 : Masked<Record>
{
    // A mask of 0x00012345 is expected back as 0x2345.
    static std::uint32_t MaskRead(std::uint32_t mask) { return mask & 0xFFFF; }
    static std::uint32_t Carried(std::uint32_t mask) { return mask & 0xFFFF; }
};

// Records that keep a received-field mask: the decoder returns the mask and the encoder
// always carries the key.
template <class Record> struct Received
{
    static void Encode(const Record& r, CPacket& pkt, std::uint32_t mask) { r.Encode(pkt, mask); }
    // Turns the returned mask into the 1 or 0 of the other adapters. Since the key bit is always
    // sent, a mask of 0 means failure; the packet's error state is asked too, because a mask that
    // was read doesn't show that the fields after it were complete.
    static int Decode(Record& r, CPacket& pkt, std::uint32_t& mask)
    {
        mask = r.Decode(pkt);
        return mask != 0 && !pkt.HasError() ? 1 : 0;
    }
    // Bit 0 is the key and is added to whatever was asked for: 0 becomes 1, and 0xFFFF0004 becomes
    // 5.
    static std::uint32_t MaskRead(std::uint32_t mask) { return (mask | 1) & 0xFFFF; }
    static std::uint32_t Carried(std::uint32_t mask) { return MaskRead(mask); }
};

// The address encoder writes the fields its received-field mask names.
struct AddressWire : Received<st_Address>
{
    static void Encode(const st_Address& r, CPacket& pkt, std::uint32_t mask)
    {
        // The mask has to be set in the record itself, so a copy is encoded and the original stays
        // as it was for the comparison.
        st_Address copy = r;
        copy.RecvMask = static_cast<std::uint16_t>(mask);
        copy.Encode(pkt);
    }
};

// The trader's main form as the client sends it: the fields of bits 0 to 10 (what bits 11 to
// 15 announce, the sender appends after the record).
struct TraderWire : Received<st_Trader>
{
    static void Encode(const st_Trader& r, CPacket& pkt, std::uint32_t mask)
    {
        // 0x7FF keeps bits 0 to 10. A higher bit would announce data that Build() doesn't append.
        // MaskRead() below must cut the mask in the same way.
        r.Encode(pkt, mask & 0x7FF);
    }
    static std::uint32_t MaskRead(std::uint32_t mask) { return (mask | 1) & 0x7FF; }
    static std::uint32_t Carried(std::uint32_t mask) { return MaskRead(mask); }
};

// The trader's alternate form: a 32-bit mask reaching the expiry date of bit 16.
struct TraderAltWire
{
    static void Encode(const st_Trader& r, CPacket& pkt, std::uint32_t mask)
    {
        r.EncodeChanges(pkt, mask);
    }
    static int Decode(st_Trader& r, CPacket& pkt, std::uint32_t& mask)
    {
        // The packet's error state isn't asked here, so DecodeAlt() itself has to return 0 for a
        // packet that is cut short.
        mask = r.DecodeAlt(pkt);
        return mask != 0 ? 1 : 0;
    }
    static std::uint32_t MaskRead(std::uint32_t mask) { return mask | 1; }
    static std::uint32_t Carried(std::uint32_t mask) { return mask | 1; }
};

// Packs two types into one, because a typed test suite takes a single type parameter. It also lets
// st_Trader be listed twice with different adapters.
template <class Record, class Wire> struct Family
{
    using RecordType = Record;
    using WireType = Wire;
};

using Families = ::testing::Types<
    Family<st_Order, Masked<st_Order>>, Family<st_Trade, Masked<st_Trade>>,
    Family<st_Ticket, Masked<st_Ticket>>, Family<st_ManualOrder, ManualOrderWire>,
    Family<st_OrderEvent, Whole<st_OrderEvent>>, Family<st_Mail, Whole<st_Mail>>,
    Family<st_Account, Masked16<st_Account>>, Family<st_AccBalance, Masked16<st_AccBalance>>,
    Family<st_Position, Masked16<st_Position>>, Family<st_Branch, Received<st_Branch>>,
    Family<st_Person, Received<st_Person>>, Family<st_Address, AddressWire>,
    Family<st_Trader, TraderWire>, Family<st_Trader, TraderAltWire>,
    Family<st_TriggerOrder, Masked16<st_TriggerOrder>>>;

template <class F> class RecordWire : public ::testing::Test
{
protected:
    using Record = typename F::RecordType;
    using Wire = typename F::WireType;

    // The packet of one record: length word, type, record.
    std::vector<char> Build(const Record& record, std::uint32_t mask)
    {
        // The buffer starts at the largest packet size for the encoder and is then cut to the real
        // length, so callers can use its size as the packet's length.
        std::vector<char> buffer(CPacket::kMaxPacket);
        CPacket pkt;
        pkt.Start(buffer.data(), 0);
        pkt.PutWord(kType);
        Wire::Encode(record, pkt, mask);
        // This has to be an EXPECT: GoogleTest's ASSERT macros return without a value and can't be
        // used in a function that returns one.
        EXPECT_NE(pkt.Finish(), nullptr);
        buffer.resize(pkt.GetLength());
        return buffer;
    }

    static Record Cleared()
    {
        Record r;
        r.Clear();
        return r;
    }
};

class RecordNames
{
public:
    template <class F> static std::string GetName(int)
    {
        using R = typename F::RecordType;
        // The trader forms are told apart by adapter, since both have the same record type. The
        // last branch is meant for st_Mail, so a record added to Families without its own branch
        // would also be named "Mail".
        if constexpr (std::is_same_v<R, st_Order>)
            return "Order";
        else if constexpr (std::is_same_v<R, st_Trade>)
            return "Trade";
        else if constexpr (std::is_same_v<R, st_Ticket>)
            return "Ticket";
        else if constexpr (std::is_same_v<R, st_ManualOrder>)
            return "ManualOrder";
        else if constexpr (std::is_same_v<R, st_OrderEvent>)
            return "OrderEvent";
        else if constexpr (std::is_same_v<R, st_Account>)
            return "Account";
        else if constexpr (std::is_same_v<R, st_AccBalance>)
            return "Balance";
        else if constexpr (std::is_same_v<R, st_Position>)
            return "Position";
        else if constexpr (std::is_same_v<R, st_Branch>)
            return "Branch";
        else if constexpr (std::is_same_v<R, st_Person>)
            return "Person";
        else if constexpr (std::is_same_v<R, st_Address>)
            return "Address";
        else if constexpr (std::is_same_v<typename F::WireType, TraderWire>)
            return "Trader";
        else if constexpr (std::is_same_v<typename F::WireType, TraderAltWire>)
            return "TraderAlternate";
        else if constexpr (std::is_same_v<R, st_TriggerOrder>)
            return "TriggerOrder";
        else
            return "Mail";
    }
};

TYPED_TEST_SUITE(RecordWire, Families, RecordNames);

} // namespace

TYPED_TEST(RecordWire, RoundTripsUnderRandomMasksAndConsumesWhatWasWritten)
{
    using R = typename TestFixture::Record;
    using W = typename TestFixture::Wire;
    const core::RecordFields& fields = R::Fields();
    std::mt19937 random(5);
    for (int round = 0; round < 100; ++round)
    {
        R original = TestFixture::Cleared();
        FillRandom(fields, &original, random);
        // The first two rounds take the extremes, all bits and no bits, and the rest use random
        // masks.
        std::uint32_t mask = round == 0 ? 0xFFFFFFFF : round == 1 ? 0 : random();
        std::vector<char> bytes = this->Build(original, mask);

        CPacket in;
        // Reading starts at byte 4, after the length word and the type word of two bytes each.
        in.Attach(bytes.data(), 4);
        R decoded = TestFixture::Cleared();
        std::uint32_t read = 0;
        ASSERT_EQ(W::Decode(decoded, in, read), 1);
        EXPECT_EQ(read, W::MaskRead(mask));
        EXPECT_EQ(in.GetLen(), in.GetLength()) << "the decoder left bytes unread";

        // Bits that have no field are dropped first. Fields that were sent must then equal the
        // original, and all others must still be as cleared: with bits 0 and 2 sent, a change in
        // field 1 fails the second comparison.
        std::uint32_t sent = W::Carried(mask) & fields.FullMask();
        R zero = TestFixture::Cleared();
        EXPECT_EQ(fields.Compare(&decoded, &original) & sent, 0u);
        EXPECT_EQ(fields.Compare(&decoded, &zero) & ~sent, 0u);
    }
}

TYPED_TEST(RecordWire, RefusesEveryTruncationOfItsPacket)
{
    using R = typename TestFixture::Record;
    using W = typename TestFixture::Wire;
    std::mt19937 random(9);
    R original = TestFixture::Cleared();
    FillRandom(R::Fields(), &original, random);
    // All mask bits are set so that the cuts fall in as many fields as the encoder can write.
    std::vector<char> bytes = this->Build(original, 0xFFFFFFFF);

    // Runs from the bare 4-byte header to one byte short of the whole packet.
    for (std::size_t length = 4; length < bytes.size(); ++length)
    {
        std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        auto word = static_cast<std::uint16_t>(length);
        // Attach() is given no size, so the shortened length has to be written into the packet's
        // own length word.
        std::memcpy(cut.data(), &word, 2);
        CPacket in;
        in.Attach(cut.data(), 4);
        R decoded = TestFixture::Cleared();
        std::uint32_t read = 0;
        EXPECT_EQ(W::Decode(decoded, in, read), 0) << "cut to " << length;
    }
}

TEST(OrderWire, LongTextIsCutToItsFieldAndTheNextFieldStillLinesUp)
{
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    out.PutWord(kType);
    // Announces route and StatusBit. The packet is written by hand because a record's route field
    // couldn't hold these 14 letters.
    out.PutInt((1 << 7) | (1 << 9));
    out.PutStr("ABCDEFGHIJKLMN");
    out.PutInt(0x41);
    ASSERT_NE(out.Finish(), nullptr);

    CPacket in;
    in.Attach(buffer.data(), 4);
    st_Order order;
    order.Clear();
    std::uint32_t mask = 0;
    ASSERT_EQ(order.Decode(in, mask), 1);
    // Nine letters and the terminator are kept. The right StatusBit after them shows that the
    // decoder also skipped the five letters it dropped.
    EXPECT_STREQ(order.route, "ABCDEFGHI");
    EXPECT_EQ(order.StatusBit, 0x41);
}

TEST(OrderWire, TruncatedTicketNeverReachesTheStore)
{
    st_Ticket ticket;
    ticket.Clear();
    ticket.TicketID = 4;
    ticket.RouteFee = 0.25;
    // This stored ticket, with a fee of 0.25, is what the broken update must not change.
    ticket.Upsert(st_Ticket::kFullMask);

    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    out.PutWord(1022);
    st_Ticket update = ticket;
    update.RouteFee = 9.0;
    update.Encode(out, (1u << 0) | (1u << 17));
    ASSERT_NE(out.Finish(), nullptr);
    // Takes one byte off the stated length, so the last value of the record is incomplete.
    auto shortLength = static_cast<std::uint16_t>(out.GetLength() - 1);
    std::memcpy(buffer.data(), &shortLength, 2);

    CPacket in;
    in.Attach(buffer.data(), 4);
    st_Ticket scratch;
    scratch.Clear();
    std::uint32_t mask = 0;
    // Decoding goes into scratch and the store is touched only on success, so a partly read update
    // stays outside it.
    if (scratch.Decode(in, mask))
        scratch.Upsert(mask);
    EXPECT_DOUBLE_EQ(GetTicket(4)->RouteFee, 0.25);
    // The ticket store is global, so it is emptied for the tests that follow.
    FreeTickets();
}
