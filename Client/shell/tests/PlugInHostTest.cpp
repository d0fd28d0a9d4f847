/*
 * Loads real plug-in libraries into the host, fires events, quotes, prints and packets at them,
 * and checks what comes back. Two kinds of evidence are compared: the text log that the test
 * plug-in keeps inside its own library, and the fixture's records of prompts, queued packets and
 * sends. Other cases call the services of a plain CPlugInBase against stores filled by hand, or
 * drive the hosted window and the manager dialog. The host, the stores and the packet sink outlive
 * a single test body, so tests load and install first and clear what they put in.
 */
#include "PlugInHost.h"

#include "CGridCtrl.h"
#include "CPlugInBase.h"
#include "CPlugInDlg.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "EventLogList.h"
#include "PlugInPacketSink.h"
#include "ShellFixture.h"
#include "ShellStartupHooks.h"
#include "frmPluginWnd.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The test plug-in's record of its callbacks.
std::string PlugInLog(const CPlugInDll& entry)
{
    // The log lives in the library, so its accessor is looked up by exported name in the loaded
    // module. A missing export gives "no log", which fails the comparison instead of calling a
    // null pointer.
    auto log = reinterpret_cast<const char* (*)()>(dlsym(entry.GetModule(), "TestPlugInLog"));
    return log != nullptr ? log() : "no log";
}

// The header is three 16-bit little-endian fields (length, 3000, sub-type) and the rest is zeros:
// Packet(10, 7) starts 0A 00 B8 0B 07 00. Six bytes are written whatever the length, so it must be
// at least 6; the one shorter call, length 5 with sub-type 0, only writes a null over the string's
// own terminator.
std::string Packet(uint16_t length, uint16_t subType)
{
    std::string packet(length, '\0');
    packet[0] = static_cast<char>(length & 0xFF);
    packet[1] = static_cast<char>(length >> 8);
    packet[2] = static_cast<char>(3000 & 0xFF);
    packet[3] = static_cast<char>(3000 >> 8);
    packet[4] = static_cast<char>(subType & 0xFF);
    packet[5] = static_cast<char>(subType >> 8);
    return packet;
}

bool LogHas(const std::string& text)
{
    for (const EventLogEntry& entry : GetEventLogList().TakeAll())
    {
        if (entry.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class PlugInHostTest : public ShellFixture
{
protected:
    // The sink is global, so it is detached after each test and packets of a later test do not
    // reach a host it has not installed.
    ~PlugInHostTest() override { net::SetPlugInPacketSink(nullptr); }

    // The check is an EXPECT because ASSERT macros cannot be used in a function that returns a
    // value. A failed load therefore shows the entry's error and carries on to the caller.
    CPlugInDll& LoadTestPlugIn()
    {
        CPlugInDll& entry = PlugInHost::Get().LoadPlugIn(TEST_PLUGIN);
        EXPECT_NE(entry.GetPlugIn(), nullptr) << entry.GetError();
        PlugInHost::Get().Install();
        return entry;
    }
};

} // namespace

TEST_F(PlugInHostTest, StartUpLoadsEveryConfiguredKeyAndReportsWhatDoesNotLoad)
{
    // Three outcomes in one configuration: a library that yields a plug-in, one that opens but
    // yields none, and a path that does not exist. Key 1 is left out, so entry 1 belongs to key 2
    // and entry 2 to key 3.
    std::ofstream(temp.Path() + "Config.cfg", std::ios::binary)
        << "PELPLUGIN:0:" TEST_PLUGIN "\r\nPELPLUGIN:2:" TEST_PLUGIN_NOCREATE "\r\nPELPLUGIN:3:"
        << temp.Path() << "missing.so\r\n";
    ShellStartupHooks hooks;
    // The hooks must be set before LoadSettings, since nothing else here loads the plug-ins, and
    // cleared again before the local object goes out of scope.
    SetStartupHooks(&hooks);
    GetSystem().LoadSettings(temp.Path().c_str());
    SetStartupHooks(nullptr);

    const auto& entries = PlugInHost::Get().GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[0].GetPlugIn(), nullptr);
    EXPECT_NE(entries[1].GetModule(), nullptr);
    EXPECT_EQ(entries[1].GetPlugIn(), nullptr);
    EXPECT_EQ(entries[2].GetModule(), nullptr);
    EXPECT_EQ(PlugInHost::Get().GetPlugIns().size(), 1u);

    auto records = prompts.Records();
    // One prompt for three keys: the library that opens without giving a plug-in raises none. The
    // rfind from position 0 tests a prefix only, leaving the reason after it unchecked.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "Error");
    EXPECT_EQ(records[0].text.rfind("loadlibrary " + temp.Path() + "missing.so \r\n ", 0), 0u)
        << records[0].text;
    EXPECT_EQ(const_cast<CPlugInDll&>(entries[0]).Load(TEST_PLUGIN), 0)
        << "an entry loads one library only";
    GetSystem().ShutDown();
}

TEST_F(PlugInHostTest, FeedsOrdersQuotesPrintsAndPacketsAndSurvivesWhatAPlugInThrows)
{
    CPlugInDll& entry = LoadTestPlugIn();

    st_Order changed{};
    changed.OrderID = 41;
    FireEvent(EvOrder, &changed, 0x21);
    // The symbol THROW makes the plug-in throw from its callback, after it has logged the call.
    std::strcpy(changed.symb, "THROW");
    FireEvent(EvOrder, &changed, 1);

    CSymbolData ibm("IBM");
    ibm.m_bid = 101.5;
    ibm.m_bidSize = 3;
    ibm.m_ask = 101.75;
    ibm.m_askSize = 7;
    FireLv1(&ibm, CSymbolData::kBid);
    CSymbolData bad("THROW");
    FireLv1(&bad, CSymbolData::kBid);
    st_TmSale print{};
    print.price = 101.6;
    print.size = 200;
    FireTmSale(&ibm, &print);

    std::string packet = Packet(10, 7);
    net::GetPlugInPacketSink().OnGuiPkg(packet.data());
    packet = Packet(6, 99);
    net::GetPlugInPacketSink().OnGuiPkg(packet.data());
    packet = Packet(8, 8);
    net::GetPlugInPacketSink().OnGuiPkg(packet.data());

    // Calls that throw still have their line, and the calls after them still arrive, so a failure
    // does not detach the plug-in. The event's 0x21 appears as 33, and a packet line gives the
    // sub-type before the length.
    EXPECT_EQ(PlugInLog(entry), "order 41 33\n"
                                "order 41 1\n"
                                "lv1 IBM 101.5 3 101.75 7\n"
                                "lv1 THROW 0 0 0 0\n"
                                "print IBM 101.6 200\n"
                                "pkg 7 10 conn\n"
                                "pkg 99 6 conn\n"
                                "pkg 8 8 conn\n");
    EXPECT_TRUE(LogHas("Plug-in OnGetOrder failed: bad order"));
    EXPECT_TRUE(LogHas("Plug-in OnGetLv1Quotes failed: unknown exception"));
    EXPECT_TRUE(LogHas("Plug-in OnGuiPkg failed: bad packet"));
}

TEST_F(PlugInHostTest, APlugInAnswersAPacketThroughTheExportedServices)
{
    CPlugInDll& entry = LoadTestPlugIn();
    order.attached = true;
    std::string packet = Packet(6, 1);
    net::GetPlugInPacketSink().OnGuiPkg(packet.data());
    EXPECT_EQ(PlugInLog(entry), "pkg 1 6 conn\nsent 1\n");
    ASSERT_EQ(order.queued.size(), 1u);
    // The reply is a six-byte header plus "ok", hence length 8; B8 0B is 3000 and 02 00 the
    // sub-type. The explicit size is needed because the literal contains null bytes.
    EXPECT_EQ(order.queued[0], std::string("\x08\x00\xB8\x0B\x02\x00ok", 8));
    EXPECT_EQ(order.sends, 1);
}

namespace {

struct SendPkgRow
{
    const char* name;
    int length; // -1: no packet
    int flush;
    int result;
    // Packets queued and sends made are counted apart, since a packet can be queued without being
    // sent and a send can happen without a new packet.
    size_t queued;
    int sends;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class SendPkgTest : public PlugInHostTest, public ::testing::WithParamInterface<SendPkgRow>
{
};

} // namespace

TEST_P(SendPkgTest, QueuesOnlyPacketsOfSixTo2048Bytes)
{
    const SendPkgRow& row = GetParam();
    order.attached = true;
    CPlugInBase plugIn;
    std::string packet;
    // The extra 16 bytes make the buffer longer than the length in its header, so the result
    // depends on that field and the memory behind it stays readable.
    if (row.length >= 0)
        packet = Packet(static_cast<uint16_t>(row.length), 0) + std::string(16, 'x');
    EXPECT_EQ(plugIn.SendPkg(5, row.length >= 0 ? packet.data() : nullptr, row.flush), row.result);
    EXPECT_EQ(order.queued.size(), row.queued);
    EXPECT_EQ(order.sends, row.sends);
}

// A refused length returns 0 and does not flush either, although flush is set. A null packet with
// flush set is no error: it queues nothing, sends once and returns 1.
INSTANTIATE_TEST_SUITE_P(Lengths, SendPkgTest,
                         ::testing::Values(SendPkgRow{"TooShort", 5, 1, 0, 0, 0},
                                           SendPkgRow{"HeaderOnly", 6, 0, 1, 1, 0},
                                           SendPkgRow{"Largest", 2048, 1, 1, 1, 1},
                                           SendPkgRow{"TooLong", 2049, 1, 0, 0, 0},
                                           SendPkgRow{"NoPacketFlushes", -1, 1, 1, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlugInHostTest, PositionsOrdersTradersAndAccountsAreLookedUp)
{
    auto position = [](int account, const char* symbol, uint8_t type, int shares, double cost) {
        auto* p = new st_Position{};
        p->AccountId = account;
        std::strcpy(p->Symbol, symbol);
        p->PosType = type;
        p->Shares = shares;
        p->Avgcost = cost;
        PositionStore.Add(account, p);
    };
    position(7, "IBM", 1, 300, 10.0);
    position(7, "IBM", 3, 100, 12.0);
    position(7, "IBM", 4, 50, 13.0);  // other types do not count
    position(7, "IBM", 2, 0, 14.0);   // nor do empty positions
    position(7, "MSFT", 1, 80, 15.0); // nor other symbols
    position(8, "IBM", 1, 90, 16.0);  // nor other accounts
    CPlugInBase plugIn;
    double price = 0;
    // Type 1 adds and type 3 subtracts: 300 - 100 = 200. The price may come from either of the two
    // counted positions, so both are accepted.
    EXPECT_EQ(plugIn.GetPosition(7, "IBM", &price), 200);
    EXPECT_TRUE(price == 10.0 || price == 12.0) << price;
    EXPECT_EQ(plugIn.GetPosition(7, "AAPL", nullptr), 0);

    for (int id : {1, 2, 3})
    {
        auto* o = new st_Order{};
        o->OrderID = id;
        // Order 2 goes to another account, so a walk over account 7 must visit exactly orders 1
        // and 3.
        o->Account = id == 2 ? 9 : 7;
        OrderStore.Add(id, o);
    }
    std::vector<int> seen;
    // The vector travels through the context argument and 5 through the user argument, both handed
    // on unchanged. Returning 0 lets the walk go on to the next order.
    plugIn.RetriveOrders(
        7,
        [](st_Order* o, int reserved, void* context, int user) {
            EXPECT_EQ(reserved, 0);
            EXPECT_EQ(user, 5);
            static_cast<std::vector<int>*>(context)->push_back(o->OrderID);
            return 0;
        },
        &seen, 5);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 0);
    // What the plug-in's callback throws goes back to the plug-in, and the store is free.
    EXPECT_THROW(plugIn.RetriveOrders(
                     7, [](st_Order*, int, void*, int) -> int { throw std::runtime_error("x"); },
                     nullptr, 0),
                 std::runtime_error);
    // The lock is tried from another thread, because the same thread might be let in again by a
    // lock it still holds. The promise is shared so that it outlives this test if the thread stays
    // blocked, and detaching avoids a join that would then never return.
    auto taken = std::make_shared<std::promise<void>>();
    std::future<void> done = taken->get_future();
    std::thread([taken] {
        OrderStore.Lock();
        OrderStore.Unlock();
        taken->set_value();
    }).detach(); // left blocked when the store stayed locked
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    NewTrader(31);
    std::strcpy(GetTrader(31)->LoginName, "joe");
    auto* account = new st_Account{};
    account->AccountId = 44;
    std::strcpy(account->AccName, "ACC1");
    account->AccFlags = 1;
    AccountStore.Add(44, account);
    // An unknown trader or account name gives 0, so 0 cannot serve as a real id here.
    EXPECT_EQ(plugIn.GetTraderId("joe"), 31);
    EXPECT_EQ(plugIn.GetTraderId("ann"), 0);
    EXPECT_EQ(plugIn.GetAccountId("ACC1"), 44);
    EXPECT_EQ(plugIn.GetAccountId("ACC2"), 0);
    GetSystem().ClearTradeData();
}

TEST_F(PlugInHostTest, HostedWindowIsChosenByNameAndKeepsThePlugInSettingsInItsLayout)
{
    MakeFrame();
    frmPluginWnd::RegisterClass();
    CPlugInDll& entry = LoadTestPlugIn();
    EXPECT_EQ(frmPluginWnd::CollectNames(),
              (std::vector<std::string>{"PlugTicker", "PlugWindowWithALongName"}));

    frmPluginWnd* wnd = frmPluginWnd::Open();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(CWndFrm::GetRegistered("frmPluginWnd").size(), 1u);
    // The answer is set up before the command, which opens the modal dialog and returns only once
    // it is closed.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* combo = static_cast<QDialog*>(dialog)->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        combo->setEditText("PlugWindowWithALongName");
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    // The list offers the full name, but the window keeps 19 characters, which with the terminator
    // fill the 20 bytes that the name takes in the saved layout.
    EXPECT_STREQ(wnd->GetName(), "PlugWindowWithALong");
    ASSERT_NE(wnd->GetChild(), nullptr);
    EXPECT_EQ(wnd->GetChild()->parentWidget(), wnd);
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG); // a shown window is not chosen again
    EXPECT_EQ(prompts.Records().size(), 1u);

    QTest::keyClick(wnd->GetChild(), Qt::Key_A);

    char block[200];
    int saved = wnd->SaveLayout(block, sizeof block);
    // After the base layout come 20 bytes of name and 8 of plug-in settings, "speed=3" with its
    // terminator.
    EXPECT_EQ(saved, CWndFrm::kLayoutSize + 20 + 8);
    EXPECT_STREQ(block + CWndFrm::kLayoutSize + 20, "speed=3");

    auto* copy = new frmPluginWnd;
    EXPECT_EQ(copy->LoadLayout(block, saved), saved);
    EXPECT_NE(copy->GetChild(), nullptr);

    // The window of a plug-in no longer configured comes back empty.
    std::memcpy(block + CWndFrm::kLayoutSize, "Gone\0speed=3", 13);
    auto* empty = new frmPluginWnd;
    // Of the 13 bytes after the base layout only "Gone" and its terminator, 5 bytes, are consumed;
    // with no child window to take them, the 8 bytes of settings stay unread.
    EXPECT_EQ(empty->LoadLayout(block, CWndFrm::kLayoutSize + 13), CWndFrm::kLayoutSize + 5);
    EXPECT_EQ(empty->GetChild(), nullptr);
    EXPECT_STREQ(empty->GetName(), "Gone");

    // The plug-in is asked to create all three windows, even the unknown one, but settings are
    // loaded only into the copy that got a child.
    EXPECT_EQ(PlugInLog(entry), "create PlugWindowWithALong 59648\n"
                                "key 6\n"
                                "create PlugWindowWithALong 59648\n"
                                "load speed=3 of 8\n"
                                "create Gone 59648\n");
}

TEST_F(PlugInHostTest, ManagerListsEveryConfiguredKeyAndRewritesAllTen)
{
    GetSystem().WriteCfgStr("PELPLUGIN", "0", "/opt/a.so");
    GetSystem().WriteCfgStr("PELPLUGIN", "2", "/opt/c.so");
    GetSystem().WriteCfgStr("PELPLUGIN", "9", "/opt/j.so");
    CPlugInDlg dialog;
    EXPECT_EQ(dialog.GetPaths(), (std::vector<std::string>{"/opt/a.so", "/opt/c.so", "/opt/j.so"}));

    prompts.AnswerPath("/opt/new.so");
    dialog.OnAdd();
    // Row 1 is the first path, so the deletion removes /opt/a.so from the four now listed.
    dialog.GetGrid()->SetFocusCell(1, 1);
    dialog.OnDelete();
    prompts.AnswerModal(IDOK, [](void* d) { static_cast<CPlugInDlg*>(d)->accept(); });
    dialog.Run();

    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i)
        keys.emplace_back(GetSystem().ReadCfgStr("PELPLUGIN", std::to_string(i).c_str()));
    // The paths are written without gaps from key 0, and the unused keys are emptied. Reading all
    // ten shows that the old value under key 9 is gone.
    EXPECT_EQ(keys, (std::vector<std::string>{"/opt/c.so", "/opt/j.so", "/opt/new.so", "", "", "",
                                              "", "", "", ""}));
    auto records = prompts.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].text, "Open PlugIn DLL");
}
