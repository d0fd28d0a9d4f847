// The program with the quote-vendor bridge configured, the vendor's stand-in running beside it:
// the account after the default desktop, symbols both ways between the vendor and the first
// montage, and the bridge's unadvise and close at exit.

#include "AppFixture.h"
#include "CQuoteBridge.h"
#include "VendorSim.h"
#include "frmTrade.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace e2e;

class BridgeEndToEnd : public AppFixture
{
protected:
    BridgeEndToEnd()
    {
        // The vendor's socket lives in a run-time folder of the test's own.
        runtime = vendorFolder.Path().substr(0, vendorFolder.Path().size() - 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // A docked montage showing nothing yet.
    static frmTrade* OpenMontage()
    {
        auto* wnd = new frmTrade;
        return wnd->CreateWnd(frmTrade::kIconId, false) == 1 ? wnd : nullptr;
    }

    bool Received(const std::string& record)
    {
        return RunUntil([&] {
            const auto records = vendor->Records();
            return std::find(records.begin(), records.end(), record) != records.end();
        });
    }

    platform::TempFolder vendorFolder;
    std::string runtime;
    std::unique_ptr<vendorsim::VendorSim> vendor;
};

TEST_F(BridgeEndToEnd, SymbolsPassBothWaysBetweenTheVendorAndTheFirstMontage)
{
    vendor = std::make_unique<vendorsim::VendorSim>(runtime);
    std::string error;
    ASSERT_TRUE(vendor->Start(error)) << error;
    StartBroker();
    {
        std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
        cfg << "Quorlane:flag:1\r\nQuorlane:DLL:" << AMBREL_LIBRARY
            << "\r\nQuorlane:Account:ACC1001\r\n";
    }
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_NE(GetQuoteBridge(), nullptr);
    ASSERT_TRUE(RunUntil(LoggedOn));
    EXPECT_TRUE(Received("Call 19 ACC1001")) << "the account, after the default desktop";
    EXPECT_TRUE(app->IsDesktopLoaded());

    // The first montage takes the first slot of the montage table.
    frmTrade* first = OpenMontage();
    frmTrade* second = OpenMontage();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetSlot(), 0);
    const auto& universe = broker->GetMarket().Universe();
    const std::string fromVendor = universe.front();
    vendor->Fire(vendorsim::kSymbolChanged, fromVendor);
    EXPECT_TRUE(RunUntil([&] { return first->GetSymbolText() == fromVendor; }));
    EXPECT_STREQ(second->GetSymbolText(), "");
    EXPECT_TRUE(QuotesFlow(fromVendor));

    const std::string typed = universe.back();
    second->SetSymbol(typed.c_str());
    EXPECT_TRUE(Received("Call 7 " + typed));

    CloseAndExit();
    EXPECT_EQ(GetQuoteBridge(), nullptr);
    EXPECT_TRUE(Received("Unadvise 1"));
    EXPECT_TRUE(Received("close"));
}

} // namespace
