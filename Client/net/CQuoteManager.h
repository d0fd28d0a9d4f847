#pragma once
// The quote side of the program: the two quote-server connections, the reference-counted map
// of the pairs (symbol, data type) the windows want, and the counts the trader's rights limit.
// Windows and stores subscribe and unsubscribe here; the manager picks the server that
// carries a pair. Implements the links the shell, the request builders and the market stores
// call. One per process (GetQuoteManager); GUI thread, except the request-number counter.

#include "CLockedIntMap.h"
#include "CLockedStrMap.h"
#include "CQuoteServer.h"
#include "MarketRequests.h"
#include "QuoteManagerLink.h"
#include "ServerLinks.h"

#include <atomic>
#include <cstdint>
#include <string>

class CQuoteManager : public net::QuoteManagerLink, public net::ServerLinks
{
public:
    static constexpr int kServers = 2;
    static constexpr int kDataTypes = 20;
    // Data types.
    static constexpr int kLevel1 = 0;
    static constexpr int kLevel2 = 1;
    static constexpr int kTimeSale = 2;
    static constexpr int kIsldBook = 3;
    static constexpr int kChart = 4;
    static constexpr int kOption = 5;
    static constexpr int kEcnTimeSale = 6;
    static constexpr int kBrutBook = 7;
    static constexpr int kArcaBook = 8;
    static constexpr int kIncaBook = 9;
    static constexpr int kOpenBook = 10;
    static constexpr int kSymbolInfo = 16;
    // Without the unlimited right, at most this many symbols of a counted type are requested.
    static constexpr int kMaxCounted = 9;
    // Flag-word bits.
    static constexpr int kRightNews = 0x2000;
    static constexpr int kRightOptions = 0x1000;
    static constexpr int kRightPlusSymbols = 0x0800;
    static constexpr int kRightUnlimited = 0x20000000;

    CQuoteManager();
    ~CQuoteManager() override;
    CQuoteManager(const CQuoteManager&) = delete;
    CQuoteManager& operator=(const CQuoteManager&) = delete;

    // Makes this the quote-manager link, the server links' quote side and the market link.
    void Install();
    void Uninstall();

    // 1 when the pair was referenced already.
    int Subscribe(const char* symbol, int type) override;
    // 1 when the last reference went.
    int Unsubscribe(const char* symbol, int type) override;
    // Asks the servers for the pair afresh; 1 when the server asked still carried it.
    int Resubscribe(const char* symbol, int type) override;
    // Sends every wanted pair that no server carries and the rights admit.
    void ResubscribeAll();
    // The rights check: the flag-word bit of the pair, and for a counted type a free slot
    // unless the pair holds one already.
    bool MayRequest(const char* symbol, int type) const;

    net::RequestTarget* GetOrderServer() override { return &m_orderTarget; }
    CQuoteServer* GetServerFor(const char* symbol, int type) override;

    void ConnectServers() override;
    void SetRights(int flags) override;
    int GetRights() const { return m_rights; }
    bool AllLoggedOn() const override;
    void LogoutAll() override;
    void DropConnections() override;
    net::ConnTraffic GetConnTraffic(int index) const override;
    uint32_t GetPktCount() const;
    uint32_t GetTrafficCount() const override { return GetPktCount(); }
    // "host,port" of each configured server, blank-separated, "??" after one not logged on;
    // the length written.
    int FormatServers(char* buffer, int size) const;
    std::string GetStatusTip() const override;
    void StartSendAll() override;
    net::QuoteConnStatus GetFirstConnStatus() const override;
    void CheckHeartBeat(uint64_t nowMs) override;
    void UpdateTraffic(uint64_t nowMs) override;
    static const char* GetDataTypeName(const char* symbol, int type);

    CQuoteServer& GetServer(int index) { return index == 0 ? m_first : m_second; }
    // The pair's reference count; 0 when not referenced.
    int GetRefCount(const char* symbol, int type) const;
    // Distinct symbols referenced, and requested, of a data type.
    int GetTypeCount(int type) const;
    int GetRequestedCount(int type) const;

    // Shared by both connections.
    uint32_t GetQuotePkts() const { return m_quotePkts; }
    void ResetQuotePkts() { m_quotePkts = 0; }
    // Counts one received packet; true for the first since the last connect or loss.
    bool CountQuotePkt() { return m_quotePkts++ == 0; }
    void CountLost() { ++m_quotePkts; }
    int NextRequestNumber() { return m_requestNumber.fetch_add(1) + 1; }
    CLockedIntMap<uint32_t>& GetPendingRequests() { return m_pending; }

private:
    // The subscription map's value.
    struct Wanted
    {
        int type;
        int count;
        bool requested; // holds one of the type's slots
        uint32_t order; // when it was first referenced, to promote the oldest waiting pair

        // A symbol has one entry per type, so the type names the entry among the symbol's.
        bool operator==(const Wanted& other) const { return type == other.type; }
    };
    using WantedMap = CLockedStrMap<Wanted>;

    // A request target over the installed order-server link.
    class OrderTarget : public net::RequestTarget
    {
    public:
        bool IsLoggedOn() const override;
        bool QueuePkg(const char* packet) override;
        void Flush() override;
    };

    static bool IsCounted(int type);
    bool HasRight(const char* symbol, int type) const;
    WantedMap::Node* FindWanted(const char* symbol, int type) const;
    // Gives the pair a slot of its type when the rights allow; false when it must wait.
    bool Admit(Wanted& wanted, const char* symbol);
    // Sends the pair to the first server that serves it.
    void Request(const char* symbol, int type);
    // A slot of the type came free: the oldest waiting pair takes it.
    void PromoteWaiting(int type);
    void ConnectServer(CQuoteServer& server, const char* host, int port);

    CQuoteServer m_first{*this, 0};
    CQuoteServer m_second{*this, 1};
    WantedMap m_wanted{300};
    int m_typeCount[kDataTypes] = {};
    int m_requested[kDataTypes] = {};
    uint32_t m_nextOrder = 0;
    int m_rights = 0;

    uint32_t m_quotePkts = 0;
    std::atomic<int> m_requestNumber{0};
    CLockedIntMap<uint32_t> m_pending{50};

    OrderTarget m_orderTarget;
    MarketRequests m_requests;
    bool m_installed = false;
};

// The process-wide quote manager.
CQuoteManager& GetQuoteManager();
