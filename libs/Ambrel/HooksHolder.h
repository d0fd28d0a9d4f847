#pragma once
// The vendor's hooks object as the bridge holds it: a connection to the vendor application's
// local socket, named after the object, in the user's run-time folder. Creating the holder
// creates the object; destroying it releases the object (the vendor sees the connection
// close). Requests wait briefly for their answer; events are handed over from the event loop
// of the thread that created the holder, never from inside a request. Lives on that thread.

#include "VendorApi.h"
#include "VendorReader.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace ambrel {

class HooksHolder
{
public:
    // How long a request waits for its answer before it counts as failed.
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};

    using EventHandler = std::function<void(const VendorMessage& event)>;
    using CloseHandler = std::function<void()>;

    // The folder of the vendor's sockets: $XDG_RUNTIME_DIR, or /tmp/runtime-<uid> without it.
    static std::string RuntimeFolder();

    // Creates the named object and asks it for the hooks interface. Null with the reason in
    // result when the object cannot be created or fails the question; a holder without the
    // interface (HasHooks false) when the object answers E_NOINTERFACE.
    static std::unique_ptr<HooksHolder> Create(const std::string& name, HRESULT& result);

    ~HooksHolder();
    HooksHolder(const HooksHolder&) = delete;
    HooksHolder& operator=(const HooksHolder&) = delete;

    bool HasHooks() const { return m_hasHooks; }

    // events: each vendor event, in order. closed: once, when the vendor has closed the
    // connection or broken its protocol; the holder may be destroyed inside it.
    void SetHandlers(EventHandler events, CloseHandler closed);

    HRESULT Advise(const Guid& iid, std::uint32_t& cookie);
    HRESULT Unadvise(std::uint32_t cookie);
    // A hooks method taking one text; E_POINTER on a holder without the hooks interface.
    HRESULT CallText(int slot, const std::string& text);

private:
    explicit HooksHolder(int socket);

    // Sends one request and waits for its answer; value receives the answer's value.
    HRESULT Request(std::uint32_t call, const std::string& message, std::uint32_t* value);
    bool SendAll(const std::string& message, std::chrono::steady_clock::time_point deadline);
    // Reads what the socket holds without waiting, taking the messages as TakeMessages does.
    // False at the end of the stream or when it is malformed.
    bool ReadAvailable(std::uint32_t call, VendorMessage* answer, bool* answered);
    // Moves the messages the reader holds to the pending events; the result for call, when
    // one is there, goes to answer. False when the stream is malformed.
    bool TakeMessages(std::uint32_t call, VendorMessage* answer, bool* answered);
    void MarkClosed();
    void OnReadable();
    void DeliverPending();
    void ScheduleDelivery();

    int m_socket;
    bool m_hasHooks = false;
    bool m_closed = false;
    bool m_closeReported = false;
    bool m_deliveryQueued = false;
    std::uint32_t m_nextCall = 1;
    VendorReader m_reader;
    std::deque<VendorMessage> m_pending;
    std::unique_ptr<QSocketNotifier> m_notifier;
    EventHandler m_onEvent;
    CloseHandler m_onClosed;
    // Expires with the holder, so a delivery that outlives it stops.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace ambrel
