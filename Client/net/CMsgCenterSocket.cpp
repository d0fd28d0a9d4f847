#include "CMsgCenterSocket.h"

#include "CPacket.h"
#include "CSystem.h"
#include "OrderServerLink.h"
#include "TextHelpers.h"

#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

CLockedStrMap<st_Firm> FirmTable(100);
CLockedIntMap<st_Notice> NoticeTable(5);

namespace {

constexpr const char* kCredential = "ZOLT";

} // namespace

CMsgCenterSocket::CMsgCenterSocket()
{
    std::strcpy(m_name, "MsgCenter");
}

CMsgCenterSocket::~CMsgCenterSocket()
{
    StopIo();
}

void CMsgCenterSocket::ReadServerAddress(std::string& host, int& port)
{
    CSystem& system = GetSystem();
    host = system.ReadCfgStr("MPID", "Server");
    TrimStr(host.data());
    host.resize(std::strlen(host.c_str()));
    if (host.empty())
    {
        host = kDefaultHost;
    }
    port = system.ReadCfgInt("MPID", "Port");
    if (port <= 0 || port > 65535)
    {
        port = kDefaultPort;
    }
}

int CMsgCenterSocket::ConnectServer()
{
    std::string host;
    int port = 0;
    ReadServerAddress(host, port);
    m_bLogon = false;
    m_started = true;
    if (IsAttached())
    {
        Disconnect();
    }
    return Connect(host.c_str(), port);
}

int CMsgCenterSocket::OnConnect(int error)
{
    if (error != 0)
    {
        // A name that does not resolve ends the attempt quietly.
        if (error != WSAHOST_NOT_FOUND)
        {
            GetSystem().WriteLog(0, LOG_ERROR, "Failed to connect To MPID Server!");
        }
        return CServerConn::OnConnect(error);
    }
    CServerConn::OnConnect(0);
    if (!IsAttached())
    {
        return 0;
    }
    char buffer[256];
    CPacket pkt;
    pkt.Start(buffer, sizeof buffer);
    pkt.PutWord(pkgNoticeLogon);
    pkt.PutStr(kCredential);
    pkt.PutStr(kCredential);
    // The address's four bytes in network order, as they lie in memory.
    const uint32_t local = GetLocalAddr();
    int32_t value;
    std::memcpy(&value, &local, 4);
    pkt.PutInt(value);
    if (const char* packet = pkt.Finish(); packet != nullptr && QueuePkg(packet) != 0)
    {
        StartSend();
        GetSystem().WriteLog(0, LOG_LOG, "Connect to MPID server, Login...");
    }
    return 0;
}

int CMsgCenterSocket::OnLost()
{
    m_bLogon = false;
    GetSystem().WriteLog(0, LOG_ERROR, "Lost connection to MPID server");
    return 0;
}

int CMsgCenterSocket::Dispatch(const char* packet)
{
    uint16_t length;
    std::memcpy(&length, packet, 2);
    if (length < 4)
    {
        // No type word of its own: what lies there belongs to an earlier packet.
        GetSystem().WriteLog(0, LOG_ERROR, "MsgCenter: packet of %u bytes refused", length);
        return 0;
    }
    uint16_t type;
    std::memcpy(&type, packet + 2, 2);
    switch (type)
    {
    case pkgNoticeLogonReply: {
        CPacket pkt;
        pkt.Attach(packet, 4);
        m_bLogon = pkt.GetInt() == 1 && !pkt.HasError();
        if (m_bLogon)
        {
            SetState(kLoggedOn);
            GetSystem().WriteLog(0, LOG_LOG, "Logon to MPID server successfully");
        }
        else
        {
            GetSystem().WriteLog(
                0, LOG_ERROR, "Failed to Logon to MPID server, maybe wrong user name or password");
            // A connection that is not logged on serves nothing: dropped, it is connected and
            // logged on again by the frame's timer, as the other connections are.
            Disconnect();
        }
        break;
    }
    case pkgFirmList:
        OnFirmList(packet);
        break;
    case pkgNotices:
        OnNotices(packet);
        break;
    case pkgNoticeLogout:
        m_bLogon = false;
        GetSystem().WriteLog(0, LOG_LOG, "Logout from MsgCenter server");
        Disconnect();
        break;
    default:
        break;
    }
    return 0;
}

void CMsgCenterSocket::OnFirmList(const char* packet)
{
    CPacket pkt;
    pkt.Attach(packet, 4);
    const int count = pkt.GetByte();
    for (int i = 0; i < count; ++i)
    {
        st_Firm firm{};
        pkt.GetStrBuf(firm.id, sizeof firm.id);
        pkt.GetStrBuf(firm.host, sizeof firm.host);
        firm.port = pkt.GetWord();
        if (pkt.HasError())
        {
            // A short packet: the entries read whole are kept, the cut one is not.
            GetSystem().WriteLog(0, LOG_ERROR, "MsgCenter: firm list cut short after %d of %d", i,
                                 count);
            break;
        }
        FirmTable.SetAt(firm.id, firm);
    }
}

void CMsgCenterSocket::OnNotices(const char* packet)
{
    CPacket pkt;
    pkt.Attach(packet, 4);
    const int count = pkt.GetByte();
    for (int i = 0; i < count; ++i)
    {
        st_Notice notice{};
        notice.id = pkt.GetInt();
        pkt.GetStrBuf(notice.title, sizeof notice.title);
        pkt.GetStrBuf(notice.text, sizeof notice.text);
        if (pkt.HasError())
        {
            GetSystem().WriteLog(0, LOG_ERROR, "MsgCenter: notice list cut short after %d of %d", i,
                                 count);
            break;
        }
        NoticeTable.SetAt(notice.id, notice);
    }
    // The order logon shows the notices that were in by then; notices that come after it (the
    // notice server answered late, or came back later) are shown once they are in.
    if (NoticeTable.GetCount() > 0 && net::GetOrderServerLink().IsLoggedOn())
        GetSystem().ShowNotices();
}

CMsgCenterSocket& GetMsgCenter()
{
    static CMsgCenterSocket socket;
    return socket;
}
