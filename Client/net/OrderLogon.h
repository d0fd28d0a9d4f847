#pragma once
// The order server's connection-level packets: the logon request and its reply, heartbeat,
// logout, the quote-address request and the control command; and the "SERVERS" list the
// connection walks when it fails over. Pure codec: no socket, no session state.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPacket;

namespace net {

// Packet types of the order connection.
constexpr uint16_t kPktLogonReply = 2;
constexpr uint16_t kPktLogout = 3;
constexpr uint16_t kPktServerLogout = 4;
constexpr uint16_t kPktHeartBeat = 7;
constexpr uint16_t kPktHeartBeatEcho = 8;
constexpr uint16_t kPktQuoteAddrRequest = 9;
constexpr uint16_t kPktQuoteAddrList = 10;
constexpr uint16_t kPktLogon = 100;
constexpr uint16_t kPktCommand = 500;
constexpr uint16_t kPktMailRequest = 2012;

struct LogonRequest
{
    std::string firm;
    std::string user;
    std::string password; // already scrambled
    int heartBeatSec = 0;
    int32_t localAddr = 0; // as the socket returns it
    uint16_t clientVersion = 0;
    int32_t clientValue = 0;
    bool openOrdersOnly = false;
};

struct QuoteServerAddr
{
    uint8_t kind = 0; // 20 and 21: first and second quote server
    uint32_t addr = 0;
    uint16_t port = 0;
};

struct LogonReply
{
    static constexpr int kMaxQuoteServers = 100;
    static constexpr int kMaxCredential = 19;

    bool accepted = false;
    std::string reason; // when refused

    int32_t traderId = 0;
    int32_t traderFlags = 0;
    int32_t branchId = 0;
    int32_t serverTime = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string notice;
    // At most kMaxQuoteServers; the rest are counted in droppedServers.
    std::vector<QuoteServerAddr> quoteServers;
    int droppedServers = 0;

    bool hasTradingParams = false;
    uint16_t priceMultiplier = 0;
    uint16_t overnightMultiplier = 0;
    double marketOrderFactor = 0;
    double lowPriceThreshold = 0;
    double orderCharge = 0;

    bool hasFirm = false;
    std::string firm;
    std::string quoteCredential; // at most kMaxCredential characters

    bool hasVersion = false;
    uint16_t serverVersion = 0; // major * 256 + minor
    std::array<int32_t, 3> rights{};
};

// The packet is built into buffer (at least CPacket::kMaxPacket bytes); null when it does not
// fit.
char* BuildLogon(CPacket& pkt, char* buffer, const LogonRequest& request);
char* BuildLogout(CPacket& pkt, char* buffer);
char* BuildHeartBeat(CPacket& pkt, char* buffer, uint32_t tickMs);
char* BuildQuoteAddrRequest(CPacket& pkt, char* buffer);
char* BuildCommand(CPacket& pkt, char* buffer, const char* text);
char* BuildMailRequest(CPacket& pkt, char* buffer, int32_t traderId, int32_t lastMailSeq);

// Reads a logon reply (type 2) whose length word is backed by as many bytes. False when the
// result or the fixed part of an accepted reply is cut short; reply then holds nothing of
// value. Each optional block is read only when all of it is there.
bool ParseLogonReply(const char* packet, LogonReply& reply);

// Reads a quote-address list (type 10) into list: the entries that are all there, at most
// LogonReply::kMaxQuoteServers. False when the count or an entry is cut short or entries
// were left out; list then holds what could be read.
bool ParseQuoteAddrList(const char* packet, std::vector<QuoteServerAddr>& list);

// One entry of configuration section "SERVERS": "host|port|..." .
struct OrderServerAddr
{
    std::string host;
    int port = 0;
};

// Entry "%d" of counter; for counter 0 the entry with the empty key stands in when "0" is
// missing. False when there is none.
bool ReadOrderServerAddr(int counter, OrderServerAddr& entry);
// Splits one "SERVERS" value; false when it holds no host.
bool ParseOrderServerAddr(const char* value, OrderServerAddr& entry);

} // namespace net
