/*
 * Passes program events to plug-in objects and gives plug-ins their services for orders, positions
 * and packets. The constructor registers three free functions with the object as context, and each
 * turns a bus event into a virtual call made through GuardPlugInCall. The services run the other
 * way, from the plug-in into the shared stores and the order-server link. SendOrder joins both
 * directions: it queues an order, then drains the link until a temporary listener sees the answer.
 * The order-callback depth, raised around OnGetOrder, tells SendOrder when it must not wait.
 */
#include "CPlugInBase.h"

#include "CCritLock.h"
#include "CLockedIntMap.h"
#include "COrderSession.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "OrderServerLink.h"
#include "PlugInGuard.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_OrderEvent.h"
#include "st_Trader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace shell {

namespace {

// Counts rather than flags, because scopes can nest: with two open the depth is 2, and when the
// inner one ends it is 1, so the outer call still shows as running.
int g_callDepth = 0;
int g_orderCallbacks = 0;

} // namespace

int PlugInCallDepth()
{
    return g_callDepth;
}

void LogPlugInFault(const char* call, const char* what)
{
    GetSystem().WriteLog(0, LOG_ERROR, "Plug-in %s failed: %s", call, what);
}

int OrderCallbackDepth()
{
    return g_orderCallbacks;
}

OrderCallbackScope::OrderCallbackScope()
{
    ++g_orderCallbacks;
}

OrderCallbackScope::~OrderCallbackScope()
{
    --g_orderCallbacks;
}

PlugInCallScope::PlugInCallScope()
{
    ++g_callDepth;
}

PlugInCallScope::~PlugInCallScope()
{
    --g_callDepth;
}

} // namespace shell

namespace {

int OrderTrampoline(int /*channel*/, void* context, void* data, int argument)
{
    if (context == nullptr)
        return 0;
    // The constructor registers this as a CPlugInBase*, so the cast back from void* must name that
    // same type, not the derived class.
    auto* plugIn = static_cast<CPlugInBase*>(context);
    auto* order = static_cast<st_Order*>(data);
    // Going through unsigned keeps bit 31 from being sign-extended where unsigned long has 64
    // bits: INT_MIN becomes 0x80000000, not 0xFFFFFFFF80000000.
    auto flags = static_cast<unsigned long>(static_cast<unsigned>(argument));
    // Open while the plug-in runs, so a SendOrder made inside OnGetOrder returns "order send
    // pending!" instead of draining the link. The destructor lowers the depth again even if an
    // exception leaves this function.
    shell::OrderCallbackScope dispatch;
    return shell::GuardPlugInCall("OnGetOrder", 0,
                                  [&] { return plugIn->OnGetOrder(order, flags); });
}

// Opens no OrderCallbackScope, so a SendOrder made from a quote callback may wait, unless the link
// is already draining.
int Lv1Trampoline(void* context, CSymbolData* symbol, int /*mask*/)
{
    if (context == nullptr || symbol == nullptr)
        return 0;
    auto* plugIn = static_cast<CPlugInBase*>(context);
    return shell::GuardPlugInCall("OnGetLv1Quotes", 0, [&] {
        return plugIn->OnGetLv1Quotes(symbol->m_symbol, symbol->m_bid, symbol->m_bidSize,
                                      symbol->m_ask, symbol->m_askSize);
    });
}

int TmSaleTrampoline(void* context, CSymbolData* symbol, st_TmSale* print)
{
    if (context == nullptr || symbol == nullptr || print == nullptr)
        return 0;
    auto* plugIn = static_cast<CPlugInBase*>(context);
    return shell::GuardPlugInCall("OnGetTmSale", 0, [&] {
        return plugIn->OnGetTmSale(symbol->m_symbol, print->price, print->size);
    });
}

} // namespace

CPlugInBase::CPlugInBase()
{
    AddEventListener(EvOrder, this, &OrderTrampoline);
    AddLv1Listener(this, &Lv1Trampoline);
    AddTmSaleListener(this, &TmSaleTrampoline);
}

CPlugInBase::CPlugInBase(const CPlugInBase& /*other*/) {}

CPlugInBase& CPlugInBase::operator=(const CPlugInBase& /*other*/)
{
    return *this;
}

// Removes the same context and function pairs that the constructor added, so no bus keeps a
// pointer to a destroyed object.
CPlugInBase::~CPlugInBase()
{
    RemoveEventListener(EvOrder, this, &OrderTrampoline);
    RemoveLv1Listener(this, &Lv1Trampoline);
    RemoveTmSaleListener(this, &TmSaleTrampoline);
}

void CPlugInBase::OnGuiPkg(void* /*connection*/, const char* /*packet*/) {}

// Null at index 0 ends the list at once, so a plug-in that does not override this offers no
// windows.
const char* CPlugInBase::GetPlugWndName(int /*index*/)
{
    return nullptr;
}

QWidget* CPlugInBase::CreatePlugWnd(const char* /*name*/, QWidget* /*parent*/, int /*id*/)
{
    return nullptr;
}

int CPlugInBase::OnGetOrder(st_Order* /*order*/, unsigned long /*flags*/)
{
    return 0;
}

int CPlugInBase::OnGetTmSale(const char* /*symbol*/, double /*price*/, int /*size*/)
{
    return 0;
}

int CPlugInBase::OnGetLv1Quotes(const char* /*symbol*/, double /*bid*/, int /*bidSize*/,
                                double /*ask*/, int /*askSize*/)
{
    return 0;
}

int CPlugInBase::LoadSettings(QWidget* /*wnd*/, const char* /*data*/, int /*length*/)
{
    return 0;
}

int CPlugInBase::SaveSettings(QWidget* /*wnd*/, char* /*buffer*/, int /*max*/)
{
    return 0;
}

int CPlugInBase::PreTranslateMessage(QEvent* /*event*/)
{
    return 0;
}

// Stamps the header into the caller's own buffer, so packet must be writable. A packet refused for
// its length is left unchanged.
int CPlugInBase::SendPkg(unsigned short subType, char* packet, int flush)
{
    net::OrderServerLink& link = net::GetOrderServerLink();
    if (packet == nullptr)
    {
        if (flush)
            link.StartSend();
        return 1;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(packet);
    // The length is little-endian and read through unsigned bytes, so values above 127 do not turn
    // negative: bytes 0x0A 0x01 give 10 + 256 = 266.
    int length = bytes[0] | (bytes[1] << 8);
    // The lower bound also ensures that bytes 2 to 5, written below, belong to the packet.
    if (length < kMinPacket || length > kMaxPacket)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "Plug-in packet %u refused: length %d", subType, length);
        return 0;
    }
    bytes[2] = static_cast<unsigned char>(kPacketType & 0xFF);
    bytes[3] = static_cast<unsigned char>(kPacketType >> 8);
    bytes[4] = static_cast<unsigned char>(subType & 0xFF);
    bytes[5] = static_cast<unsigned char>(subType >> 8);
    if (!link.QueuePkg(packet))
        return 0;
    if (flush)
        link.StartSend();
    return 1;
}

// The callback gets the store's own record, not a copy, and its return value is ignored, so it
// cannot stop the walk.
int CPlugInBase::RetriveOrders(int accountId, OrderCallback callback, void* context, int user)
{
    if (callback == nullptr)
        return 0;
    // The walk holds the store's re-entrant lock: a callback may still read or add orders.
    // The lock is scoped, so a callback that throws leaves the store unlocked.
    ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
    for (auto* node = OrderStore.GetFirst(); node != nullptr; node = OrderStore.GetNext(node))
    {
        st_Order* order = node->value;
        if (order != nullptr && order->Account == accountId)
            callback(order, 0, context, user);
    }
    return 0;
}

// Shares are stored as positive counts and PosType gives the sign: 300 of type 1, 200 of type 2
// and 100 of type 3 return 400. A result of 0 can mean no position or sides that cancel out.
int CPlugInBase::GetPosition(int accountId, const char* symbol, double* price)
{
    if (symbol == nullptr)
        return 0;
    int shares = 0;
    for (auto* node = PositionStore.FindFirst(accountId); node != nullptr;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position* position = node->value;
        // The comparison is bounded by the field size, so a symbol that fills the field without a
        // terminator is not read past its end.
        if (position == nullptr || position->Shares <= 0 ||
            std::strncmp(position->Symbol, symbol, sizeof position->Symbol) != 0)
            continue;
        if (position->PosType == 1 || position->PosType == 2)
            shares += position->Shares;
        else if (position->PosType == 3)
            shares -= position->Shares;
        else
            continue;
        // Written only for a counted position, so the caller must initialise price if it reads it
        // when nothing matched.
        if (price != nullptr)
            *price = position->Avgcost;
    }
    return shares;
}

int CPlugInBase::GetTraderId(const char* name)
{
    const st_Trader* trader = name != nullptr ? GetTraderByName(name) : nullptr;
    return trader != nullptr ? trader->TraderId : 0;
}

int CPlugInBase::GetAccountId(const char* name)
{
    const st_Account* account = name != nullptr ? GetAccountByName(name) : nullptr;
    return account != nullptr ? account->AccountId : 0;
}

namespace {

constexpr int kApiRight = 0x40000000;
constexpr int kWaitMs = 5000;

// Copies message into the plug-in's buffer of size bytes, always terminated.
void Reply(char* text, int size, const std::string& message)
{
    if (text == nullptr || size < 1)
        return;
    // One byte is kept for the terminator: a size of 10 takes at most 9 characters and the rest is
    // cut.
    size_t n = std::min(message.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, message.data(), n);
    text[n] = '\0';
}

// The state of one waiting SendOrder, seen by its order-event listener.
struct WaitForAnswer
{
    // Points at a local of SendOrder. Its OrderID is 0 until the answer has been taken.
    st_Order* copy;
    bool done = false;
    std::string reply;
};

// Takes the first event that matches on account, trader and symbol. Storing its id makes the
// OrderID test reject later events, which may come in the same drain. An event whose order is not
// in the store is accepted on those three fields alone.
int OnWaitEvent(int /*channel*/, void* context, void* data, int /*argument*/)
{
    auto* wait = static_cast<WaitForAnswer*>(context);
    auto* event = static_cast<const st_OrderEvent*>(data);
    if (wait == nullptr || event == nullptr || wait->copy->OrderID != 0)
        return 0;
    const st_Order& copy = *wait->copy;
    if (event->Account != copy.Account || event->Trader != copy.Trader ||
        std::strncmp(event->symb, copy.symb, sizeof event->symb) != 0)
        return 0;
    // A known order sent under another client sequence is some other order of the account and
    // symbol (a fill or cancel of an older one): its event does not answer this send.
    const st_Order* known = GetOrder(event->OrderID);
    if (known != nullptr && known->ClientSeq != copy.ClientSeq)
        return 0;
    wait->copy->OrderID = event->OrderID;
    wait->done = true;
    // These fields may be full without a terminator, so their lengths are bounded before they
    // reach a %s.
    std::string route(event->route, strnlen(event->route, sizeof event->route));
    std::string note(event->note, strnlen(event->note, sizeof event->note));
    std::string symbol(event->symb, strnlen(event->symb, sizeof event->symb));
    char text[300];
    std::snprintf(text, sizeof text, "%s %d %s %g --%s--%s--%s", event->GetTitle().c_str(),
                  event->shares, symbol.c_str(), event->price, route.c_str(),
                  GetSystem().GetServerClock().FmtTime(event->time).c_str(), note.c_str());
    wait->reply = text;
    return 0;
}

} // namespace

// Works on a copy and writes only OrderID back to the caller's order, and only when it waited. A
// result of 0 means sent, whether or not an answer came.
int CPlugInBase::SendOrder(st_Order* order, char* text, int textSize, int wait)
{
    if (order == nullptr)
        return -1;
    CSystem& system = GetSystem();
    if ((system.GetLogonTrader().TraderFlags & kApiRight) == 0)
    {
        Reply(text, textSize, "Not authorized to use API!");
        return -1;
    }
    net::OrderServerLink& link = net::GetOrderServerLink();
    double referencePrice = 0;
    if (order->symb[0] == '+')
    {
        st_Option* option = GetOption(order->symb, 0);
        if (option == nullptr)
        {
            Reply(text, textSize, "No Options Quotes!");
            return -1;
        }
        // low stands in when high is practically zero: high 0 and low 1.25 give 1.25.
        referencePrice = option->high > 0.00001 ? option->high : option->low;
        char info[2048];
        if (option->WriteInfo(info))
            link.QueuePkg(info);
    }
    else
    {
        CSymbolData* symbol = GetSymbol(order->symb, 0);
        // Without a usable ask, an order with exchange 0 is refused, while any other exchange
        // falls back on the order's own price.
        if (symbol != nullptr && symbol->m_ask > 0.000001)
            referencePrice = symbol->GetPrice(15);
        else if (order->exchange == 0)
        {
            Reply(text, textSize, "No Level 1 Quotes!");
            return -1;
        }
        else
            referencePrice = order->price;
    }

    st_Order copy = *order;
    const st_Account* account = GetAccount(copy.Account);
    if (account == nullptr)
    {
        Reply(text, textSize, "No Account");
        return -1;
    }
    // The account's training and cash settings must be on the copy before PreCheck, which judges
    // the copy.
    if (account->AccFlags & st_Account::kTraining)
        copy.StatusBit |= st_Order::kTraining;
    if ((account->AccFlags & st_Account::kMargin) == 0)
        copy.SetCash(true);
    int mode =
        st_Order::kCheckAutoShort | st_Order::SettingsCheckOptions(system.GetSettings().defOrdFlag);
    std::string message;
    // Receives the buying power held for this order, so that a failed send can give back exactly
    // that amount.
    double held = 0;
    if (!copy.PreCheck(message, mode, referencePrice, 1, &held))
    {
        Reply(text, textSize, message);
        return -1;
    }
    if (!COrderSession().NewOrder(copy))
    {
        // Nothing was sent, so nothing stays held for it.
        if (st_Account* holder = GetAccount(copy.Account))
            holder->Balance.HeldBP -= held;
        Reply(text, textSize, "ERROR:order server is not connected");
        return -1;
    }
    // Waiting drains the order connection; from inside its own dispatch that would dispatch
    // packets out of order under the handler still running, so such a call does not wait.
    if (!wait || link.IsDraining() || shell::OrderCallbackDepth() > 0)
    {
        Reply(text, textSize, "order send pending!");
        return 0;
    }

    // OnWaitEvent ignores events once the id is non-zero, so an id left over from the plug-in's
    // record would make the wait run to its limit.
    copy.OrderID = 0;
    WaitForAnswer answer{&copy, false, {}};
    // Listening starts before sending does, so the answer cannot be missed.
    AddEventListener(EvOrderEvent, &answer, &OnWaitEvent);
    link.StartSend();
    const std::uint64_t start = platform::TickCount();
    while (!answer.done && platform::TickCount() - start < kWaitMs)
    {
        // Sleeps only when nothing was drained, so a burst is handled without pauses and an idle
        // link does not spin the CPU. Other handlers run inside this loop, so the stores can
        // change before SendOrder returns.
        if (link.DrainPkgs() == 0 && !answer.done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Must come before any return below, because the bus holds a pointer to the local answer.
    RemoveEventListener(EvOrderEvent, &answer, &OnWaitEvent);
    // After a timeout this stores 0, although the order was sent and may still be live.
    order->OrderID = copy.OrderID;
    if (!answer.done)
    {
        Reply(text, textSize, "order send pending!");
        return 0;
    }
    system.WriteLog(0, LOG_TRADE, "%s", answer.reply.c_str());
    Reply(text, textSize, answer.reply);
    return 0;
}

// An unknown or closed order is ignored, and the return value does not tell that from a request
// that was made.
int CPlugInBase::CancelOrder(int orderId)
{
    const st_Order* order = GetOrder(orderId);
    if (order != nullptr && order->IsOpen())
        COrderSession().CancelOrder(*order, 0);
    return 0;
}
