#pragma once
// The commands of the network tools: the program and its arguments for pinging or tracing
// the route to an address. The address goes to the program as one argument, never through a
// shell, and only host and address characters are accepted. No Qt.

#include <string>
#include <string_view>
#include <vector>

namespace net {

struct NetToolArgs
{
    std::string program;
    std::vector<std::string> arguments;

    // Letters, digits, '.', '-', ':' and '_' (names, IPv4 and IPv6 addresses), at most 99
    // characters, not starting with '-' (it would read as an option).
    static bool IsHostText(std::string_view text);
    // Four echo requests to host; false when the host text is refused.
    static bool Ping(std::string_view host, NetToolArgs& out);
    // The route to host through traceroute, or tracepath when that is what the machine has
    // (tracerouteFound false); false when the host text is refused.
    static bool TraceRoute(std::string_view host, bool tracerouteFound, NetToolArgs& out);
};

} // namespace net
