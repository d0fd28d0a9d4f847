// How long a level-1 packet takes from the sender's write to the symbol store at a steady
// rate: ours goes through the quote connection as the program runs it (receive pump on the
// I/O thread, hand-over through the hidden socket window to the GUI thread's Qt event loop,
// dispatch, decode, store, level-1 bus); the peer is a bare blocking socket read loop that
// cuts the same stream and reads the same field. Each run reports p50, p99 and p99.9 in
// microseconds; its time is the p50, so the ratio table compares medians. Ours also reports
// the "handoff_" share: from the I/O thread's latest post of a drain to the store (a packet
// that a running drain picks up without a post counts from the post of that drain).

#include "CQuoteManager.h"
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
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::LoopbackFeed;
using bench::NowNs;
using bench::RunUntil;

using Clock = std::chrono::steady_clock;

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
    // prefix names the counters; the run's time is the p50 of the unprefixed set.
    void Report(benchmark::State& state, const std::string& prefix)
    {
        std::vector<int64_t> steady(ns.begin() + std::min<std::size_t>(ns.size(), kWarmUp),
                                    ns.end());
        std::sort(steady.begin(), steady.end());
        auto at = [&](double q) {
            return steady.empty()
                       ? 0.0
                       : steady[static_cast<std::size_t>(q * (steady.size() - 1))] / 1000.0;
        };
        state.counters[prefix + "p50_us"] = at(0.5);
        state.counters[prefix + "p99_us"] = at(0.99);
        state.counters[prefix + "p99.9_us"] = at(0.999);
        if (prefix.empty())
            state.SetIterationTime(at(0.5) / 1e6);
    }
    std::vector<int64_t> ns;
};

// The program's hidden socket window, stamping every drain hand-over, so the share of the
// latency spent between the I/O thread's post and the store can be told apart.
struct TimingPoster : SocketMsgWnd
{
    void PostSocketMsg(CServerConn* conn, int msg, int error) override
    {
        lastPostNs.store(NowNs());
        SocketMsgWnd::PostSocketMsg(conn, msg, error);
    }
    std::atomic<int64_t> lastPostNs{0};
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

struct OursContext
{
    LoopbackFeed* feed;
    TimingPoster* poster;
    Latencies* latencies;
    Latencies* handOffs;
    int received;
};

int OnLevel1(void* context, CSymbolData* symbol, int /*mask*/)
{
    auto* ours = static_cast<OursContext*>(context);
    const int64_t now = NowNs();
    ours->latencies->Add(now - ours->feed->SentAt(symbol->m_time));
    ours->handOffs->Add(now - ours->poster->lastPostNs.load());
    ++ours->received;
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
        TimingPoster poster;
        LoopbackFeed feed(count, Level1Packet);
        Latencies latencies(count);
        Latencies handOffs(count);
        OursContext context{&feed, &poster, &latencies, &handOffs, 0};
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
        handOffs.Report(state, "handoff_");
        latencies.Report(state, "");
    }
    FreeSymbolStore();
    StopNetService();
}

void Peer(benchmark::State& state, int rate, int count)
{
    for (auto _ : state)
    {
        LoopbackFeed feed(count, Level1Packet);
        Latencies latencies(count);
        const int fd = bench::ConnectLoopback(feed.Port());
        feed.Accept();
        feed.Start(rate);
        bench::ReadPacketNumbers(fd, count,
                                 [&](int seq) { latencies.Add(NowNs() - feed.SentAt(seq)); });
        close(fd);
        latencies.Report(state, "");
    }
}

const int g_registered = (bench::RegisterRatePairs("QuoteLatency", Ours, Peer), 0);

} // namespace
