// Quote packets through the quote handlers (decode, symbol store, book lists, print history,
// buses, window hooks and chart engine at their do-nothing defaults) against a peer that
// decodes the same packets with CPacket into a plain struct kept in a std::unordered_map by
// symbol and calls its listeners through a vector of function pointers. Each case runs with 0,
// 10 and 50 listeners on the level 1 (or print) bus; items per second are packets per second.
// The global operator new is replaced to count allocations: the allocs/pkt counter is taken
// over the timed packets, after a warm-up pass has created every symbol and book entry.
#include "CMarketInfo.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "PromptHold.h"
#include "WireWriter.h"
#include "st_Option.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// The replaced operators pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> g_allocations{0};

} // namespace

namespace {

void* Allocate(std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

} // namespace

// Every form the program may use, so that each allocation is counted and freed alike.
void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

using simserver::WireWriter;
using Bytes = std::vector<uint8_t>;

constexpr int kSymbols = 500;
constexpr int kPackets = 1 << 14;
constexpr int32_t kBase = 1'700'000'000;
// Passes over the stream before timing: enough for 200 prints of every symbol.
constexpr int kWarmUpPasses = 8;

std::string SymbolName(int i)
{
    static const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name;
    for (int n = i + 26; n > 0; n /= 26)
        name += kLetters[n % 26];
    return name;
}

enum class Kind
{
    Level1,
    Level2,
    Print
};

// A stream of packets as the simulator's quote server writes them, with its own encoder.
std::vector<Bytes> MakeStream(Kind kind)
{
    std::mt19937 random(7);
    std::vector<Bytes> stream;
    stream.reserve(kPackets);
    for (int i = 0; i < kPackets; ++i)
    {
        const std::string symbol = SymbolName(static_cast<int>(random() % kSymbols));
        const double price = 20 + (random() % 2000) / 100.0;
        if (kind == Kind::Level1)
        {
            WireWriter w = WireWriter::ByteType(10);
            w.Str(symbol)
                .Word(0x001F)
                .Int(kBase + i)
                .Price(price + 0.01)
                .Qty(random() % 5000)
                .Price(price)
                .Qty(random() % 5000);
            stream.push_back(w.Finish());
        }
        else if (kind == Kind::Level2)
        {
            static const char* kMakers[] = {"ARCA", "NSDQ", "EDGX", "BATS", "GSCO", "MSCO"};
            WireWriter w = WireWriter::ByteType(11);
            w.Str(symbol).Byte(1);
            uint32_t code;
            std::memcpy(&code, kMakers[random() % 6], 4);
            const bool ask = random() % 2;
            w.Int(static_cast<int32_t>(code)).Byte(ask ? 0x81 : 0x80);
            w.Price(ask ? price + 0.05 : price)
                .Qty(100 + random() % 5000)
                .Byte('A')
                .Delta(kBase + i, kBase);
            stream.push_back(w.Finish());
        }
        else
        {
            WireWriter w = WireWriter::ByteType(15);
            w.Str(symbol)
                .Price(price)
                .Qty(100 + random() % 1000)
                .Word(0x60)
                .Delta(kBase + i, kBase);
            w.Byte('@');
            stream.push_back(w.Finish());
        }
    }
    return stream;
}

const std::vector<Bytes>& Stream(Kind kind)
{
    static const std::vector<Bytes> streams[] = {MakeStream(Kind::Level1), MakeStream(Kind::Level2),
                                                 MakeStream(Kind::Print)};
    return streams[static_cast<int>(kind)];
}

int CountLv1(void* context, CSymbolData*, int)
{
    ++*static_cast<int*>(context);
    return 0;
}
int CountPrint(void* context, CSymbolData*, st_TmSale*)
{
    ++*static_cast<int*>(context);
    return 0;
}

// The stores of the handlers, set up on first use and freed at exit.
struct Stores
{
    Stores()
    {
        InitSymbolStore(1024);
        InitOptionStore();
        MarketInfoStore = new CMarketInfo;
    }
    ~Stores()
    {
        FreeSymbolStore();
        FreeOptionStore();
        delete MarketInfoStore;
        MarketInfoStore = nullptr;
    }
};

void SetUpStores()
{
    static Stores stores;
}

void RecordAllocations(benchmark::State& state, uint64_t before, uint64_t packets)
{
    state.counters["allocs/pkt"] =
        packets ? static_cast<double>(g_allocations.load() - before) / packets : 0;
}

void Ours(benchmark::State& state, Kind kind)
{
    SetUpStores();
    const std::vector<Bytes>& stream = Stream(kind);
    const int listeners = static_cast<int>(state.range(0));
    std::vector<int> counts(static_cast<std::size_t>(listeners));
    for (int& count : counts)
    {
        if (kind == Kind::Print)
            AddTmSaleListener(&count, &CountPrint);
        else
            AddLv1Listener(&count, &CountLv1);
    }
    CQuoteMessageHandlers handlers;
    handlers.SetTimeBase(kBase);
    // The drain holds the prompts around its packets; so does this loop.
    platform::PromptHold drain;
    // Warm-up: every symbol, book entry and a full print history exist before the timing.
    for (int pass = 0; pass < kWarmUpPasses; ++pass)
    {
        for (const Bytes& p : stream)
            handlers.DispatchQuote(reinterpret_cast<const char*>(p.data()),
                                   static_cast<int>(p.size()));
    }
    const uint64_t before = g_allocations.load();
    uint64_t packets = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const Bytes& p = stream[i];
        i = (i + 1) & (kPackets - 1);
        benchmark::DoNotOptimize(handlers.DispatchQuote(reinterpret_cast<const char*>(p.data()),
                                                        static_cast<int>(p.size())));
        ++packets;
    }
    RecordAllocations(state, before, packets);
    state.SetItemsProcessed(static_cast<int64_t>(packets));
    for (int& count : counts)
    {
        if (kind == Kind::Print)
            RemoveTmSaleListener(&count, &CountPrint);
        else
            RemoveLv1Listener(&count, &CountLv1);
    }
}

// The peer's record: a quote, a small book and the last prints, by symbol.
struct PeerQuote
{
    int32_t time = 0;
    double ask = 0, bid = 0, last = 0, prevLast = 0;
    uint32_t askSize = 0, bidSize = 0, volume = 0;
    struct Level
    {
        uint32_t code;
        double price;
        uint32_t size;
    };
    std::vector<Level> book[2];
    struct Print
    {
        double price;
        uint32_t size;
        int32_t time;
    };
    std::vector<Print> prints; // a ring of 200
    std::size_t nextPrint = 0;
};
using PeerListener = void (*)(void* context, PeerQuote& quote, int mask);

void PeerCount(void* context, PeerQuote&, int)
{
    ++*static_cast<int*>(context);
}

void PeerApply(std::unordered_map<std::string, PeerQuote>& store, const Bytes& bytes,
               const std::vector<std::pair<void*, PeerListener>>& listeners)
{
    CPacket pkt;
    pkt.Attach(reinterpret_cast<const char*>(bytes.data()), 2);
    const int type = pkt.GetByte();
    char name[20];
    pkt.GetStrBuf(name, sizeof name);
    double previous = 0;
    PeerQuote& q = store[name];
    int mask = 0;
    if (type == 10)
    {
        mask = pkt.GetWord();
        if (mask & 0x01)
            q.time = pkt.GetInt();
        if (mask & 0x02)
            q.ask = pkt.GetPrice(previous);
        if (mask & 0x04)
            q.askSize = pkt.GetQty();
        if (mask & 0x08)
            q.bid = pkt.GetPrice(previous);
        if (mask & 0x10)
            q.bidSize = pkt.GetQty();
    }
    else if (type == 11)
    {
        const int n = pkt.GetByte();
        for (int i = 0; i < n; ++i)
        {
            const auto code = static_cast<uint32_t>(pkt.GetInt());
            const int flags = pkt.GetByte();
            const double price = pkt.GetPrice(previous);
            const uint32_t size = pkt.GetQty();
            pkt.GetByte();
            pkt.GetDelta(kBase);
            auto& side = q.book[flags & 1];
            auto at = side.begin();
            while (at != side.end() && at->code != code)
                ++at;
            if (at != side.end())
                side.erase(at);
            at = side.begin();
            while (at != side.end() && ((flags & 1) ? at->price <= price : at->price >= price))
                ++at;
            side.insert(at, {code, price, size});
        }
    }
    else
    {
        const double price = pkt.GetPrice(previous);
        const uint32_t size = pkt.GetQty();
        pkt.GetWord();
        const int32_t time = pkt.GetDelta(kBase);
        if (q.prints.size() < 200)
            q.prints.push_back({price, size, time});
        else
            q.prints[q.nextPrint++ % 200] = {price, size, time};
        q.volume += size;
        if (price != q.last)
            q.prevLast = q.last;
        q.last = price;
        mask = 0x40;
    }
    if (pkt.HasError())
        return;
    for (const auto& [context, listener] : listeners)
        listener(context, q, mask);
}

void Peer(benchmark::State& state, Kind kind)
{
    const std::vector<Bytes>& stream = Stream(kind);
    std::vector<int> counts(static_cast<std::size_t>(state.range(0)));
    std::vector<std::pair<void*, PeerListener>> listeners;
    for (int& count : counts)
        listeners.emplace_back(&count, &PeerCount);
    std::unordered_map<std::string, PeerQuote> store;
    store.reserve(kSymbols);
    for (int pass = 0; pass < kWarmUpPasses; ++pass)
    {
        for (const Bytes& p : stream)
            PeerApply(store, p, listeners);
    }
    const uint64_t before = g_allocations.load();
    uint64_t packets = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        PeerApply(store, stream[i], listeners);
        i = (i + 1) & (kPackets - 1);
        ++packets;
    }
    RecordAllocations(state, before, packets);
    state.SetItemsProcessed(static_cast<int64_t>(packets));
}

void Register(const char* name, Kind kind)
{
    const std::string ours = std::string("BM_") + name + "/Ours";
    const std::string peer = std::string("BM_") + name + "/Peer";
    benchmark::RegisterBenchmark(ours.c_str(), [kind](benchmark::State& s) { Ours(s, kind); })
        ->Arg(0)
        ->Arg(10)
        ->Arg(50);
    benchmark::RegisterBenchmark(peer.c_str(), [kind](benchmark::State& s) { Peer(s, kind); })
        ->Arg(0)
        ->Arg(10)
        ->Arg(50);
}

const int kRegistered = [] {
    Register("Level1", Kind::Level1);
    Register("Level2", Kind::Level2);
    Register("Print", Kind::Print);
    return 0;
}();

} // namespace
