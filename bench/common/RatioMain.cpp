// Benchmarks come in pairs named "<Case>/Ours..." and "<Case>/Peer..." (the same name with
// "Ours" and "Peer" swapped). After the run every pair is printed with the ratio
// peer time / our time: above 1 means ours is faster. A case with several peers names them
// "<Case>/PeerName" (letters after "Peer", up to the next '/'); the ratio is then taken against
// the fastest of them, whose name follows the case. Run with --benchmark_repetitions=N (and
// --benchmark_enable_random_interleaving=true on a busy machine), each time is the median of
// the N. Then every case of ours run at 10,000 and at 100,000 that counts its items prints how
// much each item's time grew from the one to the other: a flat case stays near 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // With repetitions, each case's median stands for it.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!(median || single) || run.error_occurred)
            {
                continue;
            }
            std::string name = run.run_name.str();
            double ns = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
            for (const char* side : {"Ours", "Peer"})
            {
                std::size_t at = name.find(side);
                if (at != std::string::npos)
                {
                    std::string key = name;
                    if (side[0] == 'O')
                    {
                        key.replace(at, 4, "*");
                        m_ours[key] = ns;
                        const auto rate = run.counters.find("items_per_second");
                        if (rate != run.counters.end() && rate->second.value > 0)
                            m_itemNs[key] = 1e9 / rate->second.value;
                        break;
                    }
                    // A named peer: its name goes into the key after the '*'.
                    std::size_t end = at + 4;
                    while (end < name.size() && std::isalpha(static_cast<unsigned char>(name[end])))
                        ++end;
                    key.replace(at, end - at, "*");
                    m_peer[key].emplace_back(name.substr(at + 4, end - at - 4), ns);
                    break;
                }
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_ours.empty())
        {
            return;
        }
        std::printf("\n%-56s %14s %14s %10s\n", "case (* = Ours|Peer)", "ours ns", "peer ns",
                    "peer/ours");
        for (const auto& [key, ours] : m_ours)
        {
            auto peers = m_peer.find(key);
            if (peers == m_peer.end())
            {
                continue;
            }
            // Against the fastest peer: a slower one would flatter ours.
            const auto& [peerName, peer] =
                *std::min_element(peers->second.begin(), peers->second.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
            std::string line = peers->second.size() < 2 ? key : key + "/vs" + peerName;
            std::printf("%-56s %14.1f %14.1f %10.2f\n", line.c_str(), ours, peer,
                        ours > 0 ? peer / ours : 0.0);
        }
        PrintGrowth();
    }

private:
    // Each item's time at 100,000 over its time at 10,000, for our side of every case run at
    // both sizes.
    void PrintGrowth() const
    {
        bool heading = false;
        for (const auto& [key, small] : m_itemNs)
        {
            // The size is one part of the name: "/10000" at its end or before another "/".
            std::size_t at = (key + "/").find("/10000/");
            if (at == std::string::npos)
                continue;
            const auto large = m_itemNs.find(std::string(key).insert(at + 6, "0"));
            if (large == m_itemNs.end())
                continue;
            if (!heading)
            {
                std::printf("\n%-56s %14s %14s %10s\n", "case at 10000 (* = Ours)", "item ns 10k",
                            "item ns 100k", "growth");
                heading = true;
            }
            std::printf("%-56s %14.1f %14.1f %10.2f\n", key.c_str(), small, large->second,
                        large->second / small);
        }
    }

    static double Multiplier(benchmark::TimeUnit unit)
    {
        switch (unit)
        {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }

    std::map<std::string, double> m_ours;
    std::map<std::string, double> m_itemNs;
    std::map<std::string, std::vector<std::pair<std::string, double>>> m_peer;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
