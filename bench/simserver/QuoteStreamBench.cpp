// How many quote packets per second the simulated quote server makes and sends on its one
// I/O thread, read by a plain loopback socket. The peer writes the same number of ready-made
// level-1 packets through a bare socket on one thread: the ratio is what the market, the
// encoders and the session queue cost over the raw socket path.

#include "FixtureBroker.h"
#include "Market.h"
#include "QuoteRole.h"
#include "SimServer.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace simserver;
using namespace std::chrono_literals;

std::vector<uint8_t> Logon()
{
    return WireWriter(1)
        .Int(101)
        .Str("SIM.trader1")
        .Str("QC101")
        .Byte(5)
        .Int(0)
        .Word(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Int(0)
        .Finish();
}

// Counts the whole packets of a stream; a packet cut by the end of one window is counted in
// the next, so the count never loses its place in the stream.
class PacketCounter
{
public:
    explicit PacketCounter(asio::ip::tcp::socket& s) : m_socket(s), m_buf(1 << 20) {}

    // Reads for `window`; false on a length below a packet's smallest (a lost stream).
    bool Count(std::chrono::milliseconds window, uint64_t& packets)
    {
        auto end = std::chrono::steady_clock::now() + window;
        while (std::chrono::steady_clock::now() < end)
        {
            std::size_t n =
                m_socket.read_some(asio::buffer(m_buf.data() + m_carry, m_buf.size() - m_carry));
            std::size_t len = m_carry + n, at = 0;
            while (len - at >= 2)
            {
                std::size_t size = m_buf[at] | (m_buf[at + 1] << 8);
                if (size < 3)
                    return false;
                if (len - at < size)
                    break;
                at += size;
                ++packets;
            }
            std::memmove(m_buf.data(), m_buf.data() + at, len - at);
            m_carry = len - at;
        }
        return true;
    }

private:
    asio::ip::tcp::socket& m_socket;
    std::vector<uint8_t> m_buf;
    std::size_t m_carry = 0;
};

void QuoteServerStream(benchmark::State& state)
{
    QuoteServerOptions o;
    o.rate = static_cast<uint32_t>(state.range(0));
    o.tick = 1ms;
    SimServer server(std::make_unique<QuoteRole>(std::make_shared<FixtureBroker>(),
                                                 std::make_shared<Market>(), o));
    server.Start(0);
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::address_v4::loopback(), server.Port()});
    asio::write(s, asio::buffer(Logon()));
    for (const char* sym : {"XAA", "XAB", "XAC", "XAD", "XAE"})
        for (uint8_t type : {0, 1, 2})
            asio::write(s,
                        asio::buffer(WireWriter(20).Byte(1).Byte(1).Byte(type).Str(sym).Finish()));
    PacketCounter counter(s);
    uint64_t total = 0;
    counter.Count(200ms, total); // snapshots and the start of the stream
    total = 0;
    for (auto _ : state)
    {
        if (!counter.Count(500ms, total))
        {
            state.SkipWithError("the stream lost its packet boundaries");
            break;
        }
    }
    state.counters["packets_per_second"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    server.Stop();
}

void RawSocketPeer(benchmark::State& state)
{
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    asio::ip::tcp::socket reader(io);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        asio::io_context wio;
        asio::ip::tcp::socket w(wio);
        w.connect(acceptor.local_endpoint());
        SymbolQuote q;
        q.symbol = "XAA";
        q.bid = 10;
        q.ask = 10.01;
        q.bidSize = 500;
        auto one = QuoteRole::Level1(q, 0x1F);
        std::vector<uint8_t> batch;
        for (int i = 0; i < 256; ++i)
            batch.insert(batch.end(), one.begin(), one.end());
        asio::error_code ec;
        while (!stop && !ec)
            asio::write(w, asio::buffer(batch), ec);
    });
    acceptor.accept(reader);
    PacketCounter counter(reader);
    uint64_t total = 0;
    for (auto _ : state)
    {
        if (!counter.Count(500ms, total))
        {
            state.SkipWithError("the stream lost its packet boundaries");
            break;
        }
    }
    state.counters["packets_per_second"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    stop = true;
    reader.close();
    writer.join();
}

// 100,000 is the load the server must keep up with; the large rate shows its ceiling.
BENCHMARK(QuoteServerStream)->Arg(100000)->Arg(10000000)->Iterations(4)->UseRealTime();
BENCHMARK(RawSocketPeer)->Iterations(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
