// The simulated broker as a program: runs the roles named on its command line on loopback
// ports until it is interrupted.

#include "SimBroker.h"
#include "UpdateRole.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Goes to stderr, so stdout carries nothing but the role and port lines.
void Usage()
{
    std::fprintf(stderr,
                 "usage: simserver [--order[=PORT]] [--quote[=PORT]] [--quote2[=PORT]]\n"
                 "                 [--notice[=PORT]] [--update[=PORT] --release=FOLDER]\n"
                 "                 [--seed=N] [--symbols=N] [--rate=PPS] [--noii=PPS]\n"
                 "                 [--news-ms=MS] [--hostile-news] [--flow=N]\n"
                 "                 [--after-logon=ROLE:HEX]...\n"
                 "Without a role every role but --quote2 and --update runs, on ports 7001\n"
                 "(order), 7002 (quote), 7003 (quote2) and 4001 (notice). --update serves\n"
                 "the release FOLDER on port 8989: release.txt, scripts/ and files/.\n"
                 "--noii pushes that many imbalance items a second to each quote\n"
                 "connection (none by default). --news-ms sets the pace of live headlines;\n"
                 "--hostile-news mixes in news packets with sizes, offsets and counts no\n"
                 "server should send. --flow has the fixture traders send about N\n"
                 "orders a minute by themselves (none by default). --after-logon sends the\n"
                 "bytes HEX (a whole packet, length word included, or anything else) on\n"
                 "every connection of ROLE (order, quote, quote2 or notice) right after its\n"
                 "logon is accepted.\n");
}

// Matches "NAME" or "NAME=VALUE" and leaves value alone when it returns false. A bare name and
// "NAME=" both give an empty value, so callers can't tell them apart. A longer name is no match:
// "--quote2=7003" tested against "--quote" has '2' where the end or '=' must be.
bool Option(const char* arg, const char* name, std::string& value)
{
    std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    if (arg[n] == '\0')
    {
        value.clear();
        return true;
    }
    if (arg[n] != '=')
        return false;
    value = arg + n + 1;
    return true;
}

// "ROLE:HEX" of --after-logon: the role's name and the bytes of the hexadecimal digits.
bool AfterLogon(const std::string& value, std::map<std::string, std::vector<uint8_t>>& packets)
{
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string role = value.substr(0, colon);
    const std::string hex = value.substr(colon + 1);
    // Checked in full before converting: std::stoi throws on text without digits and would accept
    // a sign or a space. A refused value leaves packets as it was.
    if ((role != "order" && role != "quote" && role != "quote2" && role != "notice") ||
        hex.empty() || hex.size() % 2 != 0 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // A second packet for the same role replaces the first; "order:0400" stores the bytes 4 and 0.
    packets[role] = std::move(bytes);
    return true;
}

} // namespace

// Reads the options, loads the release if there is one, starts the servers, prints their ports and
// then sleeps until SIGINT or SIGTERM. Returns 0 after such a signal, 1 when the release can't be
// loaded or a server doesn't start, and 2 for a command line it can't use.
int main(int argc, char** argv)
{
    simserver::SimBrokerOptions o;
    o.orderPort = 7001;
    o.quotePort1 = 7002;
    o.quotePort2 = 7003;
    o.noticePort = 4001;
    bool anyRole = false;
    bool order = false, quote1 = false, quote2 = false, notice = false, update = false;
    // Kept apart from the broker's options because the update role runs in a SimServer of its own.
    uint16_t updatePort = 8989;
    std::string release;
    for (int i = 1; i < argc; ++i)
    {
        std::string v;
        // A role named without a port keeps its default. It reads v, so it may run only after
        // Option has filled it.
        auto port = [&](uint16_t& p) {
            if (!v.empty())
                p = static_cast<uint16_t>(std::atoi(v.c_str()));
        };
        // An argument that matches a name but fails the test beside it, such as "--seed" without a
        // value, "--hostile-news=1" or a malformed "--after-logon", falls through the rest of the
        // chain to the usage text.
        if (Option(argv[i], "--order", v))
            order = anyRole = true, port(o.orderPort);
        else if (Option(argv[i], "--quote2", v))
            quote2 = anyRole = true, port(o.quotePort2);
        else if (Option(argv[i], "--quote", v))
            quote1 = anyRole = true, port(o.quotePort1);
        else if (Option(argv[i], "--notice", v))
            notice = anyRole = true, port(o.noticePort);
        else if (Option(argv[i], "--update", v))
            update = anyRole = true, port(updatePort);
        else if (Option(argv[i], "--release", v) && !v.empty())
            release = v;
        else if (Option(argv[i], "--seed", v) && !v.empty())
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (Option(argv[i], "--symbols", v) && !v.empty())
            o.symbols = std::atoi(v.c_str());
        else if (Option(argv[i], "--rate", v) && !v.empty())
            o.quoteRate = static_cast<uint32_t>(std::atoi(v.c_str()));
        else if (Option(argv[i], "--news-ms", v) && !v.empty())
            o.newsMs = static_cast<uint32_t>(std::atoi(v.c_str()));
        else if (Option(argv[i], "--hostile-news", v) && v.empty())
            o.hostileNews = true;
        else if (Option(argv[i], "--after-logon", v) && AfterLogon(v, o.afterLogon))
            continue;
        else if (Option(argv[i], "--noii", v) && !v.empty())
            o.noiiRate = static_cast<uint32_t>(std::atoi(v.c_str()));
        else if (Option(argv[i], "--flow", v) && !v.empty())
            o.flowPerMinute = static_cast<uint32_t>(std::atoi(v.c_str()));
        else
        {
            Usage();
            return 2;
        }
    }
    // The two options go together: one without the other is refused.
    if (update != !release.empty())
    {
        Usage();
        return 2;
    }
    simserver::UpdateServerOptions updateOptions;
    std::string error;
    // Loaded before any server starts, so a bad release ends the program with no port opened.
    if (update && !simserver::LoadUpdateRelease(release, updateOptions, error))
    {
        std::fprintf(stderr, "simserver: %s\n", error.c_str());
        return 1;
    }
    // Naming one role turns off those not named, so "--update" alone switches off the broker's
    // four. With no role named, the choice already in SimBrokerOptions stands.
    if (anyRole)
    {
        o.order = order;
        o.quote1 = quote1;
        o.quote2 = quote2;
        o.notice = notice;
    }

    // The two signals that end the program; sigwait below takes them in the main thread, so no
    // handler is needed and the shutdown runs as ordinary code.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Block before the server threads start, so only sigwait sees the signals.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    simserver::SimBroker broker(o);
    std::unique_ptr<simserver::SimServer> updateServer;
    if (update)
    {
        // The server takes ownership of the role, and the role receives the loaded options by
        // move.
        updateServer = std::make_unique<simserver::SimServer>(
            std::make_unique<simserver::UpdateRole>(std::move(updateOptions)));
    }
    // The update server is tried only once the broker has started.
    if (!broker.Start() || (updateServer && !updateServer->Start(updatePort)))
    {
        std::fprintf(stderr, "simserver: a port is in use\n");
        return 1;
    }
    // Prints a line such as "order 7001", and nothing for a role whose server pointer is null.
    auto report = [](const char* role, simserver::SimServer* s) {
        if (s)
            std::printf("%s %u\n", role, s->Port());
    };
    report("order", broker.OrderServer());
    report("quote", broker.QuoteServer1());
    report("quote2", broker.QuoteServer2());
    report("notice", broker.NoticeServer());
    report("update", updateServer.get());
    // Into a pipe or file stdout is buffered in full, so without this a program waiting for the
    // ports would see nothing while main sleeps in sigwait.
    std::fflush(stdout);

    int received = 0;
    // Blocks here for the whole life of the servers; which signal came makes no difference.
    sigwait(&signals, &received);
    if (updateServer)
        updateServer->Stop();
    broker.Stop();
    return 0;
}
