#pragma once
// What the bridge knows of the vendor's application: the name of its hooks object, the ids of
// the hooks and event interfaces, the places of the two methods it calls, the event numbers
// (DISPIDs) and the result codes that cross the connection. The codes keep their Windows
// names and values, since the vendor's side speaks them.

#include "Guid.h"

#include <cstdint>

namespace ambrel {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011F);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);

constexpr bool Failed(HRESULT result)
{
    return result < 0;
}

// The hooks object the bridge creates; a name beginning with "{" is a class id instead.
constexpr const char* kHooksObjectName = "IQuorlane.Hooks.1";

// {9C3D1E52-6F07-4B8A-A2E4-71D5C0B38F66}
constexpr Guid kIidHooks{
    0x9C3D1E52, 0x6F07, 0x4B8A, {0xA2, 0xE4, 0x71, 0xD5, 0xC0, 0xB3, 0x8F, 0x66}};
// {5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19}
constexpr Guid kIidEvents{
    0x5A0E7C11, 0x2B44, 0x4F3A, {0x9D, 0x61, 0x0C, 0x8E, 0x2F, 0x4B, 0x7A, 0x19}};

// Places of the hooks interface's methods in its table, after IDispatch's seven.
constexpr int kSlotSymbol = 7;
constexpr int kSlotAccount = 19;

// Event numbers of the event interface.
constexpr std::int32_t DISPID_OnSymbolChanged = 1;
constexpr std::int32_t DISPID_OnQuoteChanged = 2;
constexpr std::int32_t DISPID_OnBarsChanged = 3;
constexpr std::int32_t DISPID_OnBarsReceived = 4;
constexpr std::int32_t DISPID_OnPlaceOrder = 5;
constexpr std::int32_t DISPID_OnTimeSalesChanged = 12;

} // namespace ambrel
