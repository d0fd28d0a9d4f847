#include "CTcpConn.h"

#include "CPacketNode.h"

#include <chrono>

CTcpConn::CTcpConn() = default;

CTcpConn::~CTcpConn()
{
    StopIo();
    FreeQueues();
}

void CTcpConn::Count(std::atomic<uint64_t>& bytes, std::atomic<uint64_t>& count, int n)
{
    bytes.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
}

int CTcpConn::ReadNode(int& error, bool& full, bool* cut)
{
    std::unique_lock hold(m_readMutex, std::try_to_lock);
    if (!hold.owns_lock())
    {
        // The other side's read takes a few microseconds: waiting for it on the processor
        // costs less than sleeping on the lock and being woken.
        const auto until = std::chrono::steady_clock::now() + kReadSpin;
        while (!hold.try_lock())
        {
            if (std::chrono::steady_clock::now() >= until)
            {
                hold.lock();
                break;
            }
        }
    }
    // Only reads queue nodes, and they do so under this lock: an empty queue here means that
    // every byte read before is dispatched or in the node being cut, and that none read by
    // the other side can come between. The consumer then reads on behind them in that node,
    // with no queue and no node of the pool in between.
    CPacketNode* node = cut != nullptr && m_recvQueue.IsEmpty() ? m_cutter.ReadTarget() : nullptr;
    if (node == nullptr)
    {
        if (m_pReadNode == nullptr)
            m_pReadNode = AllocPacketNode();
        node = m_pReadNode;
    }
    if (node == nullptr)
    {
        // Nowhere to put the stream: dropping bytes would desynchronise it for good.
        error = -1;
        return -1;
    }
    const int n = RecvNow(node->Tail(), node->FreeSpace(), error);
    if (n > 0)
    {
        Count(m_recvBytes, m_recvCount, n);
        node->AddFill(static_cast<uint16_t>(n));
        full = node->FreeSpace() == 0;
        if (node == m_pReadNode)
        {
            m_recvQueue.Push(node, 1);
            m_pReadNode = nullptr;
        }
        else
        {
            m_cutter.TargetFilled();
            *cut = true;
        }
    }
    return n;
}

int CTcpConn::RecvPump(int error)
{
    if (error != 0)
    {
        Close(1);
        return -1;
    }
    if (GetSocket() < 0)
        return -1;
    if (m_consumerReads.load())
    {
        const uint32_t takes = m_consumerTakes.load();
        if (!m_pumpReads || takes != m_takesSeen)
        {
            // The consumer reads what arrives; the timer finds out whether it keeps up. Its
            // arrivals need not wake this thread meanwhile.
            m_pumpReads = false;
            if (StartRecvTimer(kConsumerGrace) == 1)
            {
                m_takesSeen = takes;
                m_recvSeen = GetRecvCount();
            }
            Unwatch();
            return 0;
        }
    }
    return ReadPump();
}

void CTcpConn::OnRecvTimer()
{
    const uint32_t takes = m_consumerTakes.load();
    if (takes != m_takesSeen)
    {
        // It keeps up. While bytes keep coming, the timer looks again later; once they stop,
        // the next arrival sets it again.
        const uint64_t count = GetRecvCount();
        if (count != m_recvSeen && StartRecvTimer(kConsumerGrace) == 1)
        {
            m_takesSeen = takes;
            m_recvSeen = count;
            // A send may have had it watched again.
            Unwatch();
            return;
        }
        if (WaitRecv() < 0)
            Close(1);
        return;
    }
    // Bytes it has not read come in one read here, and from now on the pump reads each
    // arrival until the consumer reads again. A timer set when nothing had arrived (the start
    // of the stream) finds the socket empty and changes nothing.
    const uint64_t before = GetRecvCount();
    ReadPump();
    m_pumpReads = GetRecvCount() != before;
}

int CTcpConn::ReadPump()
{
    for (;;)
    {
        if (m_recvQueue.GetCount() >= kMaxRecvNodes)
        {
            // The consumer is behind: stop reading. Checked again after the flag is up, so a
            // consumer that read the queue down meanwhile is not missed.
            m_recvPaused.store(true);
            if (m_recvQueue.GetCount() >= kMaxRecvNodes)
                return 0;
            m_recvPaused.store(false);
        }
        // The wait goes up before the read: bytes that the read below misses fire it, whichever
        // I/O thread takes the news of their arrival.
        if (WaitRecv() < 0)
        {
            Close(1);
            return -1;
        }
        int readError = 0;
        bool full = false;
        const int n = ReadNode(readError, full, nullptr);
        if (n > 0)
        {
            OnRecvQueued();
            // A read that stopped short of the node's end left the socket empty.
            if (full)
                continue;
            return 0;
        }
        if (n == 0 || readError != WSAEWOULDBLOCK)
        {
            Close(1);
            return -1;
        }
        return 0;
    }
}

bool CTcpConn::ReadArrived(bool& cut)
{
    cut = false;
    m_consumerTakes.fetch_add(1);
    int error = 0;
    bool full = true;
    while (full)
    {
        if (m_recvQueue.GetCount() >= kMaxRecvNodes)
        {
            // As the pump stops at the bound: the drain restarts it once the queue is read
            // down, and it reads the rest.
            m_recvPaused.store(true);
            return false;
        }
        full = false;
        const int n = ReadNode(error, full, &cut);
        if (n > 0)
            continue;
        // Without a socket, a close is on its way already.
        if (n == 0 || (error != WSAEWOULDBLOCK && error != WSAENOTCONN))
            Close(1);
        return true;
    }
    return true;
}

int CTcpConn::SendPump(int error, CPacketNode* node, char* /*buffer*/, int bytes)
{
    if (node != nullptr)
    {
        if (error != 0 || bytes <= 0)
        {
            Close(1);
            return -1;
        }
        Count(m_sentBytes, m_sendCount, bytes);
        node->Consume(static_cast<uint16_t>(bytes));
        if (node->DataLength() == 0 && node == m_pSendNode)
        {
            FreePacketNode(m_pSendNode);
            m_pSendNode = nullptr;
        }
    }
    if (GetSocket() < 0)
    {
        return -1;
    }
    if (m_pSendNode == nullptr)
    {
        m_pSendNode = m_sendQueue.PopHead();
    }
    while (m_pSendNode != nullptr)
    {
        int writeError = 0;
        const int n = SendNow(m_pSendNode->Data(), m_pSendNode->DataLength(), writeError);
        if (n <= 0)
        {
            if (writeError != WSAEWOULDBLOCK)
            {
                Close(1);
                return -1;
            }
            break;
        }
        Count(m_sentBytes, m_sendCount, n);
        m_pSendNode->Consume(static_cast<uint16_t>(n));
        if (m_pSendNode->DataLength() == 0)
        {
            FreePacketNode(m_pSendNode);
            m_pSendNode = m_sendQueue.PopHead();
        }
    }
    if (m_pSendNode != nullptr)
    {
        m_sendQueue.GatherInto(m_pSendNode);
        if (PostSend(m_pSendNode, m_pSendNode->Data(), m_pSendNode->DataLength()) < 0)
        {
            Close(1);
            return -1;
        }
    }
    return 0;
}

int CTcpConn::OnConnect(int error)
{
    if (error == 0)
    {
        m_recvPaused.store(false);
        RequestIo(1);
    }
    return 0;
}

void CTcpConn::ResumeRecv()
{
    if (m_recvQueue.GetCount() <= kMaxRecvNodes / 2 && m_recvPaused.exchange(false))
    {
        RequestIo(1);
    }
}

void CTcpConn::ConnectDone(int error)
{
    if (error == 0)
    {
        FreeSendSide();
    }
    CSocketBase::ConnectDone(error);
}

void CTcpConn::FreeSendSide()
{
    FreePacketNode(m_pSendNode);
    m_pSendNode = nullptr;
    m_sendQueue.Clear();
}

void CTcpConn::FreeRecvQueue()
{
    m_cutter.Reset();
    m_recvQueue.Clear();
}

void CTcpConn::FreeQueues()
{
    FreeRecvQueue();
    FreeSendSide();
    FreePacketNode(m_pReadNode);
    m_pReadNode = nullptr;
}
