// Reads arbitrary bytes as a stream of order-server messages, each starting with its u16
// length (from 2 bytes up, so packets too short for their type are tried too), and dispatches
// them one after another through the order connection as its drain does: the connection's
// own messages (logon reply, server logout, heartbeat echo, quote addresses) and every record
// message, so sequences such as a logon reply followed by records or a deal sent in blocks
// are reached. The stores are emptied now and then so that they stay small.
#include "../SilentPrompts.h"
#include "CCfgFile.h"
#include "CMarketInfo.h"
#include "COrderServer.h"
#include "CSystem.h"
#include "st_Deal.h"
#include "st_Order.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The order connection with no socket; the first input byte picks the version the record
// decoders see, whatever a logon reply set.
class Handlers : public COrderServer
{
public:
    int GetServerVersion() const override { return version; }
    int version = 0;
};

void EmptyStores(Handlers& handlers);

Handlers& Setup()
{
    static Handlers* handlers = [] {
        char folder[] = "/tmp/order_dispatch_XXXXXX";
        if (mkdtemp(folder))
            GetSystem().SetProgramFolder(std::string(folder) + "/");
        GetSystem().GetLogonTrader().TraderId = 100;
        platform::SetPrompts(new fuzz::SilentPrompts);
        auto* made = new Handlers;
        // The stores outlive the runs and are emptied before the leak check at exit; emptying
        // them once now builds what that needs before the exit handler is registered, so it is
        // torn down after it.
        EmptyStores(*made);
        std::atexit([] { EmptyStores(Setup()); });
        return made;
    }();
    return *handlers;
}

void EmptyStores(Handlers& handlers)
{
    handlers.DropBuildDeal();
    GetSystem().ClearTradeData();
    FreeOrders();
    FreeDealStore();
    GetSystem().ClearMailList();
    Tovalin_GetCfg()->RmAll();
    delete MarketInfoStore;
    MarketInfoStore = new CMarketInfo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static unsigned runs = 0;
    Handlers& handlers = Setup();
    if (++runs % 512 == 0)
        EmptyStores(handlers);
    if (size < 1)
        return 0;
    handlers.version = data[0] & 1 ? 320 : 0;
    std::size_t at = 1;
    std::vector<char> packet;
    while (size - at >= 2)
    {
        std::uint16_t length;
        std::memcpy(&length, data + at, 2);
        if (length < 2 || length > size - at)
            break;
        // A copy of exactly the packet's bytes, so that a read past its end is caught.
        packet.assign(data + at, data + at + length);
        handlers.Dispatch(packet.data());
        at += length;
    }
    return 0;
}
