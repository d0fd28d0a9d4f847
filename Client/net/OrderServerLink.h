#pragma once
// What the main frame asks of the order-server connection on every timer tick: its state, its
// heartbeat check, the failover walk over the "SERVERS" list and its traffic. COrderServer
// implements it; until one is installed a link that is never logged on answers. GUI thread.

#include "LogonId.h"
#include "st_TrafficStat.h"

#include <cstdint>
#include <functional>

namespace net {

class OrderServerLink
{
public:
    virtual ~OrderServerLink() = default;

    virtual bool IsLoggedOn() const { return false; }
    // A connection or a connection attempt holds the socket.
    virtual bool IsAttached() const { return false; }
    // A connect is on its way and the socket is not connected yet.
    virtual bool IsConnecting() const { return false; }
    // Checks the heartbeat at nowMs (a steady tick count). When heartbeats were missed it
    // disconnects and returns 0 without showing anything: the caller tells the user.
    virtual int CheckHeartBeat(uint64_t nowMs)
    {
        (void)nowMs;
        return 1;
    }
    // Starts a new failover walk at the first "SERVERS" entry.
    virtual void RestartServerList() {}
    // Connects to the current entry of the walk; 1 when a connect was started.
    virtual int ConnectNext() { return 0; }
    // Drops the connection unless it is disconnected already (a new logon starts over).
    virtual void DropConnection() {}
    // What the logon dialog remembers of the logon now starting: saved when the server
    // accepts it, forgotten when it refuses it or another logon starts.
    virtual void RememberOnLogon(const LogonMemory& memory) { (void)memory; }
    virtual void UpdateTraffic(uint64_t nowMs) { (void)nowMs; }
    // Packets moved so far; the status indicator animates by it.
    virtual uint32_t GetTrafficCount() const { return 0; }
    virtual const char* GetHost() const { return ""; }
    virtual int GetPort() const { return 0; }
    // The statistics that UpdateTraffic keeps.
    virtual st_TrafficStat GetTrafficStat() const { return {}; }
    // The server's version word: major in the high byte, minor in the low byte.
    virtual int GetServerVersion() const { return 0; }
    // The credential of the quote-server logon, from the order logon reply ("" before one).
    virtual const char* GetQuoteCredential() const { return ""; }
    // Queues one finished packet (its first u16 is its length); false when nothing is
    // attached to take it.
    virtual bool QueuePkg(const char* packet)
    {
        (void)packet;
        return false;
    }
    // Starts sending what was queued.
    virtual void StartSend() {}
    // Dispatches the packets received so far, on the GUI thread (for code that waits for an
    // answer); 0 when a drain is running already or nothing was dispatched.
    virtual int DrainPkgs() { return 0; }
    // True while a drain of the connection is dispatching packets.
    virtual bool IsDraining() const { return false; }
    // The server answers in order: done(true) runs once it has answered every request sent
    // before this call (the echo of a heartbeat sent now follows those answers), done(false)
    // when the connection goes first. False, and done never runs, when not logged on. done
    // runs inside packet handling: it must not open a modal box itself.
    virtual bool AwaitAnswers(std::function<void(bool answered)> done)
    {
        (void)done;
        return false;
    }
    // Logs out of the order server (the File > Logout command); -1 without a connection.
    virtual int Logout() { return -1; }
    // Asks the order server for the quote-server addresses (File > Switch Quote Server).
    virtual int RequestQuoteServers() { return 0; }
    // Queues the request for the trader's mail newer than lastMailSeq (a time stamp); it
    // leaves with the next send.
    virtual int RequestMail(int traderId, int lastMailSeq)
    {
        (void)traderId;
        (void)lastMailSeq;
        return 0;
    }
    // Sends an administrator's control command.
    virtual int SendOMCmd(const char* text)
    {
        (void)text;
        return 0;
    }
};

// The installed link; a default one until the order server installs itself.
OrderServerLink& GetOrderServerLink();
// Installs link (not owned); null restores the default.
void SetOrderServerLink(OrderServerLink* link);

} // namespace net
