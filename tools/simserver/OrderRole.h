#pragma once

#include "FixtureBroker.h"
#include "Market.h"
#include "OrderExtras.h"
#include "Role.h"
#include "SimDeal.h"
#include "SimRecords.h"

#include <asio.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace simserver {

struct OrderServerOptions
{
    // Quote servers announced in the logon reply (kinds 20 and 21); port 0 leaves one out.
    uint16_t quotePort1 = 0;
    uint16_t quotePort2 = 0;
    // Server clock in seconds since 1970; 0 follows the real clock.
    int32_t fixedTime = 0;
    // major * 256 + minor; 560 makes clients use the newer deal, trader and trigger queries.
    uint16_t serverVersion = 560;
    std::string notice;
    // How often working orders are checked against the market.
    std::chrono::milliseconds fillInterval{100};
    // Bytes cut from the end of an accepted logon reply (the optional blocks), as an older
    // or faulty server sends it; the length word follows the cut.
    int logonReplyTrim = 0;
    // Orders a minute that the fixture traders send by themselves (0: none), and the seed of
    // their choices.
    uint32_t flowPerMinute = 0;
    uint64_t flowSeed = 1;
    // The route statuses follow every accepted logon, as the broker's order server sends them;
    // off for tests that read the logon exchange packet by packet.
    bool routeStatusAfterLogon = false;
};

// The order server: logon, heartbeat, the session-start queries answered from the fixture
// broker, and new, replace, cancel and close of orders with acknowledgements, order records,
// order events, fills against the market, trades, tickets, positions and balances. Runs on
// its server's I/O thread; the public setters may be called from any thread through the
// server (SimServer::Run).
class OrderRole : public Role
{
public:
    OrderRole(std::shared_ptr<const FixtureBroker> broker, std::shared_ptr<Market> market,
              OrderServerOptions options = {});

    const char* Name() const override { return "order"; }
    bool IsLogon(uint16_t type) const override { return type == 100; }
    bool IsHeartbeat(uint16_t type) const override { return type == 7; }
    bool IsLoggedOn(Session& session) const override { return TraderOf(session) != 0; }
    void OnStart(SimServer& server, asio::io_context& io) override;
    void OnStop() override;
    void OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet) override;
    std::string Describe(uint16_t type, std::span<const uint8_t> packet) const override;

    // On demand, for tests (call on the I/O thread, e.g. through SimServer::Run).
    void RejectNextOrder(std::string reason) { m_rejectNext = std::move(reason); }
    void RefuseNextOrder() { m_refuseNext = true; }
    // Fills up to shares of a working order at price, as the market would; false when the
    // order is unknown or not working.
    bool FillOrder(int32_t orderId, int32_t shares, double price);
    void CheckFills();
    const std::map<int32_t, SimOrder>& Orders() const { return m_orders; }
    // Sets a route's status (0 removes it) and sends the change to every logged-on session.
    void SetRouteStatus(const std::string& route, uint16_t status);
    // Stores an account's risk limits and sends them (1040 sub-code 2) to every logged-on
    // session that sees the account, as an administrator's change would reach them.
    void SetAccRisk(const SimAccRisk& risk);
    // Stores a limits packet (1040, sub-code 2, 3 or 5) as an administrator's change and sends
    // the stored limits to every session that sees the account.
    void SetLimits(std::span<const uint8_t> packet);
    const std::vector<SimTrade>& Trades() const { return m_trades; }
    // Delivers a mail to the trader of its receiver id, as a mail sent through the server:
    // kept for the mail query, pushed to the trader's sessions, unread, stamped now when its
    // time is 0.
    void DeliverMail(SimMail mail);
    const std::vector<SimMail>& Mail() const { return m_mail; }
    const std::vector<SimTicket>& Tickets() const { return m_tickets; }
    const std::vector<SimPosition>& Positions() const { return m_positions; }

    // Packet builders, public for tests and fixtures.
    static std::vector<uint8_t> LogonRefused(std::string_view reason);
    static std::vector<uint8_t> TrimLogonReply(std::vector<uint8_t> reply, int trim);
    std::vector<uint8_t> LogonAccepted(const FixtureUser& user) const;
    static std::vector<uint8_t> OrderRecord(SimOrder order, uint32_t mask);
    static std::vector<uint8_t> OrderEvents(const std::vector<SimOrderEvent>& events);
    static std::vector<uint8_t> NewOrderAck(bool accepted, int32_t clientSeq, int32_t orderId);
    static std::vector<uint8_t> PlugIn(uint16_t subType, std::span<const uint8_t> payload);
    static std::vector<uint8_t> ServerLogout(std::string_view reason);
    static std::vector<uint8_t> Message(uint16_t kind, std::string_view text);
    // Route statuses (message 2000): name and status pairs, ended by an empty name.
    static std::vector<uint8_t>
    RouteStatus(const std::vector<std::pair<std::string, uint16_t>>& routes);
    static std::vector<uint8_t> TriggerOrderRecord(uint8_t action, SimTriggerOrder order,
                                                   uint32_t mask);
    static std::vector<uint8_t> ManualOrderRecord(SimManualOrder order);
    const OrderExtras& Extras() const { return m_extras; }
    // The changeable copy of the fixture's accounts, persons, addresses, traders, branches
    // and access entries that queries answer and visibility is decided from; balances are
    // kept apart (Balance). On the I/O thread, as above.
    const FixtureBroker& Store() const { return m_store; }
    FixtureBroker& Store() { return m_store; }
    const SimBalance* Balance(int32_t account) const;
    // The commission deals (OrderRoleDeals.cpp): a chain of three under the standard deal 1.
    const std::map<int32_t, SimDeal>& Deals() const { return m_deals; }
    static std::map<int32_t, SimDeal> SeedDeals();
    // The seeded records were made earlier in the simulated day: kSeededAgo seconds before
    // now, or halfway since the day's midnight (UTC) when that is later; never at midnight
    // itself, a time that reads as none.
    static constexpr int32_t kSeededAgo = 3600;
    static int32_t SeededTime(int32_t now);
    // The trader a session is logged on as; 0 before the logon.
    static int32_t TraderOf(Session& session);

private:
    struct Position
    {
        SimPosition record;
    };

    int32_t Now() const;
    // Why the trader may not make this request, or null when he may (OrderRoleRights.cpp):
    // changes of access entries, accounts, balances, positions, trades, branches, deals, risk
    // limits, trader branch lists, traders, the short and tradable lists and allocations;
    // closing orders; an administrator's manual-order actions; the order flow and the online
    // traders; and any request on another trader's orders, trigger orders, manual orders or
    // accounts, or mail beyond his role.
    const char* Refusal(int32_t asker, uint16_t type, std::span<const uint8_t> packet) const;
    const char* AllocationRefusal(int32_t asker, int32_t rights,
                                  std::span<const uint8_t> packet) const;
    const char* DealRefusal(const FixtureUser& me, uint16_t type,
                            std::span<const uint8_t> packet) const;
    // Records of other traders: a cancel or replace of an order the asker may not act on, an
    // order in another trader's name; trigger orders of other traders, or waiting on their
    // orders; manual orders of other traders or on accounts the asker may not see; mail to
    // many traders beyond the asker's role.
    const char* OrderRefusal(const FixtureUser& me, uint8_t sub,
                             std::span<const uint8_t> packet) const;
    const char* TriggerOrderRefusal(const FixtureUser& me, uint8_t action,
                                    std::span<const uint8_t> packet) const;
    const char* ManualOrderRefusal(const FixtureUser& me, uint8_t sub,
                                   std::span<const uint8_t> packet) const;
    const char* MailRefusal(const FixtureUser& me, std::span<const uint8_t> packet) const;
    // An order of the trader on the account is the asker's to act on: the account is one he
    // may see and, for a plain trader, the order is his own.
    bool MayActOnOrder(const FixtureUser& me, int32_t trader, int32_t account) const;
    // The trader's own records are his; an administrator's are everyone's, a manager's those
    // of his branch's traders.
    bool MayActForTrader(const FixtureUser& me, int32_t trader) const;
    // Tells the asker with a server message and logs the refusal; nothing is stored.
    void RefuseRequest(Session& session, int32_t asker, uint16_t type,
                       std::span<const uint8_t> packet, const char* reason);
    // Gives the seeded records without a time the time SeededTime of the server's start.
    void StampSeededTimes();
    void ScheduleFills();
    void WriteQuoteServers(WireWriter& w) const;
    void OnLogon(Session& session, std::span<const uint8_t> packet);
    void OnOrderRequest(Session& session, int32_t trader, std::span<const uint8_t> packet);
    // session: the one that asked; null for an order of the simulated flow.
    void OnNewOrder(Session* session, int32_t trader, SimOrder order, int32_t replaces);
    void OnCancel(Session* session, int32_t orderId, int32_t qty);
    // The simulated flow: a fixture trader's order at or near the touch now and then, and
    // the cancel of one of its resting orders (OrderRoleFlow.cpp).
    void ScheduleFlow();
    void FlowStep();
    void OnClose(Session& session, int32_t trader, int32_t orderId);
    // A plug-in packet (3000) goes back to the session that sent it, unchanged.
    void OnPlugInPacket(Session& session, std::span<const uint8_t> packet);
    void Fill(SimOrder& order, int32_t qty, double price);
    // Books an execution of the order as the broker does: the trade, its ticket, the
    // position change and the balance, each sent to who may see the account.
    void BookExecution(const SimOrder& order, int32_t qty, double price, bool rested);
    // One execution: its trade, ticket, positions and balance; closing when it closes a
    // position rather than opening one.
    void BookPart(const SimOrder& order, int32_t qty, double price, bool rested, bool closing);
    // Sends the account's balance with what its working orders hold.
    void SendHeld(int32_t account);
    // Sends the hold of an account when the order request that made it ends.
    struct HoldUpdate
    {
        OrderRole& role;
        int32_t account;
        ~HoldUpdate() { role.SendHeld(account); }
    };
    // True for an account the broker keeps for training: every record of it carries the
    // training bit.
    bool IsTrainingAccount(int32_t account) const;
    void SendQueryReplies(Session& session, int32_t trader, uint16_t type,
                          std::span<const uint8_t> packet);
    void SendAccounts(Session& session, int32_t trader, int32_t only);
    // 1101 sub-code 2: the account, its holder, its addresses and its balance, each part
    // when its flag is set, stored and announced (OrderRoleAccounts.cpp).
    void OnAccountChange(Session& session, std::span<const uint8_t> packet);
    // A change of the balance block alone (part flags 0x10).
    void OnBalanceChange(Session& session, WireReader& r);
    static void StoreAmounts(SimBalance& stored, const SimBalance& balance, uint32_t mask);
    // Record 1001 (account and balance) to the sessions that may see the account and to the
    // one that asked.
    void AnnounceAccount(Session& session, const SimAccount& account, const SimBalance& balance);
    // The stored risk limits, symbol limits and routes of the account, as 1040 records.
    void SendRisk(Session& session, int32_t account);
    // Every stored deal in the form of the query's type.
    void SendDeal(Session& session, uint16_t type);
    // Trader and access changes and queries (OrderRoleTraders.cpp). A trader change that the
    // rights allow (1100 or 1105 sub-code 2) is stored, a trader id of 0 under a new id,
    // with its person, addresses, rights, master and password, and announced as 1000, or
    // 1005 from version 550 on; a 1105 whose two copies of the rights or master differ is
    // refused.
    void OnTraderChange(Session& session, uint16_t type, std::span<const uint8_t> packet);
    // The traders the asker may see, as 1000 records (1100) or 1005 records with the expiry
    // date (1105).
    void SendTraders(Session& session, int32_t trader, uint16_t type, int32_t only);
    std::vector<uint8_t> TraderRecord(const SimTraderWide& trader, bool wide) const;
    // An access change (1003 action 2 stores with the time of the change, 3 removes), echoed
    // to the asker, the administrators, the entry's trader and who may see the account.
    void OnAccessChange(Session& session, std::span<const uint8_t> packet);
    // The real entries of the branch (0: every branch) for an administrator or manager,
    // beside his own.
    std::vector<SimAccess> BranchAccess(int32_t asker, int32_t branch) const;
    // 1032/3 deletes; 1033/1 and 1034/1 (with its kind 2 blocks) store; action 2 queries.
    void OnDealRequest(Session& session, uint16_t type, std::span<const uint8_t> packet);
    // A stored or deleted deal to every logged-on session, in the form the server version
    // makes its clients read.
    void AnnounceDeal(const SimDeal* deal, int32_t deletedId);
    void SendMail(Session& session, int32_t trader, int32_t after);
    // The traders a sent mail goes to: a login name, "ALL" (everyone) or "ALL:<branch code>",
    // in any case.
    std::vector<int32_t> MailReceivers(const SimMail& mail) const;
    // A mail's receiver text in upper case, as it is matched; and whether such a text goes to
    // many traders ("ALL", "ALL:<branch code>").
    static std::string MailAddress(std::string to);
    static bool IsBroadcastMail(const std::string& address);
    SimOrderEvent EventFor(const SimOrder& order, int32_t type, int32_t shares, double price,
                           std::string note) const;
    // Sends to every session logged on as a trader who may see the account, and to `also`
    // (the session that asked) in any case.
    void Broadcast(int32_t account, const std::vector<uint8_t>& packet, Session* also = nullptr);
    // Trigger orders (4000), manual orders (1029), risk limits and trader branches (1040),
    // shortable stocks (2002, 2004), tradable lists (2005) and security information (2006);
    // false for any other type.
    bool OnExtraRequest(Session& session, int32_t trader, uint16_t type,
                        std::span<const uint8_t> packet);
    void OnTriggerOrderRequest(Session& session, int32_t trader, WireReader& r);
    // A primary order that filled completely (filled) or was canceled or closed: each of its
    // held trigger orders is entered as a new order for its trader, failed when its text does
    // not parse, or canceled (OrderRoleExtras.cpp).
    void OnPrimaryDone(const SimOrder& primary, bool filled);
    // The trigger orders waiting on a replaced order wait on its replacement from now on.
    void OnPrimaryReplaced(int32_t replaced, const SimOrder& replacement);
    // The order a trigger order's text describes; false with the reason.
    bool ParseTriggerOrder(const SimTriggerOrder& t, SimOrder& order, std::string& reason) const;
    // A trigger-order answer to every session logged on as the trader, and to also.
    void SendToTrader(int32_t trader, const std::vector<uint8_t>& packet, Session* also);
    void OnManualOrderRequest(Session& session, int32_t trader, WireReader& r);
    // An administrator's execution of a manual order, booked as a fill of the order.
    void BookManualExecution(const SimManualOrder& order, int32_t shares, double price);
    void OnRiskRequest(Session& session, WireReader& r);
    // Stores the limits of sub-code 2, 3 or 5 read from r; the packet that echoes them (empty
    // when r holds none), and the account they are for.
    std::vector<uint8_t> StoreLimits(uint8_t sub, WireReader& r, int32_t& account);
    void OnShortableRequest(Session& session, uint16_t type, WireReader& r);
    void OnTradableListRequest(Session& session, WireReader& r);
    void OnSecInfoRequest(Session& session, WireReader& r);
    // 1104 sub-code 2: the branch (a new id for branch 0) with its contact person (mask bit
    // 0x200) and address (0x400), stored and announced to every logged-on session
    // (OrderRoleAccounts.cpp).
    void OnBranchChange(std::span<const uint8_t> packet);
    void SendToEveryone(const std::vector<uint8_t>& packet);
    // 1050: the day's order events, as 1050 action 1 packets of a count byte and events.
    void SendOrderFlow(Session& session) const;
    // The list's symbols in as many action-2 answers as they need.
    void SendTradableList(Session& session, int list, const std::vector<std::string>& symbols);
    void OnAllocShortRequest(Session& session, WireReader& r);
    bool IsAdminSession(Session& session) const;
    // The flow's manual order: a trader asks for one, and the administrators see it.
    void FlowManualOrder(const SimAccess& who, const std::string& symbol, double price);
    SimBalance* BalanceFor(int32_t account);

    std::shared_ptr<const FixtureBroker> m_broker;
    FixtureBroker m_store;
    std::shared_ptr<Market> m_market;
    OrderServerOptions m_options;
    SimServer* m_server = nullptr;
    std::unique_ptr<asio::steady_timer> m_fillTimer;
    std::unique_ptr<asio::steady_timer> m_flowTimer;
    std::mt19937_64 m_flowRng;
    uint32_t m_flowSteps = 0;

    std::map<int32_t, SimOrder> m_orders;
    // Orders that waited on the book through a check: their fills add liquidity.
    std::set<int32_t> m_rested;
    std::vector<SimTrade> m_trades;
    std::vector<SimTicket> m_tickets;
    std::vector<SimPosition> m_positions;
    std::vector<SimBalance> m_balances;
    std::vector<SimMail> m_mail;
    int32_t m_nextOrderId = 10001;
    int32_t m_nextTradeId = 20001;
    int32_t m_nextTicketId = 30001;
    std::string m_rejectNext;
    bool m_refuseNext = false;
    OrderExtras m_extras;
    Session* m_asking = nullptr; // the session whose order request is being handled
    std::map<int32_t, SimDeal> m_deals = SeedDeals();
    // A deal arriving in 1034 blocks, per sending session: the deal and the blocks to come.
    std::map<const Session*, std::pair<SimDeal, int>> m_dealsInBlocks;
    // Every order event made today, in order; EventFor records each as it makes it.
    mutable std::vector<SimOrderEvent> m_dayEvents;
};

} // namespace simserver
