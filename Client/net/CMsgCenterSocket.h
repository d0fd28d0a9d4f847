#pragma once
// The client of the notice server: it connects at start-up, and again after a loss, a refused
// logon or a logout when the main frame's timer asks (NeedsReconnect), logs on with the fixed
// credential and keeps the two tables the server sends, the firm table (firm id to the host and
// port of the firm's order server) and the notices, shown after the order logon (or as they
// come, when they come after it). Runs on the socket layer like every other connection; every
// call and every packet handler runs on the GUI thread.
// The tables live as long as the process.

#include "CLockedIntMap.h"
#include "CLockedStrMap.h"
#include "CServerConn.h"

#include <cstdint>
#include <string>

// One entry of the firm table.
struct st_Firm
{
    char id[10];
    char host[50];
    int32_t port;
};

// One entry of the notice table.
struct st_Notice
{
    int32_t id;
    char title[50];
    char text[255];
};

// Keyed by firm id (100 buckets) and by notice id (5 buckets).
extern CLockedStrMap<st_Firm> FirmTable;
extern CLockedIntMap<st_Notice> NoticeTable;

class CMsgCenterSocket : public CServerConn
{
public:
    static constexpr uint16_t pkgNoticeLogon = 100;
    static constexpr uint16_t pkgNoticeLogonReply = 101;
    static constexpr uint16_t pkgFirmList = 102;
    static constexpr uint16_t pkgNotices = 103;
    static constexpr uint16_t pkgNoticeLogout = 104;
    static constexpr int kDefaultPort = 4001;
    static constexpr const char* kDefaultHost = "notice.pelmora.net";

    CMsgCenterSocket();
    ~CMsgCenterSocket() override;

    // Reads "MPID"/"Server" and "Port" and starts connecting. A host that does not resolve
    // ends the attempt without a message; the timer tries again.
    int ConnectServer();
    // Started once and now without a connection or a connect in flight: lost, refused, or
    // dropped after a refused logon or a logout.
    bool NeedsReconnect() const { return m_started && !IsAttached(); }
    // "MPID"/"Server" without blanks, tabs, CR and LF at its ends, and "MPID"/"Port"; the
    // built-in host and port stand in for an empty or unusable value.
    static void ReadServerAddress(std::string& host, int& port);
    int OnConnect(int error) override;
    int OnLost() override;
    int Dispatch(const char* packet) override;

    // The logon reply said yes and no logout followed.
    bool IsNoticeLogon() const { return m_bLogon; }

private:
    void OnFirmList(const char* packet);
    void OnNotices(const char* packet);

    bool m_bLogon = false;
    bool m_started = false;
};

// The process-wide notice client.
CMsgCenterSocket& GetMsgCenter();
