#pragma once
// A stream connection: a send queue and a receive queue of packet nodes with the pumps that
// move bytes between them and the socket. The pumps run on the connection's strand; the
// receive queue is drained by one consumer (the GUI thread), which owns the cutter and the
// node it is reading, and which may read the socket itself (ReadArrived), or even be the one
// that reads while it keeps up (SetConsumerReads). Owns both queues and their nodes.

#include "CPacketQueue.h"
#include "CSocketBase.h"
#include "PacketCutter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

class CTcpConn : public CSocketBase
{
public:
    // Received nodes a connection holds before its pump stops reading (4 MB): TCP then slows
    // the peer down until the consumer has read half of them.
    static constexpr uint32_t kMaxRecvNodes = 2048;

    CTcpConn();
    ~CTcpConn() override;

    // Strand: the socket can be read, or a run was requested: reads what has arrived into
    // fresh nodes and queues them, with a wait for the next bytes up before every read. While
    // the consumer reads and keeps up, only sets the timer that finds out whether it does and
    // takes the socket out of the I/O threads' watch.
    int RecvPump(int error);
    // Strand: a completed send (node given) or a requested run: writes queued nodes until the
    // socket would block, then posts one send of up to one node's worth of gathered bytes.
    int SendPump(int error, CPacketNode* node, char* buffer, int bytes);
    // Error 0 starts receiving.
    int OnConnect(int error) override;
    // Frees the node being cut, the node being sent and every queued node. Only while no pump
    // can run: before the first connect or once the I/O has stopped.
    void FreeQueues();

    // Left to the connections that reconnect by themselves.
    virtual int Reconnect() { return 1; }
    // Strand: a received node was queued. Called before the pump reads on, so that the
    // consumer can be told of the bytes at once rather than after the socket is emptied.
    virtual void OnRecvQueued() {}
    // One complete received packet; its u16 length word comes first.
    virtual int Dispatch(const char* /*packet*/) { return 0; }

    CPacketQueue& GetSendQueue() { return m_sendQueue; }
    CPacketQueue& GetRecvQueue() { return m_recvQueue; }
    // True while the receive pump waits for the consumer. Any thread.
    bool IsRecvPaused() const { return m_recvPaused.load(); }
    // The consumer's side, after reading: restarts a paused pump once half the bound is read.
    void ResumeRecv();
    // The consumer's side, told that bytes reached the socket: reads them into the queue as
    // the pump would, up to the receive bound, so that it need not wait for the I/O thread
    // to read them. The end of the stream or an error closes the connection, as the pump
    // does. True when the socket was left empty (or closing), false when the bound stopped
    // the read first; the pump then reads the rest once the queue is read down. With nothing
    // queued, the bytes go straight to the cutter, behind what it holds; cut tells whether
    // any did, as they are not in the queue.
    bool ReadArrived(bool& cut);
    // Any thread, before connecting: the consumer reads the bytes when they arrive (it is
    // woken by the socket), and the I/O thread reads only what the consumer has left for
    // kConsumerGrace, and then on every arrival until the consumer reads again. A busy
    // consumer still finds its packets queued, and an idle one is not raced for its bytes;
    // while the consumer keeps up, its arrivals do not wake the I/O thread at all.
    void SetConsumerReads(bool on) { m_consumerReads.store(on); }

    static constexpr std::chrono::microseconds kConsumerGrace{2000};

    // Traffic counts, read by any thread.
    uint64_t GetRecvBytes() const { return m_recvBytes.load(std::memory_order_relaxed); }
    uint64_t GetRecvCount() const { return m_recvCount.load(std::memory_order_relaxed); }
    uint64_t GetSentBytes() const { return m_sentBytes.load(std::memory_order_relaxed); }
    uint64_t GetSendCount() const { return m_sendCount.load(std::memory_order_relaxed); }

protected:
    int OnRecvDone(int error) override { return RecvPump(error); }
    int OnSendDone(int error, CPacketNode* node, char* buffer, int bytes) override
    {
        return SendPump(error, node, buffer, bytes);
    }
    void OnRecvTimer() override;
    // Packets queued before a connect belong to no session: a new stream starts with an empty
    // send side.
    void ConnectDone(int error) override;
    // The consumer's side: drops the node being cut and every received node.
    void FreeRecvQueue();
    // Strand: drops the node being sent and every queued one.
    void FreeSendSide();

    net::PacketCutter m_cutter{m_recvQueue}; // consumer thread

private:
    void Count(std::atomic<uint64_t>& bytes, std::atomic<uint64_t>& count, int n);
    // How long a read waits on the processor for the other side's read before it sleeps.
    static constexpr std::chrono::microseconds kReadSpin{20};
    // Either side: one read into a fresh node, queued when bytes came; the two sides take
    // turns. The result of RecvNow; full when the read filled the node, so the socket may
    // hold more. The consumer passes cut (ReadArrived).
    int ReadNode(int& error, bool& full, bool* cut);
    // Strand: the pump's reads, with the wait for the next bytes up before each.
    int ReadPump();

    CPacketQueue m_sendQueue;
    CPacketQueue m_recvQueue;
    CPacketNode* m_pSendNode = nullptr; // strand: the node being sent
    // Held across each read of the socket and the queueing of what it read, so that nodes
    // queue in the order of their bytes whichever thread read them.
    std::mutex m_readMutex;
    CPacketNode* m_pReadNode = nullptr; // m_readMutex: the empty node the next read fills

    std::atomic<bool> m_recvPaused{false};
    std::atomic<bool> m_consumerReads{false};
    // Counts the consumer's reads of the socket; the pump compares it with the count it saw.
    std::atomic<uint32_t> m_consumerTakes{0};
    uint32_t m_takesSeen = 0; // strand
    uint64_t m_recvSeen = 0;  // strand: the receive count when the timer was set
    bool m_pumpReads = false; // strand: the consumer fell behind, the pump reads each arrival
    std::atomic<uint64_t> m_recvBytes{0};
    std::atomic<uint64_t> m_recvCount{0};
    std::atomic<uint64_t> m_sentBytes{0};
    std::atomic<uint64_t> m_sendCount{0};
};
