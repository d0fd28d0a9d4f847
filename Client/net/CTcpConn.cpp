#include "CTcpConn.h"

#include "CPacketNode.h"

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

int CTcpConn::RecvPump(int error, CPacketNode* node, char* /*buffer*/, int bytes)
{
    bool readNow = true;
    if (node != nullptr)
    {
        if (error != 0 || bytes <= 0)
        {
            FreePacketNode(node);
            Close(1);
            return -1;
        }
        Count(m_recvBytes, m_recvCount, bytes);
        node->AddFill(static_cast<uint16_t>(bytes));
        // A read that stopped short of the node's end left the socket empty: the receive
        // posted below tries the socket once more before it waits, so a read of our own first
        // would only cost a call that finds nothing.
        readNow = node->FreeSpace() == 0;
        m_recvQueue.Push(node, 1);
        OnRecvQueued();
    }
    if (GetSocket() < 0)
    {
        return -1;
    }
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
        CPacketNode* fresh = AllocPacketNode();
        if (fresh == nullptr)
        {
            // Nowhere to put the stream: dropping bytes would desynchronise it for good.
            Close(1);
            return -1;
        }
        if (readNow)
        {
            int readError = 0;
            const int n = RecvNow(fresh->Tail(), fresh->FreeSpace(), readError);
            if (n > 0)
            {
                Count(m_recvBytes, m_recvCount, n);
                fresh->AddFill(static_cast<uint16_t>(n));
                m_recvQueue.Push(fresh, 1);
                OnRecvQueued();
                continue;
            }
            if (n == 0 || readError != WSAEWOULDBLOCK)
            {
                FreePacketNode(fresh);
                Close(1);
                return -1;
            }
        }
        const int posted = PostRecv(fresh, fresh->Tail(), fresh->FreeSpace());
        if (posted <= 0)
        {
            FreePacketNode(fresh);
        }
        if (posted < 0)
        {
            Close(1);
            return -1;
        }
        return 0;
    }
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
}
