/*
 * Describes the simulator's records as lists of numbered fields and moves them to and from bytes
 * through those lists. EncodeRecord sends the mask and passes a MaskWrite to the record's Fields;
 * DecodeRecord reads the mask and passes a MaskRead. Fields calls the visitor once per field, and
 * the overload for the field's type either skips the field or moves it. One list thus serves both
 * directions, and a change to a bit, a type or the order changes the wire format on both sides.
 * The access, order event and mail records stand apart, with their own Encode and Decode.
 */
#pragma once

#include "WireReader.h"
#include "WireWriter.h"

#include <array>
#include <cstdint>
#include <string>

namespace simserver {

// The order server's trading records as the simulator keeps them, each with the table of
// its fields in mask order (bit i = field i). One generic pair of functions writes and
// reads any of them: the mask, then the fields of the set bits in ascending order.

// A text field of a record: `cap` is the width of the field the client keeps it in.
struct TextField
{
    // A reference into the record, so decoding assigns straight to the record's own string; a
    // TextField must not outlive that record.
    std::string& s;
    // Only MaskRead uses it, as the argument to Text; MaskWrite passes the string on without it.
    std::size_t cap;
};

using Ints3 = std::array<int32_t, 3>;

struct SimOrder
{
    // Selects a 32-bit mask on the wire. The order's fields run from bit 0 to bit 30, which a
    // 16-bit mask could not cover.
    static constexpr bool kWideMask = true;
    static constexpr uint32_t kAllFields = 0x7FFFFFFF;
    int32_t orderId = 0, trader = 0, account = 0, enteredBy = 0, origOrderId = 0, clientSeq = 0,
            branch = 0;
    std::string route, brokerSymbol;
    int32_t status = 0;
    uint8_t execCount = 0;
    std::string text, cloid;
    int32_t qty = 0, leaves = 0, triggerTag = 0;
    std::string symbol;
    uint8_t exchange = 0;
    double price = 0, stopPrice = 0, trailPrice = 0, askPrice = 0, bidPrice = 0;
    std::string rrno;
    uint16_t tif = 0;
    int32_t created = 0, modified = 0, options = 0, showQty = 0, int29 = 0, int30 = 0;

    // The order of the calls is the order on the wire. The visitors return void, so the commas are
    // the built-in operator and run left to right. The member's type picks the encoding: execCount
    // goes through Byte, tif through Word, price through Double, so changing a type here changes
    // the format.
    template <class V> void Fields(V&& v)
    {
        v(0, orderId), v(1, trader), v(2, account), v(3, enteredBy), v(4, origOrderId);
        v(5, clientSeq), v(6, branch), v(7, TextField{route, 10}), v(8, TextField{brokerSymbol, 5});
        v(9, status), v(10, execCount), v(11, TextField{text, 20}), v(12, TextField{cloid, 16});
        v(13, qty), v(14, leaves), v(15, triggerTag), v(16, TextField{symbol, 20}), v(17, exchange);
        v(18, price), v(19, stopPrice), v(20, trailPrice), v(21, askPrice), v(22, bidPrice);
        v(23, TextField{rrno, 8}), v(24, tif), v(25, created), v(26, modified), v(27, options);
        v(28, showQty), v(29, int29), v(30, int30);
    }
};

// Order flag word bits the simulator sets.
namespace order_flag {
// Flags are combined with OR: an open, accepted market buy is 1 + 16 + 64 + 512 = 593, or 0x251.
constexpr int32_t kOpen = 1 << 0, kExecuted = 1 << 1, kCanceled = 1 << 2, kRejected = 1 << 3,
                  kAccepted = 1 << 4, kBuy = 1 << 6, kShort = 1 << 7, kCash = 1 << 8,
                  kMarket = 1 << 9, kStop = 1 << 10, kTrailing = 1 << 11, kTraining = 1 << 24,
                  kRange = 1 << 26, kNotHeld = 1 << 28;
}

struct SimTrade
{
    static constexpr bool kWideMask = true;
    // Bits 0 to 26, one for each field listed in Fields; a field added there needs its bit here as
    // well.
    static constexpr uint32_t kAllFields = 0x07FFFFFF;
    int32_t tradeId = 0, trader = 0, account = 0, enteredBy = 0, origAccount = 0, origTrader = 0,
            origOrderId = 0, orderId = 0, branch = 0;
    std::string route, brokerSymbol;
    uint8_t byte11 = 0;
    int32_t status = 0;
    uint8_t execNum = 0;
    std::string text, cloid;
    int32_t qty = 0;
    double price = 0;
    std::string symbol;
    uint8_t exchange = 0;
    // The venue fee (negative: a rebate for liquidity added) and the P/L the fill realized.
    double ecnFee = 0, realized = 0;
    std::string rrno;
    double commission = 0;
    int32_t executed = 0, created = 0, int26 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, tradeId), v(1, trader), v(2, account), v(3, enteredBy), v(4, origAccount);
        v(5, origTrader), v(6, origOrderId), v(7, orderId), v(8, branch),
            v(9, TextField{route, 10});
        v(10, TextField{brokerSymbol, 5}), v(11, byte11), v(12, status), v(13, execNum);
        v(14, TextField{text, 20}), v(15, TextField{cloid, 16}), v(16, qty), v(17, price);
        v(18, TextField{symbol, 20}), v(19, exchange), v(20, ecnFee), v(21, realized);
        v(22, TextField{rrno, 8}), v(23, commission), v(24, executed), v(25, created), v(26, int26);
    }
};

// Trade flag word bits the simulator sets beyond the order's.
namespace trade_flag {
// These bits do not overlap those in order_flag, so both sets can share one word.
constexpr int32_t kAddedLiquidity = 1 << 20, kCover = 1 << 22, kRoutedOut = 1 << 27;
}

struct SimTicket
{
    static constexpr bool kWideMask = true;
    static constexpr uint32_t kAllFields = 0x000FFFFF;
    int32_t ticketId = 0, trader = 0, account = 0, trader2 = 0, tradeId = 0, int5 = 0, branch = 0;
    std::string route, brokerSymbol;
    int32_t flags = 0;
    uint8_t byte10 = 0;
    int32_t qty = 0;
    double price = 0;
    std::string symbol;
    uint8_t byte14 = 0;
    std::string rrno;
    double commission = 0, routeFee = 0;
    int32_t time = 0, int19 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, ticketId), v(1, trader), v(2, account), v(3, trader2), v(4, tradeId), v(5, int5);
        v(6, branch), v(7, TextField{route, 10}), v(8, TextField{brokerSymbol, 5}), v(9, flags);
        v(10, byte10), v(11, qty), v(12, price), v(13, TextField{symbol, 20}), v(14, byte14);
        v(15, TextField{rrno, 8}), v(16, commission), v(17, routeFee), v(18, time), v(19, int19);
    }
};

struct SimAccount
{
    static constexpr bool kWideMask = false;
    // Bit 6 is clear (0x1FBF, not 0x1FFF) because Fields has no field 6 and goes from master at 5
    // to int7 at 7.
    static constexpr uint32_t kAllFields = 0x1FBF;
    int32_t accountId = 0;
    std::string name;
    // The branch the account belongs to (0: the head office's).
    int32_t branch = 0, flags = 0;
    std::string rrno;
    int32_t master = 0, int7 = 0, int8 = 0, int9 = 0, int10 = 0, int11 = 0;
    std::string note;

    template <class V> void Fields(V&& v)
    {
        v(0, accountId), v(1, TextField{name, 10}), v(2, branch), v(3, flags),
            v(4, TextField{rrno, 8});
        v(5, master), v(7, int7), v(8, int8), v(9, int9), v(10, int10), v(11, int11);
        v(12, TextField{note, 256});
    }
};

struct SimBalance
{
    static constexpr bool kWideMask = false;
    static constexpr uint32_t kAllFields = 0xFFFF;
    int32_t accountId = 0;
    // Amounts 1 to 12: 1 start buying power, 3 start equity, 4 start margin equity, 6 buying
    // power before holds, 7 start overnight buying power, 8 held by open orders.
    std::array<double, 13> amounts{};
    int32_t tickets = 0;
    double double14 = 0;
    int32_t int15 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, accountId);
        // The array index doubles as the mask bit, so amounts[6] travels under bit 6, or 0x0040.
        for (int i = 1; i <= 12; ++i)
            v(i, amounts[static_cast<std::size_t>(i)]);
        v(13, tickets), v(14, double14), v(15, int15);
    }
};

struct SimPosition
{
    static constexpr bool kWideMask = false;
    static constexpr uint32_t kAllFields = 0x0FFF;
    int32_t accountId = 0;
    std::string symbol;
    uint8_t type = 0; // 1 cash, 2 margin, 3 short, 4 bullet
    int32_t int3 = 0, initShares = 0;
    double double5 = 0;
    int32_t shares = 0;
    double avgCost = 0, withheld = 0, realized = 0;
    int32_t int10 = 0, int11 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, accountId), v(1, TextField{symbol, 20}), v(2, type), v(3, int3), v(4, initShares);
        v(5, double5), v(6, shares), v(7, avgCost), v(8, withheld), v(9, realized), v(10, int10);
        v(11, int11);
    }
};

struct SimTrader
{
    static constexpr bool kWideMask = false;
    // Bits 0 to 10, 14 and 15. Nothing is listed for 11 to 13: if such a bit arrives set, no field
    // is read for it, though DecodeRecord still returns it in the mask.
    static constexpr uint32_t kAllFields = 0xC7FF;
    int32_t traderId = 0;
    std::string login, password; // password in its 20-byte scrambled form
    int32_t branch = 0, flags = 0;
    std::array<int32_t, 5> ints{};
    std::string note;
    // Three ints under the single bit 14: they are sent together or not at all.
    Ints3 rights{};
    int32_t int15 = 0;

    template <class V> void Fields(V&& v)
    {
        v(0, traderId), v(1, TextField{login, 10}), v(2, TextField{password, 20}), v(3, branch);
        v(4, flags);
        // ints[0] to ints[4] take bits 5 to 9, which is why the note follows at 10.
        for (int i = 0; i < 5; ++i)
            v(5 + i, ints[static_cast<std::size_t>(i)]);
        v(10, TextField{note, 256}), v(14, rights), v(15, int15);
    }
};

// The alternate trader form (records 1005, changes 1105): a 32-bit mask, with the expiry date
// as field 16.
struct SimTraderWide : SimTrader
{
    // Hides the base's constant. EncodeRecord and DecodeRecord look it up through the type they
    // are called with, so passing this record as a SimTrader would use a 16-bit mask and leave out
    // the expiry.
    static constexpr bool kWideMask = true;
    // 0xC7FF | 0x10000 = 0x1C7FF; bit 16 is the first that a 16-bit mask cannot hold.
    static constexpr uint32_t kAllFields = SimTrader::kAllFields | 0x10000;
    int32_t expire = 0;

    template <class V> void Fields(V&& v)
    {
        // The base fields go first to keep the bits ascending. The visitor is passed as an lvalue,
        // so the same one is still usable for field 16.
        SimTrader::Fields(v);
        v(16, expire);
    }
};

// Trader flag word: status in bits 0-1 (1 open), role in bits 4-5.
namespace trader_flag {
// The role values are already shifted into place: an open admin is 0x20 + 1 = 0x21.
constexpr int32_t kOpen = 1, kManager = 0x10, kAdmin = 0x20, kFeedControl = 0x40;
// Sells beyond the long position leave as a sell and a short sale.
constexpr int32_t kSplitSell = static_cast<int32_t>(0x80000000u);
} // namespace trader_flag

struct SimBranch
{
    static constexpr bool kWideMask = false;
    static constexpr uint32_t kAllFields = 0x01FF;
    int32_t branchId = 0;
    std::string code, name;
    int32_t flags = 0;
    std::array<int32_t, 4> ints{};
    std::string note;

    template <class V> void Fields(V&& v)
    {
        v(0, branchId), v(1, TextField{code, 5}), v(2, TextField{name, 50}), v(3, flags);
        // ints[0] to ints[3] take bits 4 to 7, between flags at 3 and the note at 8.
        for (int i = 0; i < 4; ++i)
            v(4 + i, ints[static_cast<std::size_t>(i)]);
        v(8, TextField{note, 256});
    }
};

struct SimPerson
{
    static constexpr bool kWideMask = false;
    static constexpr uint32_t kAllFields = 0x3FFF;
    int32_t owner = 0, int1 = 0;
    uint8_t typeLetter = 0;
    std::string title, company, first, middle, last, ssn, phone, email;
    int32_t int11 = 0, int12 = 0;
    std::string note;

    template <class V> void Fields(V&& v)
    {
        v(0, owner), v(1, int1), v(2, typeLetter), v(3, TextField{title, 21});
        v(4, TextField{company, 51}), v(5, TextField{first, 21}), v(6, TextField{middle, 3});
        v(7, TextField{last, 25}), v(8, TextField{ssn, 31}), v(9, TextField{phone, 50});
        v(10, TextField{email, 50}), v(11, int11), v(12, int12), v(13, TextField{note, 255});
    }
};

struct SimAddress
{
    static constexpr bool kWideMask = false;
    // Bit 9 is clear because Fields goes from country at 8 to int10 at 10.
    static constexpr uint32_t kAllFields = 0x1DFF;
    int32_t owner = 0, int1 = 0;
    std::string phone, fax, street, city, state, zip, country;
    int32_t int10 = 0, int11 = 0;
    std::string note;

    template <class V> void Fields(V&& v)
    {
        v(0, owner), v(1, int1), v(2, TextField{phone, 50}), v(3, TextField{fax, 50});
        v(4, TextField{street, 50}), v(5, TextField{city, 20}), v(6, TextField{state, 12});
        v(7, TextField{zip, 8}), v(8, TextField{country, 20}), v(10, int10), v(11, int11);
        v(12, TextField{note, 256});
    }
};

// A trader's access to an account: copied whole, no mask.
struct SimAccess
{
    int32_t trader = 0, account = 0, permissions = 0, deal = 0, int5 = 0, int6 = 0, modified = 0;
    // Wire order: trader, account, permissions, then fields four, seven, five and six.
    void Encode(WireWriter& w) const;
    void Decode(WireReader& r);
};

// An order event (messages 1023 and 1050): fixed fields, no mask.
struct SimOrderEvent
{
    // The values count up from 1, so kExecute is 9 and kReplaceRej is 12. A name inserted in the
    // middle would renumber those after it.
    enum Type : int32_t
    {
        kSending = 1,
        kAccept,
        kSendRej,
        kCanceling,
        kCanceled,
        kCancelRej,
        kClose,
        kTimeOut,
        kExecute,
        kReplaced,
        kReplacing,
        kReplaceRej
    };
    int32_t trader = 0, account = 0, flags = 0, orderId = 0;
    std::string symbol, route;
    double price = 0;
    int32_t shares = 0, time = 0;
    std::string note;
    void Encode(WireWriter& w) const;
    void Decode(WireReader& r);
};

struct SimMail
{
    std::string from, to;
    int32_t receiver = 0;
    std::string subject;
    int32_t flags = 0;
    uint8_t byte = 0;
    std::array<std::string, 4> lines;
    int32_t time = 0;
    void Encode(WireWriter& w) const;
    void Decode(WireReader& r);
};

// Writes `rec` under `mask`: the mask (32 or 16 bits by record), then the set fields.
template <class Rec> void EncodeRecord(WireWriter& w, Rec& rec, uint32_t mask);
// Reads a record written by EncodeRecord into `rec`; returns the mask read.
template <class Rec> uint32_t DecodeRecord(WireReader& r, Rec& rec);

namespace detail {
// The visitor that writes. Its overloads take non-const references so that one Fields fits both
// visitors. Such a reference binds only to its exact type, so a numeric member without an
// overload, an int64_t say, fails to compile instead of being converted to another width.
struct MaskWrite
{
    WireWriter& w;
    uint32_t mask;
    // With mask 0x0009, bit 3 gives (9 >> 3) & 1 = 1 and the field is sent; bit 1 gives 4 & 1 = 0
    // and it is skipped.
    bool On(int bit) const { return (mask >> bit) & 1u; }
    void operator()(int bit, int32_t& v) const
    {
        if (On(bit))
            w.Int(v);
    }
    void operator()(int bit, uint8_t& v) const
    {
        if (On(bit))
            w.Byte(v);
    }
    void operator()(int bit, uint16_t& v) const
    {
        if (On(bit))
            w.Word(v);
    }
    void operator()(int bit, double& v) const
    {
        if (On(bit))
            w.Double(v);
    }
    void operator()(int bit, TextField f) const
    {
        if (On(bit))
            w.Str(f.s);
    }
    void operator()(int bit, Ints3& v) const
    {
        if (On(bit))
            w.Int(v[0]).Int(v[1]).Int(v[2]);
    }
};

// The visitor that reads. A field whose bit is clear keeps the value it had, so decoding a partial
// record over a filled one merges just the fields that came.
struct MaskRead
{
    WireReader& r;
    uint32_t mask;
    bool On(int bit) const { return (mask >> bit) & 1u; }
    void operator()(int bit, int32_t& v) const
    {
        if (On(bit))
            v = r.Int();
    }
    void operator()(int bit, uint8_t& v) const
    {
        if (On(bit))
            v = r.Byte();
    }
    void operator()(int bit, uint16_t& v) const
    {
        if (On(bit))
            v = r.Word();
    }
    void operator()(int bit, double& v) const
    {
        if (On(bit))
            v = r.Double();
    }
    void operator()(int bit, TextField f) const
    {
        if (On(bit))
            f.s = r.Text(f.cap);
    }
    void operator()(int bit, Ints3& v) const
    {
        // A braced list is evaluated left to right, which keeps the three reads in wire order;
        // function arguments would not promise that.
        if (On(bit))
            v = {r.Int(), r.Int(), r.Int()};
    }
};
} // namespace detail

// Takes the record by non-const reference because Fields is not const; nothing in it is changed.
// For a SimPosition, mask 0x0041 writes the 16-bit mask, then accountId (bit 0) and shares (bit
// 6).
template <class Rec> void EncodeRecord(WireWriter& w, Rec& rec, uint32_t mask)
{
    if constexpr (Rec::kWideMask)
        w.Int(static_cast<int32_t>(mask));
    else
        w.Word(static_cast<uint16_t>(mask));
    rec.Fields(detail::MaskWrite{w, mask});
}

// The returned mask is how a caller learns which fields came, since a field left alone looks no
// different in the record from one that was sent with the same value.
template <class Rec> uint32_t DecodeRecord(WireReader& r, Rec& rec)
{
    // Only the chosen branch of the conditional reads, so exactly one mask is taken. Reading the
    // wrong width would shift the fields after it.
    uint32_t mask = Rec::kWideMask ? static_cast<uint32_t>(r.Int()) : r.Word();
    rec.Fields(detail::MaskRead{r, mask});
    return mask;
}

} // namespace simserver
