#pragma once
// Calls into plug-in code: an exception that escapes a plug-in is logged and the call answers
// its fallback, so one faulty plug-in cannot take the program down. The depth says whether a
// plug-in callback is running, which its services consult. GUI thread.

#include <exception>
#include <utility>

namespace shell {

// Plug-in callbacks running now (nested calls counted).
int PlugInCallDepth();
// Logs "Plug-in <call> failed: <what>" to the program log.
void LogPlugInFault(const char* call, const char* what);

// Callbacks that the order connection's dispatch runs (its packets and order changes): a
// service called from one of them must not wait for that connection.
int OrderCallbackDepth();

class OrderCallbackScope
{
public:
    OrderCallbackScope();
    ~OrderCallbackScope();
    OrderCallbackScope(const OrderCallbackScope&) = delete;
    OrderCallbackScope& operator=(const OrderCallbackScope&) = delete;
};

class PlugInCallScope
{
public:
    PlugInCallScope();
    ~PlugInCallScope();
    PlugInCallScope(const PlugInCallScope&) = delete;
    PlugInCallScope& operator=(const PlugInCallScope&) = delete;
};

template <class R, class F> R GuardPlugInCall(const char* call, R fallback, F&& body)
{
    PlugInCallScope scope;
    try
    {
        return std::forward<F>(body)();
    }
    catch (const std::exception& e)
    {
        LogPlugInFault(call, e.what());
    }
    catch (...)
    {
        LogPlugInFault(call, "unknown exception");
    }
    return fallback;
}

} // namespace shell
