#include "EventSink.h"

#include "CAmbrelApp.h"

#include <cstdio>
#include <string>

using namespace ambrel;

namespace {

// The sink's dispatch table: a DISPID, the argument its method takes and the method.
struct DispatchEntry
{
    std::int32_t dispid;
    bool takesText;
    HRESULT (EventSink::*text)(const char*);
    HRESULT (EventSink::*number)(std::int32_t);
};

constexpr DispatchEntry kDispatch[] = {
    {DISPID_OnSymbolChanged, true, &EventSink::OnSymbolChanged, nullptr},
    {DISPID_OnQuoteChanged, true, &EventSink::OnQuoteChanged, nullptr},
    {DISPID_OnBarsChanged, false, nullptr, &EventSink::OnBarsChanged},
    {DISPID_OnBarsReceived, false, nullptr, &EventSink::OnBarsReceived},
    {DISPID_OnPlaceOrder, true, &EventSink::OnPlaceOrder, nullptr},
    {DISPID_OnTimeSalesChanged, false, nullptr, &EventSink::OnTimeSalesChanged},
};

constexpr std::size_t kSymbolText = 100;
constexpr std::size_t kLongText = 1000;

} // namespace

HRESULT EventSink::Invoke(const VendorMessage& event)
{
    for (const DispatchEntry& entry : kDispatch)
    {
        if (entry.dispid != event.dispid)
            continue;
        if (entry.takesText)
        {
            // A number given for a text parameter arrives as its decimal text.
            const std::string text = event.isText ? event.text : std::to_string(event.number);
            return (this->*entry.text)(text.c_str());
        }
        // A text given for a number is of no use to methods that ignore their number.
        return (this->*entry.number)(event.isText ? 0 : event.number);
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT EventSink::OnSymbolChanged(const char* symbol)
{
    Send("Symbol", symbol, kSymbolText);
    return S_OK;
}

HRESULT EventSink::OnQuoteChanged(const char* quote)
{
    Send("L1Quotes", quote, kLongText);
    return S_OK;
}

HRESULT EventSink::OnBarsChanged(std::int32_t)
{
    return S_OK;
}

HRESULT EventSink::OnBarsReceived(std::int32_t)
{
    return S_OK;
}

HRESULT EventSink::OnPlaceOrder(const char* order)
{
    Send("PutOrder", order, kLongText);
    return S_OK;
}

HRESULT EventSink::OnTimeSalesChanged(std::int32_t)
{
    return S_OK;
}

void EventSink::Send(const char* prefix, const char* text, std::size_t size) const
{
    char buffer[kLongText];
    std::snprintf(buffer, size < sizeof buffer ? size : sizeof buffer, "%s %s", prefix, text);
    const CAmbrelApp::Callback callback = m_app.GetCallback();
    if (callback == nullptr)
        return;
    try
    {
        callback(buffer, m_app.GetContext());
    }
    catch (...)
    {
        // The host's failure stays with the host; the event loop goes on.
    }
}
