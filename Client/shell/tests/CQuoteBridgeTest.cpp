/*
 * Checks the quote bridge against a small test library that logs the commands it receives and can
 * send events back. Commands go out through RunCmd or the Connect and Free functions; events
 * return through OnBridgeEvent, which looks up the holder and sets the symbol of the first montage
 * window. The fixture supplies that window through a lookup function and needs a frame to dock it
 * in.
 */
#include "CQuoteBridge.h"

#include "CSystem.h"
#include "ShellFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

class QuoteBridgeTest : public ShellFixture
{
protected:
    QuoteBridgeTest()
    {
        MakeFrame();
        montage = Docked();
        CWndFrm::SetFirstMontageLookup([this]() -> CWndFrm* { return montage; });
        // The loader's library is the test library: reach its exports through a handle of
        // our own (the same library, loaded once).
        library = dlopen(TEST_BRIDGE, RTLD_NOW | RTLD_LOCAL);
        log = reinterpret_cast<const char* (*)()>(dlsym(library, "TestBridgeLog"));
        event = reinterpret_cast<int (*)(const char*)>(dlsym(library, "TestBridgeEvent"));
    }
    // The bridge goes before our handle to its library, and the lookup is cleared because it
    // captures this fixture.
    ~QuoteBridgeTest() override
    {
        SetQuoteBridge(nullptr);
        CWndFrm::SetFirstMontageLookup({});
        dlclose(library);
    }

    TestWnd* montage = nullptr;
    void* library = nullptr;
    const char* (*log)() = nullptr;
    int (*event)(const char*) = nullptr;
};

} // namespace

TEST_F(QuoteBridgeTest, LoadingGivesTheLibraryOurCallbackAndTheHolderAsDecimals)
{
    CQuoteBridge* bridge = LoadQuoteBridge(TEST_BRIDGE);
    ASSERT_NE(bridge, nullptr);
    SetQuoteBridge(bridge);
    // Two 64-bit decimals take at most 20 digits each: 6 + 20 + 1 + 20 + 1 characters and the
    // terminator make 49 bytes.
    char expected[80];
    std::snprintf(expected, sizeof expected, "SetCB %" PRIu64 ",%" PRIu64 "\n",
                  static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&OnBridgeEvent)),
                  static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bridge)));
    EXPECT_EQ(std::string(log()), expected);

    GetSystem().WriteCfgStr("Quorlane", "Account", "ACC7");
    ConnectQuoteBridge();
    FreeQuoteBridge();
    // The log can still be read after FreeQuoteBridge because the fixture's own handle keeps the
    // library loaded.
    EXPECT_EQ(std::string(log()), std::string(expected) + "Connect ACC7\nDisConnect\n");
    EXPECT_EQ(GetQuoteBridge(), nullptr);

    EXPECT_EQ(LoadQuoteBridge(TEST_PLUGIN_NOCREATE), nullptr) << "a library without RunCmd";
    EXPECT_EQ(LoadQuoteBridge((temp.Path() + "missing.so").c_str()), nullptr);
}

TEST_F(QuoteBridgeTest, SymbolEventsSetTheFirstMontageFromAnyThread)
{
    SetQuoteBridge(LoadQuoteBridge(TEST_BRIDGE));
    ASSERT_NE(GetQuoteBridge(), nullptr);
    // The test library answers this on the calling thread, so the symbol is set before RunCmd
    // returns.
    GetQuoteBridge()->RunCmd("Connect ACC1");
    EXPECT_EQ(montage->symbol, "IBM");

    GetQuoteBridge()->RunCmd("Connect thread");
    EXPECT_EQ(montage->symbol, "IBM") << "another thread's event waits for the GUI thread";
    // The event arrives through the GUI thread's event loop, which must be run here; the deadline
    // ends the loop if it never comes.
    QDeadlineTimer deadline(20000);
    while (montage->symbol != "MSFT" && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(montage->symbol, "MSFT");
}

TEST_F(QuoteBridgeTest, OnlyASymbolWordFollowedByASymbolChangesAnything)
{
    SetQuoteBridge(LoadQuoteBridge(TEST_BRIDGE));
    // The first word must match in case too, and blanks alone do not count as a symbol.
    for (const char* text : {"Symbol", "symbol AAPL", "Quote AAPL 10.5", "", "Symbol   "})
    {
        event(text);
        EXPECT_EQ(montage->symbol, "") << text;
    }
    // Extra blanks before the symbol are skipped and words after it are ignored.
    event("Symbol  DELL extra words");
    EXPECT_EQ(montage->symbol, "DELL");
    EXPECT_EQ(OnBridgeEvent("Symbol HPQ", 0), 0);
    EXPECT_EQ(OnBridgeEvent("Symbol HPQ", 12345), 0) << "a context that names no holder";
    EXPECT_EQ(montage->symbol, "DELL");

    CWndFrm::SetFirstMontageLookup({});
    event("Symbol ORCL"); // no montage open: dropped
    EXPECT_EQ(montage->symbol, "DELL");
}
