/*
 * Accepts loopback connections on one I/O thread, keeps a log of the packets they bring and bends
 * the answers to the current fault mode. Accept wraps each kept socket in a Session; sessions
 * report back through OnPacket, OnBytes and OnSessionClosed, which pass the work to the role. The
 * session list and the after-logon packet belong to the I/O thread while it runs, so other threads
 * reach them through Post or Run. The request log is guarded by m_mutex, and m_changed wakes the
 * waiting tests.
 */
#include "SimServer.h"

#include "Session.h"

#include <future>

namespace simserver {

std::string Role::Describe(uint16_t type, std::span<const uint8_t> packet) const
{
    return std::string(Name()) + " type " + std::to_string(type) + ", " +
           std::to_string(packet.size()) + " bytes";
}

SimServer::SimServer(std::unique_ptr<Role> role) : m_role(std::move(role)) {}

SimServer::~SimServer()
{
    Stop();
}

bool SimServer::Start(uint16_t port)
{
    if (Running())
        return true;
    m_io = std::make_unique<asio::io_context>(1);
    m_acceptor = std::make_unique<asio::ip::tcp::acceptor>(*m_io);
    m_port = port;
    try
    {
        // Throws when the port cannot be bound; the handler then drops both objects, so Start can
        // be tried again.
        OpenAcceptor(m_fault.load() != Fault::Refuse);
    }
    catch (const asio::system_error&)
    {
        m_acceptor.reset();
        m_io.reset();
        return false;
    }
    // The I/O thread does not exist yet, so the role sets itself up without racing any handler.
    m_role->OnStart(*this, *m_io);
    m_thread = std::thread([this] {
        // Keeps run() from returning while nothing is pending, as under Refuse, where no accept is
        // outstanding.
        auto guard = asio::make_work_guard(*m_io);
        m_io->run();
    });
    return true;
}

void SimServer::OpenAcceptor(bool listen)
{
    asio::ip::tcp::endpoint ep(asio::ip::address_v4::loopback(), m_port);
    m_acceptor->open(ep.protocol());
    m_acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    m_acceptor->bind(ep);
    // With port 0 the system picks the number. It is kept so that SetFault can reopen the same
    // port later.
    m_port = m_acceptor->local_endpoint().port();
    // A bound socket that does not listen answers connects with a reset: "refused".
    if (listen)
    {
        m_acceptor->listen();
        Accept();
    }
}

void SimServer::Accept()
{
    m_acceptor->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec)
        {
            // An aborted accept must end the loop here: by the time this handler runs, SetFault
            // may have reopened the acceptor without listening, so is_open() alone would not stop
            // it.
            if (ec == asio::error::operation_aborted || !m_acceptor->is_open())
                return;
            Accept();
            return;
        }
        Fault fault = m_fault.load();
        if (fault == Fault::AcceptAndDrop)
        {
            asio::error_code ignored;
            socket.close(ignored);
        }
        else
        {
            auto session = std::make_shared<Session>(*this, std::move(socket), m_nextSession++);
            m_sessions.push_back(session);
            m_sessionCount = static_cast<int>(m_sessions.size());
            Notify();
            if (fault != Fault::AcceptSilent)
                m_role->OnOpen(*session);
            session->Begin();
        }
        Accept();
    });
}

void SimServer::Stop()
{
    if (!Running())
        return;
    Post([this] {
        asio::error_code ec;
        m_acceptor->close(ec);
        // OnSessionClosed erases from m_sessions, so the loop walks a copy that also keeps the
        // sessions alive.
        auto sessions = m_sessions;
        for (auto& s : sessions)
            s->Close();
        m_role->OnStop();
        m_io->stop();
    });
    // After the join no handler can run, so the rest needs no lock. Stop must come from another
    // thread, as the I/O thread cannot join itself.
    m_thread.join();
    m_sessions.clear();
    m_sessionCount = 0;
    m_acceptor.reset();
    m_io.reset();
}

void SimServer::SetFault(Fault fault)
{
    Fault old = m_fault.exchange(fault);
    // Only entering or leaving Refuse touches the socket; other modes are read from the atomic as
    // events arrive.
    if (!Running() || (old == Fault::Refuse) == (fault == Fault::Refuse))
        return;
    Run([this, fault] {
        asio::error_code ec;
        m_acceptor->close(ec);
        OpenAcceptor(fault != Fault::Refuse);
    });
}

void SimServer::OnPacket(Session& session, std::span<const uint8_t> packet)
{
    // 0xFFFF marks a packet too short to hold a type; it is logged but not passed to the role.
    // Two-byte types are low byte first: FF 03 at offsets 2 and 3 gives 0x03FF, or 1023.
    uint16_t type = 0xFFFF;
    if (m_role->ByteTypes() && packet.size() >= 3)
        type = packet[2];
    else if (!m_role->ByteTypes() && packet.size() >= 4)
        type = static_cast<uint16_t>(packet[2] | (packet[3] << 8));
    {
        std::lock_guard lock(m_mutex);
        // Logged before the fault checks, so a test also sees requests that get no answer. m_taken
        // must grow in step with m_requests.
        m_requests.push_back(Request{
            session.Id(), type, {packet.begin(), packet.end()}, m_role->Describe(type, packet)});
        m_taken.push_back(false);
    }
    m_changed.notify_all();

    Fault fault = m_fault.load();
    if (fault == Fault::AcceptSilent || type == 0xFFFF)
        return;
    if (fault == Fault::NoLogonReply && m_role->IsLogon(type))
        return;
    if (fault == Fault::NoHeartbeat && m_role->IsHeartbeat(type))
        return;
    m_role->OnPacket(session, type, packet);
    if (!m_afterLogon.empty() && m_role->IsLogon(type) && m_role->IsLoggedOn(session))
        session.Send(m_afterLogon);
    if (fault == Fault::CloseAfterLogon && m_role->IsLogon(type))
        session.CloseAfterSend();
}

void SimServer::OnBytes(Session& session, std::span<const uint8_t> bytes)
{
    if (m_fault.load() != Fault::AcceptSilent)
        m_role->OnBytes(session, bytes);
}

void SimServer::OnSessionClosed(Session& session)
{
    // The role hears of the close before the list lets go of its reference to the session.
    m_role->OnClose(session);
    std::erase_if(m_sessions, [&](const auto& s) { return s.get() == &session; });
    m_sessionCount = static_cast<int>(m_sessions.size());
    Notify();
}

void SimServer::Notify()
{
    // Taking the lock orders the change before any waiter's check of it.
    {
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

std::vector<Request> SimServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void SimServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_taken.clear();
}

std::optional<Request> SimServer::WaitForRequest(uint16_t type, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    std::optional<Request> found;
    // The check runs under the lock and marks the request taken in the same step, so two waiters
    // never get the same one. On timeout the result is empty.
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = 0; i < m_requests.size(); ++i)
        {
            if (!m_taken[i] && m_requests[i].type == type)
            {
                m_taken[i] = true;
                found = m_requests[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

bool SimServer::WaitForSessions(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_sessionCount.load() == count; });
}

void SimServer::Push(std::vector<uint8_t> packet)
{
    Post([this, packet = std::move(packet)] {
        for (auto& s : m_sessions)
            s->Send(packet);
    });
}

void SimServer::PushLoggedOn(std::vector<uint8_t> packet)
{
    Post([this, packet = std::move(packet)] {
        for (auto& s : m_sessions)
            if (m_role->IsLoggedOn(*s))
                s->Send(packet);
    });
}

void SimServer::SetAfterLogon(std::vector<uint8_t> packet)
{
    Run([&] { m_afterLogon = std::move(packet); });
}

void SimServer::Post(std::function<void()> fn)
{
    // Before Start and after Stop there is no io_context, and `fn` is dropped.
    if (m_io)
        asio::post(*m_io, std::move(fn));
}

void SimServer::Run(const std::function<void()>& fn)
{
    if (!Running())
    {
        fn();
        return;
    }
    // Already on the I/O thread: waiting for a posted task here would block the thread that has to
    // run it.
    if (m_thread.get_id() == std::this_thread::get_id())
    {
        fn();
        return;
    }
    std::promise<void> done;
    Post([&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace simserver
