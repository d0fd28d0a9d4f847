// Start-up and memory of the program. The simulated broker runs in this process; each start is
// a process of its own (the program is one per process), on the offscreen platform with the
// screen the demo desktops are laid out for, so both times include loading the program and Qt.
// Ours: the demo's trader desktop: demo/'s configuration, hot keys, basket and default desktop,
// pointed at the broker as scripts/demo points them, the demo trader logged on by the logon
// dialog; the time from the process's start to the end of the event loop pass that painted the
// default desktop. Once per run the broker then streams a fixed count of quote packets to it
// and its resident memory is read (counters: MB at the paint, MB after the quotes, and the
// quote packets it took).
// Peer: a bare Qt widget program of its own, linking Qt alone, started the same way, that paints
// the same kind of desktop: a main window maximised on that screen with a menu bar, two tool
// bars and a status bar, and in its MDI area one sub-window per window of the demo's desktop
// description (demo/Desktop.txt, the text the default desktop is written from), at the same
// places and sizes, each a QTableView over a table model of a few rows. The time to the end of
// its first paint, and its resident memory then. It neither reads a configuration nor logs on:
// ours also waits for two logon replies of the broker on the way to its paint.
// Second peer: the same program's barest mode, one empty 800x600 QWidget shown: what any Qt
// widget program costs to its first paint.
#include "QuoteRole.h"
#include "SimBroker.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kTimeout(60);
// The quote traffic before the memory is read, and the rate the broker streams it at.
constexpr uint64_t kQuotePackets = 20000;
constexpr uint32_t kTrafficRate = 5000;
// The demo's own rate while the program starts.
constexpr uint32_t kDemoRate = 200;

// One start of the child program, its standard input and output piped to this process.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& args)
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        m_started = Clock::now();
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    ~ChildProcess()
    {
        // Nothing of the program's shutdown is measured: the start ends here.
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_input, m_output})
        {
            if (fd >= 0)
                close(fd);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    Clock::time_point StartTime() const { return m_started; }

    // The next line that starts with prefix, read before deadline; "" when none came (the
    // child ended or the time ran out).
    std::string ReadLine(const std::string& prefix, Clock::time_point deadline)
    {
        for (;;)
        {
            for (std::size_t end; (end = m_buffered.find('\n')) != std::string::npos;)
            {
                std::string line = m_buffered.substr(0, end);
                m_buffered.erase(0, end + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return {};
            pollfd fd{m_output, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return {};
            if (fd.revents == 0)
                continue;
            char chunk[4096];
            const ssize_t got = read(m_output, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            m_buffered.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void WriteLine(const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::perror("bench_startup: write to the child");
    }

    // The CPU time the child's live threads have run, in ms; on a loaded machine a steadier
    // measure of its work than the time to its paint.
    double CpuMs() const
    {
        double ns = 0;
        const std::filesystem::path tasks = "/proc/" + std::to_string(m_pid) + "/task";
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error))
        {
            std::ifstream schedstat(task.path() / "schedstat");
            double run = 0;
            if (schedstat >> run)
                ns += run;
        }
        return ns / 1e6;
    }

    // The child's resident memory in MB; 0 when it cannot be read.
    double ResidentMb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
        {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffered;
    Clock::time_point m_started;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The broker the demo runs against, as scripts/demo starts it.
simserver::SimBroker& Broker()
{
    static simserver::SimBroker* broker = [] {
        simserver::SimBrokerOptions options;
        options.noiiRate = 2;
        options.quoteRate = kDemoRate;
        auto* made = new simserver::SimBroker(options);
        if (!made->Start())
            std::fprintf(stderr, "bench_startup: the simulated broker did not start\n");
        return made;
    }();
    return *broker;
}

simserver::QuoteRole& Quotes()
{
    return static_cast<simserver::QuoteRole&>(Broker().QuoteServer1()->GetRole());
}

// A configuration folder for one start: the demo's files as scripts/demo copies them, its
// servers pointed at the broker, and the demo's default desktop.
void WriteDemoFolder(const platform::TempFolder& folder)
{
    std::ofstream cfg(folder / "Config.cfg", std::ios::binary);
    std::istringstream demo(ReadFile(std::string(PELMORA_DEMO_FOLDER) + "Config.cfg"));
    for (std::string line; std::getline(demo, line);)
    {
        bool ours = false;
        for (const char* key : {"SERVERS:", "MPID:Server:", "MPID:Port:", "LOGON:", "Quorlane:DLL:",
                                "AutoUpdate:", "System:Flag:"})
            ours = ours || line.rfind(key, 0) == 0;
        if (!ours)
            cfg << line << "\n";
    }
    simserver::SimBroker& broker = Broker();
    cfg << "SERVERS:0:127.0.0.1|" << broker.OrderServer()->Port() << "|0|127.0.0.1|"
        << broker.QuoteServer1()->Port() << "\r\n"
        << "MPID:Server:127.0.0.1\r\n"
        << "MPID:Port:" << broker.NoticeServer()->Port() << "\r\n"
        << "Quorlane:DLL:" << AMBREL_LIBRARY << "\r\n";
    for (const char* name : {"hotkey.htk", "hotkey.xml", "basket.csv"})
        std::ofstream(folder / name, std::ios::binary)
            << ReadFile(std::string(PELMORA_DEMO_FOLDER) + name);
    std::ofstream(folder / "Default.dsk", std::ios::binary) << ReadFile(PELMORA_DEMO_DESKTOP);
}

// The program and its arguments, then the Qt options both sides start with.
std::vector<std::string> ChildArgs(std::vector<std::string> mode)
{
    // Qt wants a private runtime folder; a shell without a session has none.
    static platform::TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 0);
    for (const char* arg : {"-platform", "offscreen:configfile=" STARTUP_SCREEN})
        mode.emplace_back(arg);
    return mode;
}

// Starts the child, waits for its paint and sets the iteration's time; null after an error.
std::unique_ptr<ChildProcess> StartToPaint(benchmark::State& state,
                                           const std::vector<std::string>& args)
{
    auto child = std::make_unique<ChildProcess>(args);
    if (!child->Started() || child->ReadLine("painted", Clock::now() + kTimeout).empty())
    {
        state.SkipWithError("the program did not paint");
        return nullptr;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - child->StartTime()).count());
    // The CPU time to the paint, averaged over the starts.
    benchmark::Counter& cpu = state.counters["cpu_ms_painted"];
    cpu.flags = benchmark::Counter::kAvgIterations;
    cpu.value += child->CpuMs();
    return child;
}

void Startup_Ours(benchmark::State& state)
{
    Broker();
    bool measuredMemory = false;
    for (auto _ : state)
    {
        platform::TempFolder folder;
        WriteDemoFolder(folder);
        auto child = StartToPaint(state, ChildArgs({STARTUP_CHILD, "ours", folder.Path()}));
        if (!child)
            break;
        if (measuredMemory)
            continue;
        // Once per run: the memory at the paint, then after the quote traffic.
        measuredMemory = true;
        state.counters["MB_painted"] = child->ResidentMb();
        simserver::QuoteRole& quotes = Quotes();
        const uint64_t from = quotes.StreamedPackets();
        quotes.SetRate(kTrafficRate);
        const auto deadline = Clock::now() + kTimeout;
        while (quotes.StreamedPackets() - from < kQuotePackets && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        quotes.SetRate(kDemoRate);
        // The child's event loop turns after the stream: what it took so far is in memory.
        child->WriteLine("sync");
        const std::string line = child->ReadLine("synced", Clock::now() + kTimeout);
        if (line.empty() || quotes.StreamedPackets() - from < kQuotePackets)
        {
            state.SkipWithError("the quote traffic did not reach the program");
            break;
        }
        state.counters["MB_after_quotes"] = child->ResidentMb();
        state.counters["quote_packets"] = std::stod(line.substr(7));
    }
}

void PeerToPaint(benchmark::State& state, const std::string& mode)
{
    for (auto _ : state)
    {
        auto child = StartToPaint(state, ChildArgs({STARTUP_PEER, mode}));
        if (!child)
            break;
        state.counters["MB_painted"] = child->ResidentMb();
    }
}

} // namespace

BENCHMARK(Startup_Ours)
    ->Name("Startup/Ours")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeerToPaint, Desktop, std::string(PELMORA_DEMO_FOLDER) + "Desktop.txt")
    ->Name("Startup/PeerDesktop")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeerToPaint, Bare, std::string("bare"))
    ->Name("Startup/PeerBare")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
