/*
 * Gives the news tests both ends of the wire. Requests flow from the model through NewsQuotes to
 * its RecordingTarget, which keeps each packet's bytes until Take turns them into short texts.
 * Replies go the other way: Headline, Piece and IdList build on the News header and return
 * finished bytes that Chars presents as a raw pointer. NewsFixture ties this to global state, so
 * the configuration and the news store are emptied around each test.
 */
#pragma once
// The news model over an empty configuration and an empty NewsStore: a quote manager whose
// news server records the requests queued on it (or, with served off, there is none), and
// type-71 packets built with the simulated server's own writer.

#include "MktViewModelFixture.h"
#include "ServerLinks.h"
#include "WireWriter.h"
#include "st_News.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace newstest {

using Bytes = std::vector<std::uint8_t>;

// A quote connection that keeps the packets queued on it.
class RecordingTarget : public net::QuoteTarget
{
public:
    bool IsLoggedOn() const override { return true; }
    bool QueuePkg(const char* packet) override
    {
        // The 16-bit length at the front counts itself, because the copy starts at the packet's
        // first byte.
        std::uint16_t length = 0;
        std::memcpy(&length, packet, sizeof length);
        packets.emplace_back(packet, packet + length);
        return true;
    }
    void Flush() override { ++flushes; }
    int RequestSymbolDesc(const char*, int) override { return 0; }

    // The requests as "70/sub req [fields]" texts, emptied.
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts;
        for (const Bytes& p : packets)
            texts.push_back(Describe(p));
        packets.clear();
        return texts;
    }

    static std::string Describe(const Bytes& p)
    {
        // Values sit at odd offsets such as 7, so they are copied out rather than read through a
        // cast pointer.
        auto i32 = [&p](std::size_t at) {
            std::uint32_t v = 0;
            std::memcpy(&v, p.data() + at, 4);
            return v;
        };
        // Byte 2 is the type, bytes 7 to 10 the request id and byte 11 the sub type, the same
        // layout that News writes.
        std::string text =
            std::to_string(p[2]) + "/" + std::to_string(p[11]) + " " + std::to_string(i32(7));
        if (p[11] == 1)
        {
            // Sub type 1 carries a counted text: its length is at 13, its characters start at 14,
            // and two 32-bit values follow it.
            const std::size_t n = p[13];
            text += " '" + std::string(p.begin() + 14, p.begin() + 14 + n) + "' " +
                    std::to_string(i32(14 + n)) + " " + std::to_string(i32(18 + n));
            return text;
        }
        // Other sub types hold a count at 12 and that many 32-bit values from 13 on.
        for (std::size_t k = 0; k < p[12]; ++k)
            text += " " + std::to_string(i32(13 + 4 * k));
        return text;
    }

    std::vector<Bytes> packets;
    int flushes = 0;
};

class NewsQuotes : public mktviewtest::LoggingQuotes
{
public:
    net::QuoteTarget* GetServerFor(const char* symbol, int type) override
    {
        // Only the empty symbol with type 1 finds the server, so a request routed by a real symbol
        // would record nothing.
        return served && symbol[0] == '\0' && type == 1 ? &server : nullptr;
    }
    RecordingTarget server;
    bool served = true;
};

// Type-71 packets: the header, then the entries.
inline simserver::WireWriter News(std::uint32_t requestId, std::uint8_t subType, std::uint8_t count)
{
    simserver::WireWriter w = simserver::WireWriter::ByteType(71);
    w.Int(0).Int(static_cast<std::int32_t>(requestId)).Byte(subType).Byte(count);
    return w;
}

inline Bytes Headline(std::uint32_t requestId, std::uint32_t id, const std::string& symbols,
                      std::int32_t category = 1, const std::string& headline = "",
                      std::uint32_t bodySize = 0)
{
    simserver::WireWriter w = News(requestId, 2, 1);
    w.Int(static_cast<std::int32_t>(id)).Int(1236263415).Int(static_cast<std::int32_t>(bodySize));
    // An empty headline stands for the default text, so id 7 is sent as "Headline 7".
    w.Int(category).Str(headline.empty() ? "Headline " + std::to_string(id) : headline);
    w.Str(symbols);
    return w.Finish();
}

inline Bytes Piece(std::uint32_t requestId, std::uint32_t id, std::uint32_t offset,
                   const std::string& bytes)
{
    simserver::WireWriter w = News(requestId, 1, 1);
    w.Int(static_cast<std::int32_t>(id)).Int(static_cast<std::int32_t>(offset));
    w.Word(static_cast<std::uint16_t>(bytes.size())).Raw(bytes.data(), bytes.size());
    return w.Finish();
}

inline Bytes IdList(std::uint32_t requestId, const std::vector<std::uint32_t>& ids)
{
    // The count travels in one byte, so a list can hold at most 255 ids.
    simserver::WireWriter w = News(requestId, 3, static_cast<std::uint8_t>(ids.size()));
    for (std::uint32_t id : ids)
        w.Int(static_cast<std::int32_t>(id));
    return w.Finish();
}

inline const char* Chars(const Bytes& packet)
{
    return reinterpret_cast<const char*>(packet.data());
}

class NewsFixture : public ::testing::Test
{
protected:
    NewsFixture() { Tovalin_GetCfg()->RmAll(); }
    ~NewsFixture() override
    {
        // Runs before the member quotes is destroyed, so the store is freed while the quote
        // manager still exists.
        FreeNewsStore();
        Tovalin_GetCfg()->RmAll();
    }

    NewsQuotes quotes;
};

} // namespace newstest
