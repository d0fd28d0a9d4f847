#pragma once
// The bridge's receiver of the vendor's events: looks each event up by DISPID in its dispatch
// table and turns the symbol, quote and order events into callback texts for the host. Made
// by CAmbrelApp::Connect and freed when the bridge disconnects; on the connecting thread.

#include "VendorApi.h"
#include "VendorReader.h"

#include <cstddef>
#include <cstdint>

class CAmbrelApp;

class EventSink
{
public:
    explicit EventSink(const CAmbrelApp& app) : m_app(app) {}

    // Calls the table's method for the event's DISPID with its argument. S_OK, or
    // DISP_E_MEMBERNOTFOUND for a DISPID the table does not have.
    ambrel::HRESULT Invoke(const ambrel::VendorMessage& event);

    ambrel::HRESULT OnSymbolChanged(const char* symbol);
    ambrel::HRESULT OnQuoteChanged(const char* quote);
    ambrel::HRESULT OnBarsChanged(std::int32_t bars);
    ambrel::HRESULT OnBarsReceived(std::int32_t bars);
    ambrel::HRESULT OnPlaceOrder(const char* order);
    ambrel::HRESULT OnTimeSalesChanged(std::int32_t prints);

private:
    // Formats "<prefix> <text>" into size bytes (cut there) and hands it to the callback.
    void Send(const char* prefix, const char* text, std::size_t size) const;

    const CAmbrelApp& m_app;
};
