// Decoding a typical level-1 quote packet and a typical order record with CPacket, against
// protobuf parsing the same fields (message reused, fields copied out as ours are) and against
// a plain copy of the packet's bytes, the floor for any decoder.
#include "CPacket.h"
#include "PacketBench.pb.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Times one quote packet and one order record through three routes: CPacket decoding, protobuf
// parsing and a plain byte copy. The packet builders feed both sides: the decoders turn their
// bytes into Quote and Order structs, and the message builders serialize those decoded structs, so
// protobuf starts from the same values. The protobuf loops copy each parsed field back into the
// same structs, which keeps the work on both sides comparable. Builders and decoders must agree on
// field order, since the packets carry no field names. All packets and messages are built before
// the timed loops begin.
struct Quote
{
    char symbol[16];
    uint16_t mask;
    double bid, ask, last;
    uint32_t bidSize, askSize, lastSize, volume;
    int32_t time;
    double high, low;
};

// DecodeOrder fills this one field at a time, so the struct's padding and layout need not match
// the packet. The text arrays are fixed in size, which is why every copy into them is passed the
// array's size.
struct Order
{
    uint32_t mask;
    int32_t orderId, traderId;
    char account[16];
    int32_t branchId, clientSeq;
    char route[8];
    char brokerSymbol[20];
    int32_t flags, qty, leaves;
    char symbol[20];
    double price, stopPrice;
    uint16_t tif;
    int32_t created, modified, options;
};

// The packet stores only the distance from this base, so a distance of 17 decodes to 34217.
// Changing the base shifts the decoded time without changing the packet.
constexpr int32_t kTimeBase = 34200;

// Adds the n bytes at p in the host's own byte order. The old size is kept as an offset because
// resize may move the storage, so the destination address is taken only afterwards.
void Append(std::vector<char>& out, const void* p, size_t n)
{
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, p, n);
}

// The quote packet as a quote server sends it, laid out by hand: the symbol, a mask, the bid
// as a full double, ask and last as cent differences, sizes and volume in the count forms,
// the time as a difference from the connection's base, high and low as cent differences.
std::vector<char> QuotePacket()
{
    // The first two bytes hold the place of the length, filled in at the end. The 4 counts the
    // letters of MSFT and sits at offset 3, where DecodeQuote starts reading.
    std::vector<char> p{0, 0, 1, 4, 'M', 'S', 'F', 'T'};
    const uint16_t mask = 0x0FFF;
    Append(p, &mask, 2);
    const double bid = 412.31;
    p.push_back(3);
    Append(p, &bid, 8);
    // Each cent difference is biased by 64 and shifted past a zero low bit, so +2 is stored as
    // 132. It counts from the price written just before it: ask from bid, last from ask, and later
    // high from last and low from high.
    p.push_back(static_cast<char>((64 + 2) << 1)); // ask 412.33
    p.push_back(static_cast<char>((64 - 1) << 1)); // last 412.32
    // The low bits tag the form and the rest is the value, here in hundreds: 3 << 2 | 1 gives 13
    // for 300 shares. The last size and volume below use wider forms with other tags.
    p.push_back(static_cast<char>(3 << 2 | 1));    // bid size 300
    p.push_back(static_cast<char>(5 << 2 | 1));    // ask size 500
    const uint16_t lastSize = 120 << 3 | 2;
    Append(p, &lastSize, 2);
    const uint32_t volume = 18345600u << 4 | 6;
    Append(p, &volume, 4);
    // The bias of 511 leaves room for times before the base; 17 seconds is stored as 528 << 2 | 1,
    // which is 2113.
    const uint16_t time = (511 + 17) << 2 | 1; // base + 17 s
    Append(p, &time, 2);
    p.push_back(static_cast<char>((64 + 40) << 1)); // high 412.72
    p.push_back(static_cast<char>((64 - 60) << 1)); // low 412.12
    // The length can be written only once all fields are in place. It covers the whole packet
    // including its own two bytes, 33 here.
    const auto length = static_cast<uint16_t>(p.size());
    std::memcpy(p.data(), &length, 2);
    return p;
}

// Builds the order record with CPacket's own writers, in the order DecodeOrder reads it back. A
// field added, removed or moved here needs the same change there.
std::vector<char> OrderPacket()
{
    char buffer[CPacket::kMaxPacket];
    CPacket packet;
    packet.Start(buffer, 0);
    packet.PutWord(1020);
    packet.PutByte(0);
    packet.PutInt(0x7FFFFFFF);
    packet.PutInt(912345);
    packet.PutInt(1042);
    packet.PutStr("ACC10042");
    packet.PutInt(7);
    packet.PutInt(55012);
    packet.PutStr("ARCA");
    packet.PutStr("MSFT.O");
    packet.PutInt(0x4011);
    packet.PutInt(500);
    packet.PutInt(300);
    packet.PutStr("MSFT");
    packet.PutDouble(412.31);
    packet.PutDouble(0.0);
    packet.PutWord(1);
    packet.PutInt(1718090000);
    packet.PutInt(1718090042);
    packet.PutInt(0);
    const char* done = packet.Finish();
    // The bytes are copied into a vector because the packet was built in a local buffer that ends
    // with this function.
    return std::vector<char>(done, done + packet.GetLength());
}

// Each getter continues where the one before stopped, so these statements must stay in packet
// order.
Quote DecodeQuote(const char* data)
{
    Quote q;
    CPacket p;
    p.Attach(data, 3);
    p.GetStrBuf(q.symbol, sizeof q.symbol);
    // The mask is stored but not consulted: every later field is read unconditionally, so this
    // fits packets that carry all of them, as QuotePacket's does.
    q.mask = p.GetWord();
    // One running price serves all five price reads. The bid arrives whole and sets it to 412.31;
    // the ask's +2 cents then gives 412.33, and the last's -1 gives 412.32.
    double previous = 0;
    q.bid = p.GetPrice(previous);
    q.ask = p.GetPrice(previous);
    q.last = p.GetPrice(previous);
    q.bidSize = p.GetQty();
    q.askSize = p.GetQty();
    q.lastSize = p.GetQty();
    q.volume = p.GetQty();
    q.time = p.GetDelta(kTimeBase);
    q.high = p.GetPrice(previous);
    q.low = p.GetPrice(previous);
    return q;
}

Order DecodeOrder(const char* data)
{
    Order o;
    CPacket p;
    // Skips five header bytes: the two-byte length, the word 1020 and the single byte after it.
    p.Attach(data, 5);
    o.mask = static_cast<uint32_t>(p.GetInt());
    o.orderId = p.GetInt();
    o.traderId = p.GetInt();
    p.GetStrBuf(o.account, sizeof o.account);
    o.branchId = p.GetInt();
    o.clientSeq = p.GetInt();
    p.GetStrBuf(o.route, sizeof o.route);
    p.GetStrBuf(o.brokerSymbol, sizeof o.brokerSymbol);
    o.flags = p.GetInt();
    o.qty = p.GetInt();
    o.leaves = p.GetInt();
    p.GetStrBuf(o.symbol, sizeof o.symbol);
    o.price = p.GetDouble();
    o.stopPrice = p.GetDouble();
    o.tif = p.GetWord();
    o.created = p.GetInt();
    o.modified = p.GetInt();
    o.options = p.GetInt();
    return o;
}

// Copies at most size - 1 characters and always ends the text, so a 20-character text in a 16-byte
// array keeps its first 15. The size must be at least 1, or the subtraction wraps around.
void CopyText(char* dest, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

std::string QuoteMessage()
{
    // The temporary packet lives until the end of this statement, and the decoded Quote holds
    // copies, so nothing points into it afterwards.
    const Quote q = DecodeQuote(QuotePacket().data());
    benchpacket::Quote m;
    m.set_symbol(q.symbol);
    m.set_mask(q.mask);
    m.set_bid(q.bid);
    m.set_ask(q.ask);
    m.set_last(q.last);
    m.set_bid_size(q.bidSize);
    m.set_ask_size(q.askSize);
    m.set_last_size(q.lastSize);
    m.set_volume(q.volume);
    m.set_time(q.time);
    m.set_high(q.high);
    m.set_low(q.low);
    return m.SerializeAsString();
}

std::string OrderMessage()
{
    const Order o = DecodeOrder(OrderPacket().data());
    benchpacket::Order m;
    m.set_mask(o.mask);
    m.set_order_id(o.orderId);
    m.set_trader_id(o.traderId);
    m.set_account(o.account);
    m.set_branch_id(o.branchId);
    m.set_client_seq(o.clientSeq);
    m.set_route(o.route);
    m.set_broker_symbol(o.brokerSymbol);
    m.set_flags(o.flags);
    m.set_qty(o.qty);
    m.set_leaves(o.leaves);
    m.set_symbol(o.symbol);
    m.set_price(o.price);
    m.set_stop_price(o.stopPrice);
    m.set_tif(o.tif);
    m.set_created(o.created);
    m.set_modified(o.modified);
    m.set_options(o.options);
    return m.SerializeAsString();
}

void Level1QuoteOurs(benchmark::State& state)
{
    const std::vector<char> packet = QuotePacket();
    for (auto _ : state)
    {
        // Handing the pointer to DoNotOptimize, and the result below, keeps the compiler from
        // dropping the decode as unused work.
        benchmark::DoNotOptimize(packet.data());
        Quote q = DecodeQuote(packet.data());
        benchmark::DoNotOptimize(q);
    }
    // Counts this format's own bytes, while the protobuf loops count the serialized message's.
    // Compare the two sides by time per iteration, as their byte rates rest on different sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}

void Level1QuotePeer(benchmark::State& state)
{
    const std::string wire = QuoteMessage();
    // Declared outside the loop so that parsing can reuse the message's storage, including its
    // string, instead of allocating it on each pass.
    benchpacket::Quote m;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wire.data());
        m.ParseFromArray(wire.data(), static_cast<int>(wire.size()));
        Quote q;
        CopyText(q.symbol, sizeof q.symbol, m.symbol());
        q.mask = static_cast<uint16_t>(m.mask());
        q.bid = m.bid();
        q.ask = m.ask();
        q.last = m.last();
        q.bidSize = m.bid_size();
        q.askSize = m.ask_size();
        q.lastSize = m.last_size();
        q.volume = m.volume();
        q.time = m.time();
        q.high = m.high();
        q.low = m.low();
        benchmark::DoNotOptimize(q);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}

void OrderRecordOurs(benchmark::State& state)
{
    const std::vector<char> packet = OrderPacket();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(packet.data());
        Order o = DecodeOrder(packet.data());
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}

void OrderRecordPeer(benchmark::State& state)
{
    const std::string wire = OrderMessage();
    benchpacket::Order m;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wire.data());
        m.ParseFromArray(wire.data(), static_cast<int>(wire.size()));
        Order o;
        o.mask = m.mask();
        o.orderId = m.order_id();
        o.traderId = m.trader_id();
        CopyText(o.account, sizeof o.account, m.account());
        o.branchId = m.branch_id();
        o.clientSeq = m.client_seq();
        CopyText(o.route, sizeof o.route, m.route());
        CopyText(o.brokerSymbol, sizeof o.brokerSymbol, m.broker_symbol());
        o.flags = m.flags();
        o.qty = m.qty();
        o.leaves = m.leaves();
        CopyText(o.symbol, sizeof o.symbol, m.symbol());
        o.price = m.price();
        o.stopPrice = m.stop_price();
        o.tif = static_cast<uint16_t>(m.tif());
        o.created = m.created();
        o.modified = m.modified();
        o.options = m.options();
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wire.size()));
}

// The floor: copying the packet's bytes, with nothing decoded.
void CopyPeer(benchmark::State& state, const std::vector<char>& packet)
{
    // Has the same capacity as the buffer OrderPacket builds in, so the order record fits; the
    // copy itself checks no size.
    char out[CPacket::kMaxPacket];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(packet.data());
        std::memcpy(out, packet.data(), packet.size());
        benchmark::DoNotOptimize(out);
        // Makes the compiler treat the copied bytes as read, so the memcpy into a buffer nobody
        // else uses is really carried out.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}

void Level1QuoteCopyPeer(benchmark::State& state)
{
    CopyPeer(state, QuotePacket());
}

void OrderRecordCopyPeer(benchmark::State& state)
{
    CopyPeer(state, OrderPacket());
}

} // namespace

BENCHMARK(Level1QuoteOurs)->Name("Level1Quote/Ours");
BENCHMARK(Level1QuotePeer)->Name("Level1Quote/Peer");
BENCHMARK(OrderRecordOurs)->Name("OrderRecord/Ours");
BENCHMARK(OrderRecordPeer)->Name("OrderRecord/Peer");
// The same decoding function is registered again under a second name, so that it is also measured
// as a pair with the plain copy.
BENCHMARK(Level1QuoteOurs)->Name("Level1QuoteVsMemcpy/Ours");
BENCHMARK(Level1QuoteCopyPeer)->Name("Level1QuoteVsMemcpy/Peer");
BENCHMARK(OrderRecordOurs)->Name("OrderRecordVsMemcpy/Ours");
BENCHMARK(OrderRecordCopyPeer)->Name("OrderRecordVsMemcpy/Peer");
