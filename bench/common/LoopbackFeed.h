#pragma once
// The sending side of the socket benchmarks: a loopback listener that writes numbered packets
// at a fixed rate to the one connection it accepts, on a thread of its own, stamping each
// with the time it was written.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

inline int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class LoopbackFeed
{
public:
    // make(seq) gives the bytes of packet seq; all are made before the first is sent.
    LoopbackFeed(int count, const std::function<std::vector<uint8_t>(int seq)>& make)
        : m_sent(static_cast<std::size_t>(count))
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
            m_packets.push_back(make(seq));
    }
    ~LoopbackFeed()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_conn >= 0)
            close(m_conn);
        close(m_listen);
    }

    uint16_t Port() const { return m_port; }
    void Accept()
    {
        m_conn = accept(m_listen, nullptr, nullptr);
        int on = 1;
        setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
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

// The peers' side: a blocking socket connected to the feed's port.
inline int ConnectLoopback(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return fd;
}

// The peers' bare read loop: cuts count packets (a two-byte length first) from fd and hands
// each one, its length word first, to each(packet); after the packets of a read that held at
// least one, calls afterRead().
template <typename Each, typename AfterRead>
void ReadPackets(int fd, int count, Each each, AfterRead afterRead)
{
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
        const int before = received;
        while (have - at >= 2)
        {
            uint16_t length;
            std::memcpy(&length, buffer.data() + at, 2);
            if (have - at < length)
                break;
            each(static_cast<const char*>(buffer.data() + at));
            ++received;
            at += length;
        }
        if (received > before)
            afterRead();
        std::memmove(buffer.data(), buffer.data() + at, have - at);
        have -= at;
    }
}

// The same, handing each(seq) each packet's number, the quote time after its name and mask.
template <typename Each, typename AfterRead>
void ReadPacketNumbers(int fd, int count, Each each, AfterRead afterRead)
{
    ReadPackets(
        fd, count,
        [&](const char* packet) {
            const std::size_t name = static_cast<uint8_t>(packet[3]);
            int32_t seq;
            std::memcpy(&seq, packet + 4 + name + 2, 4);
            each(seq);
        },
        afterRead);
}

template <typename Each> void ReadPacketNumbers(int fd, int count, Each each)
{
    ReadPacketNumbers(fd, count, each, [] {});
}

using RateRun = void (*)(benchmark::State&, int rate, int count);

// Registers name/Ours/<rate> and name/Peer<peer name>/<rate> for each peer at 10,000 and
// 100,000 packets a second, each one run of two seconds' packets whose time is the p50 the run
// sets.
inline void RegisterRateCases(const std::string& name, RateRun ours,
                              const std::vector<std::pair<std::string, RateRun>>& peers)
{
    std::vector<std::pair<std::string, RateRun>> sides{{"/Ours", ours}};
    for (const auto& [peerName, peer] : peers)
        sides.emplace_back("/Peer" + peerName, peer);
    for (int rate : {10000, 100000})
    {
        const int count = rate * 2;
        // Appended rather than "/" + to_string(rate), which GCC 12 warns about wrongly
        // (-Wrestrict) once inlined.
        std::string suffix = "/";
        suffix += std::to_string(rate);
        for (const auto& [side, run] : sides)
            benchmark::RegisterBenchmark(
                (name + side + suffix).c_str(),
                [=, run = run](benchmark::State& s) { run(s, rate, count); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    }
}

// The same with one peer, name/Peer/<rate>.
inline void RegisterRatePairs(const std::string& name, RateRun ours, RateRun peer)
{
    RegisterRateCases(name, ours, {{"", peer}});
}

} // namespace bench
