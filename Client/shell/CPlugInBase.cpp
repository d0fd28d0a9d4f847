#include "CPlugInBase.h"

#include "CSymbolData.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "OrderServerLink.h"
#include "PlugInGuard.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cstring>

namespace shell {

namespace {

int g_callDepth = 0;

} // namespace

int PlugInCallDepth()
{
    return g_callDepth;
}

void LogPlugInFault(const char* call, const char* what)
{
    GetSystem().WriteLog(0, LOG_ERROR, "Plug-in %s failed: %s", call, what);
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
    auto* plugIn = static_cast<CPlugInBase*>(context);
    auto* order = static_cast<st_Order*>(data);
    auto flags = static_cast<unsigned long>(static_cast<unsigned>(argument));
    return shell::GuardPlugInCall("OnGetOrder", 0,
                                  [&] { return plugIn->OnGetOrder(order, flags); });
}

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

CPlugInBase::~CPlugInBase()
{
    RemoveEventListener(EvOrder, this, &OrderTrampoline);
    RemoveLv1Listener(this, &Lv1Trampoline);
    RemoveTmSaleListener(this, &TmSaleTrampoline);
}

void CPlugInBase::OnGuiPkg(void* /*connection*/, const char* /*packet*/) {}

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
    int length = bytes[0] | (bytes[1] << 8);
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

int CPlugInBase::RetriveOrders(int accountId, OrderCallback callback, void* context, int user)
{
    if (callback == nullptr)
        return 0;
    // The walk holds the store's re-entrant lock: a callback may still read or add orders.
    OrderStore.Lock();
    for (auto* node = OrderStore.GetFirst(); node != nullptr; node = OrderStore.GetNext(node))
    {
        st_Order* order = node->value;
        if (order != nullptr && order->Account == accountId)
            callback(order, 0, context, user);
    }
    OrderStore.Unlock();
    return 0;
}

int CPlugInBase::GetPosition(int accountId, const char* symbol, double* price)
{
    if (symbol == nullptr)
        return 0;
    int shares = 0;
    for (auto* node = PositionStore.FindFirst(accountId); node != nullptr;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position* position = node->value;
        if (position == nullptr || position->Shares <= 0 ||
            std::strncmp(position->Symbol, symbol, sizeof position->Symbol) != 0)
            continue;
        if (position->PosType == 1 || position->PosType == 2)
            shares += position->Shares;
        else if (position->PosType == 3)
            shares -= position->Shares;
        else
            continue;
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
