#pragma once
// An order-server link for one test that counts the packets the order session queues while
// it is logged on and refuses them otherwise; it can drop after a number of packets.

#include "OrderServerLink.h"

namespace tradewndtest {

class CountingOrderLink : public net::OrderServerLink
{
public:
    CountingOrderLink() { net::SetOrderServerLink(this); }
    ~CountingOrderLink() override { net::SetOrderServerLink(nullptr); }
    CountingOrderLink(const CountingOrderLink&) = delete;
    CountingOrderLink& operator=(const CountingOrderLink&) = delete;

    bool IsLoggedOn() const override { return loggedOn; }
    bool IsAttached() const override { return loggedOn; }
    bool QueuePkg(const char* /*packet*/) override
    {
        if (loggedOn && queued == dropAfter)
            loggedOn = false;
        if (loggedOn)
            ++queued;
        return loggedOn;
    }

    bool loggedOn = true;
    int queued = 0;
    // The connection drops when this many packets were queued; -1 never.
    int dropAfter = -1;
};

} // namespace tradewndtest
