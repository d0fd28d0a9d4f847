#pragma once

namespace net {

// A server connection as the senders of requests see it. GUI thread.
class RequestTarget
{
public:
    virtual ~RequestTarget() = default;
    virtual bool IsLoggedOn() const = 0;
    // Queues one finished packet (its first u16 is its length); false when it was not queued.
    virtual bool QueuePkg(const char* packet) = 0;
    // Starts sending what was queued.
    virtual void Flush() = 0;
};

// A quote-server connection.
class QuoteTarget : public RequestTarget
{
public:
    // Sends a symbol-description request (type 101) under a new request number and returns
    // the number; 0 when nothing was sent.
    virtual int RequestSymbolDesc(const char* symbol, int flags) = 0;
};

// Where requests go: the order-server connection and the quote server that serves a symbol
// and quote data type. The connection manager implements it; tests record through a fake.
class ServerLinks
{
public:
    virtual ~ServerLinks() = default;
    virtual RequestTarget* GetOrderServer() = 0;
    // The first quote server that serves the pair, or null.
    virtual QuoteTarget* GetServerFor(const char* symbol, int type) = 0;
    // Drops one subscription reference of the pair; 1 when the pair went away.
    virtual int Unsubscribe(const char* symbol, int type) = 0;
};

} // namespace net
