#pragma once
// A server connection for tests: records every packet it dispatches, the thread that
// dispatched it and every lost connection; plus a builder of numbered packets.

#include "CServerConn.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test {

// A packet of length bytes (at least 6) carrying seq after its length word.
inline std::string NumberedPkt(uint16_t length, uint32_t seq)
{
    std::string packet(length, '\0');
    std::memcpy(packet.data(), &length, 2);
    std::memcpy(packet.data() + 2, &seq, 4);
    for (size_t i = 6; i < packet.size(); ++i)
        packet[i] = static_cast<char>(seq + i);
    return packet;
}

inline uint32_t SeqOf(const std::string& packet)
{
    uint32_t seq;
    std::memcpy(&seq, packet.data() + 2, 4);
    return seq;
}

class TestServerConn : public CServerConn
{
public:
    explicit TestServerConn(int kind)
    {
        m_kind = kind;
        std::strcpy(m_name, kind == kQuoteConn ? "QuoteServer" : "OrderServer");
    }
    ~TestServerConn() override { StopIo(); }

    int Dispatch(const char* packet) override
    {
        uint16_t length;
        std::memcpy(&length, packet, 2);
        packets.emplace_back(packet, length);
        if (std::this_thread::get_id() != owner)
            ++foreignDispatches;
        if (onDispatch)
            onDispatch(packets.back());
        return 0;
    }
    int OnLost() override
    {
        if (std::this_thread::get_id() != owner)
            ++foreignLost;
        ++lost;
        return 0;
    }

    // True once `bytes` have been read and every read's node is queued, as long as nothing
    // drained the queue. A read counts its bytes and itself before it queues its node: the
    // byte count alone runs ahead of the queue.
    bool Queued(uint64_t bytes)
    {
        const uint32_t nodes = GetRecvQueue().GetCount();
        return GetRecvCount() == nodes && GetRecvBytes() == bytes;
    }

    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::string> packets;
    std::function<void(const std::string&)> onDispatch;
    int foreignDispatches = 0;
    int lost = 0;
    int foreignLost = 0;
};

} // namespace test
