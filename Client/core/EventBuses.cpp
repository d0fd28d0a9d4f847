/*
 * Connects the Add, Remove and Fire functions to one bus per callback type, plus an array of buses
 * for the numbered channels. Each call gets its bus from Bus or Channel, which build it on first
 * use. A fire passes the bus a lambda that takes a callback and its context and adds the event's
 * arguments. The atomics at the top are the state shared with code outside: the live flags and the
 * pointers to the level 1 and print buses.
 */
#include "EventBuses.h"

#include <new>
#include <type_traits>

// These atomics are initialized with constants, so they are valid before any constructor of a
// global object runs and may register a listener.
std::atomic<bool> core::buses::g_lv1Live{false};
std::atomic<bool> core::buses::g_tmSaleLive{false};
std::atomic<bool> core::buses::g_channelLive[kEventChannelCount] = {};
// Both pointers stay null until the first call of Bus for their type, so a reader must be ready
// for null.
std::atomic<CEventBus<Lv1Callback>*> core::buses::g_lv1Bus{nullptr};
std::atomic<CEventBus<TmSaleCallback>*> core::buses::g_tmSaleBus{nullptr};

namespace {

// For the level 1 and print buses: the flag a bus keeps raised while it has registrations,
// and where the inline fires find the bus once built. Neither for the other buses.
template <class Callback> struct InlineSlots
{
    std::atomic<bool>* live = nullptr;
    std::atomic<CEventBus<Callback>*>* built = nullptr;
};
template <class Callback> InlineSlots<Callback> SlotsOf()
{
    // The choice must be made at compile time: the branches return pointers to different bus
    // types, and only the matching one converts to InlineSlots<Callback>.
    if constexpr (std::is_same_v<Callback, Lv1Callback>)
        return {&core::buses::g_lv1Live, &core::buses::g_lv1Bus};
    else if constexpr (std::is_same_v<Callback, TmSaleCallback>)
        return {&core::buses::g_tmSaleLive, &core::buses::g_tmSaleBus};
    else
        return {};
}

// Built on first use and never destroyed: see EventBuses.h.
template <class Callback> CEventBus<Callback>& Bus()
{
    // The language runs this initializer once, even when several threads arrive first together.
    // There is one bus per callback type, so two events whose callbacks have the same type would
    // share their listeners.
    static auto* bus = [] {
        const InlineSlots<Callback> slots = SlotsOf<Callback>();
        auto* made = new CEventBus<Callback>(slots.live);
        // The release order lets a thread that loads the pointer with acquire see a fully built
        // bus.
        if (slots.built)
            slots.built->store(made, std::memory_order_release);
        return made;
    }();
    return *bus;
}

CEventBus<EventCallback>* Channel(int channel)
{
    // The range is tested before the array is touched; the callers turn the null into a result of
    // 0.
    if (channel < 0 || channel >= kEventChannelCount)
        return nullptr;
    static CEventBus<EventCallback>* const channels = [] {
        // Raw storage, never freed: each bus is built with its channel's flag.
        auto* buses = static_cast<CEventBus<EventCallback>*>(
            ::operator new(sizeof(CEventBus<EventCallback>) * kEventChannelCount));
        // Placement new gives bus i the address of flag i, so a bus and its flag share the channel
        // number. The first use of one channel builds the buses of all channels.
        for (int i = 0; i < kEventChannelCount; ++i)
            new (&buses[i]) CEventBus<EventCallback>(&core::buses::g_channelLive[i]);
        return buses;
    }();
    return &channels[channel];
}

// The lambdas receive the context as const, but the callbacks take a plain void*. Each Add
// function here accepts a void*, so the cast only gives back the type the context was registered
// with.
void* Mutable(const void* context)
{
    return const_cast<void*>(context);
}

} // namespace

int AddEventListener(int channel, void* context, EventCallback callback)
{
    auto* bus = Channel(channel);
    return bus ? bus->Add(context, callback) : 0;
}

int RemoveEventListener(int channel, void* context, EventCallback callback)
{
    // The channel must be the one given to AddEventListener, since each channel has a bus of its
    // own.
    auto* bus = Channel(channel);
    return bus ? bus->Remove(context, callback) : 0;
}

int core::buses::FireEventListeners(int channel, void* data, int argument)
{
    auto* bus = Channel(channel);
    if (!bus)
        return 0;
    return bus->Fire([channel, data, argument](EventCallback callback, const void* context) {
        // The channel number comes first and the context second, unlike the other callbacks here,
        // which start with the context. It lets one callback serve several channels.
        callback(channel, Mutable(context), data, argument);
    });
}

int core::buses::HasLiveEventListener(int channel)
{
    // Asking is enough to build the channel buses if nothing has used them yet. A channel out of
    // range counts as having no listener.
    auto* bus = Channel(channel);
    return bus && bus->HasListener() ? 1 : 0;
}

int AddLv1Listener(void* context, Lv1Callback callback)
{
    return Bus<Lv1Callback>().Add(context, callback);
}

int RemoveLv1Listener(void* context, Lv1Callback callback)
{
    return Bus<Lv1Callback>().Remove(context, callback);
}

int core::buses::FireLv1Listeners(CSymbolData* symbol, int mask)
{
    // Going through Bus means that a fire before any registration also builds the bus and
    // publishes its pointer.
    return Bus<Lv1Callback>().Fire([symbol, mask](Lv1Callback callback, const void* context) {
        callback(Mutable(context), symbol, mask);
    });
}

int AddTmSaleListener(void* context, TmSaleCallback callback)
{
    return Bus<TmSaleCallback>().Add(context, callback);
}

int RemoveTmSaleListener(void* context, TmSaleCallback callback)
{
    return Bus<TmSaleCallback>().Remove(context, callback);
}

int core::buses::FireTmSaleListeners(CSymbolData* symbol, st_TmSale* print)
{
    return Bus<TmSaleCallback>().Fire(
        [symbol, print](TmSaleCallback callback, const void* context) {
            // Listeners get the caller's own print pointer, not a copy of the print.
            callback(Mutable(context), symbol, print);
        });
}

int AddOptionListener(void* context, OptionCallback callback)
{
    // SlotsOf has no entry for this type or the two ECN types, so their buses are built without a
    // live flag and are reached only through Bus.
    return Bus<OptionCallback>().Add(context, callback);
}

int RemoveOptionListener(void* context, OptionCallback callback)
{
    return Bus<OptionCallback>().Remove(context, callback);
}

int FireOption(st_Option* option, int mask)
{
    return Bus<OptionCallback>().Fire([option, mask](OptionCallback callback, const void* context) {
        callback(Mutable(context), option, mask);
    });
}

int AddEcnBookListener(void* context, EcnBookCallback callback)
{
    return Bus<EcnBookCallback>().Add(context, callback);
}

int RemoveEcnBookListener(void* context, EcnBookCallback callback)
{
    return Bus<EcnBookCallback>().Remove(context, callback);
}

int FireEcnBook(CSymbolData* symbol, std::uint8_t bookType, std::uint8_t side, int orderReference)
{
    return Bus<EcnBookCallback>().Fire(
        [symbol, bookType, side, orderReference](EcnBookCallback callback, const void* context) {
            callback(Mutable(context), symbol, bookType, side, orderReference);
        });
}

int AddEcnExeListener(void* context, EcnExeCallback callback)
{
    return Bus<EcnExeCallback>().Add(context, callback);
}

int RemoveEcnExeListener(void* context, EcnExeCallback callback)
{
    return Bus<EcnExeCallback>().Remove(context, callback);
}

int FireEcnExe(CSymbolData* symbol, std::uint8_t bookType, std::uint8_t flags, double price,
               int shares, int time)
{
    // The lambda holds its own copies of the arguments and cannot change them, so each callback is
    // given the same price, shares and time.
    return Bus<EcnExeCallback>().Fire([symbol, bookType, flags, price, shares,
                                       time](EcnExeCallback callback, const void* context) {
        callback(Mutable(context), symbol, bookType, flags, price, shares, time);
    });
}
