// Benchmarks come in pairs named "<Case>/Ours..." and "<Case>/Peer..." (the same name with
// "Ours" and "Peer" swapped). After the run every pair is printed with the ratio
// peer time / our time: above 1 means ours is faster.
#include <benchmark/benchmark.h>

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
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
            {
                continue;
            }
            std::string name = run.benchmark_name();
            double ns = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
            for (const char* side : {"Ours", "Peer"})
            {
                std::size_t at = name.find(side);
                if (at != std::string::npos)
                {
                    std::string key = name;
                    key.replace(at, 4, "*");
                    (side[0] == 'O' ? m_ours : m_peer)[key] = ns;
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
            auto peer = m_peer.find(key);
            if (peer == m_peer.end())
            {
                continue;
            }
            std::printf("%-56s %14.1f %14.1f %10.2f\n", key.c_str(), ours, peer->second,
                        ours > 0 ? peer->second / ours : 0.0);
        }
    }

private:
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
    std::map<std::string, double> m_peer;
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
