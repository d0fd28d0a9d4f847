// How long a level-1 packet takes from the sender's write to the symbol store at a steady
// rate: ours goes through the quote connection (receive pump, hand-over to the draining
// thread, dispatch, decode, store, level-1 bus); the peer is a bare blocking socket read loop
// that cuts the same stream and reads the same field. Each run reports p50, p99 and p99.9
// in microseconds; its time is the p50, so the ratio table compares medians. Ours also
// reports the "handoff_" share: from the I/O thread's post of the drain to the store.

#include "CQuoteManager.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "NetService.h"
#include "QueuedMsgPoster.h"
#include "WireWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 1000;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// A loopback listener that writes numbered level-1 packets at a fixed rate to the one
// connection it accepts, stamping each with the time it was written.
class Feed
{
public:
    explicit Feed(int count) : m_sent(static_cast<std::size_t>(count))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t length = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        for (int seq = 0; seq < count; ++seq)
            m_packets.push_back(
                simserver::WireWriter::ByteType(10).Str("LATQ").Word(0x0001).Int(seq).Finish());
    }
    ~Feed()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_conn >= 0)
            close(m_conn);
        close(m_listen);
    }

    uint16_t Port() const { return m_port; }
    int Accept()
    {
        m_conn = accept(m_listen, nullptr, nullptr);
        int on = 1;
        setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return m_conn;
    }
    void Start(int rate)
    {
        m_thread = std::thread([this, rate] {
            const int64_t start = NowNs();
            const double interval = 1e9 / rate;
            for (std::size_t seq = 0; seq < m_packets.size(); ++seq)
            {
                const int64_t due = start + static_cast<int64_t>(seq * interval);
                while (NowNs() < due)
                {
                }
                m_sent[seq] = NowNs();
                const auto& packet = m_packets[seq];
                if (write(m_conn, packet.data(), packet.size()) !=
                    static_cast<ssize_t>(packet.size()))
                    return;
            }
        });
    }
    int64_t SentAt(int seq) const { return m_sent[static_cast<std::size_t>(seq)]; }

private:
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
    std::vector<std::vector<uint8_t>> m_packets;
    std::vector<int64_t> m_sent;
    std::thread m_thread;
};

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

// Stamps every drain hand-over, so the share of the latency spent between the I/O thread's
// post and the store can be told apart.
struct TimingPoster : net::QueuedMsgPoster
{
    void PostSocketMsg(CServerConn* conn, int msg, int error) override
    {
        lastPostNs.store(NowNs());
        QueuedMsgPoster::PostSocketMsg(conn, msg, error);
    }
    std::atomic<int64_t> lastPostNs{0};
};

struct OursContext
{
    Feed* feed;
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
    StartNetService();
    // One I/O worker, as the program runs.
    StartIoWorker();
    InitSymbolStore(200);
    for (auto _ : state)
    {
        TimingPoster poster;
        Feed feed(count);
        Latencies latencies(count);
        Latencies handOffs(count);
        OursContext context{&feed, &poster, &latencies, &handOffs, 0};
        {
            CQuoteManager manager;
            CQuoteServer& server = manager.GetServer(0);
            server.Connect("127.0.0.1", feed.Port());
            feed.Accept();
            poster.PumpUntil([&] { return server.GetState() >= CServerConn::kConnected; },
                             std::chrono::seconds(10));
            AddLv1Listener(&context, OnLevel1);
            feed.Start(rate);
            poster.PumpUntil([&] { return context.received >= count; }, std::chrono::seconds(60));
            RemoveLv1Listener(&context, OnLevel1);
            server.Disconnect();
            poster.Pump();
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
        Feed feed(count);
        Latencies latencies(count);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(feed.Port());
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        feed.Accept();
        feed.Start(rate);
        std::vector<char> buffer(1 << 16);
        std::size_t have = 0;
        int received = 0;
        while (received < count)
        {
            const ssize_t n = read(fd, buffer.data() + have, buffer.size() - have);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
            std::size_t at = 0;
            while (have - at >= 2)
            {
                uint16_t length;
                std::memcpy(&length, buffer.data() + at, 2);
                if (have - at < length)
                    break;
                // The same field ours reads: the quote time after the name and the mask.
                const char* packet = buffer.data() + at;
                const std::size_t name = static_cast<uint8_t>(packet[3]);
                int32_t seq;
                std::memcpy(&seq, packet + 4 + name + 2, 4);
                latencies.Add(NowNs() - feed.SentAt(seq));
                ++received;
                at += length;
            }
            std::memmove(buffer.data(), buffer.data() + at, have - at);
            have -= at;
        }
        close(fd);
        latencies.Report(state, "");
    }
}

void Register()
{
    for (int rate : {10000, 100000})
    {
        const int count = rate * 2;
        const std::string suffix = "/" + std::to_string(rate);
        benchmark::RegisterBenchmark(("QuoteLatency/Ours" + suffix).c_str(),
                                     [=](benchmark::State& s) { Ours(s, rate, count); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("QuoteLatency/Peer" + suffix).c_str(),
                                     [=](benchmark::State& s) { Peer(s, rate, count); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

const int g_registered = (Register(), 0);

} // namespace
