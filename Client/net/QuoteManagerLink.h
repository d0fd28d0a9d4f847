#pragma once
// What windows and the main frame ask of the quote manager: reference-counted market data
// subscriptions, the heartbeat and reconnection of the quote connections, and their state
// for the status bar. CQuoteManager implements it; until one is installed a manager with no
// servers answers. GUI thread.

#include "ServerLinks.h"
#include "st_TrafficStat.h"

#include <cstdint>
#include <string>

namespace net {

struct QuoteConnStatus
{
    int state = 0;
    int socketState = 0;
    int pendingIo = 0;
    int refCount = 0;
};

class QuoteManagerLink
{
public:
    virtual ~QuoteManagerLink() = default;

    // One reference more or less on (symbol, data type); the request goes out on the first.
    virtual int Subscribe(const char* symbol, int type)
    {
        (void)symbol;
        (void)type;
        return 0;
    }
    virtual int Unsubscribe(const char* symbol, int type)
    {
        (void)symbol;
        (void)type;
        return 0;
    }
    // The first quote server that serves (symbol, data type), for requests of its own; null
    // when none does.
    virtual QuoteTarget* GetServerFor(const char* symbol, int type)
    {
        (void)symbol;
        (void)type;
        return nullptr;
    }
    // Sends the remove request for the pair and its subscribe request again; 1 when a server
    // carried it.
    virtual int Resubscribe(const char* symbol, int type)
    {
        (void)symbol;
        (void)type;
        return 0;
    }
    virtual void CheckHeartBeat(uint64_t nowMs) { (void)nowMs; }
    // The logged-on trader's flag word; it decides which data the quote servers may serve.
    virtual void SetRights(int flags) { (void)flags; }
    virtual bool AllLoggedOn() const { return false; }
    // Connects every quote server that is not connected.
    virtual void ConnectServers() {}
    // Logs out every quote server that is logged on.
    virtual void LogoutAll() {}
    // Drops every quote connection that is not disconnected (a new logon starts over).
    virtual void DropConnections() {}
    virtual void UpdateTraffic(uint64_t nowMs) { (void)nowMs; }
    virtual uint32_t GetTrafficCount() const { return 0; }
    // The first (index 0) or second quote connection with its statistics.
    virtual ConnTraffic GetConnTraffic(int index) const
    {
        (void)index;
        return {};
    }
    // The status indicator's tooltip for the quote connections.
    virtual std::string GetStatusTip() const { return "No Connection to QuoteServer!"; }
    // The first quote server sends delayed data.
    virtual bool IsDelayedFeed() const { return false; }
    // Starts sending on every logged-on quote connection.
    virtual void StartSendAll() {}
    // The first quote connection's state, its socket's state, its pending socket operations
    // and its reference count; all 0 without one.
    virtual QuoteConnStatus GetFirstConnStatus() const { return {}; }
};

QuoteManagerLink& GetQuoteManagerLink();
// Installs link (not owned); null restores the default.
void SetQuoteManagerLink(QuoteManagerLink* link);

} // namespace net
