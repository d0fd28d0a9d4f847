/*
 * Keeps a reference count for each pair of symbol and data type, and decides which pairs are
 * requested from the two quote servers. A first Subscribe stores the pair, Admit checks the rights
 * and takes a slot if the type is counted, and Request sends it to a server that serves it. A pair
 * without a slot waits in the map until PromoteWaiting reaches it. ConnectServers does nothing
 * until the order server is logged on; ResubscribeAll then sends the wanted pairs that neither
 * server carries.
 */
#include "CQuoteManager.h"

#include "CSystem.h"
#include "FieldReader.h"
#include "OrderServerLink.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxServerFields = 10;

bool EndsWithPlus(const char* symbol)
{
    const std::size_t n = std::strlen(symbol);
    return n > 0 && symbol[n - 1] == '+';
}

} // namespace

// The link is looked up at each call and not stored, so the target follows whichever order-server
// link is installed at that moment.
bool CQuoteManager::OrderTarget::IsLoggedOn() const
{
    return net::GetOrderServerLink().IsLoggedOn();
}

bool CQuoteManager::OrderTarget::QueuePkg(const char* packet)
{
    return net::GetOrderServerLink().QueuePkg(packet);
}

void CQuoteManager::OrderTarget::Flush()
{
    net::GetOrderServerLink().StartSend();
}

// The clock is passed as a function, so the server time is read anew at each call and building the
// lambda does not touch the system object.
CQuoteManager::CQuoteManager()
    : m_requests(*this, [] { return GetSystem().GetServerClock().GetNow(); })
{
}

CQuoteManager::~CQuoteManager()
{
    Uninstall();
}

void CQuoteManager::Install()
{
    net::SetQuoteManagerLink(this);
    SetMarketLink(&m_requests);
    m_installed = true;
}

void CQuoteManager::Uninstall()
{
    if (!m_installed)
        return;
    // Each link is cleared only while it still points here, so a link that was installed over this
    // one stays in place.
    if (&net::GetQuoteManagerLink() == this)
        net::SetQuoteManagerLink(nullptr);
    if (&GetMarketLink() == &m_requests)
        SetMarketLink(nullptr);
    m_installed = false;
}

// These types alone take slots, so m_requested stays 0 for the others. All five values lie below
// kDataTypes, which lets callers index m_requested with a counted type unchecked.
bool CQuoteManager::IsCounted(int type)
{
    return type == kLevel2 || type == kIsldBook || type == kBrutBook || type == kArcaBook ||
           type == kIncaBook;
}

// The tests add up: a symbol that starts with a plus needs the options right, one that ends with a
// plus needs the plus-symbols right, and both still need the bit of their type below. An empty
// symbol skips all of these and is held back only for type 1.
bool CQuoteManager::HasRight(const char* symbol, int type) const
{
    if (symbol[0] == '\0')
        return type != kLevel2 || (m_rights & kRightNews) != 0; // type 1 is the news feed
    if (symbol[0] == '+' && (m_rights & kRightOptions) == 0)
        return false;
    if (EndsWithPlus(symbol) && (m_rights & kRightPlusSymbols) == 0)
        return false;
    switch (type)
    {
    case kLevel2:
        return (m_rights & 0x00000100) != 0;
    case kIsldBook:
        return (m_rights & 0x10000000) != 0;
    case kBrutBook:
        return (m_rights & 0x08000000) != 0;
    case kArcaBook:
        return (m_rights & 0x02000000) != 0;
    case kIncaBook:
        return (m_rights & 0x04000000) != 0;
    default:
        return true;
    }
}

// A symbol can have several entries, one for each type, so the search walks the entries with the
// same key until the type matches.
CQuoteManager::WantedMap::Node* CQuoteManager::FindWanted(const char* symbol, int type) const
{
    const core::StrMapKey key(symbol);
    for (WantedMap::Node* node = m_wanted.FindFirst(key); node;
         node = m_wanted.FindNextSame(key, node))
    {
        if (node->value.type == type)
            return node;
    }
    return nullptr;
}

// Answers as Admit would but changes nothing, so a true result reserves no slot.
bool CQuoteManager::MayRequest(const char* symbol, int type) const
{
    const char* name = symbol != nullptr ? symbol : "";
    if (!HasRight(name, type))
        return false;
    if (name[0] == '\0' || !IsCounted(type) || (m_rights & kRightUnlimited) != 0)
        return true;
    const WantedMap::Node* node = FindWanted(name, type);
    // A pair that holds a slot passes even at the limit, since asking for it again takes no
    // further slot.
    return (node != nullptr && node->value.requested) || m_requested[type] < kMaxCounted;
}

// Sets or clears wanted.requested together with the type's tally in m_requested. The two must
// agree, because the limit is tested against the tally alone.
bool CQuoteManager::Admit(Wanted& wanted, const char* symbol)
{
    if (!HasRight(symbol, wanted.type))
    {
        if (wanted.requested)
        {
            // The right was taken away: the slot goes back.
            wanted.requested = false;
            --m_requested[wanted.type];
        }
        return false;
    }
    // This comes before the limit test, so a pair that holds a slot keeps it even if the unlimited
    // right has gone and more than kMaxCounted are in use.
    if (symbol[0] == '\0' || !IsCounted(wanted.type) || wanted.requested)
        return true;
    if ((m_rights & kRightUnlimited) == 0 && m_requested[wanted.type] >= kMaxCounted)
        return false;
    wanted.requested = true;
    ++m_requested[wanted.type];
    return true;
}

// When neither server serves the pair nothing is sent, but a slot taken by Admit stays taken;
// ResubscribeAll sends the pair later.
void CQuoteManager::Request(const char* symbol, int type)
{
    if (CQuoteServer* server = GetServerFor(symbol, type))
        server->SendSubscribe(symbol, type);
}

void CQuoteManager::PromoteWaiting(int type)
{
    // Each round marks one waiting pair as requested, so the loop ends when the slots or the
    // waiting pairs run out. Several can be promoted in one call, for instance after the unlimited
    // right was granted.
    for (;;)
    {
        if ((m_rights & kRightUnlimited) == 0 && m_requested[type] >= kMaxCounted)
            return;
        WantedMap::Node* oldest = nullptr;
        for (WantedMap::Node* node = m_wanted.GetFirst(); node; node = m_wanted.GetNext(node))
        {
            const Wanted& w = node->value;
            // The smallest order number is the pair first referenced earliest. Pairs without the
            // right are passed over, so they cannot block younger ones that have it.
            if (w.type == type && w.count > 0 && !w.requested && node->key[0] != '\0' &&
                HasRight(node->key, type) && (!oldest || w.order < oldest->value.order))
                oldest = node;
        }
        if (oldest == nullptr || !Admit(oldest->value, oldest->key))
            return;
        Request(oldest->key, type);
    }
}

// The pair is stored even when Admit refuses it, so it can be promoted later. The result 0
// therefore means a first reference, or an entry that could not be added, and not that a request
// was sent.
int CQuoteManager::Subscribe(const char* symbol, int type)
{
    const char* name = symbol != nullptr ? symbol : "";
    if (WantedMap::Node* node = FindWanted(name, type))
    {
        ++node->value.count;
        return 1;
    }
    WantedMap::Node* node = m_wanted.Add(name, Wanted{type, 1, false, m_nextOrder++});
    if (node == nullptr)
        return 0;
    // The map accepts any type number, but the tally arrays have kDataTypes entries.
    if (type >= 0 && type < kDataTypes)
        ++m_typeCount[type];
    if (Admit(node->value, name))
        Request(name, type);
    return 0;
}

int CQuoteManager::Unsubscribe(const char* symbol, int type)
{
    const char* name = symbol != nullptr ? symbol : "";
    WantedMap::Node* node = FindWanted(name, type);
    if (node == nullptr || --node->value.count > 0)
        return 0;
    // Read before the entry is removed, because the tally and the promotion below still need it.
    const bool freed = node->value.requested;
    // Wanted compares by type alone, so the zeros in the other fields do not matter.
    m_wanted.RemovePair(name, Wanted{type, 0, false, 0});
    if (type >= 0 && type < kDataTypes)
        --m_typeCount[type];
    // The tally must drop before PromoteWaiting runs. With nine Level 2 symbols requested and a
    // tenth waiting, it goes from 9 to 8 here, and the tenth then takes it back to 9; without this
    // step the limit would still look reached.
    if (freed)
        --m_requested[type];
    // The map does not record which server was asked, so both are told.
    m_first.SendUnsubscribe(name, type);
    m_second.SendUnsubscribe(name, type);
    // The limit stays, but the slot this pair held goes to a pair that waits for one.
    if (freed)
        PromoteWaiting(type);
    return 1;
}

int CQuoteManager::Resubscribe(const char* symbol, int type)
{
    const char* name = symbol != nullptr ? symbol : "";
    CQuoteServer* server = GetServerFor(name, type);
    // Taken before the unsubscribes, since the result reports the state from before this call.
    const bool carried = server != nullptr && server->Carries(name, type);
    m_first.SendUnsubscribe(name, type);
    m_second.SendUnsubscribe(name, type);
    WantedMap::Node* node = FindWanted(name, type);
    // A pair nobody references has no entry to hold a slot, so only its rights are checked and the
    // limit is not applied. Reference counts stay as they are.
    const bool may = node != nullptr ? Admit(node->value, name) : HasRight(name, type);
    if (may && server != nullptr)
        server->SendSubscribe(name, type);
    return carried ? 1 : 0;
}

void CQuoteManager::ResubscribeAll()
{
    // The pairs that hold a slot (or need none) first; then the waiting ones take the free
    // slots, oldest first.
    for (WantedMap::Node* node = m_wanted.GetFirst(); node; node = m_wanted.GetNext(node))
    {
        Wanted& w = node->value;
        if (w.count <= 0 || m_first.Carries(node->key, w.type) ||
            m_second.Carries(node->key, w.type))
            continue;
        // A counted pair without a slot is left for PromoteWaiting, because map order says nothing
        // about which pair has waited longest.
        const bool counted = node->key[0] != '\0' && IsCounted(w.type);
        if (counted && !w.requested)
            continue;
        if (Admit(w, node->key))
            Request(node->key, w.type);
    }
    for (int type = 0; type < kDataTypes; ++type)
    {
        if (IsCounted(type))
            PromoteWaiting(type);
    }
}

CQuoteServer* CQuoteManager::GetServerFor(const char* symbol, int type)
{
    // The first server wins when both serve the pair.
    if (m_first.Serves(symbol, type))
        return &m_first;
    if (m_second.Serves(symbol, type))
        return &m_second;
    return nullptr;
}

void CQuoteManager::ConnectServer(CQuoteServer& server, const char* host, int port)
{
    // Port 0 skips only the log line; Connect is still called with it.
    if (port != 0)
        GetSystem().WriteLog(0, LOG_LOG, "Try to connect to %s QuoteServer %s %d",
                             server.GetOrdinal(), host, port);
    server.Connect(host, port);
}

void CQuoteManager::ConnectServers()
{
    CSystem& sys = GetSystem();
    // The first rights word's bit 0x2000 is also the news right, so it cannot keep a trader
    // from the quote servers: it only moves the default desktop to the order logon.
    if (!net::GetOrderServerLink().IsLoggedOn())
        return;
    const int counter = sys.GetServerListCounter();
    char key[16];
    std::snprintf(key, sizeof key, "%d", counter);
    const char* value = sys.ReadCfgStr("SERVERS", key);
    // A missing entry is looked up a second time only while the counter is 0 or less. With a
    // higher counter it means the list is used up.
    if ((value == nullptr || *value == '\0') && counter <= 0)
        value = sys.ReadCfgStr("SERVERS", "");
    if (value == nullptr || *value == '\0')
    {
        sys.WriteLog(0, LOG_ERROR, "No more Quote server to connect.");
        return;
    }
    std::string fields[kMaxServerFields];
    int count = 0;
    // The last field has no bar after it, and the break skips the loop's own increment, so count
    // is raised there by hand. Five fields with four bars give a count of 5. Text after the tenth
    // field's bar is ignored.
    for (const char* at = value; count < kMaxServerFields; ++count)
    {
        const char* bar = std::strchr(at, '|');
        if (bar == nullptr)
        {
            fields[count++] = at;
            break;
        }
        fields[count].assign(at, static_cast<std::size_t>(bar - at));
        at = bar + 1;
    }
    if (count < 5)
    {
        sys.WriteLog(0, LOG_ERROR, "Server configure error.");
        return;
    }
    // A field that is no number counts 0, as an empty one does.
    std::int32_t flags = 0;
    core::ReadWhole(fields[2], 0, core::kMaxWhole, flags);
    // Bit 1 takes both addresses from the order server's slots 20 and 21 and ignores the host
    // fields of the entry. Without it, fields 3 and 4 give the first server, and bit 2 adds the
    // second from fields 5 and 6.
    if ((flags & 1) != 0)
    {
        // The addresses the order server handed out.
        for (int i = 0; i < kServers; ++i)
        {
            const st_ServerAddr* slot = sys.FindServerAddr(static_cast<uint8_t>(20 + i));
            char host[INET_ADDRSTRLEN] = "";
            int port = 0;
            // Without a slot the host stays empty and the port 0, and ConnectServer is called all
            // the same.
            if (slot != nullptr)
            {
                in_addr addr{};
                addr.s_addr = slot->addr;
                inet_ntop(AF_INET, &addr, host, sizeof host);
                port = slot->port;
            }
            ConnectServer(GetServer(i), host, port);
        }
        return;
    }
    std::int32_t port = 0;
    core::ReadWhole(fields[4], 0, 65535, port);
    ConnectServer(m_first, fields[3].c_str(), port);
    // Cleared so that the first server's port is not passed on when there is no second server.
    port = 0;
    const bool second = (flags & 2) != 0 && count >= 7;
    if (second)
        core::ReadWhole(fields[6], 0, 65535, port);
    ConnectServer(m_second, second ? fields[5].c_str() : "", port);
}

// The wanted pairs are not walked here; new rights reach a pair the next time it passes through
// Admit.
void CQuoteManager::SetRights(int flags)
{
    m_rights = flags;
    m_first.SetRights(flags);
    m_second.SetRights(flags);
}

bool CQuoteManager::AllLoggedOn() const
{
    bool configured = false;
    for (const CQuoteServer* server : {&m_first, &m_second})
    {
        // A server with port 0 counts as not configured and is skipped. With neither configured
        // the result is false, not true.
        if (server->GetPort() == 0)
            continue;
        configured = true;
        if (!server->IsLoggedOn())
            return false;
    }
    return configured;
}

void CQuoteManager::LogoutAll()
{
    for (CQuoteServer* server : {&m_first, &m_second})
    {
        if (!server->IsLoggedOn())
            continue;
        // The logout has to go out while the connection still stands. A server that is connected
        // but not logged on is left alone here; DropConnections closes that one too.
        server->Logout();
        server->Disconnect();
    }
}

void CQuoteManager::DropConnections()
{
    for (CQuoteServer* server : {&m_first, &m_second})
    {
        if (server->GetState() != CServerConn::kDisconnected)
            server->Disconnect();
    }
}

net::ConnTraffic CQuoteManager::GetConnTraffic(int index) const
{
    net::ConnTraffic traffic;
    if (index != 0 && index != 1)
        return traffic;
    const CQuoteServer& server = index == 0 ? m_first : m_second;
    traffic.loggedOn = server.IsLoggedOn();
    traffic.attached = server.IsAttached();
    // An attached connection is never reported as connecting, whatever its state says.
    traffic.connecting = !traffic.attached && server.GetState() == CServerConn::kConnecting;
    traffic.host = server.GetHost();
    traffic.port = server.GetPort();
    traffic.stat = server.GetTrafficStat();
    return traffic;
}

uint32_t CQuoteManager::GetPktCount() const
{
    uint32_t count = 0;
    for (const CQuoteServer* server : {&m_first, &m_second})
    {
        if (server->GetPort() != 0)
            count += server->GetDispatchedPkgs();
    }
    return count;
}

int CQuoteManager::FormatServers(char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    int length = 0;
    buffer[0] = '\0';
    for (const CQuoteServer* server : {&m_first, &m_second})
    {
        if (server->GetPort() == 0)
            continue;
        const int n = std::snprintf(buffer + length, static_cast<std::size_t>(size - length),
                                    "%s%s,%d%s", length > 0 ? " " : "", server->GetHost(),
                                    server->GetPort(), server->IsLoggedOn() ? "" : "??");
        // snprintf returns the length it needed, not what it wrote. With size 10 and a first entry
        // of 12 characters, the text is cut to 9 and the length is set to 9, which keeps it within
        // the buffer.
        if (n < 0 || n >= size - length)
        {
            length = size - 1;
            break;
        }
        length += n;
    }
    return length;
}

std::string CQuoteManager::GetStatusTip() const
{
    char servers[160];
    if (!AllLoggedOn() || FormatServers(servers, sizeof servers) == 0)
        return "No Connection to QuoteServer!";
    return std::string("QuoteServer:\n") + servers;
}

void CQuoteManager::StartSendAll()
{
    for (CQuoteServer* server : {&m_first, &m_second})
    {
        if (server->IsLoggedOn())
            server->StartSend();
    }
}

net::QuoteConnStatus CQuoteManager::GetFirstConnStatus() const
{
    net::QuoteConnStatus status;
    status.state = m_first.GetState();
    const uint32_t flags = m_first.GetFlags();
    status.socketState = static_cast<int>(flags);
    status.pendingIo = ((flags & CSocketBase::kRecvPosted) != 0 ? 1 : 0) +
                       ((flags & CSocketBase::kSendPosted) != 0 ? 1 : 0);
    status.refCount = static_cast<int>(m_first.GetIoRefs());
    return status;
}

void CQuoteManager::CheckHeartBeat(uint64_t nowMs)
{
    m_first.CheckHeartBeat(nowMs);
    m_second.CheckHeartBeat(nowMs);
}

void CQuoteManager::UpdateTraffic(uint64_t nowMs)
{
    m_first.UpdateTraffic(nowMs);
    m_second.UpdateTraffic(nowMs);
}

// A null symbol asks for the name of a feed, any other for data about a symbol: type 0 is TopList
// without a symbol and Level 1 with one. An empty string is not null and gets the second kind of
// name.
const char* CQuoteManager::GetDataTypeName(const char* symbol, int type)
{
    if (symbol == nullptr)
    {
        switch (type)
        {
        case 0:
            return "TopList";
        case 1:
            return "News";
        case 16:
            return "Bulk Feed";
        default:
            return "N/A";
        }
    }
    static const char* const kNames[] = {"Level 1",   "Level 2",   "Time & Sale",   "ISLD Book",
                                         "Chart",     "Option",    "ECN Time&Sale", "Brut Book",
                                         "Arca Book", "Inca Book", "Open Book"};
    if (type >= 0 && type <= 10)
        return kNames[type];
    return type == 16 ? "Symbol Info" : "N/A";
}

int CQuoteManager::GetRefCount(const char* symbol, int type) const
{
    const WantedMap::Node* node = FindWanted(symbol != nullptr ? symbol : "", type);
    return node != nullptr ? node->value.count : 0;
}

int CQuoteManager::GetTypeCount(int type) const
{
    return type >= 0 && type < kDataTypes ? m_typeCount[type] : 0;
}

int CQuoteManager::GetRequestedCount(int type) const
{
    return type >= 0 && type < kDataTypes ? m_requested[type] : 0;
}

CQuoteManager& GetQuoteManager()
{
    // Built on the first call. Its destructor runs at exit and takes back the links through
    // Uninstall.
    static CQuoteManager manager;
    return manager;
}
