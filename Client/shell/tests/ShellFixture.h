/*
 * Provides the common ground for the shell tests: a fixture that replaces the program's outside
 * links with recording fakes and can build a real main frame over them. The code under test
 * reaches the fakes through process-wide setters, and a test steers them by changing their public
 * fields and reads back what they recorded. The fixture's constructor installs them and its
 * destructor removes them after the windows are gone. A test that needs windows calls MakeFrame
 * first and then Docked.
 */
#pragma once
// A main frame over a temporary configuration folder with a scripted prompt service, a fake
// session, a fake order server and a fake quote manager, and a small window class.

#include "CCfgFile.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "FrameSession.h"
#include "OrderServerLink.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class TestWnd : public CWndFrm
{
public:
    static CWndFrm* Create() { return new TestWnd; }
    static const WndClass kClass;

    // Registration is paired with the destructor, so GetRegistered finds the window exactly as
    // long as it lives.
    TestWnd() { RegisterWnd(); }
    ~TestWnd() override { UnregisterWnd(); }
    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* text) override
    {
        // Keeps the text for the test to compare; the 1 tells the caller that the window took the
        // symbol.
        symbol = text;
        return 1;
    }
    int OnIdleUpdate(int pass) override
    {
        idle.push_back(pass);
        return 0;
    }
    bool OnCommand(int id) override
    {
        // Noted before the base class handles it, so the id is recorded whatever the base class
        // answers.
        commands.push_back(id);
        return CWndFrm::OnCommand(id);
    }

    std::string symbol;
    std::vector<int> idle;
    std::vector<int> commands;
};

// Defined outside the class because it needs the address of Create, and inline so that several
// test sources can include this header without duplicate definitions.
inline const WndClass TestWnd::kClass{"wndTest", &TestWnd::Create};

// Notes each subscription call as a line such as "sub IBM 1", so a test can check order, symbol
// and type together; the other calls are just counted.
struct FakeQuotes : net::QuoteManagerLink
{
    int Subscribe(const char* s, int type) override
    {
        calls.push_back("sub " + std::string(s) + " " + std::to_string(type));
        return 1;
    }
    int Unsubscribe(const char* s, int type) override
    {
        calls.push_back("unsub " + std::string(s) + " " + std::to_string(type));
        return 1;
    }
    int Resubscribe(const char* s, int type) override
    {
        calls.push_back("resub " + std::string(s) + " " + std::to_string(type));
        return 1;
    }
    void CheckHeartBeat(uint64_t) override { ++heartBeats; }
    bool AllLoggedOn() const override { return loggedOn; }
    void ConnectServers() override { ++connects; }
    void LogoutAll() override { ++logouts; }
    void UpdateTraffic(uint64_t) override { ++traffic; }
    void StartSendAll() override { ++sendAlls; }
    net::QuoteConnStatus GetFirstConnStatus() const override { return status; }

    std::vector<std::string> calls;
    int sendAlls = 0;
    net::QuoteConnStatus status;
    bool loggedOn = false;
    int heartBeats = 0;
    int connects = 0;
    int logouts = 0;
    int traffic = 0;
};

struct FakeOrder : net::OrderServerLink
{
    bool IsLoggedOn() const override { return loggedOn; }
    bool IsAttached() const override { return attached; }
    int CheckHeartBeat(uint64_t nowMs) override
    {
        ++heartBeats;
        // The callback runs before missed is read, so it can still change the result of this very
        // heartbeat.
        if (duringHeartBeat)
            duringHeartBeat(nowMs);
        return missed ? 0 : 1;
    }
    void RestartServerList() override { ++restarts; }
    int ConnectNext() override
    {
        ++connects;
        return 1;
    }
    void UpdateTraffic(uint64_t) override { ++traffic; }
    // Copies the packet, since the caller's buffer need not outlive the call. It is recorded even
    // when the link is not attached; only the return value tells the difference.
    bool QueuePkg(const char* packet) override
    {
        size_t length =
            static_cast<unsigned char>(packet[0]) | static_cast<unsigned char>(packet[1]) << 8;
        queued.emplace_back(packet, length);
        return attached;
    }
    void StartSend() override { ++sends; }
    // An empty std::function throws when called, so a test that sets no callback gets 0, the
    // answer for nothing drained.
    int DrainPkgs() override { return onDrain ? onDrain() : 0; }
    bool IsDraining() const override { return draining; }
    int Logout() override { return ++logouts; }
    int SendOMCmd(const char* command) override
    {
        omCommands.push_back(command);
        return 1;
    }

    bool loggedOn = false;
    bool attached = false;
    std::vector<std::string> queued;
    int sends = 0;
    std::function<int()> onDrain;
    bool draining = false;
    int logouts = 0;
    std::vector<std::string> omCommands;
    bool missed = false;
    std::function<void(uint64_t)> duringHeartBeat;
    int heartBeats = 0;
    int restarts = 0;
    int connects = 0;
    int traffic = 0;
};

// Answers the frame's questions about the logon from plain fields, which a test may change at any
// time. The defaults describe an active administrator session; the server time is fixed so that
// formatted times can be compared.
struct FakeSession : FrameSession
{
    int GetTraderFlags() const override { return flags; }
    int GetRights() const override { return rights; }
    int GetBranchId() const override { return branch; }
    std::string GetFirm() const override { return "ACME"; }
    std::string GetLogin() const override { return "joe"; }
    int GetSessionFlags() const override { return sessionFlags; }
    int GetReconnectInterval() const override { return interval; }
    bool HasUnreadMail() const override { return mail; }
    std::time_t GetServerTime() const override { return 1236263415; } // 14:30:15 UTC
    void ClearMinutePnl() override { ++pnlCleared; }
    std::vector<OvernightBpExcess> GetOvernightBpAccounts() const override { return overBp; }
    std::string GetViewerName(int n) const override { return n == 0 ? viewer0 : ""; }

    int flags = kRoleAdmin;
    int rights = 0;
    int branch = 0;
    int sessionFlags = CSystem::kSessionActive;
    int interval = 30000;
    bool mail = false;
    int pnlCleared = 0;
    std::vector<OvernightBpExcess> overBp;
    std::string viewer0;
};

class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
    {
        // Times are formatted in the local zone, so it is pinned to UTC; tzset makes the C library
        // take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        // The configuration is shared by the whole process, so it is emptied here and again at the
        // end.
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetProgramFolder(temp.Path());
        GetSystem().SetConfigFolder(temp.Path().c_str());
        RegisterWndClass(TestWnd::kClass);
        platform::SetPrompts(&prompts);
        net::SetQuoteManagerLink(&quotes);
        net::SetOrderServerLink(&order);
        SetFrameSession(&session);
    }
    ~ShellFixture() override
    {
        // Popped-out windows have no parent; everything else goes with the frame.
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        // The frame goes while the fakes are still installed, because its windows may call them as
        // they close. Objects in a derived fixture are already destroyed by this point.
        frame.reset();
        SetFrameSession(nullptr);
        net::SetOrderServerLink(nullptr);
        net::SetQuoteManagerLink(nullptr);
        platform::SetPrompts(nullptr);
        Tovalin_GetCfg()->RmAll();
    }

    CMainFrame& MakeFrame()
    {
        // The old frame is deleted first. The assignment alone would build the new frame while the
        // old one still existed.
        frame.reset();
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(800, 600);
        frame->show();
        return *frame;
    }

    // Deletes every window at once, as if the program had just started.
    static void DeleteAll()
    {
        // Deleting one host frame can take other windows with it. A QPointer turns null when its
        // window is destroyed, so the second loop skips those instead of deleting them twice.
        std::vector<QPointer<CWndFrm>> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
            windows.emplace_back(wnd);
        for (const QPointer<CWndFrm>& wnd : windows)
        {
            if (!wnd.isNull())
                delete wnd->GetHostFrame();
        }
    }

    // A docked test window at (x, y) in the MDI area.
    TestWnd* Docked(int x = 0, int y = 0, int w = 200, int h = 120)
    {
        auto* wnd = new TestWnd;
        EXPECT_EQ(wnd->CreateWnd(184, false), 1);
        // The host frame is what sits in the MDI area, so the geometry is set there and not on the
        // window; it is available once CreateWnd has succeeded.
        wnd->GetHostFrame()->setGeometry(x, y, w, h);
        return wnd;
    }

    // An account of the trader with a margin position in XYZ that withholds 500 of buying
    // power against startOvernight.
    static void AddOvernightAccount(std::int32_t id, const char* name, double startOvernight,
                                    std::int32_t trader)
    {
        auto* account = new st_Account{};
        account->AccountId = id;
        // Cuts a name that is too long for the field and still terminates it.
        std::snprintf(account->AccName, sizeof account->AccName, "%s", name);
        account->Balance.StartOvernightBP = startOvernight;
        AccountStore.Add(id, account);
        st_AccAccess entry{};
        entry.TraderId = trader;
        entry.AccountId = id;
        AddAccAccess(entry);
        st_Position position{};
        position.AccountId = id;
        std::strcpy(position.Symbol, "XYZ");
        position.PosType = 2;
        position.Avgcost = 20;
        position.WithholdBP = 500;
        StorePosition(position, 0xFFFF);
    }

    // Members are destroyed in reverse order, so the folder outlasts the frame and the fakes
    // declared after it.
    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    FakeQuotes quotes;
    FakeOrder order;
    FakeSession session;
    std::unique_ptr<CMainFrame> frame;
};
