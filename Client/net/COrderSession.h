#pragma once

#include "CLockedStrMap.h"
#include "OrderRequests.h"

#include <cstdint>
#include <string>
#include <vector>

struct st_AccAccess;
struct st_AccBalance;
struct st_AccRisk;
struct st_Account;
struct st_Address;
struct st_Branch;
struct st_Deal;
struct st_Mail;
struct st_ManualOrder;
struct st_Order;
struct st_OrderEvent;
struct st_Person;
struct st_Position;
struct st_RoutePerm;
struct st_SymRisk;
struct st_Trade;
struct st_Trader;
struct st_TriggerOrder;

// The order server's answer to a new order (message 1024), as the answer channel passes it.
struct st_OrderAck
{
    std::uint8_t accepted; // 0 = refused
    std::int32_t clientSeq;
    std::int32_t orderId;
};

// Route name -> status, as the server reports them; a status of 0 removes the route.
extern CLockedStrMap<std::uint16_t> RouteStatusMap;

// The one way the program talks to the order server and the way records received from it are
// announced. Holds nothing: build one where it is needed, call it and drop it. Requests encode
// one packet, queue it on the installed order-server link and start sending; a request that
// needs a logged-on link returns at once when there is none (the values below). Notifications
// are called by the order-server message handlers after a record was stored; they tell the
// open windows (window hooks), the trade panels, the event channels and the logs, in that
// order. GUI thread.
//
// Query scopes: 1 one record (id = the record's id), 2 a branch's records (id = branch id),
// 3 a trader's records (id = trader id).
class COrderSession : public OrderRequests
{
public:
    COrderSession() = default;
    ~COrderSession() override = default;

    // Makes the session the session start's request sender (SetOrderRequests). Once, at
    // start-up.
    static void Install();

    // ---- requests ----

    // Gives an order without a client sequence the next one, opens it with all its shares
    // left, sends it and keeps a copy as sent until the server's answer; starts the timing
    // trace. 1 when sent; 0 (order untouched) when not logged on.
    int NewOrder(st_Order& order);
    // 1 when sent, else 0.
    int ReplaceOrder(const st_Order& order);
    // Marks the stored order of the same id as cancel-asked (also when nothing is sent); a
    // quantity below 1 is sent as 0. 1 when sent, else 0.
    int CancelOrder(const st_Order& order, int quantity);
    int CloseOrder(const st_Order& order);
    // Orders (1020) and manual orders (1029), queued together and sent once.
    void QueryOrders(int scope, int first, int id) override;
    // 1 also when nothing was sent.
    int QueryTrades(int scope, int first, int id) override;
    // An administrator's trade correction. 1 when queued; 0, logged, when not logged on.
    int SendTrade(const st_Trade& trade, std::uint32_t mask);
    int QueryTickets(int id, int first);
    int QueryAccAccess(int scope, int first, int id) override;
    int SendAccAccess(const st_AccAccess& entry, int action);
    int QueryAccounts(int scope, int first, int id) override;
    // 1 also when nothing was sent.
    int QueryPositions(int scope, int first, int id) override;
    // An administrator's position change (fields of mask bits 0x10-0x80 and the key). 1 when
    // queued; 0, logged, when not logged on.
    int SendPosition(const st_Position& position, std::uint32_t mask);
    // id 0: every branch.
    int QueryBranches(int id) override;
    int QueryTraders(int scope, int first, int id) override;
    int QueryPersons(int scope, int first, int id) override;
    int QueryAddresses(int scope, int first, int id) override;
    int QueryDeals(int id, int second);
    // A trader change (sub-code 2): from server version 550 on message 1105 with the 32-bit
    // mask of EncodeChanges, before it 1100 with the 16-bit mask of Encode; then the person
    // (bit 11) and the addresses (bits 12, 13) under their own masks, the three rights words
    // (bit 14), the master trader id (bit 15) and a closing 0. Queued whether or not logged
    // on. kSent, kNotLoggedOn when nothing took it, or kTooLong.
    int SendTrader(const st_Trader& trader, std::uint32_t mask, const st_Person& person,
                   const st_Address& address1, const st_Address& address2);
    // The extra branches of a trader (1040 sub-code 11); 1 when sent, 0 when not logged on.
    int QueryTraderBranches(std::int32_t traderId);
    // Sets them (1040 sub-code 12): each branch id with a 0 value, then a closing 0.
    int SendTraderBranches(std::int32_t traderId, const std::vector<std::int32_t>& branchIds);

    // What the administrators' record changes answer: sent, not logged on, or a packet the
    // writer refused because it did not fit (nothing sent).
    static constexpr int kSent = 1;
    static constexpr int kNotLoggedOn = 0;
    static constexpr int kTooLong = -1;
    static constexpr int kTooManySymbols = -2;
    static constexpr int kTooManyRoutes = -3;
    // Part flags of an account change (1101 sub-code 2).
    static constexpr int kPartAccount = 0x1;
    static constexpr int kPartPerson = 0x2;
    static constexpr int kPartAddress1 = 0x4;
    static constexpr int kPartAddress2 = 0x8;
    static constexpr int kPartBalance = 0x10;
    // An account change: the account under its mask with its id, then each part whose flag
    // is set (the person and addresses under their own masks with bit 0), then a closing 0.
    int SendAccount(const st_Account& account, std::uint32_t mask, int parts,
                    const st_Person& person, const st_Address& address1,
                    const st_Address& address2);
    // A balance change: the block under the mask (bit 0 added).
    int SendAccBalance(const st_AccBalance& balance, std::uint32_t mask);
    // An account's risk limits (1040/2), symbols (/3) and routes (/5): all three are queued
    // and sent once, or, when one does not fit, none.
    int SendAccRisk(const st_AccRisk& risk, const std::vector<st_SymRisk>& symbols,
                    const std::vector<st_RoutePerm>& routes);
    // A new manual order (1029 sub-code 3, the whole record under the full mask) and the
    // cancel of one by its id (sub-code 4). 1 when queued; 0, nothing sent, when not logged
    // on.
    int SendManualOrder(const st_ManualOrder& order);
    int CancelManualOrder(std::int32_t id);
    // The route lists (type 600, answered by 601 per route class) or the route preferences
    // (602); no body. 1 when sent, 0 when not logged on or not queued.
    int RequestRouteList(int type);
    // Below server version 548: 0 and nothing changed. Otherwise empties the trigger-order
    // store, asks for the trader's trigger orders when logged on, and returns 1.
    int QueryTriggerOrders(int id) override;
    // A trigger order: action 0 (kAccept) sends the whole record under the full mask; action 1
    // (kUpdate) the record's id, then its symbol and order text. 1 when sent; 0, nothing sent,
    // when not logged on.
    int SendTriggerOrder(const st_TriggerOrder& record, int action);
    // Asks the server to delete the trigger order of id; 1 when sent, 0 when not logged on.
    int DeleteTriggerOrder(std::int32_t id);
    // A commission deal: above server version 546 message 1034 sub-code 1 with the first
    // paths and 1034 sub-code 2 blocks for the rest, else 1033 (level 5) with at most 52
    // paths. Every packet is built before any is queued: kTooManyPaths (nothing sent) when
    // the deal does not fit the server's form; queued also when not logged on.
    int SendDeal(const st_Deal& deal);
    static constexpr int kTooManyPaths = -4;
    // Removes a deal (1032 sub-code 3).
    int DeleteDeal(std::int32_t dealId);
    // Mail newer than the time stamp newest; only when logged on.
    int RequestMail(int traderId, int newest) override;
    // An internal mail (2011, the whole record); 1 when queued, 0 and nothing sent when not
    // logged on.
    int SendMail(const st_Mail& mail);

    // ---- branches, online traders, order flow ----

    // Branch change bits beyond the record's fields: a person, an address follows.
    static constexpr std::uint32_t kBranchPersonBit = 0x200;
    static constexpr std::uint32_t kBranchAddressBit = 0x400;
    // A branch change (1104 sub-code 2): the branch under mask with its id, then the person
    // under its received-field mask when mask has 0x200, the address when it has 0x400, and a
    // closing 0. kSent, kNotLoggedOn when nothing took it, or kTooLong.
    int SendBranch(const st_Branch& branch, std::uint32_t mask, const st_Person& person,
                   const st_Address& address);
    // Who is logged on (message 11 with the branch id); 1 when sent, 0 when not logged on.
    int QueryOnlineTraders(std::int32_t branchId);
    // The day's order events of all traders (message 1050, no body); answered on EvOrderFlow.
    int QueryOrderFlow();

    // An administrator's decision on a manual order (1029): kManualAccept, kManualReject and
    // kManualCancelOrder carry the id; kManualExecute also the executed shares and the price.
    // Queued whether or not logged on; 1 when queued, else 0.
    static constexpr int kManualAccept = 10;
    static constexpr int kManualReject = 11;
    static constexpr int kManualCancelOrder = 12;
    static constexpr int kManualExecute = 13;
    int SendManualAction(int subCode, std::int32_t id, std::int32_t shares = 0, double price = 0);
    // The short size allocated to an account in a symbol (2008): kAllocShortLoad asks for it,
    // kAllocShortSet sets it to shares. 1 when queued, else 0.
    static constexpr int kAllocShortLoad = 1;
    static constexpr int kAllocShortSet = 2;
    int SendAllocShort(int subCode, std::int32_t accountId, const char* symbol,
                       std::int32_t shares = 0);
    // A request on the server's tradable list (2005, first byte list << 4 | action).
    // kListRefresh and kListRemoveAll carry no symbols and answer 1 when queued, else 0.
    // kListAdd and kListRemove carry the symbols, as many messages as they need (a count byte
    // and 2,048 bytes each); the answer is how many of the symbols, from the first, went into
    // queued messages. A symbol longer than 19 characters stops the run there.
    static constexpr int kListRefresh = 1;
    static constexpr int kListAdd = 2;
    static constexpr int kListRemove = 3;
    static constexpr int kListRemoveAll = 4;
    int SendTradableList(int list, int action, const std::vector<std::string>& symbols = {});

    // ---- finders ----

    // The stored address or person of the owner; when there is none and ask is 1 it is asked
    // for (it arrives later). Null for owner 0 or when none is stored.
    st_Address* FindAddress(std::int32_t ownerId, int ask);
    st_Person* FindPerson(std::int32_t ownerId, int ask);

    // ---- notifications ----

    void NotifyOrder(st_Order& order, std::uint32_t mask);
    // Windows, trade panels, the event channel, then the TradeLog line; 1.
    int NotifyOrderEvent(st_OrderEvent& event);
    // Accepted: the pending copy takes the order id; refused: the copy is dropped. Then the
    // answer channel.
    void NotifyOrderAck(st_OrderAck& answer);
    void NotifyAccount(st_Account& account, std::uint32_t mask);
    void NotifyBalance(st_AccBalance& balance, std::uint32_t mask);
    // action 2 added or changed, 3 removed.
    void NotifyAccAccess(st_AccAccess& entry, int action);
    // The received-field mask of the record is cleared afterwards.
    void NotifyTrader(st_Trader& trader);
    void NotifyBranch(st_Branch& branch);
    void NotifyPerson(st_Person& person);
    void NotifyAddress(st_Address& address);
    // Null when a deal was removed.
    void NotifyDeal(st_Deal* deal);
    // Opens the administrator's manual-order view first when it is closed and the logged-on
    // trader is an administrator.
    void NotifyManualOrder(st_ManualOrder& record, std::uint32_t mask);
    // Nothing for a record without a primary order ("F="); else the dialog, the orders
    // window, the trigger-orders window and the TriggerLog line; 1.
    int NotifyTriggerOrder(int action, int id, st_TriggerOrder& record, std::uint32_t mask);
    // A non-zero status is stored, 0 removes the route; the route-status windows repaint.
    void SetRouteStatus(const char* route, std::uint16_t status);
};
