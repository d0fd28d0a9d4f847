/*
 * Carries requests and events over one local stream socket. Request sends a numbered message and
 * reads until the answer with that number arrives, the deadline passes or the stream ends; events
 * met on the way are queued in m_pending. Delivery happens from the event loop, either when the
 * notifier sees data or through a queued call. Handlers may destroy the holder, so the delivery
 * code touches no member after a handler until it knows the holder still lives. Once m_closed is
 * set, no request is sent, and the close is reported after the queued events.
 */
#include "HooksHolder.h"

#include "VendorWire.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ambrel {

namespace {

using Clock = std::chrono::steady_clock;

// The socket file of a hooks object: a class id by its canonical text, a programmatic id as
// it stands. Empty when the name is no valid object name.
std::string SocketName(const std::string& name)
{
    if (!name.empty() && name[0] == '{')
    {
        // Parsing and writing again gives a lower-case id the same file name as its upper-case
        // form.
        const auto id = Guid::Parse(name);
        return id ? id->Text() : std::string();
    }
    // A slash or a dot entry could lead out of the run-time folder, so such names are refused.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    return name;
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // Rounds down to whole milliseconds, so 0.4 ms left counts as 0. A passed deadline must also
    // give 0, because poll takes a negative timeout as waiting without limit.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Connects to the socket at path; the connected socket (non-blocking), or -1 with the
// creation failure in result.
int ConnectTo(const std::string& path, HRESULT& result)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the whole array is refused too: one byte must stay for the terminating
    // zero, which the zeroed address supplies.
    if (path.size() >= sizeof address.sun_path)
    {
        result = REGDB_E_CLASSNOTREG;
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        result = E_FAIL;
        return -1;
    }
    int done;
    do
        done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (done != 0 && errno == EINTR);
    if (done != 0)
    {
        // A missing socket file counts as a class that is not registered; other failures, such as
        // a file nobody listens on, count as a server that did not start. errno is read before
        // close, which may change it.
        result =
            errno == ENOENT || errno == ENOTDIR ? REGDB_E_CLASSNOTREG : CO_E_SERVER_EXEC_FAILURE;
        ::close(fd);
        return -1;
    }
    // Only an application of this user may answer for the vendor.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
    {
        result = E_ACCESSDENIED;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    result = S_OK;
    return fd;
}

} // namespace

std::string HooksHolder::RuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder != nullptr && *folder != '\0')
        return folder;
    return "/tmp/runtime-" + std::to_string(::geteuid());
}

std::unique_ptr<HooksHolder> HooksHolder::Create(const std::string& name, HRESULT& result)
{
    const std::string file = SocketName(name);
    if (file.empty())
    {
        result = CO_E_CLASSSTRING;
        return nullptr;
    }
    const int fd = ConnectTo(RuntimeFolder() + "/" + file, result);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<HooksHolder> holder(new HooksHolder(fd));
    // Numbers start at 1, and the same number goes into the message and into Request, which
    // matches the answer by it.
    const std::uint32_t call = holder->m_nextCall++;
    result = holder->Request(call, wire::QueryInterface(call, kIidHooks), nullptr);
    // E_NOINTERFACE is itself a failure code, so it has to be tested before Failed. Such a holder
    // is kept: it can still advise and receive events, but CallText refuses.
    if (result == E_NOINTERFACE)
        holder->m_hasHooks = false;
    else if (Failed(result))
        return nullptr;
    else
        holder->m_hasHooks = true;
    return holder;
}

HooksHolder::HooksHolder(int socket)
    : m_socket(socket), m_notifier(std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read))
{
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnReadable(); });
}

HooksHolder::~HooksHolder()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number. Deliveries queued on it are dropped with it.
    m_notifier.reset();
    ::close(m_socket);
}

void HooksHolder::SetHandlers(EventHandler events, CloseHandler closed)
{
    m_onEvent = std::move(events);
    m_onClosed = std::move(closed);
    // Messages read during Create may already be waiting, and a close seen then is still
    // unreported because there was no handler to tell.
    if (!m_pending.empty() || m_closed)
        ScheduleDelivery();
}

HRESULT HooksHolder::Advise(const Guid& iid, std::uint32_t& cookie)
{
    const std::uint32_t call = m_nextCall++;
    std::uint32_t value = 0;
    const HRESULT result = Request(call, wire::Advise(call, iid), &value);
    // 0 stands for no advise; CAmbrelApp::DisConnect relies on this to skip Unadvise.
    cookie = Failed(result) ? 0 : value;
    return result;
}

HRESULT HooksHolder::Unadvise(std::uint32_t cookie)
{
    const std::uint32_t call = m_nextCall++;
    return Request(call, wire::Unadvise(call, cookie), nullptr);
}

HRESULT HooksHolder::CallText(int slot, const std::string& text)
{
    if (!m_hasHooks)
        return E_POINTER;
    if (text.size() > wire::kMaxText)
        return E_INVALIDARG;
    const std::uint32_t call = m_nextCall++;
    return Request(call, wire::Call(call, slot, text), nullptr);
}

HRESULT HooksHolder::Request(std::uint32_t call, const std::string& message, std::uint32_t* value)
{
    if (m_closed)
        return RPC_E_DISCONNECTED;
    // One deadline covers both sending and waiting, so a slow send leaves less time for the
    // answer.
    const auto deadline = Clock::now() + kAnswerTimeout;
    HRESULT result = RPC_E_TIMEOUT;
    if (!SendAll(message, deadline))
        result = RPC_E_DISCONNECTED;
    else
    {
        VendorMessage answer;
        bool answered = false;
        for (;;)
        {
            if (!TakeMessages(call, &answer, &answered))
            {
                MarkClosed();
                result = RPC_E_DISCONNECTED;
                break;
            }
            // Tested before m_closed, so an answer read just ahead of the end of the stream is
            // still returned instead of RPC_E_DISCONNECTED.
            if (answered)
            {
                result = answer.result;
                if (value != nullptr)
                    *value = answer.value;
                break;
            }
            if (m_closed)
            {
                result = RPC_E_DISCONNECTED;
                break;
            }
            pollfd wait{m_socket, POLLIN, 0};
            const int ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
            // The result is still RPC_E_TIMEOUT and the connection stays open; if the answer comes
            // later, TakeMessages drops it by its number.
            if (ready == 0)
                break; // no answer in time
            if (ready < 0 && errno != EINTR)
            {
                MarkClosed();
                result = RPC_E_DISCONNECTED;
                break;
            }
            if (!ReadAvailable(call, &answer, &answered))
                MarkClosed(); // the messages read before the end still count
        }
    }
    // Events that came with the answer wait for the event loop.
    if (!m_pending.empty() || m_closed)
        ScheduleDelivery();
    return result;
}

bool HooksHolder::SendAll(const std::string& message, Clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < message.size())
    {
        const ssize_t n =
            ::send(m_socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd wait{m_socket, POLLOUT, 0};
            // Waits for room in the socket's send buffer. Unlike a timeout while waiting for the
            // answer, running out of time here closes the connection.
            const int ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
            if (ready > 0 || (ready < 0 && errno == EINTR))
                continue;
        }
        // Part of a message may be out: the stream cannot go on.
        MarkClosed();
        return false;
    }
    return true;
}

bool HooksHolder::ReadAvailable(std::uint32_t call, VendorMessage* answer, bool* answered)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            m_reader.Feed(buffer, static_cast<size_t>(n));
            // Take messages as they come, so the buffer holds at most one unfinished one.
            if (!TakeMessages(call, answer, answered))
                return false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more to read for now is success; n == 0, the end of the stream, and other errors
        // give false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

bool HooksHolder::TakeMessages(std::uint32_t call, VendorMessage* answer, bool* answered)
{
    VendorMessage message;
    for (;;)
    {
        switch (m_reader.Next(message))
        {
        case VendorReader::Status::NeedMore:
            return true;
        case VendorReader::Status::Failed:
            return false;
        case VendorReader::Status::Message:
            break;
        }
        // Events are only queued here, since this may run inside a Request whose caller is not
        // ready for a handler call.
        if (message.kind == VendorMessage::Kind::Event)
            m_pending.push_back(std::move(message));
        else if (answer != nullptr && message.call == call)
        {
            *answer = message;
            *answered = true;
        }
        // Any other answer is late, to a request that has given up on it.
    }
}

void HooksHolder::MarkClosed()
{
    m_closed = true;
    // The socket stays readable at its end: stop listening until the close is handled.
    m_notifier->setEnabled(false);
}

void HooksHolder::OnReadable()
{
    // No request is waiting, so there is no place for an answer and any that arrives is dropped.
    // Events read before a close are still delivered below, ahead of its report.
    if (!ReadAvailable(0, nullptr, nullptr))
        MarkClosed();
    DeliverPending();
}

void HooksHolder::DeliverPending()
{
    // A local weak pointer can be asked after a handler has destroyed the holder, when no member
    // may be read.
    const std::weak_ptr<int> alive = m_alive;
    while (!m_pending.empty())
    {
        // Taken out of the queue before the handler runs, because a request made by the handler
        // can add events to the same queue.
        VendorMessage event = std::move(m_pending.front());
        m_pending.pop_front();
        // A copy: the handler may destroy this holder.
        if (const EventHandler handler = m_onEvent)
            handler(event);
        if (alive.expired())
            return;
    }
    if (m_closed && !m_closeReported && m_onClosed)
    {
        // Set before the call, so the close is reported once even if delivery runs again.
        m_closeReported = true;
        // The handler may destroy this holder: touch nothing after it.
        const CloseHandler closed = m_onClosed;
        closed();
    }
}

void HooksHolder::ScheduleDelivery()
{
    // One queued delivery empties the whole queue, so a second would find nothing to do.
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    // Queued on the notifier, so it is dropped if the holder goes first.
    QMetaObject::invokeMethod(
        m_notifier.get(),
        [this] {
            // Cleared before delivering, so that a request made inside a handler can queue the
            // next delivery.
            m_deliveryQueued = false;
            DeliverPending();
        },
        Qt::QueuedConnection);
}

} // namespace ambrel
