// How long a level-1 packet takes from the sender's write to the symbol store at a steady
// rate: ours goes through the quote connection as the program runs it (the GUI thread's Qt
// event loop woken by the socket itself through the hidden socket window's notifier, the GUI
// thread reading the bytes itself while it keeps up, with the socket out of the I/O thread's
// watch meanwhile, and the I/O thread reading what it leaves and handing it over with a drain
// message; dispatch, decode, store, level-1 bus); the peer is one thread in a bare blocking
// socket read loop that cuts the same stream and decodes each packet with the same quote
// handlers into the same symbol store and level-1 bus, with no event loop and no other thread.
// Each run reports p50, p99 and p99.9 in microseconds, measured at the level-1 bus; its time
// is the p50, so the ratio table compares medians. Ours also reports "posted_pct": the share
// of packets for which the I/O thread posted a drain message, rather than the GUI thread
// waking on the socket itself or a running drain picking them up.

#include "CQuoteManager.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "EventLoopWait.h"
#include "LoopbackFeed.h"
#include "NetService.h"
#include "SocketMsgWnd.h"
#include "WireWriter.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

using bench::LoopbackFeed;
using bench::NowNs;
using bench::RunUntil;

constexpr int kWarmUp = 1000;

// Packet seq: a level-1 packet with only its time field, which carries seq.
std::vector<uint8_t> Level1Packet(int seq)
{
    return simserver::WireWriter::ByteType(10).Str("LATQ").Word(0x0001).Int(seq).Finish();
}

struct Latencies
{
    explicit Latencies(int count) { ns.reserve(static_cast<std::size_t>(count)); }
    void Add(int64_t value) { ns.push_back(value); }
    // The first kWarmUp packets are left out: connection start-up, not the steady state.
    // The run's time is the p50.
    void Report(benchmark::State& state)
    {
        std::vector<int64_t> steady(ns.begin() + std::min<std::size_t>(ns.size(), kWarmUp),
                                    ns.end());
        std::sort(steady.begin(), steady.end());
        auto at = [&](double q) {
            return steady.empty()
                       ? 0.0
                       : steady[static_cast<std::size_t>(q * (steady.size() - 1))] / 1000.0;
        };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["p99.9_us"] = at(0.999);
        state.SetIterationTime(at(0.5) / 1e6);
    }
    std::vector<int64_t> ns;
};

// The program's hidden socket window, counting the drain messages the I/O thread posts.
struct CountingPoster : SocketMsgWnd
{
    void PostSocketMsg(CServerConn* conn, int msg, int error) override
    {
        if (msg == net::kMsgDrain)
            drains.fetch_add(1);
        SocketMsgWnd::PostSocketMsg(conn, msg, error);
    }
    std::atomic<int> drains{0};
};

QCoreApplication& App()
{
    static QCoreApplication* app = [] {
        static int argc = 1;
        static char name[] = "bench_quoteroad";
        static char* argv[] = {name, nullptr};
        return new QCoreApplication(argc, argv);
    }();
    return *app;
}

// What the level-1 bus tells both sides' listener.
struct StoreContext
{
    LoopbackFeed* feed;
    Latencies* latencies;
    int received;
};

int OnLevel1(void* context, CSymbolData* symbol, int /*mask*/)
{
    auto* side = static_cast<StoreContext*>(context);
    const int64_t now = NowNs();
    side->latencies->Add(now - side->feed->SentAt(symbol->m_time));
    ++side->received;
    return 0;
}

void Ours(benchmark::State& state, int rate, int count)
{
    App();
    StartNetService();
    // One I/O worker, as the program runs.
    StartIoWorker();
    InitSymbolStore(200);
    for (auto _ : state)
    {
        CountingPoster poster;
        LoopbackFeed feed(count, Level1Packet);
        Latencies latencies(count);
        StoreContext context{&feed, &latencies, 0};
        {
            CQuoteManager manager;
            CQuoteServer& server = manager.GetServer(0);
            server.Connect("127.0.0.1", feed.Port());
            feed.Accept();
            RunUntil([&] { return server.GetState() >= CServerConn::kConnected; },
                     std::chrono::seconds(10));
            AddLv1Listener(&context, OnLevel1);
            feed.Start(rate);
            RunUntil([&] { return context.received >= count; }, std::chrono::seconds(60));
            RemoveLv1Listener(&context, OnLevel1);
            server.Disconnect();
            QCoreApplication::processEvents();
        }
        state.counters["posted_pct"] = 100.0 * poster.drains.load() / count;
        latencies.Report(state);
    }
    FreeSymbolStore();
    StopNetService();
}

void Peer(benchmark::State& state, int rate, int count)
{
    InitSymbolStore(200);
    CQuoteMessageHandlers handlers;
    for (auto _ : state)
    {
        LoopbackFeed feed(count, Level1Packet);
        Latencies latencies(count);
        StoreContext context{&feed, &latencies, 0};
        const int fd = bench::ConnectLoopback(feed.Port());
        feed.Accept();
        AddLv1Listener(&context, OnLevel1);
        feed.Start(rate);
        bench::ReadPackets(
            fd, count,
            [&](const char* packet) {
                uint16_t length;
                std::memcpy(&length, packet, 2);
                handlers.DispatchQuote(packet, length);
            },
            [] {});
        RemoveLv1Listener(&context, OnLevel1);
        close(fd);
        latencies.Report(state);
    }
    FreeSymbolStore();
}

const int g_registered = (bench::RegisterRatePairs("QuoteLatency", Ours, Peer), 0);

} // namespace
