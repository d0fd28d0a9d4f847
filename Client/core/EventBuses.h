#pragma once

#include "CEventBus.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

class CSymbolData;
struct st_TmSale;
struct st_Option;

// The numbered event channels and the five market-data buses through which the trading data
// tells windows and plug-ins what changed. Listeners are called on the GUI thread, at once,
// newest registration first. The buses are built on first use and never torn down, so a
// window that unregisters during exit finds its bus alive.

enum EventChannel
{
    EvLv2Entry = 0,
    EvShortable = 1,
    EvOrder = 2,
    EvTrade = 3,
    EvOrderEvent = 4,
    EvOrderAck = 6,
    EvIsldBook = 7,
    EvAccRisk = 8,
    EvOrderFlow = 9,
    EvNyseQuote = 10,
    EvSingleBook = 11,
    EvHiLowHit = 12,
    EvTriggerSet = 13,
    EvPerDefOrder = 14,
    EvCompanyName = 15,
    EvImbalance = 16,
    EvTicket = 17,
    EvPosition = 18,
    EvTopList = 19,
    EvMktViewerList = 20,
    EvPdoWndClose = 21,
    EvVWAP = 22,
    EvNOII = 24,
};
constexpr int kEventChannelCount = 25;

using EventCallback = int (*)(int channel, void* context, void* data, int argument);
using Lv1Callback = int (*)(void* context, CSymbolData* symbol, int mask);
using TmSaleCallback = int (*)(void* context, CSymbolData* symbol, st_TmSale* print);
using OptionCallback = int (*)(void* context, st_Option* option, int mask);
using EcnBookCallback = int (*)(void* context, CSymbolData* symbol, std::uint8_t bookType,
                                std::uint8_t side, int orderReference);
using EcnExeCallback = int (*)(void* context, CSymbolData* symbol, std::uint8_t bookType,
                               std::uint8_t flags, double price, int shares, int time);

namespace core::buses {
// Raised while the level 1 bus, the print bus or a channel has a registration. The quote
// handlers fire and ask them on every packet, mostly with nobody listening: that is then one
// load.
extern std::atomic<bool> g_lv1Live;
extern std::atomic<bool> g_tmSaleLive;
extern std::atomic<bool> g_channelLive[kEventChannelCount];
// The level 1 and print buses once built (null before): a raised flag means a registration was
// made, so the bus is there and the fire calls it inline.
extern std::atomic<CEventBus<Lv1Callback>*> g_lv1Bus;
extern std::atomic<CEventBus<TmSaleCallback>*> g_tmSaleBus;
int FireLv1Listeners(CSymbolData* symbol, int mask);
int FireTmSaleListeners(CSymbolData* symbol, st_TmSale* print);
int FireEventListeners(int channel, void* data, int argument);
int HasLiveEventListener(int channel);
// A fire of the level 1 or print bus: nothing while its flag is down, the built bus's fire
// inline, and before the bus is built the fire that builds it.
template <class Callback, class... Args>
inline int FireInline(const std::atomic<bool>& live, const std::atomic<CEventBus<Callback>*>& built,
                      int (*unbuilt)(Args...), std::type_identity_t<Args>... args)
{
    if (!live.load(std::memory_order_relaxed))
        return 1;
    CEventBus<Callback>* bus = built.load(std::memory_order_acquire);
    if (!bus) [[unlikely]]
        return unbuilt(args...);
    return bus->Fire([args...](Callback callback, const void* context) {
        callback(const_cast<void*>(context), args...);
    });
}
inline bool ChannelQuiet(int channel)
{
    return channel >= 0 && channel < kEventChannelCount &&
           !g_channelLive[channel].load(std::memory_order_relaxed);
}
} // namespace core::buses

// Channels 0 to 24; any other channel is refused with 0.
int AddEventListener(int channel, void* context, EventCallback callback);
int RemoveEventListener(int channel, void* context, EventCallback callback);
inline int FireEvent(int channel, void* data, int argument)
{
    if (core::buses::ChannelQuiet(channel))
        return 1;
    return core::buses::FireEventListeners(channel, data, argument);
}
inline int HasEventListener(int channel)
{
    if (core::buses::ChannelQuiet(channel))
        return 0;
    return core::buses::HasLiveEventListener(channel);
}

int AddLv1Listener(void* context, Lv1Callback callback);
int RemoveLv1Listener(void* context, Lv1Callback callback);
inline int FireLv1(CSymbolData* symbol, int mask)
{
    return core::buses::FireInline(core::buses::g_lv1Live, core::buses::g_lv1Bus,
                                   &core::buses::FireLv1Listeners, symbol, mask);
}

int AddTmSaleListener(void* context, TmSaleCallback callback);
int RemoveTmSaleListener(void* context, TmSaleCallback callback);
inline int FireTmSale(CSymbolData* symbol, st_TmSale* print)
{
    return core::buses::FireInline(core::buses::g_tmSaleLive, core::buses::g_tmSaleBus,
                                   &core::buses::FireTmSaleListeners, symbol, print);
}

int AddOptionListener(void* context, OptionCallback callback);
int RemoveOptionListener(void* context, OptionCallback callback);
int FireOption(st_Option* option, int mask);

int AddEcnBookListener(void* context, EcnBookCallback callback);
int RemoveEcnBookListener(void* context, EcnBookCallback callback);
int FireEcnBook(CSymbolData* symbol, std::uint8_t bookType, std::uint8_t side, int orderReference);

int AddEcnExeListener(void* context, EcnExeCallback callback);
int RemoveEcnExeListener(void* context, EcnExeCallback callback);
int FireEcnExe(CSymbolData* symbol, std::uint8_t bookType, std::uint8_t flags, double price,
               int shares, int time);
