#pragma once
// The requests that the session start sends to the order server: the order session builds
// and queues them; until the server-connection library installs it, nothing is sent. Scope
// 1 = one record by id, 2 = a branch's records, 3 = a trader's records. GUI thread only.

class OrderRequests
{
public:
    virtual ~OrderRequests() = default;

    virtual int QueryBranches(int /*id*/) { return 0; }
    virtual int QueryTraders(int /*scope*/, int /*first*/, int /*id*/) { return 0; }
    virtual int QueryAccounts(int /*scope*/, int /*first*/, int /*id*/) { return 0; }
    virtual int QueryAccAccess(int /*scope*/, int /*first*/, int /*id*/) { return 0; }
    virtual int QueryPositions(int /*scope*/, int /*first*/, int /*id*/) { return 1; }
    virtual void QueryOrders(int /*scope*/, int /*first*/, int /*id*/) {}
    virtual int QueryTrades(int /*scope*/, int /*first*/, int /*id*/) { return 1; }
    virtual int QueryPersons(int /*scope*/, int /*first*/, int /*id*/) { return 0; }
    virtual int QueryAddresses(int /*scope*/, int /*first*/, int /*id*/) { return 0; }
    virtual int QueryTriggerOrders(int /*id*/) { return 0; }
    // The trader's mail newer than the given time stamp (0: all of it); 0 when not sent.
    virtual int RequestMail(int /*traderId*/, int /*newest*/) { return 0; }
};

// Null restores the default, which sends nothing. The getter never returns null.
void SetOrderRequests(OrderRequests* requests);
OrderRequests& GetOrderRequests();
