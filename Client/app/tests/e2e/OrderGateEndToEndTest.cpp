// Orders the running program sends through its plug-in interface pass the order gate against
// the simulated broker: what passes reaches the broker with the fields the gate filled; what
// the account, its limits or the trader's authority refuse never leaves the program.

#include "AppFixture.h"
#include "CMarketInfo.h"
#include "OrderExtras.h"
#include "PlugInHost.h"
#include "WireReader.h"
#include "WireWriter.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Order.h"

#include <dlfcn.h>

namespace {

using namespace e2e;

// Bit 30 of a trader's flags. StartWithPlugIn sets it for trader1 in the broker's fixture, so the
// right is in place before the program logs on.
constexpr int32_t kApiRight = 0x40000000;

class OrderGateEndToEnd : public AppFixture
{
protected:
    // The broker with trader1 allowed the plug-in interface and the program loading the
    // shell's test plug-in, logged on with the symbols' quotes flowing.
    void StartWithPlugIn(std::initializer_list<const char*> symbols)
    {
        StartBroker(0, [](simserver::FixtureBroker& fixture) {
            for (auto& user : fixture.users)
                if (user.trader.login == "trader1")
                    user.trader.flags |= kApiRight;
        });
        {
            // The block closes the stream before InitInstance is given the folder, so the added
            // line is on disk by then. Binary mode keeps the written line end as it is.
            std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
            cfg << "PELPLUGIN:0:" << TEST_PLUGIN << "\r\n";
        }
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        // An entry counts if its path matches and its plug-in object exists. A library that was
        // listed but gave no plug-in leaves the module null, and the assertion below stops the
        // test there.
        for (const CPlugInDll& entry : PlugInHost::Get().GetEntries())
            if (entry.GetPath() == TEST_PLUGIN && entry.GetPlugIn() != nullptr)
                module = entry.GetModule();
        ASSERT_NE(module, nullptr);
        for (const char* symbol : symbols)
        {
            // Waiting for a quote per symbol lets the tests read prices straight from GetSymbol
            // without checking for null.
            net::GetQuoteManagerLink().Subscribe(symbol, 0);
            ASSERT_TRUE(RunUntil([symbol] { return std::get<2>(Level1(symbol)) > 0; })) << symbol;
        }
        // The tests send for accounts 1001 and 1003 right away, so both records are waited for in
        // addition to the logon.
        ASSERT_TRUE(RunUntil([] { return GetAccount(1001) && GetAccAccess(101, 1003); }));
    }

    // The plug-in sends a buy without waiting; its reply text.
    std::string PlugInBuy(int account, const char* symbol, const char* route, int qty, double price)
    {
        using SetOrder = void (*)(int, int, const char*, const char*, int, double);
        using SendOrder = int (*)(int, char*, int, int*);
        // The order's fields go in with one call and are sent with the next, so the plug-in holds
        // them in between and the order of the two calls matters. dlsym gives an untyped address:
        // the aliases above must match the plug-in's exported functions, as the compiler cannot
        // check them.
        reinterpret_cast<SetOrder>(dlsym(module, "TestPlugInSetOrder"))(account, 0, symbol, route,
                                                                        qty, price);
        // Zeroed, so a plug-in that writes nothing yields an empty reply. The order id is required
        // by the call but not used.
        char reply[200] = {};
        int orderId = 0;
        reinterpret_cast<SendOrder>(dlsym(module, "TestPlugInSendOrder"))(0, reply, sizeof reply,
                                                                          &orderId);
        return reply;
    }

    // Sends a risk-limit packet as the administrator's tools do; the broker echoes it back.
    // Limits are an administrator's to set: the broker stores them and sends them to trader1.
    void PushLimit(std::vector<uint8_t> packet)
    {
        // Nothing here waits for the program to receive the packet. A test has to wait for the
        // account's own records before it relies on a limit.
        broker->OrderServer()->Run([&] { broker->Orders()->SetLimits(packet); });
    }

    // The new-order requests (1020 sub-code 3) the broker received.
    std::vector<simserver::Request> NewOrders() const
    {
        std::vector<simserver::Request> found;
        // The sub-code is the byte at offset 4, hence the length check before it is read. Matches
        // keep the order of Requests(), so the first one found is the earliest.
        for (const simserver::Request& r : broker->OrderServer()->Requests())
            if (r.type == 1020 && r.bytes.size() > 4 && r.bytes[4] == 3)
                found.push_back(r);
        return found;
    }

    // Null until StartWithPlugIn finds the loaded plug-in; PlugInBuy looks up its functions
    // through it.
    void* module = nullptr;
};

TEST_F(OrderGateEndToEnd, APassingBuyReachesTheBrokerWithTheFieldsTheGateFilled)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPlugIn({"XAA"}));
    const CSymbolData* xaa = GetSymbol("XAA", 0);
    // Read once, so the exact comparison with the sent price holds even if the quote moves
    // meanwhile.
    const double price = xaa->m_bid;
    EXPECT_EQ(PlugInBuy(1003, "XAA", "SIMX", 100, price), "order send pending!");

    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    const std::vector<uint8_t> bytes = NewOrders()[0].bytes;
    // Starts on the sub-code; reading that byte leaves the reader at the start of the order
    // record.
    simserver::WireReader reader(bytes, 4);
    ASSERT_EQ(reader.Byte(), 3);
    simserver::SimOrder sent;
    simserver::DecodeRecord(reader, sent);
    ASSERT_FALSE(reader.Bad());
    EXPECT_EQ(sent.trader, 101);
    EXPECT_EQ(sent.enteredBy, 101);
    EXPECT_EQ(sent.branch, 1);
    EXPECT_EQ(sent.rrno, "RR3");
    // Checked apart from the comparison below, which two zeros would also satisfy.
    EXPECT_NE(sent.exchange, 0);
    EXPECT_EQ(sent.exchange, static_cast<uint8_t>(xaa->m_type));
    EXPECT_GT(sent.bidPrice, 0);
    EXPECT_GE(sent.askPrice, sent.bidPrice);
    EXPECT_EQ(sent.price, price);
    // Masks test single bits, so other status bits may be set without failing the test.
    EXPECT_EQ(sent.status & (1 << 16), 1 << 16);
    EXPECT_EQ(sent.status & (1 << 24), 1 << 24);
    EXPECT_EQ(sent.status & st_Order::kBuy, st_Order::kBuy);

    EXPECT_TRUE(RunUntil([&] {
        // The lock is taken afresh in each poll and released on return, so it is not held between
        // polls. The client sequence decoded from the request ties the stored order to this very
        // send.
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            if (node->value->Account == 1003 && node->value->ClientSeq == sent.clientSeq)
                return true;
        return false;
    }));
}

TEST_F(OrderGateEndToEnd, LimitsAndAuthorityRefuseOrdersBeforeTheyLeave)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPlugIn({"XAA", "XAC", "XAD"}));

    simserver::SimAccRisk risk;
    risk.account = 1001;
    risk.b = {0, 0, 500, 0}; // max position per symbol
    simserver::WireWriter limits(1040);
    limits.Byte(2);
    risk.Encode(limits);
    PushLimit(limits.Finish());
    // Lists XAA and XAC for account 1001. XAD is left out, which is what gets its order refused
    // below.
    PushLimit(simserver::WireWriter(1040)
                  .Byte(3)
                  .Int(1001)
                  .Str("XAA")
                  .Int(0)
                  .Double(0)
                  .Int(0)
                  .Str("XAC")
                  .Int(0)
                  .Double(0)
                  .Int(0)
                  .Finish());
    // SIMX is the one route listed, so the order for SIMY is refused although its symbol XAC is
    // allowed.
    PushLimit(simserver::WireWriter(1040).Byte(5).Int(1001).Str("SIMX").Int(0x7F).Finish());
    // All three kinds of limit must have arrived before the first order, or it would be judged
    // without them.
    ASSERT_TRUE(RunUntil([] {
        const st_Account* account = GetAccount(1001);
        return account->Risk && account->SymRisk && account->RoutePerms;
    }));

    const double price = GetSymbol("XAA", 0)->m_bid;
    EXPECT_EQ(PlugInBuy(1001, "XAA", "SIMX", 100, price),
              "Maximum allowed LONG position of 500 for XAA is reached. New positioning oders "
              "are not allowed for XAA");
    EXPECT_EQ(PlugInBuy(1001, "XAD", "SIMX", 100, GetSymbol("XAD", 0)->m_bid),
              "Symbol XAD in not authorized for trading");
    EXPECT_EQ(PlugInBuy(1001, "XAC", "SIMY", 100, GetSymbol("XAC", 0)->m_bid),
              "Route SIMY is not in the permission list");
    EXPECT_EQ(PlugInBuy(1002, "XAA", "SIMX", 100, price),
              "Trader has no authority to this account!");
    // The counterpart to the refusals: a listed symbol on a listed route for the same account
    // still passes.
    EXPECT_EQ(PlugInBuy(1001, "XAC", "SIMX", 100, GetSymbol("XAC", 0)->m_bid),
              "order send pending!");
    // The passing order is sent last, so a refused one that had left would already be ahead of it
    // in the list. The size of one and the symbol XAC rule that out.
    ASSERT_TRUE(RunUntil([&] { return !NewOrders().empty(); }));
    ASSERT_EQ(NewOrders().size(), 1u);
    const std::vector<uint8_t> bytes = NewOrders()[0].bytes;
    simserver::WireReader reader(bytes, 5);
    simserver::SimOrder sent;
    simserver::DecodeRecord(reader, sent);
    EXPECT_EQ(sent.symbol, "XAC");
}

TEST_F(OrderGateEndToEnd, SecurityInformationValuesHashInstrumentsOnceTheBrokerAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    st_Order order{};
    std::strcpy(order.symb, "#BOND1");
    order.StatusBit = st_Order::kBuy;
    // Both expected values scale with this factor from the logon: 2000 times it before the
    // broker's answer, 4500 times it afterwards.
    const double ratio = LogonPriceMult;
    EXPECT_EQ(order.GetCheckPrice(), 2000 * ratio);
    EXPECT_EQ(CSystem::GetSymbolMultiplier("#BOND1"), 1);
    EXPECT_TRUE(RunUntil([&] { return order.GetCheckPrice() == 4500 * ratio; }));
    EXPECT_EQ(CSystem::GetSymbolMultiplier("#BOND1"), 50);
    // The price was asked for repeatedly while polling, yet one request went out: later calls do
    // not ask again.
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 2006), 1);
}

} // namespace
