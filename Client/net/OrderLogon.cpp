/*
 * Translates between the order server's connection-level packets and plain structs. Each builder
 * starts the packet in the caller's buffer, writes the type word and then the fields in wire
 * order, and returns what Finish gives. The parsers attach to a received packet behind its header
 * and check the bytes left before each repeated or optional part, so a cut packet ends the parse
 * instead of yielding half-read entries. The last two functions read the server list from the
 * configuration.
 */
#include "OrderLogon.h"

#include "CPacket.h"
#include "CSystem.h"
#include "FieldReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace net {

namespace {

// Sizes of the fixed-width optional blocks of the logon reply.
constexpr uint32_t kTradingParamsBytes = 2 + 2 + 8 + 8 + 8;
constexpr uint32_t kVersionBytes = 2 + 4 + 4 + 4;
constexpr uint32_t kQuoteServerBytes = 1 + 4 + 2;

uint32_t Remaining(const CPacket& pkt)
{
    // A failed read or a position past the end counts as nothing left; the unsigned subtraction
    // would otherwise wrap to a huge size.
    return pkt.HasError() || pkt.GetLen() > pkt.GetLength() ? 0 : pkt.GetLength() - pkt.GetLen();
}

} // namespace

char* BuildLogon(CPacket& pkt, char* buffer, const LogonRequest& request)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktLogon);
    // Firm and user travel as one text: firm "AB" and user "joe" give "AB.joe".
    const std::string login = request.firm + "." + request.user;
    pkt.PutStr(login.c_str());
    pkt.PutStr(request.password.c_str());
    pkt.PutByte(request.heartBeatSec);
    pkt.PutInt(request.localAddr);
    pkt.PutWord(request.clientVersion);
    pkt.PutInt(request.clientValue);
    pkt.PutInt(request.openOrdersOnly ? 1 : 0);
    pkt.PutInt(0);
    pkt.PutInt(0);
    return pkt.Finish();
}

char* BuildLogout(CPacket& pkt, char* buffer)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktLogout);
    return pkt.Finish();
}

char* BuildHeartBeat(CPacket& pkt, char* buffer, uint32_t tickMs)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktHeartBeat);
    // The cast keeps the bits, so a tick count above the signed range travels as a negative
    // number.
    pkt.PutInt(static_cast<int32_t>(tickMs));
    return pkt.Finish();
}

char* BuildQuoteAddrRequest(CPacket& pkt, char* buffer)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktQuoteAddrRequest);
    pkt.PutByte(2);
    // 20 and 21 are the kind values that QuoteServerAddr gives the first and second quote server.
    pkt.PutByte(20);
    pkt.PutByte(21);
    return pkt.Finish();
}

char* BuildCommand(CPacket& pkt, char* buffer, const char* text)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktCommand);
    pkt.PutStr(text ? text : "");
    return pkt.Finish();
}

char* BuildMailRequest(CPacket& pkt, char* buffer, int32_t traderId, int32_t lastMailSeq)
{
    pkt.Start(buffer, 0);
    pkt.PutWord(kPktMailRequest);
    pkt.PutByte(0);
    pkt.PutInt(traderId);
    pkt.PutInt(lastMailSeq);
    return pkt.Finish();
}

bool ParseQuoteAddrList(const char* packet, std::vector<QuoteServerAddr>& list)
{
    list.clear();
    CPacket pkt;
    // Reading starts at offset 4, behind the u16 length and the u16 type.
    pkt.Attach(packet, 4);
    const int count = pkt.GetByte();
    if (pkt.HasError())
        return false;
    for (int i = 0; i < count; ++i)
    {
        // An entry takes 7 bytes; checking them first keeps a half-read entry out of the list,
        // while the entries before it stay.
        if (Remaining(pkt) < kQuoteServerBytes)
            return false;
        QuoteServerAddr addr;
        addr.kind = pkt.GetByte();
        addr.addr = static_cast<uint32_t>(pkt.GetInt());
        addr.port = pkt.GetWord();
        // Reached only with one entry too many: the first 100 are kept and false tells that the
        // rest were left out. ParseLogonReply counts such entries instead.
        if (static_cast<int>(list.size()) == LogonReply::kMaxQuoteServers)
            return false;
        list.push_back(addr);
    }
    return true;
}

bool ParseLogonReply(const char* packet, LogonReply& reply)
{
    // Clears what an earlier parse left, so the has flags speak for this packet alone.
    reply = LogonReply{};
    CPacket pkt;
    pkt.Attach(packet, 4);
    reply.accepted = pkt.GetByte() != 0;
    if (pkt.HasError())
        return false;
    if (!reply.accepted)
    {
        // A refusal whose reason is cut short is still a refusal.
        reply.reason = pkt.GetStr();
        return true;
    }
    reply.traderId = pkt.GetInt();
    reply.traderFlags = pkt.GetInt();
    reply.branchId = pkt.GetInt();
    reply.serverTime = pkt.GetInt();
    reply.year = pkt.GetWord();
    reply.month = pkt.GetByte();
    reply.day = pkt.GetByte();
    reply.hour = pkt.GetByte();
    reply.minute = pkt.GetByte();
    reply.second = pkt.GetByte();
    reply.notice = pkt.GetStr();
    pkt.GetByte(); // reserved
    pkt.GetInt();
    const int count = pkt.GetByte();
    // This one check stands for all the reads of the fixed part above.
    if (pkt.HasError())
        return false;
    // The list must be all there: a reply cut inside it is not a reply to act on.
    if (Remaining(pkt) < static_cast<uint32_t>(count) * kQuoteServerBytes)
        return false;
    for (int i = 0; i < count; ++i)
    {
        QuoteServerAddr addr;
        addr.kind = pkt.GetByte();
        addr.addr = static_cast<uint32_t>(pkt.GetInt());
        addr.port = pkt.GetWord();
        // Entries past the limit are still read, because the optional blocks begin behind the last
        // one. A count of 120 stores 100 and leaves droppedServers at 20.
        if (static_cast<int>(reply.quoteServers.size()) < LogonReply::kMaxQuoteServers)
            reply.quoteServers.push_back(addr);
        else
            ++reply.droppedServers;
    }

    // A block is there when more bytes remain than the ones before it leave; a block that
    // is there but cut short ends the reply, since what follows it cannot be placed.
    if (Remaining(pkt) > kTradingParamsBytes - 2)
    {
        // The block takes 28 bytes. With 27 left it counts as present but cut, and the logon still
        // stands without it; with 26 or fewer the bytes are tried as the texts below.
        if (Remaining(pkt) < kTradingParamsBytes)
            return true;
        reply.hasTradingParams = true;
        reply.priceMultiplier = pkt.GetWord();
        reply.overnightMultiplier = pkt.GetWord();
        reply.marketOrderFactor = pkt.GetDouble();
        reply.lowPriceThreshold = pkt.GetDouble();
        reply.orderCharge = pkt.GetDouble();
    }
    if (Remaining(pkt) > 2)
    {
        // Both texts or neither.
        CPacket probe = pkt;
        // Both texts are tried on a copy, so a cut one leaves reply without a firm rather than
        // with half of the pair.
        probe.GetStr();
        probe.GetStr();
        if (probe.HasError())
            return true;
        reply.hasFirm = true;
        reply.firm = pkt.GetStr();
        reply.quoteCredential = pkt.GetStr();
        if (reply.quoteCredential.size() > LogonReply::kMaxCredential)
            reply.quoteCredential.resize(LogonReply::kMaxCredential);
    }
    // With fewer than 14 bytes left the reply is still good and hasVersion stays false.
    if (Remaining(pkt) >= kVersionBytes)
    {
        reply.hasVersion = true;
        reply.serverVersion = pkt.GetWord();
        for (int32_t& word : reply.rights)
            word = pkt.GetInt();
    }
    return !pkt.HasError();
}

// "gate|7000|x" gives host "gate" and port 7000, "gate" alone gives port 0, and "|7000" is refused
// for its empty host.
bool ParseOrderServerAddr(const char* value, OrderServerAddr& entry)
{
    entry = OrderServerAddr{};
    if (!value)
        return false;
    const char* bar = std::strchr(value, '|');
    entry.host.assign(value, bar ? static_cast<size_t>(bar - value) : std::strlen(value));
    // The port runs to the next '|'; one that is no port is 0, which connects nowhere.
    if (bar)
    {
        const std::string_view rest(bar + 1);
        // Without a second '|' find returns npos, and substr then takes the whole rest.
        core::ReadWhole(rest.substr(0, rest.find('|')), 0, 65535, entry.port);
    }
    return !entry.host.empty();
}

bool ReadOrderServerAddr(int counter, OrderServerAddr& entry)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", counter);
    const char* value = GetSystem().ReadCfgStr("SERVERS", key);
    if ((!value || !*value) && counter == 0)
        value = GetSystem().ReadCfgStr("SERVERS", "");
    // A missing entry comes here as null or empty text; both return false.
    return ParseOrderServerAddr(value, entry);
}

} // namespace net
