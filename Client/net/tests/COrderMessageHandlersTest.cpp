/*
 * Feeds hand-built server packets to the message handlers and checks what they leave in the stores
 * and which windows and event channels they tell. A packet goes from a Msg builder through the
 * fixture's Dispatch into DispatchRecord; hooks and channel listeners append to g_calls, and
 * DumpStores turns the stores plus g_calls into one text, so "nothing changed" is a string
 * comparison. The stores are global, so the fixture's Reset rebuilds the same starting point of
 * one trader and one account. Two tables drive the parameterised tests, and the later tests follow
 * sequences such as an order and its answer or a deal sent in blocks.
 */
#include "COrderMessageHandlers.h"

#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "COrderSession.h"
#include "CPacket.h"
#include "CSystem.h"
#include "ChartEngine.h"
#include "EventBuses.h"
#include "EventLogList.h"
#include "PlugInPacketSink.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Deal.h"
#include "st_Mail.h"
#include "st_ManualOrder.h"
#include "st_Order.h"
#include "st_OrderEvent.h"
#include "st_Person.h"
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"
#include "st_TriggerOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr std::int32_t kSelf = 100;      // the logged-on trader
constexpr std::int32_t kAccountId = 501; // stored before every message

// One message as the server sends it. Marks note lengths at which the message is itself whole
// (a shorter list of a "while bytes remain" message). Copies share one buffer.
class Msg
{
public:
    // Delegates to the default constructor first because PutWord needs a packet that Start has
    // already tied to the buffer.
    explicit Msg(int type) : Msg() { Pkt().PutWord(type); }
    // For encoders that write the type themselves.
    Msg() { Pkt().Start(m_state->buffer, 0); }

    Msg& Byte(int v) { return Pkt().PutByte(v), *this; }
    Msg& Word(int v) { return Pkt().PutWord(v), *this; }
    Msg& Int(std::int32_t v) { return Pkt().PutInt(v), *this; }
    Msg& Double(double v) { return Pkt().PutDouble(v), *this; }
    Msg& Str(const char* text) { return Pkt().PutStr(text), *this; }
    Msg& With(const std::function<void(CPacket&)>& write) { return write(Pkt()), *this; }
    // Records the packet length reached so far, header included, which is the same measure Cut
    // takes. The cut test skips these lengths.
    Msg& Mark() { return m_state->marks.push_back(Pkt().GetLen()), *this; }

    // The length is taken before Finish and the bytes are copied out, so the result stays valid
    // after the Msg and its shared buffer are gone.
    std::string Bytes() const
    {
        const std::uint16_t length = Pkt().GetLen();
        EXPECT_NE(Pkt().Finish(), nullptr);
        return std::string(m_state->buffer, length);
    }
    std::vector<int> Marks() const { return m_state->marks; }

private:
    // Start gives the packet the address of this buffer, so both live in one heap object that
    // copies of a Msg share. Held directly in Msg, the packet of a copy would still point into the
    // buffer of the original.
    struct State
    {
        char buffer[CPacket::kMaxPacket];
        CPacket pkt;
        std::vector<int> marks;
    };
    // Const on the Msg does not reach through the shared pointer, which is what lets the const
    // Bytes() call Finish on the packet.
    CPacket& Pkt() const { return m_state->pkt; }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A message built by an encoder that writes its own type, from its type word on.
Msg Raw(const std::string& bytes)
{
    Msg msg;
    // Starting at index 2 skips the old length word; the bytes from the type word on are written
    // again and the new packet gets its own length. The cast keeps byte values above 127 from
    // turning into negative ints.
    return msg.With([bytes](CPacket& pkt) {
        for (std::size_t i = 2; i < bytes.size(); ++i)
            pkt.PutByte(static_cast<unsigned char>(bytes[i]));
    });
}

// The packet cut to length bytes, its length word saying so.
std::string Cut(const std::string& packet, std::size_t length)
{
    std::string cut = packet.substr(0, length);
    const auto word = static_cast<std::uint16_t>(length);
    // Without the new length word the frame check would refuse the packet, since the word would
    // still name the old size, and no handler would see the cut body. The packet must be at least
    // 2 bytes long; the cut test starts at 4.
    std::memcpy(cut.data(), &word, 2);
    return cut;
}

// FNV-1a over raw bytes: xor one byte in, then multiply, with the 32-bit result wrapping. The
// order of the bytes matters, and an empty range gives the starting value.
std::uint32_t Hash(const void* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
    {
        h ^= static_cast<const unsigned char*>(data)[i];
        h *= 16777619u;
    }
    return h;
}

// Takes the record exactly as it lies in memory, padding and pointer values included. Records that
// lead to further data through pointers therefore go through HashAccount or HashDeal instead.
template <class R> std::uint32_t HashOf(const R& record)
{
    return Hash(&record, sizeof record);
}

// What the windows and channels were told, in order.
std::string g_calls;

// The semicolon ends a note, so two notes read "a;b;" and the expected texts in the tables must
// end the same way.
void Note(const std::string& text)
{
    g_calls += text + ";";
}

// A plain function so that a table row can name it directly as its probe when the message is
// judged by its notes alone.
std::string Calls()
{
    return g_calls;
}

// One object stands in for three hook interfaces, so that notes from the different windows land in
// g_calls in the order they were made.
class RecordingHooks : public MontageHooks, public TradingWindowHooks, public AdminHooks
{
public:
    void RefreshRouteLists() override { Note("RouteLists"); }
    void AddMinutePnlAccount(int id) override { Note("MinutePnl " + std::to_string(id)); }
    void RefreshMailList() override { Note("MailList"); }
    void AddOnlineTrader(int trader, int time, int version, std::uint32_t pub,
                         std::uint32_t internal) override
    {
        std::ostringstream out;
        out << "Online " << trader << "," << time << "," << version << "," << pub << ","
            << internal;
        Note(out.str());
    }
    void OnTradableListEntry(int list, const char* symbol) override
    {
        Note("Tradable " + std::to_string(list) + " " + symbol);
    }
    void OnAllocShort(int account, const char* symbol, int shares) override
    {
        Note("AllocShort " + std::to_string(account) + " " + symbol + " " + std::to_string(shares));
    }
};

// Writes the channel number and the event's last argument, so a note such as "Ev18:71" means
// channel 18 was raised with 71.
int OnChannel(int channel, void*, void*, int argument)
{
    Note("Ev" + std::to_string(channel) + ":" + std::to_string(argument));
    return 0;
}

// The fixture listens to these channels and stops listening through the same list. An event on a
// channel left out here would go unnoticed by DumpStores and by the probes.
constexpr int kChannels[] = {EvShortable, EvOrder,     EvTrade,  EvOrderEvent, EvOrderAck,
                             EvAccRisk,   EvOrderFlow, EvTicket, EvPosition};

// Turns one store into text of the form name[key:hash key:hash ]. The hash function is a parameter
// because some records own lists that a plain byte hash would cover only by address.
template <class Map, class Fn> std::string DumpMap(const char* name, Map& store, Fn hash)
{
    std::vector<std::pair<std::string, std::uint32_t>> rows;
    for (auto* node = store.GetFirst(); node; node = store.GetNext(node))
    {
        std::ostringstream key;
        key << node->key;
        // Some stores hold pointers to records and RouteStatusMap holds plain numbers. The choice
        // is made at compile time because dereferencing a number would not compile.
        if constexpr (std::is_pointer_v<decltype(node->value)>)
            rows.emplace_back(key.str(), hash(*node->value));
        else
            rows.emplace_back(key.str(), hash(node->value));
    }
    // Sorting makes the text independent of the order in which the map hands out its nodes. Keys
    // are compared as text, so 10 comes before 9, which does no harm as dumps are only compared
    // with each other.
    std::sort(rows.begin(), rows.end());
    std::ostringstream out;
    out << name << "[";
    for (auto& [key, h] : rows)
        out << key << ":" << h << " ";
    out << "] ";
    return out.str();
}

// Hashes the bytes in front of Risk as they lie, then what Risk, SymRisk and RoutePerms lead to by
// content. Addresses stay out of it, so an account rebuilt by Reset hashes like the one before it.
// A plain field placed behind Risk would not be covered.
std::uint32_t HashAccount(const st_Account& a)
{
    std::string text = std::to_string(Hash(&a, offsetof(st_Account, Risk)));
    if (a.Risk)
        text += " risk " + std::to_string(HashOf(*a.Risk));
    if (a.SymRisk)
        text += DumpMap(" symbols", *a.SymRisk, [](auto& e) { return HashOf(e); });
    for (const st_RoutePerm* r = a.RoutePerms; r; r = r->next)
        text += " route " + std::to_string(Hash(r, offsetof(st_RoutePerm, next)));
    return Hash(text.data(), text.size());
}

// The same split as in HashAccount: fields in front of the path list as bytes, then the paths by
// content and without their next pointers. Multiplying by 31 between paths makes their order count
// as well as their values.
std::uint32_t HashDeal(const st_Deal& d)
{
    std::uint32_t h = Hash(&d, offsetof(st_Deal, paths));
    for (const st_DealPath* p = d.paths; p; p = p->next)
        h = h * 31 + Hash(p, offsetof(st_DealPath, next));
    return h;
}

// Every store a message can change, with what windows and channels were told.
std::string DumpStores()
{
    std::ostringstream out;
    auto bytes = [](auto& r) { return HashOf(r); };
    out << DumpMap("Orders", OrderStore, bytes) << DumpMap("Pending", PendingOrderStore, bytes)
        << DumpMap("Trades", TradeStore, bytes) << DumpMap("Tickets", TicketStore, bytes)
        << DumpMap("Accounts", AccountStore, HashAccount)
        << DumpMap("Positions", PositionStore, bytes) << DumpMap("Access", AccAccessStore, bytes)
        << DumpMap("Traders", TraderStore, bytes) << DumpMap("Manual", ManualOrderStore, bytes)
        << DumpMap("Deals", DealStore, HashDeal) << DumpMap("Triggers", TriggerOrderStore, bytes)
        << DumpMap("Routes", RouteStatusMap, [](std::uint16_t status) { return status; });
    // Branches, persons and addresses are looked up by id instead of being walked. The list holds
    // the ids the sample messages use, so a new sample with another id has to be added here or its
    // record would not show in the dump.
    for (int id : {7, 8, 9, 42, 43})
    {
        if (const st_Branch* b = GetBranch(id))
            out << "Branch" << id << ":" << HashOf(*b) << " ";
        if (const st_Person* p = GetPerson(id))
            out << "Person" << id << ":" << HashOf(*p) << " ";
        if (const st_Address* a = GetAddress(id))
            out << "Address" << id << ":" << HashOf(*a) << " ";
    }
    // Shortable entries are also looked up by name, and these are the two symbols the samples use.
    for (const char* symbol : {"IBM", "MSFT"})
        if (const st_Shortable* s = MarketInfoStore->FindShortable(symbol))
            out << "Short " << symbol << ":" << HashOf(*s) << " ";
    if (const st_SecInfo* info = MarketInfoStore->GetSecInfo("#XYZAB1"))
        out << "SecInfo:" << HashOf(*info) << " ";
    for (const st_Mail& mail : GetSystem().GetMailList())
        out << "Mail:" << HashOf(mail) << " ";
    // The two settings are the ones messages 601 and 603 write in the table; the keys "Q" and
    // "ARCA" match the names sent there.
    out << "Cfg:" << GetSystem().ReadCfgStr("RouteEquity", "Q") << "|"
        << GetSystem().ReadCfgStr("RoutePerference", "ARCA") << " ";
    out << "Logon:" << HashOf(GetSystem().GetLogonTrader()) << " ";
    out << "Calls:" << g_calls;
    return out.str();
}

// Lets a test choose the server version that the handlers see. It starts at 0, so tests get the
// layouts for old servers unless they raise it.
class VersionedHandlers : public COrderMessageHandlers
{
public:
    int GetServerVersion() const override { return version; }
    int version = 0;
};

class OrderMessages : public ::testing::Test
{
protected:
    OrderMessages()
    {
        GetSystem().SetProgramFolder(temp.Path());
        SetMontageHooks(&hooks);
        SetTradingWindowHooks(&hooks);
        SetAdminHooks(&hooks);
        // The fixture's address identifies its listeners, and the destructor passes the same
        // address to take them off again.
        for (int channel : kChannels)
            AddEventListener(channel, this, OnChannel);
        Reset();
    }
    ~OrderMessages() override
    {
        // A deal still being built belongs to the handlers and is not in DealStore yet, so Clear
        // would not reach it.
        handlers.DropBuildDeal();
        Clear();
        for (int channel : kChannels)
            RemoveEventListener(channel, this, OnChannel);
        // The hooks object is a member and is destroyed right after this body, so the global
        // pointers to it are taken back first.
        SetMontageHooks(nullptr);
        SetTradingWindowHooks(nullptr);
        SetAdminHooks(nullptr);
        delete MarketInfoStore;
        MarketInfoStore = nullptr;
    }

    static void Clear()
    {
        GetSystem().ClearTradeData();
        FreeDealStore();
        GetSystem().ClearMailList();
        GetSystem().GetLogonTrader() = st_Trader{};
        Tovalin_GetCfg()->RmAll();
        // Comes last so that a note made while the stores above are being emptied does not show up
        // in the next message's calls.
        g_calls.clear();
    }

    // The stores as every message finds them: the logged-on trader and one account.
    void Reset()
    {
        // A cut or finished test message may have left a partial deal in the handlers, and a later
        // block would then be judged against it.
        handlers.DropBuildDeal();
        Clear();
        // The first call comes from the constructor, where the pointer may still be null; delete
        // accepts that.
        delete MarketInfoStore;
        MarketInfoStore = new CMarketInfo;
        st_Trader& self = GetSystem().GetLogonTrader();
        self.TraderId = kSelf;
        std::strcpy(self.LoginName, "me");
        auto* account = new st_Account;
        account->ResetObject();
        account->AccountId = kAccountId;
        std::strcpy(account->AccName, "ACC1");
        // The id is held twice, in the account and in its balance, and both are set alike here
        // just as they are expected to match after a balance message.
        account->Balance.AccountId = kAccountId;
        AccountStore.Add(kAccountId, account);
    }

    // Hands over the packet with its true size. The tests expect 1 when a handler took the
    // message, even if it refused the contents, and 0 when the type is unknown or the frame does
    // not fit.
    int Dispatch(const std::string& packet)
    {
        return handlers.DispatchRecord(packet.data(), static_cast<int>(packet.size()));
    }

    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    // Keeps a reference to prompts and so must be declared after it: members are built in this
    // order and destroyed in reverse.
    platform::ScopedPrompts installedPrompts{prompts};
    RecordingHooks hooks;
    VersionedHandlers handlers;
};

// ---- sample records ----

st_Order SampleOrder(std::int32_t id, std::int32_t clientSeq)
{
    // The client sequence ties the record to a pending copy; the tests pass 0 where no copy is
    // involved.
    st_Order o{};
    o.OrderID = id;
    o.Trader = kSelf;
    o.Account = kAccountId;
    o.ClientSeq = clientSeq;
    std::strcpy(o.symb, "IBM");
    o.qty = 300;
    o.lvsqty = 300;
    o.price = 101.25;
    o.StatusBit = st_Order::kOpen | st_Order::kBuy;
    return o;
}

st_OrderEvent SampleEvent(std::int32_t orderId, int type)
{
    // The record is declared without an initialiser, so Clear has to run before the fields are
    // filled; otherwise stray bytes could be encoded into the packet.
    st_OrderEvent e;
    e.Clear();
    e.Trader = kSelf;
    e.Account = kAccountId;
    e.Flag = type | st_OrderEvent::kBuy;
    e.OrderID = orderId;
    std::strcpy(e.symb, "IBM");
    std::strcpy(e.route, "ARCA");
    e.price = 101.25;
    e.shares = 100;
    return e;
}

// The deal and its paths come from the shared pools and belong to the caller, who gives them back
// with FreeDeal. The message builders do so before they return, so building a packet does not
// disturb the pool counts some tests compare.
st_Deal* SampleDeal(std::int32_t id, int paths)
{
    st_Deal* deal = NewDeal();
    deal->DealId = id;
    deal->flag = st_Deal::kShareLmt;
    deal->sharelmt = 5000;
    deal->defaultdeal = -1;
    std::strcpy(deal->name, "Deal");
    std::strcpy(deal->note, "N1");
    for (int i = 0; i < paths; ++i)
    {
        // Alloc returns untyped pool memory, so the path is set to an empty value before its
        // fields are written.
        auto* path = static_cast<st_DealPath*>(PathPool.Alloc());
        *path = st_DealPath{};
        // The remainder keeps the name between R0 and R99, so the text stays three characters or
        // shorter whatever the number of paths.
        std::snprintf(path->Path, sizeof path->Path, "R%d", i % 100);
        // The cost grows with the index, 0.001 for the first path and 0.002 for the second, so
        // that the paths differ in more than their names.
        path->SetCost(1, true, 0.001 * (i + 1));
        deal->AddPath(path, 1);
    }
    return deal;
}

st_TriggerOrder SampleTrigger(std::int32_t id)
{
    st_TriggerOrder t{};
    t.ID = id;
    t.TraderID = kSelf;
    std::strcpy(t.Symbol, "IBM");
    std::strcpy(t.PrimaryText, "F=9001");
    std::strcpy(t.OrderText, "NEWORDER ACC:ACC1 ACT:SELL");
    t.Status = st_TriggerOrder::kNewStatus;
    return t;
}

// Message 4000 with action, the id for Update and Delete, and the record for all but Delete.
std::string TriggerMessage(int action, const st_TriggerOrder& t, std::uint32_t mask)
{
    Msg msg(4000);
    msg.Byte(action);
    if (action == st_TriggerOrder::kUpdate || action == st_TriggerOrder::kDelete)
        msg.Int(t.ID);
    // The mask picks the fields that travel with the record. A Delete carries just the id, so its
    // mask has no effect.
    if (action != st_TriggerOrder::kDelete)
        msg.With([&](CPacket& pkt) { t.Encode(pkt, mask); });
    return msg.Bytes();
}

// Message 1032 (level 1) or 1033 of a deal with that many paths.
std::string DealMessage(int level, int paths)
{
    st_Deal* deal = SampleDeal(77, paths);
    Msg msg;
    msg.With([&](CPacket& pkt) { deal->Encode(pkt, level); });
    // The packet already holds its own copy of the data, so the deal can go back to the pools
    // before the bytes are taken.
    FreeDeal(deal);
    return msg.Bytes();
}

// The first message of a deal sent in blocks, announcing count messages.
std::string FirstBlock(std::int32_t id, int paths, int count)
{
    st_Deal* deal = SampleDeal(id, paths);
    Msg msg;
    msg.With([&](CPacket& pkt) { deal->EncodePaths(pkt, 6); });
    FreeDeal(deal);
    std::string bytes = msg.Bytes();
    // The count sits at index 6: bytes 0 and 1 are the length, 2 and 3 the type, 4 the action and
    // 5 the part. Overwriting it lets a test announce more messages than it sends, or none.
    bytes[6] = static_cast<char>(count); // after the type, action 1 and part 1
    return bytes;
}

std::string NextBlock(std::int32_t id, int paths)
{
    // The block carries the deal id as well as the paths, which is how the handlers can tell a
    // block of another deal from the one they are waiting for.
    st_Deal* deal = SampleDeal(id, paths);
    Msg msg;
    msg.With([&](CPacket& pkt) { deal->EncodePathBlock(deal->paths, pkt); });
    FreeDeal(deal);
    return msg.Bytes();
}

// ---- the table of messages ----

struct MessageCase
{
    // Also the last part of the generated test's name, so it must be unique within the table and
    // made of letters and digits.
    const char* name;
    // A function and not a ready packet, so each test builds its own message while the fixture is
    // in place.
    std::function<Msg()> build;
    // What the good message leaves: a probe of the stores and the calls it made.
    std::function<std::string()> probe;
    const char* expected;
};

// Each row is used twice: applied whole and compared with its expected text, then cut short and
// expected to change nothing. For the second use to mean anything, whatever the row changes must
// also appear in DumpStores.
const MessageCase kMessages[] = {
    {"OnlineTraders",
     [] {
         // A count of 2, then five ints for each trader. The hook prints them in decimal, so
         // 0x0312 comes out as 786, 0x0100007F as 16777343 and 0x0400 as 1024.
         return Msg(12)
             .Int(2)
             .Int(7)
             .Int(1000)
             .Int(0x0312)
             .Int(0x0100007F)
             .Int(2)
             .Int(8)
             .Int(2000)
             .Int(0x0400)
             .Int(3)
             .Int(4);
     },
     Calls, "Online 7,1000,786,16777343,2;Online 8,2000,1024,3,4;"},
    {"RouteTable", [] { return Msg(601).Str("Q").Str("ARCAL,INETL"); },
     [] { return std::string(GetSystem().ReadCfgStr("RouteEquity", "Q")) + " " + g_calls; },
     "ARCAL,INETL RouteLists;"},
    {"RoutePreference", [] { return Msg(603).Str("ARCA").Str("1,2,3"); },
     [] { return std::string(GetSystem().ReadCfgStr("RoutePerference", "ARCA")) + g_calls; },
     "1,2,3"},
    {"TraderMainLayout",
     [] {
         st_Trader t{};
         t.TraderId = 42;
         std::strcpy(t.LoginName, "bob");
         t.BranchId = 7;
         return Msg(1000).With([t](CPacket& pkt) { t.Encode(pkt, 0x0B); });
     },
     [] {
         const st_Trader* t = GetTrader(42);
         return t ? std::string(t->LoginName) + " " + std::to_string(t->BranchId) : "none";
     },
     "bob 7"},
    {"TraderAlternateLayout",
     [] {
         st_Trader t{};
         t.TraderId = 43;
         t.ExpireDate = 1234;
         std::strcpy(t.LoginName, "amy");
         return Msg(1005).With(
             [t](CPacket& pkt) { t.EncodeChanges(pkt, 0x3 | st_Trader::kExpireBit); });
     },
     [] {
         const st_Trader* t = GetTrader(43);
         return t ? std::string(t->LoginName) + " " + std::to_string(t->ExpireDate) : "none";
     },
     "amy 1234"},
    {"AccountsWithBalances",
     [] {
         st_Account a{};
         a.AccountId = kAccountId;
         std::strcpy(a.AccName, "RENAMED");
         st_AccBalance b{};
         b.AccountId = 502;
         b.BuyingPower = 25000;
         // A byte in front of each entry tells its kind, 0x01 for an account record and 0x10 for a
         // balance, and 0 ends the list. Account 501 is renamed in place, while the balance for
         // 502 has no account yet and creates one with an empty name.
         return Msg(1001)
             .Byte(0x01)
             .With([a](CPacket& pkt) { a.Encode(pkt, 0x3); })
             .Byte(0x10)
             .With([b](CPacket& pkt) { b.Encode(pkt, 0x41); })
             .Byte(0);
     },
     [] {
         // Not checked for null because the fixture stores this account before the message; 502
         // exists only if the message made it.
         const st_Account* a = GetAccount(kAccountId);
         const st_Account* b = GetAccount(502);
         return std::string(a->AccName) + " " +
                (b ? std::to_string(b->AccountId) + "/" + std::to_string(b->Balance.AccountId) +
                         " bp " + std::to_string(static_cast<int>(b->Balance.BuyingPower)) +
                         " name '" + b->AccName + "'"
                   : "none");
     },
     "RENAMED 502/502 bp 25000 name ''"},
    {"Position",
     [] {
         st_Position p{};
         p.AccountId = kAccountId;
         std::strcpy(p.Symbol, "IBM");
         p.PosType = 2;
         p.Shares = 400;
         // The mask comes back as the event's argument: 0x47 is 71, hence "Ev18:71;" in the
         // expected text.
         return Msg(1002).With([p](CPacket& pkt) { p.Encode(pkt, 0x47); });
     },
     [] {
         const st_Position* p = GetPosition(kAccountId, "IBM", 2);
         return (p ? std::to_string(p->Shares) : "none") + " " + g_calls;
     },
     "400 Ev18:71;"},
    {"AccessEntries",
     [] {
         // Action 2 stores an entry, 3 removes one and 0 ends the list. Trader 55 is added and
         // then removed within the same message, so the probe must find the first entry and not
         // the second.
         return Msg(1003)
             .Byte(2)
             .Int(kSelf)
             .Int(kAccountId)
             .Int(0x9)
             .Int(3)
             .Int(1700)
             .Int(4)
             .Int(5)
             .Byte(2)
             .Int(55)
             .Int(kAccountId)
             .Int(1)
             .Int(0)
             .Int(0)
             .Int(0)
             .Int(0)
             .Byte(3)
             .Int(55)
             .Int(kAccountId)
             .Int(1)
             .Int(0)
             .Int(0)
             .Int(0)
             .Int(0)
             .Byte(0);
     },
     [] {
         // The expected text holds a single MinutePnl note, from the entry of the logged-on
         // trader; the entry for trader 55 causes none.
         const st_AccAccess* a = GetAccAccess(kSelf, kAccountId);
         return (a ? std::to_string(a->AccFlags) + "," + std::to_string(a->DealId) + "," +
                         std::to_string(a->m_date) + "," + std::to_string(a->AccInt4) + "," +
                         std::to_string(a->AccInt5)
                   : "none") +
                (GetAccAccess(55, kAccountId) ? " 55 stored " : " 55 gone ") + g_calls;
     },
     "9,3,1700,4,5 55 gone MinutePnl 501;"},
    {"Branch",
     [] {
         st_Branch b{};
         b.BranchId = 7;
         std::strcpy(b.BranchCode, "NYC");
         return Msg(1004).With([b](CPacket& pkt) { b.Encode(pkt, 0x3); });
     },
     [] { return GetBranch(7) ? std::string(GetBranch(7)->BranchCode) : "none"; }, "NYC"},
    {"Person",
     [] {
         st_Person p{};
         p.OwnerId = 8;
         std::strcpy(p.LastName, "Smith");
         return Msg(1010).With([p](CPacket& pkt) { p.Encode(pkt, 0x81); });
     },
     [] { return GetPerson(8) ? std::string(GetPerson(8)->LastName) : "none"; }, "Smith"},
    {"Addresses",
     [] {
         st_Address a{};
         a.OwnerId = 8;
         std::strcpy(a.City, "Boston");
         a.RecvMask = 0x21;
         st_Address b{};
         b.OwnerId = 9;
         std::strcpy(b.Zip, "02110");
         b.RecvMask = 0x81;
         // Encode is given no mask here because the address carries its own in RecvMask. The zero
         // word after the second address ends the list.
         return Msg(1011)
             .With([a](CPacket& pkt) { a.Encode(pkt); })
             .With([b](CPacket& pkt) { b.Encode(pkt); })
             .Word(0);
     },
     [] {
         return std::string(GetAddress(8) ? GetAddress(8)->City : "none") + " " +
                (GetAddress(9) ? GetAddress(9)->Zip : "none");
     },
     "Boston 02110"},
    {"Order",
     [] {
         st_Order o = SampleOrder(9001, 0);
         return Msg(1020).Byte(1).With([o](CPacket& pkt) { o.Encode(pkt, st_Order::kFullMask); });
     },
     [] {
         const st_Order* o = GetOrder(9001);
         return (o ? std::string(o->symb) + " " + std::to_string(o->qty) : "none") + " " + g_calls;
     },
     "IBM 300 Ev2:2147483647;"},
    {"Trade",
     [] {
         st_Trade t{};
         t.TradeID = 31;
         t.OrderID = 9001;
         t.qty = 100;
         // The mask 0x10081 is 65665 in decimal and is the argument expected on the trade channel.
         return Msg(1021).Byte(1).With([t](CPacket& pkt) { t.Encode(pkt, 0x10081); });
     },
     [] {
         const st_Trade* t = GetTrade(31);
         return (t ? std::to_string(t->qty) : "none") + " " + g_calls;
     },
     "100 Ev3:65665;"},
    {"Ticket",
     [] {
         st_Ticket t{};
         t.TicketID = 41;
         t.qty = 200;
         // As with trades, the event carries the mask: 0x801 is 2049.
         return Msg(1022).Byte(1).With([t](CPacket& pkt) { t.Encode(pkt, 0x801); });
     },
     [] {
         const st_Ticket* t = GetTicket(41);
         return (t ? std::to_string(t->qty) : "none") + " " + g_calls;
     },
     "200 Ev17:2049;"},
    {"OrderEvents",
     [] {
         st_OrderEvent a = SampleEvent(9001, 2);
         st_OrderEvent b = SampleEvent(9001, 5);
         // The second byte is the number of events that follow. Each of them raises the channel
         // once, so two events give two notes.
         return Msg(1023)
             .Byte(1)
             .Byte(2)
             .With([a](CPacket& pkt) { a.Encode(pkt); })
             .With([b](CPacket& pkt) { b.Encode(pkt); });
     },
     Calls, "Ev4:0;Ev4:0;"},
    {"NewOrderAnswer", [] { return Msg(1024).Byte(1).Int(55).Int(9005); }, Calls, "Ev6:0;"},
    {"ManualOrder",
     [] {
         st_ManualOrder m{};
         m.ID = 61;
         std::strcpy(m.Symbol, "IBM");
         m.Shares = 700;
         return Msg(1029).Byte(1).With([m](CPacket& pkt) { m.Encode(pkt, 0x5); });
     },
     [] { return GetManualOrder(61) ? std::to_string(GetManualOrder(61)->Shares) : "none"; },
     "700"},
    {"WholeDealFirstLayout", [] { return Raw(DealMessage(1, 3)); },
     [] {
         const st_Deal* d = GetDeal(77);
         return d ? std::to_string(d->sharelmt) + " paths " + std::to_string(d->CountPaths())
                  : "none";
     },
     "5000 paths 3"},
    {"DealInOneBlock", [] { return Raw(FirstBlock(77, 4, 1)); },
     [] {
         // The first block announces one message in total, which is itself, so the deal must be in
         // the store without any further block.
         const st_Deal* d = GetDeal(77);
         return d ? std::to_string(d->sharelmt) + " paths " + std::to_string(d->CountPaths())
                  : "none";
     },
     "5000 paths 4"},
    {"AccountRiskBlock",
     [] {
         // The block may end after the first double or after the three ints behind it, so those
         // two lengths are marked as whole messages. The full form goes on to fill the symbol
         // count, the unrealized limit and the end time.
         return Msg(1040)
             .Byte(2)
             .Int(kAccountId)
             .Int(0x2)
             .Int(9)
             .Double(5000.5)
             .Mark()
             .Int(10000)
             .Int(20000)
             .Int(3000)
             .Mark()
             .Int(12)
             .Double(800.25)
             .Int(34200)
             .Int(57600);
     },
     [] {
         const st_AccRisk* r = GetAccount(kAccountId)->Risk;
         std::ostringstream out;
         if (r)
             out << r->Flags << "," << r->MaxNetLoss << "," << r->MaxSymbolPos << ","
                 << r->MaxSymbols << "," << r->MaxUnrealized << "," << r->EndTime << ","
                 << r->MaxMktOrder;
         return out.str() + " " + g_calls;
     },
     "2,5000.5,3000,12,800.25,57600,0 Ev8:0;"},
    {"AccountRiskMasked",
     [] { return Msg(1040).Byte(4).Int(kAccountId).Int(0x884).Double(75.5).Double(10.25).Int(99); },
     [] {
         // The mask 0x884 has three bits set and three values follow it: 75.5, 10.25 and 99. They
         // land in MaxNetLoss, MaxUnrealized and MaxLmtOrder, and Flags stays 0 because it was not
         // sent.
         const st_AccRisk* r = GetAccount(kAccountId)->Risk;
         std::ostringstream out;
         if (r)
             out << r->Flags << "," << r->MaxNetLoss << "," << r->MaxUnrealized << ","
                 << r->MaxLmtOrder;
         return out.str() + " " + g_calls;
     },
     "0,75.5,10.25,99 Ev8:0;"},
    {"SymbolLimits",
     [] {
         // A byte mask after the symbol tells which limits follow. IBM's 0x5 has two bits, giving
         // 1000 for MaxPos and 300 for MaxOutstanding; MSFT's 0x2 has one, giving 250 for MaxLoss.
         // The list may end before any symbol, so the first mark stands right after the account
         // id.
         return Msg(1040)
             .Byte(3)
             .Int(kAccountId)
             .Mark()
             .Str("IBM")
             .Byte(0x5)
             .Int(1000)
             .Int(300)
             .Mark()
             .Str("MSFT")
             .Byte(0x2)
             .Double(250.0);
     },
     [] {
         const st_Account& a = *GetAccount(kAccountId);
         const st_SymRisk* ibm = FindSymRisk(a, "IBM");
         const st_SymRisk* msft = FindSymRisk(a, "MSFT");
         std::ostringstream out;
         if (ibm && msft)
             out << ibm->MaxPos << "," << ibm->MaxLoss << "," << ibm->MaxOutstanding << " "
                 << msft->MaxPos << "," << msft->MaxLoss;
         return out.str() + " " + g_calls;
     },
     "1000,0,300 0,250 Ev8:1;"},
    {"RoutePermissions",
     [] {
         return Msg(1040)
             .Byte(5)
             .Int(kAccountId)
             .Mark()
             .Str("ARCA")
             .Int(0x5)
             .Mark()
             .Str("INET")
             .Int(0x4);
     },
     [] {
         std::string text;
         // The list is read as linked, without sorting. ARCA was sent first but INET is expected
         // first, because a new permission goes to the head of the list.
         for (const st_RoutePerm* r = GetAccount(kAccountId)->RoutePerms; r; r = r->next)
             text += std::string(r->Route) + ":" + std::to_string(r->Flags) + " ";
         return text + g_calls;
     },
     "INET:4 ARCA:5 Ev8:2;"},
    // A route of eight characters, the longest allowed, was once kept as seven.
    {"RoutePermissionOfEightCharacters",
     [] { return Msg(1040).Byte(5).Int(kAccountId).Mark().Str("LONGRT08").Int(0x1); },
     [] { return std::string(GetAccount(kAccountId)->RoutePerms->Route) + " " + g_calls; },
     "LONGRT08 Ev8:2;"},
    {"TraderBranches", [] { return Msg(1040).Byte(12).Int(42).Int(7).Int(1).Int(8).Int(2).Int(0); },
     Calls, "Ev8:3;"},
    {"OrderFlow",
     [] {
         st_OrderEvent a = SampleEvent(9001, 2);
         return Msg(1050).Byte(2).Byte(1).With([a](CPacket& pkt) { a.Encode(pkt); });
     },
     Calls, "Ev9:0;"},
    {"Shortable",
     [] {
         // A count of 2, then symbol, int, byte and int for each entry. For IBM the byte 3 ends up
         // in value and the 5000 in the quantity, and each entry raises the channel once.
         return Msg(2003)
             .Byte(2)
             .Str("IBM")
             .Int(1)
             .Byte(3)
             .Int(5000)
             .Str("MSFT")
             .Int(0)
             .Byte(0)
             .Int(0);
     },
     [] {
         const st_Shortable* ibm = MarketInfoStore->FindShortable("IBM");
         return (ibm ? std::to_string(ibm->GetQty()) + "," + std::to_string(ibm->value) : "none") +
                " " + g_calls;
     },
     "5000,3 Ev1:0;Ev1:0;"},
    {"TradableList", [] { return Msg(2005).Byte(3 * 16 + 2).Byte(2).Str("IBM").Str("MSFT"); },
     Calls, "Tradable 3 IBM;Tradable 3 MSFT;"},
    {"SecurityInformation",
     [] {
         return Msg(2006)
             .Byte(2)
             .Str("#XYZAB1")
             .Str("Some Fund")
             .Str("USD")
             .Double(1)
             .Double(2)
             .Double(3)
             .Double(4)
             .Double(5);
     },
     [] {
         // Checks the last of the five doubles, which is right only if both texts and the four
         // numbers in front of it were read at their proper places.
         const st_SecInfo* info = MarketInfoStore->GetSecInfo("#XYZAB1");
         return info ? std::string(info->text1) + "," + info->text2 + "," +
                           std::to_string(static_cast<int>(info->values[4]))
                     : "none";
     },
     "Some Fund,USD,5"},
    {"RouteStatus",
     [] { return Msg(2000).Byte(1).Str("ARCA").Word(3).Str("INET").Word(0).Str(""); },
     [] {
         // The status 3 for ARCA is kept, while INET came with 0 and must not be in the map. The
         // empty name at the end of the message closes the list.
         auto* arca = RouteStatusMap.Find("ARCA");
         return (arca ? std::to_string(arca->value) : "none") +
                (RouteStatusMap.Find("INET") ? " INET" : "");
     },
     "3"},
    {"TriggerOrderAccepted",
     [] {
         return Msg(4000).Byte(0).With([](CPacket& pkt) { SampleTrigger(7).Encode(pkt, 0x1FF); });
     },
     [] {
         const st_TriggerOrder* t = GetTriggerOrder(7);
         return t ? std::string(t->Symbol) + " " + t->PrimaryText : "none";
     },
     "IBM F=9001"},
    {"AllocatedShort", [] { return Msg(2008).Byte(1).Int(kAccountId).Str("IBM").Int(900); }, Calls,
     "AllocShort 501 IBM 900;"},
    {"Mail",
     [] {
         // Mail has no masks: the whole record is encoded, so Clear first gives the unset fields a
         // known value.
         st_Mail m;
         m.Clear();
         std::strcpy(m.from, "admin");
         std::strcpy(m.subject, "Hello");
         m.ReceiverID = kSelf;
         m.Flag = st_Mail::kUnread;
         m.time = 5000;
         return Msg(2010).With([m](CPacket& pkt) { m.Encode(pkt); });
     },
     [] {
         auto mails = GetSystem().GetMailList();
         return (mails.size() == 1 ? std::string(mails[0].subject) : "none") +
                (GetSystem().HasUnreadMail() ? " unread " : " read ") + g_calls;
     },
     "Hello unread MailList;"},
};

class MessageFamily : public OrderMessages, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(MessageFamily, GoodMessageIsApplied)
{
    EXPECT_EQ(Dispatch(GetParam().build().Bytes()), 1);
    EXPECT_EQ(GetParam().probe(), GetParam().expected);
}

// A message cut anywhere changes no store and tells no window; cuts where the message is whole
// again (the "while bytes remain" lists) are left out.
TEST_P(MessageFamily, MessageCutAtEveryLengthChangesNothing)
{
    const Msg msg = GetParam().build();
    const std::string packet = msg.Bytes();
    const std::vector<int> whole = msg.Marks();
    const std::string before = DumpStores();
    // Starts at 4, the length word and the type word, the shortest packet that still names its
    // handler. A packet of 12 bytes is tried at 4 to 11.
    for (std::size_t length = 4; length < packet.size(); ++length)
    {
        // At a marked length the shorter message is valid and may rightly change a store, so it
        // proves nothing here.
        if (std::find(whole.begin(), whole.end(), static_cast<int>(length)) != whole.end())
            continue;
        Dispatch(Cut(packet, length));
        // An assertion that stops at the first failure, because the stores would no longer match
        // the starting state; the message names the length that caused it.
        ASSERT_EQ(DumpStores(), before) << "cut at " << length;
        // Also runs when nothing changed, so that a partial deal or other state inside the
        // handlers does not carry over from one cut to the next.
        Reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageFamily, ::testing::ValuesIn(kMessages),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- hostile counts ----

struct HostileCase
{
    const char* name;
    std::function<Msg()> build;
};

// The length word of each packet is right, so the frame check lets it through and the handler
// itself has to notice that a count, a string length or an end marker does not fit the bytes.
const HostileCase kHostile[] = {
    {"OnlineTraderCountBeyondPacket", [] { return Msg(12).Int(0x7FFFFFFF).Int(1); }},
    {"OnlineTraderNegativeCount", [] { return Msg(12).Int(-1); }},
    {"AccountsWithoutEndMarker",
     [] {
         // The balance entry itself is complete; just the closing 0 byte is absent. A handler that
         // applied entries while reading would already have created account 502, and the dump
         // would show it.
         st_AccBalance b{};
         b.AccountId = 502;
         return Msg(1001).Byte(0x10).With([b](CPacket& pkt) { b.Encode(pkt, 0x1); });
     }},
    {"AccessWithoutEndMarker",
     [] { return Msg(1003).Byte(2).Int(55).Int(1).Int(1).Int(0).Int(0).Int(0).Int(0); }},
    {"AddressesWithoutEndMarker",
     [] {
         // One whole address without the zero word behind it, so reading on for the next entry
         // runs into the end of the packet.
         st_Address a{};
         a.OwnerId = 8;
         a.RecvMask = 1;
         return Msg(1011).With([a](CPacket& pkt) { a.Encode(pkt); });
     }},
    {"OrderEventsCountBeyondPacket",
     [] {
         // Announces 255 events but holds one. The first event is readable, so an early
         // notification would leave an Ev4 note in the dump.
         st_OrderEvent a = SampleEvent(9001, 2);
         return Msg(1023).Byte(1).Byte(255).With([a](CPacket& pkt) { a.Encode(pkt); });
     }},
    {"RouteStatusWithoutEmptyName", [] { return Msg(2000).Byte(1).Str("ARCA").Word(1); }},
    {"ShortableCountBeyondPacket",
     [] { return Msg(2003).Byte(200).Str("IBM").Int(1).Byte(0).Int(5); }},
    {"TriggerOrderCutInItsText",
     [] { return Msg(4000).Byte(0).Word(0x3).Str("x").Byte(30).Str("IBM"); }},
    {"TradableCountBeyondPacket", [] { return Msg(2005).Byte(0x12).Byte(9).Str("IBM"); }},
    {"DealPathCountBeyondPacket",
     [] {
         // A deal without paths ends with its path count: raise it.
         std::string bytes = DealMessage(4, 0);
         // Turns the count from 0 to 200 with no path bytes behind it. Raw then frames the changed
         // bytes again as a packet of the same length.
         bytes.back() = static_cast<char>(200);
         return Raw(bytes);
     }},
    {"StringLengthBeyondPacket", [] { return Msg(601).Byte(200).Byte('Q'); }},
    {"BranchListWithoutEnd", [] { return Msg(1040).Byte(12).Int(42).Int(7).Int(1).Int(8); }},
};

class HostileMessage : public OrderMessages, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileMessage, IsDroppedWhole)
{
    const std::string before = DumpStores();
    // The expected 1 says that the type was known and the frame fitted. Refusing the contents is
    // seen in the unchanged dump, not in the return value.
    EXPECT_EQ(Dispatch(GetParam().build().Bytes()), 1);
    EXPECT_EQ(DumpStores(), before);
}

INSTANTIATE_TEST_SUITE_P(Messages, HostileMessage, ::testing::ValuesIn(kHostile),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- behaviours ----

TEST_F(OrderMessages, BalanceAloneCreatesTheAccountUnderTheBalanceId)
{
    st_AccBalance b{};
    b.AccountId = 777;
    b.Equity = 12.5;
    // No account record comes with the balance, so the handler has to make the account from the
    // balance alone and put the id in both places; the name stays empty.
    Dispatch(
        Msg(1001).Byte(0x10).With([b](CPacket& pkt) { b.Encode(pkt, 0xFFFF); }).Byte(0).Bytes());
    const st_Account* account = GetAccount(777);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->AccountId, 777);
    EXPECT_EQ(account->Balance.AccountId, 777);
    EXPECT_EQ(account->Balance.Equity, 12.5);
    EXPECT_STREQ(account->AccName, "");
}

TEST_F(OrderMessages, PendingCopyStaysUntilTheOrderRecordAfterItsAnswer)
{
    st_Order sent = SampleOrder(0, 0);
    AddPendingOrder(sent);
    // Read back after AddPendingOrder, so the test uses whatever sequence the copy was stored
    // under and not the 0 it was built with.
    const std::int32_t seq = sent.ClientSeq;
    auto order = [&] {
        st_Order o = SampleOrder(9010, seq);
        return Msg(1020)
            .Byte(1)
            .With([o](CPacket& pkt) { o.Encode(pkt, st_Order::kFullMask); })
            .Bytes();
    };
    Dispatch(order()); // before its answer: the copy does not hold the order id yet
    ASSERT_NE(PendingOrderStore.Find(seq), nullptr);
    // The answer pairs the client sequence with the server's order id and writes 9010 into the
    // copy. From then on the order record can be matched to it, so the second sending of the same
    // record removes the copy.
    Dispatch(Msg(1024).Byte(1).Int(seq).Int(9010).Bytes());
    ASSERT_NE(PendingOrderStore.Find(seq), nullptr);
    EXPECT_EQ(PendingOrderStore.Find(seq)->value->OrderID, 9010);
    Dispatch(order());
    EXPECT_EQ(PendingOrderStore.Find(seq), nullptr);
}

TEST_F(OrderMessages, RefusedAnswerDropsThePendingCopy)
{
    st_Order sent = SampleOrder(0, 0);
    AddPendingOrder(sent);
    // The first byte 0 means refused. No order record will follow to remove the copy, so the
    // answer itself has to do it.
    Dispatch(Msg(1024).Byte(0).Int(sent.ClientSeq).Int(0).Bytes());
    EXPECT_EQ(PendingOrderStore.Find(sent.ClientSeq), nullptr);
}

// Measures bytes, not records. Taking the difference keeps the figure comparable even if the pool
// has grown in between, since new room counts as free until it is used.
std::size_t PoolInUse(CBlockPool& pool)
{
    return pool.GetTotalBytes() - pool.GetFreeBytes();
}

TEST_F(OrderMessages, DealInBlocksCompletesWithItsLastBlock)
{
    // Three messages are announced, carrying 2, 2 and 1 paths. After two of them one is still
    // awaited and the deal is not in the store; the third completes it with 5 paths. A count of -1
    // afterwards means no deal is being built.
    Dispatch(FirstBlock(80, 2, 3));
    Dispatch(NextBlock(80, 2));
    EXPECT_EQ(GetDeal(80), nullptr);
    EXPECT_EQ(handlers.GetBuildDealCount(), 1);
    Dispatch(NextBlock(80, 1));
    ASSERT_NE(GetDeal(80), nullptr);
    EXPECT_EQ(GetDeal(80)->CountPaths(), 5);
    EXPECT_EQ(handlers.GetBuildDeal(), nullptr);
    EXPECT_EQ(handlers.GetBuildDealCount(), -1);
}

// Guards the deal that never completed when its first block announced no further blocks.
TEST_F(OrderMessages, DealWhoseCountIsZeroOrOneCompletesAtOnce)
{
    for (int count : {0, 1})
    {
        // Uses ids 81 and 82, so the second round cannot pass because of the deal the first one
        // left in the store.
        Dispatch(FirstBlock(81 + count, 1, count));
        EXPECT_NE(GetDeal(81 + count), nullptr) << count;
        EXPECT_EQ(handlers.GetBuildDeal(), nullptr);
    }
}

// Guards the partial deal that leaked when a new first block replaced it.
TEST_F(OrderMessages, NewFirstBlockReturnsThePartialDealToItsPool)
{
    // Both levels are taken before the first block. Deal 90 with its 3 paths is replaced by 91,
    // which completes with its second message. Once the store is emptied, a level above the start
    // would mean that something of 90 is still held.
    const std::size_t deals = PoolInUse(DealPool);
    const std::size_t paths = PoolInUse(PathPool);
    Dispatch(FirstBlock(90, 3, 2));
    Dispatch(FirstBlock(91, 2, 2));
    Dispatch(NextBlock(91, 1));
    ASSERT_NE(GetDeal(91), nullptr);
    EXPECT_EQ(GetDeal(90), nullptr);
    FreeDealStore();
    EXPECT_EQ(PoolInUse(DealPool), deals);
    EXPECT_EQ(PoolInUse(PathPool), paths);
}

TEST_F(OrderMessages, DealEntryLayoutFollowsTheServerVersion)
{
    Dispatch(DealMessage(4, 2)); // below 320: the layout without the symbol fee
    ASSERT_NE(GetDeal(77), nullptr);
    EXPECT_STREQ(GetDeal(77)->note, "N1");
    EXPECT_EQ(GetDeal(77)->CountPaths(), 2);
    // The second message uses id 77 again, so without this the checks below could be met by the
    // deal from the first message.
    FreeDealStore();
    handlers.version = 320;
    Dispatch(DealMessage(5, 2));
    ASSERT_NE(GetDeal(77), nullptr);
    EXPECT_STREQ(GetDeal(77)->note, "N1");
    EXPECT_EQ(GetDeal(77)->CountPaths(), 2);
}

TEST_F(OrderMessages, DeletedDealIsRemovedAndReturnedToItsPool)
{
    Dispatch(DealMessage(4, 2));
    ASSERT_NE(GetDeal(77), nullptr);
    // Taken while the deal is stored, so a successful delete must bring the level below it.
    const std::size_t deals = PoolInUse(DealPool);
    Dispatch(Msg(1033).Byte(3).Int(77).Bytes());
    EXPECT_EQ(GetDeal(77), nullptr);
    EXPECT_LT(PoolInUse(DealPool), deals);
}

// A box shown while a handler holds a store's lock would stall every thread that waits for the
// store until the user answers. The probe asks for the deal store from another thread.
class LockCheckingPrompts : public platform::ScriptedPrompts
{
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        // The future is kept in a member because the destructor of a future from std::async waits
        // for its thread. As a local it would wait here while this thread still held the lock, and
        // the test would hang instead of failing. Another thread is used because a lock may let
        // its own holder enter again.
        auto& probe = m_probes.emplace_back(
            std::async(std::launch::async, [] { return DealStore.GetCount(); }));
        // A free store answers at once; the ten seconds are spent only when the lock is held, and
        // the entry is then false.
        dealStoreFree.push_back(probe.wait_for(std::chrono::seconds(10)) ==
                                std::future_status::ready);
        return ScriptedPrompts::MessageBox(text, caption, type);
    }
    std::vector<bool> dealStoreFree;

private:
    std::vector<std::future<int>> m_probes; // a blocked probe ends once the lock is left
};

TEST_F(OrderMessages, BlockOfAnotherDealDropsThePartialDealAndTellsAfterTheDispatch)
{
    LockCheckingPrompts checking;
    // Replaces the fixture's prompts until the end of the test. Declared after checking, so it is
    // taken out before that object is destroyed.
    platform::ScopedPrompts installed(checking);
    const std::size_t deals = PoolInUse(DealPool);
    Dispatch(FirstBlock(92, 1, 3));
    // Deal 92 still waits for two blocks when one for 93 arrives. The block cannot be placed, so
    // the partial deal goes back to the pool and the user is told once.
    Dispatch(NextBlock(93, 1));
    EXPECT_EQ(handlers.GetBuildDeal(), nullptr);
    EXPECT_EQ(handlers.GetBuildDealCount(), -1);
    EXPECT_EQ(PoolInUse(DealPool), deals);
    EXPECT_EQ(checking.Texts(),
              std::vector<std::string>{"Mismatched dealid when retrive deal paths"});
    EXPECT_EQ(checking.dealStoreFree, std::vector<bool>{true});
}

TEST_F(OrderMessages, BoxesOfAMessageWaitForTheEndOfTheDispatch)
{
    LockCheckingPrompts checking;
    platform::ScopedPrompts installed(checking);
    // An order message with action 7 and no record behind it leads to the first expected box and
    // stores no order.
    Dispatch(Msg(1020).Byte(7).Bytes());
    Dispatch(Msg(2001).Word(100).Word(0).Str("Market closes early").Bytes());
    // The first word decides whether the text is shown: 100 gave a box above, while 1 gives none,
    // so two texts are expected from three messages.
    Dispatch(Msg(2001).Word(1).Word(0).Str("just logged").Bytes());
    EXPECT_EQ(checking.Texts(), (std::vector<std::string>{"Error: 123", "Market closes early"}));
    EXPECT_EQ(checking.dealStoreFree, (std::vector<bool>{true, true}));
    EXPECT_EQ(OrderStore.GetCount(), 0);
}

TEST_F(OrderMessages, SymbolLimitsWithoutEntriesDeleteTheMap)
{
    Dispatch(Msg(1040).Byte(3).Int(kAccountId).Str("IBM").Byte(1).Int(10).Bytes());
    ASSERT_NE(GetAccount(kAccountId)->SymRisk, nullptr);
    // A list that ends right after the account id is a whole message meaning no limits, so the map
    // made by the first message is removed and the pointer becomes null again.
    Dispatch(Msg(1040).Byte(3).Int(kAccountId).Bytes());
    EXPECT_EQ(GetAccount(kAccountId)->SymRisk, nullptr);
}

TEST_F(OrderMessages, RiskDataOfAnAccountNotStoredIsIgnored)
{
    const std::string before = DumpStores();
    // The three messages are well formed and differ from the table's rows in the account id, so
    // the unchanged dump shows that no account is created for them and no channel is told.
    Dispatch(Msg(1040).Byte(2).Int(999).Int(1).Int(2).Double(3).Bytes());
    Dispatch(Msg(1040).Byte(3).Int(999).Str("IBM").Byte(1).Int(10).Bytes());
    Dispatch(Msg(1040).Byte(5).Int(999).Str("ARCA").Int(1).Bytes());
    EXPECT_EQ(DumpStores(), before);
}

// Guards the pool record that leaked when an Accept or Query came for an id already stored.
TEST_F(OrderMessages, TriggerOrderOfAStoredIdUpdatesItInPlace)
{
    st_TriggerOrder t = SampleTrigger(7);
    Dispatch(TriggerMessage(st_TriggerOrder::kAccept, t, 0x1FF));
    // Taken with one trigger order stored. The Query and the second Accept use the same id with
    // the narrower mask 0x1C0, so they must change that record and leave the pool level and the
    // store count as they are.
    const std::size_t inUse = PoolInUse(TriggerOrderPool);
    std::strcpy(t.Message, "queried");
    Dispatch(TriggerMessage(st_TriggerOrder::kQuery, t, 0x1C0));
    Dispatch(TriggerMessage(st_TriggerOrder::kAccept, t, 0x1C0));
    EXPECT_EQ(PoolInUse(TriggerOrderPool), inUse);
    EXPECT_EQ(TriggerOrderStore.GetCount(), 1);
    EXPECT_STREQ(GetTriggerOrder(7)->Message, "queried");
    EXPECT_STREQ(GetTriggerOrder(7)->Symbol, "IBM");

    std::strcpy(t.Symbol, "MSFT");
    Dispatch(TriggerMessage(st_TriggerOrder::kUpdate, t, st_TriggerOrder::kMaskSymbol));
    EXPECT_STREQ(GetTriggerOrder(7)->Symbol, "MSFT");
    t.ID = 8; // an update of an id not stored changes nothing
    Dispatch(TriggerMessage(st_TriggerOrder::kUpdate, t, st_TriggerOrder::kMaskSymbol));
    EXPECT_EQ(GetTriggerOrder(8), nullptr);

    t.ID = 7;
    Dispatch(TriggerMessage(st_TriggerOrder::kDelete, t, 0));
    EXPECT_EQ(GetTriggerOrder(7), nullptr);
    // Compared with the level while the order was stored, so the delete must have returned the
    // record to its pool as well as taken it out of the store.
    EXPECT_LT(PoolInUse(TriggerOrderPool), inUse);
}

// Guards the record stored under id 0 when an Accept or Query came without its id.
TEST_F(OrderMessages, TriggerOrderWithoutAnIdIsDroppedWithALogLine)
{
    const st_TriggerOrder t = SampleTrigger(7);
    // Empties the log first, so that the lines counted below come from this test's two messages.
    GetEventLogList().TakeAll();
    for (int action : {st_TriggerOrder::kAccept, st_TriggerOrder::kQuery})
        Dispatch(TriggerMessage(action, t, 0x1FF & ~st_TriggerOrder::kMaskID));
    EXPECT_EQ(TriggerOrderStore.GetCount(), 0);
    int dropped = 0;
    // The comparison adds 1 for a matching line and 0 for others, so unrelated log lines do not
    // disturb the count.
    for (const EventLogEntry& line : GetEventLogList().TakeAll())
        dropped += line.message == "OrderServer trigger order without an id: dropped";
    EXPECT_EQ(dropped, 2);
}

class RecordingSink : public net::PlugInPacketSink
{
public:
    void OnGuiPkg(const char* packet) override
    {
        // The sink receives a bare pointer, so the size is read from the packet's own length word.
        // The bytes are then copied into a string, because the packet belongs to the caller.
        std::uint16_t length;
        std::memcpy(&length, packet, 2);
        received.emplace_back(packet, length);
    }
    std::vector<std::string> received;
};

TEST_F(OrderMessages, PlugInPacketGoesWholeToTheHost)
{
    const std::string packet = Msg(3000).Word(7).Int(42).Bytes();
    EXPECT_EQ(Dispatch(packet), 1); // with no host it is only counted
    RecordingSink sink;
    net::SetPlugInPacketSink(&sink);
    Dispatch(packet);
    // The sink is a local object, so the global pointer to it is cleared before the test ends.
    net::SetPlugInPacketSink(nullptr);
    EXPECT_EQ(sink.received, std::vector<std::string>{packet});
}

class RecordingChart : public platform::ChartEngine
{
public:
    // Joins the three arguments with commas and ends the call with a semicolon, so a second call
    // would show up as further text.
    void SetLevel(int flags, int rights, int level) override
    {
        calls += std::to_string(flags) + "," + std::to_string(rights) + "," +
                 std::to_string(level) + ";";
    }
    std::string calls;
};

class RecordingQuotes : public net::QuoteManagerLink
{
public:
    void SetRights(int flags) override { rights.push_back(flags); }
    std::vector<int> rights;
};

TEST_F(OrderMessages, OwnTraderRecordSetsTheRightsOfChartsAndQuotes)
{
    RecordingChart chart;
    RecordingQuotes quotes;
    platform::SetChartEngine(&chart);
    net::SetQuoteManagerLink(&quotes);
    st_Trader t{};
    t.TraderId = kSelf;
    t.TraderFlags = 0x20;
    // Of the rights, the chart receives the entry at index 1. With flags 0x20, which is 32, the
    // call reads "32,5,100;".
    t.TraderRights[1] = 0x5;
    const std::uint32_t mask = 0x11 | st_Trader::kRightsBit;
    Dispatch(Msg(1005).With([t, mask](CPacket& pkt) { t.EncodeChanges(pkt, mask); }).Bytes());
    t.TraderId = 43; // another trader's record tells neither
    Dispatch(Msg(1005).With([t, mask](CPacket& pkt) { t.EncodeChanges(pkt, mask); }).Bytes());
    // Both recorders are locals, so the global pointers are cleared before the checks and before
    // the objects go out of scope.
    platform::SetChartEngine(nullptr);
    net::SetQuoteManagerLink(nullptr);
    EXPECT_EQ(GetSystem().GetLogonTrader().TraderFlags, 0x20);
    EXPECT_EQ(chart.calls, "32,5,100;");
    // One entry for two dispatched records: the one for trader 43 reached neither the chart nor
    // the quotes.
    EXPECT_EQ(quotes.rights, std::vector<int>{0x20});
}

TEST_F(OrderMessages, UnknownTypesAndBadFramesRunNoHandler)
{
    EXPECT_EQ(Dispatch(Msg(9999).Int(1).Bytes()), 0);
    const std::string packet = Msg(1024).Byte(1).Int(1).Int(2).Bytes();
    // Three bytes cannot hold both the length word and the type word, so the frame is refused
    // before a handler is chosen.
    EXPECT_EQ(handlers.DispatchRecord(packet.data(), 3), 0);
    // Here the header is complete, but its length word names one byte more than the size passed
    // in, and the two must agree.
    EXPECT_EQ(handlers.DispatchRecord(packet.data(), static_cast<int>(packet.size()) - 1), 0);
    EXPECT_EQ(g_calls, "");
}

} // namespace
