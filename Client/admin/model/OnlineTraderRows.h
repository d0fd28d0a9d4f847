#pragma once
// The online traders window's rows: one per entry of the order server's answer, written to a
// MgmtRowSink, and the request that asks for them. GUI thread.

#include <cstdint>

class MgmtRowSink;

struct OnlineTraderRows
{
    static constexpr int kColumnCount = 7;
    static constexpr const char* kHeadings[kColumnCount] = {
        "Trader", "Branch", "Type", "Version", "LoginTime", "Public   IP", "Internal IP"};

    // "Refresh": the rows go and the logged-on trader's branch is asked for; 1 when sent.
    static int Refresh(MgmtRowSink& sink);
    // Appends the entry's row; it stays empty for a trader the store does not know. The
    // addresses are IPv4 with the first byte of the dotted form lowest.
    static void AddRow(MgmtRowSink& sink, std::int32_t traderId, std::int32_t logonTime,
                       std::int32_t version, std::uint32_t publicIp, std::uint32_t internalIp);
};
