/*
 * Turns a host text into the program name and argument list for a ping or a route trace, checking
 * the text before either field of the result is written.
 */
#include "NetToolArgs.h"

namespace net {

bool NetToolArgs::IsHostText(std::string_view text)
{
    if (text.empty() || text.size() > 99 || text.front() == '-')
        return false;
    for (char c : text)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool NetToolArgs::Ping(std::string_view host, NetToolArgs& out)
{
    // A refused host leaves out as it was, so after false it may still hold an earlier command.
    if (!IsHostText(host))
        return false;
    out.program = "ping";
    out.arguments = {"-c", "4", std::string(host)};
    return true;
}

bool NetToolArgs::TraceRoute(std::string_view host, bool tracerouteFound, NetToolArgs& out)
{
    if (!IsHostText(host))
        return false;
    out.program = tracerouteFound ? "traceroute" : "tracepath";
    out.arguments = {std::string(host)};
    return true;
}

} // namespace net
