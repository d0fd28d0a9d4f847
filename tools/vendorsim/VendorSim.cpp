/*
 * Serves a small binary protocol on a local socket from one background thread and lets other
 * threads script its answers and send events. Start binds the socket and launches Serve, which
 * polls a wake pipe, the listener and the connections; bytes then go through Receive, which cuts
 * out messages, to Handle, which records each and replies through Answer. m_mutex guards the
 * connections, records, results and observer; Receive, Handle, Answer, SendTo, Record and
 * DropClient expect it to be held already, while Accept takes it itself. Quit stops the thread
 * before it closes what the thread polls, after which Start may be called again.
 */
#include "VendorSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vendorsim {

namespace {

// Requests count up from 1; messages to the bridge have the top bit set, so the two directions
// cannot be confused.
constexpr std::uint8_t kQueryInterface = 1;
constexpr std::uint8_t kAdvise = 2;
constexpr std::uint8_t kUnadvise = 3;
constexpr std::uint8_t kCall = 4;
constexpr std::uint8_t kResult = 0x81;
constexpr std::uint8_t kEvent = 0x82;

// The caller checks that four bytes exist from at on. Each goes through an unsigned byte first, or
// one of 0x80 and above could be sign-extended and spoil the higher bits.
std::uint32_t GetU32(const std::string& bytes, size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// Low byte first: 13 becomes 0D 00 00 00.
void PutU32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// The 16 bytes of an id as its braced text: the first three parts are little-endian.
std::string IdText(const std::string& body, size_t at)
{
    // Without the unsigned step a byte such as 0x9C could print as FFFFFF9C.
    auto byte = [&](size_t i) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(body[at + i]));
    };
    // The text is 38 characters and its terminator. Its digits are upper case because Handle
    // compares it as text with kHooksId and kEventsId; bytes 52 1E 3D 9C start the id 9C3D1E52.
    char text[40];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", byte(3),
                  byte(2), byte(1), byte(0), byte(5), byte(4), byte(7), byte(6), byte(8), byte(9),
                  byte(10), byte(11), byte(12), byte(13), byte(14), byte(15));
    return text;
}

// The length leaves out its own four bytes, as Receive expects of incoming messages.
std::string Frame(const std::string& body)
{
    std::string bytes;
    PutU32(bytes, static_cast<std::uint32_t>(body.size()));
    return bytes + body;
}

} // namespace

// Touches nothing on disk; the path is fixed here, so SocketPath can be asked before Start.
VendorSim::VendorSim(std::string folder, std::string name)
    : m_folder(folder.empty() ? RuntimeFolder() : std::move(folder)), m_name(std::move(name))
{
    m_path = m_folder + "/" + m_name;
}

// A std::thread destroyed while still joinable ends the process, so the thread must be joined here
// if nobody called Quit.
VendorSim::~VendorSim()
{
    Quit();
}

std::string VendorSim::RuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    // An empty variable counts as unset, otherwise the socket would land in the root folder.
    if (folder != nullptr && *folder != '\0')
        return folder;
    return "/tmp/runtime-" + std::to_string(::geteuid());
}

// Does nothing when already serving. On failure m_listener stays -1, so the call can be repeated.
// The result of mkdir is not looked at: an existing folder is normal, and one that could not be
// made shows up as a failed bind.
bool VendorSim::Start(std::string& error)
{
    if (m_listener >= 0)
        return true;
    ::mkdir(m_folder.c_str(), 0700);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, because the zeroed byte after the copy is its
    // terminator.
    if (m_path.size() >= sizeof address.sun_path)
    {
        error = "socket path too long: " + m_path;
        return false;
    }
    std::memcpy(address.sun_path, m_path.data(), m_path.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    // A socket left by an application that ended without removing it is taken over; one
    // that still answers belongs to a running application.
    struct stat info
    {
    };
    // lstat does not follow links, so only a socket itself is ever removed; a plain file or link
    // of that name stays and makes bind fail.
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
    {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        {
            ::close(fd);
            error = "another application answers on " + m_path;
            return false;
        }
        ::unlink(m_path.c_str());
    }
    // The mask makes the socket file accessible to its owner only. It belongs to the whole
    // process, so it is put back straight after bind.
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    // The pipe does not block, so Serve can empty it until read fails, and Wake cannot hang on a
    // full one.
    if (!bound || ::listen(fd, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        // Read errno before close, which may change it.
        error = m_path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // The thread starts last, since Serve uses m_listener, m_wake and m_quit at once. Clearing
    // m_quit lets a simulator run again after Quit.
    m_listener = fd;
    m_quit = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// Not to be called from the observer: that runs on the serving thread, which cannot join itself.
// Records and set results outlive it, and the connections closed here leave no "close" line.
void VendorSim::Quit()
{
    if (m_listener < 0)
        return;
    // Set before the wake, or the thread could empty the pipe, see no reason to stop and sleep
    // again.
    m_quit = true;
    Wake();
    // Join before taking the mutex, which Serve may need to finish its round, and before closing
    // the descriptors it polls.
    m_thread.join();
    std::lock_guard hold(m_mutex);
    for (auto& client : m_clients)
        ::close(client->fd);
    m_clients.clear();
    ::close(m_listener);
    m_listener = -1;
    ::unlink(m_path.c_str());
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

// Counts only for kSymbolSlot and kAccountSlot; Handle answers other slots with kNotImplemented
// whatever is stored.
void VendorSim::SetResult(int slot, std::int32_t result)
{
    std::lock_guard hold(m_mutex);
    m_results[slot] = result;
}

// Looked at when the interface is asked for, so a connection that already has it keeps it until
// its next query.
void VendorSim::RefuseHooks(bool refuse)
{
    std::lock_guard hold(m_mutex);
    m_refuseHooks = refuse;
}

// Firing 1 with "AB" sends 08 00 00 00, then 82 01 00 00 00 00 41 42. The text has no terminator;
// the frame length ends it.
void VendorSim::Fire(std::int32_t dispid, const std::string& text)
{
    std::string body(1, static_cast<char>(kEvent));
    PutU32(body, static_cast<std::uint32_t>(dispid));
    body.push_back(0);
    body += text;
    const std::string bytes = Frame(body);
    // Held while sending, so that a frame sent in several pieces is not mixed with an answer from
    // the serving thread.
    std::lock_guard hold(m_mutex);
    for (auto& client : m_clients)
    {
        // A connection that advised twice still gets the event once.
        if (!client->cookies.empty())
            SendTo(*client, bytes);
    }
}

void VendorSim::Fire(std::int32_t dispid, std::int32_t number)
{
    std::string body(1, static_cast<char>(kEvent));
    PutU32(body, static_cast<std::uint32_t>(dispid));
    body.push_back(1);
    PutU32(body, static_cast<std::uint32_t>(number));
    const std::string bytes = Frame(body);
    std::lock_guard hold(m_mutex);
    for (auto& client : m_clients)
    {
        if (!client->cookies.empty())
            SendTo(*client, bytes);
    }
}

void VendorSim::SendRaw(const std::string& bytes)
{
    std::lock_guard hold(m_mutex);
    for (auto& client : m_clients)
        SendTo(*client, bytes);
}

// Returns a copy, so the caller can walk it while new lines arrive.
std::vector<std::string> VendorSim::Records() const
{
    std::lock_guard hold(m_mutex);
    return m_records;
}

// Lines still waiting in m_unobserved are kept and reach the observer all the same.
void VendorSim::ClearRecords()
{
    std::lock_guard hold(m_mutex);
    m_records.clear();
}

int VendorSim::Connections() const
{
    std::lock_guard hold(m_mutex);
    return static_cast<int>(m_clients.size());
}

int VendorSim::Advised() const
{
    std::lock_guard hold(m_mutex);
    int advised = 0;
    for (const auto& client : m_clients)
        advised += client->cookies.empty() ? 0 : 1;
    return advised;
}

// Serve works from a copy, so the old observer may still be called for a moment after this
// returns; what it captures must live that long.
void VendorSim::SetObserver(std::function<void(const std::string&)> observer)
{
    std::lock_guard hold(m_mutex);
    m_observer = std::move(observer);
}

void VendorSim::Serve()
{
    std::vector<pollfd> waits;
    while (!m_quit)
    {
        // Rebuilt each round because connections come and go. Places 0 and 1 are fixed,
        // connections start at 2.
        waits.assign({{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}});
        {
            std::lock_guard hold(m_mutex);
            for (const auto& client : m_clients)
                waits.push_back({client->fd, POLLIN, 0});
        }
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            break;
        if (waits[0].revents != 0)
        {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0)
            {
            }
        }
        if (m_quit)
            break;
        // Comes before the lock below, since Accept locks m_mutex itself. The new connection is
        // first polled in the next round.
        if (waits[1].revents & POLLIN)
            Accept();
        std::function<void(const std::string&)> observer;
        std::vector<std::string> lines;
        {
            std::lock_guard hold(m_mutex);
            for (size_t i = 2; i < waits.size(); ++i)
            {
                // Any event counts, not just input, so that recv gets to see a hang-up or error.
                if (waits[i].revents == 0)
                    continue;
                // Found by descriptor, not by position: dropping one connection moves the later
                // ones down.
                for (size_t c = 0; c < m_clients.size(); ++c)
                {
                    if (m_clients[c]->fd == waits[i].fd)
                    {
                        if (!Receive(*m_clients[c]))
                            DropClient(c);
                        break;
                    }
                }
            }
            observer = m_observer;
            // Taken even without an observer, so lines recorded before one is set are not kept for
            // it.
            lines.swap(m_unobserved);
        }
        // Called with the mutex released, so an observer may itself call Fire or Records without a
        // deadlock.
        if (observer)
        {
            for (const std::string& line : lines)
                observer(line);
        }
    }
}

void VendorSim::Accept()
{
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::lock_guard hold(m_mutex);
    auto client = std::make_unique<Client>();
    client->fd = fd;
    m_clients.push_back(std::move(client));
    Record("connect");
}

// Reads once per round; poll reports again what is left. Zero bytes mean the other end closed, and
// an interrupted read keeps the connection.
bool VendorSim::Receive(Client& client)
{
    char bytes[4096];
    const ssize_t n = ::recv(client.fd, bytes, sizeof bytes, 0);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    client.buffer.append(bytes, static_cast<size_t>(n));
    // One read may hold several messages or part of one. The longest, 4 + 4104 bytes, does not fit
    // one read of 4096, so an unfinished message waits in the buffer.
    while (client.buffer.size() >= 4)
    {
        const std::uint32_t size = GetU32(client.buffer, 0);
        // Checked before waiting for the body, so a huge length cannot make the buffer grow
        // without end.
        if (size == 0 || size > kMaxBody)
        {
            Record("bad");
            return false;
        }
        if (client.buffer.size() < 4 + size)
            break;
        const std::string body = client.buffer.substr(4, size);
        client.buffer.erase(0, 4 + size);
        if (!Handle(client, body))
        {
            Record("bad");
            return false;
        }
    }
    return true;
}

// False means malformed and costs the connection; a refused request is well formed and returns
// true with an error result. The first 5 bytes are the kind and the call number, so an id makes 21
// and a cookie 9.
bool VendorSim::Handle(Client& client, const std::string& body)
{
    if (body.size() < 5)
        return false;
    const auto kind = static_cast<std::uint8_t>(body[0]);
    const std::uint32_t call = GetU32(body, 1);
    switch (kind)
    {
    case kQueryInterface: {
        if (body.size() != 21)
            return false;
        const std::string id = IdText(body, 5);
        Record("QueryInterface " + id);
        // The latest query decides: asking for another id takes the hooks away again.
        client.hooks = id == kHooksId && !m_refuseHooks;
        Answer(client, call, client.hooks ? kOk : kNoInterface, 0);
        return true;
    }
    case kAdvise: {
        if (body.size() != 21)
            return false;
        const std::string id = IdText(body, 5);
        Record("Advise " + id);
        if (id != kEventsId)
        {
            Answer(client, call, kNoConnection, 0);
            return true;
        }
        // Numbered across all connections from 1; refusals carry 0.
        const std::uint32_t cookie = m_nextCookie++;
        client.cookies.push_back(cookie);
        Answer(client, call, kOk, cookie);
        return true;
    }
    case kUnadvise: {
        if (body.size() != 9)
            return false;
        const std::uint32_t cookie = GetU32(body, 5);
        Record("Unadvise " + std::to_string(cookie));
        auto& cookies = client.cookies;
        // Searches this connection's own cookies, so one bridge cannot unadvise another's.
        auto found = std::find(cookies.begin(), cookies.end(), cookie);
        const bool known = found != cookies.end();
        if (known)
            cookies.erase(found);
        Answer(client, call, known ? kOk : kNoConnection, 0);
        return true;
    }
    case kCall: {
        if (body.size() < 7)
            return false;
        // The shift binds before the or: bytes 13 00 give slot 19.
        const int slot = static_cast<std::uint8_t>(body[5]) | static_cast<std::uint8_t>(body[6])
                                                                  << 8;
        Record("Call " + std::to_string(slot) + " " + body.substr(7));
        // A call without the hooks interface gets kNoInterface even for a known slot.
        std::int32_t result = kNotImplemented;
        if (!client.hooks)
            result = kNoInterface;
        else if (slot == kSymbolSlot || slot == kAccountSlot)
        {
            auto set = m_results.find(slot);
            result = set == m_results.end() ? kOk : set->second;
        }
        Answer(client, call, result, 0);
        return true;
    }
    default:
        return false;
    }
}

// The call number goes back unchanged so the bridge can match the reply. Call 3 refused with
// kNoInterface is 81, 03 00 00 00, 02 40 00 80, 00 00 00 00, a body of 13 bytes.
void VendorSim::Answer(Client& client, std::uint32_t call, std::int32_t result, std::uint32_t value)
{
    std::string body(1, static_cast<char>(kResult));
    PutU32(body, call);
    PutU32(body, static_cast<std::uint32_t>(result));
    PutU32(body, value);
    SendTo(client, Frame(body));
}

// Repeats until the kernel has taken the whole message. MSG_NOSIGNAL turns a closed peer into an
// error instead of a SIGPIPE that would end the process. The client is not removed here, because
// callers are walking m_clients.
void VendorSim::SendTo(Client& client, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = ::send(client.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the bridge has gone: its close is read next
        sent += static_cast<size_t>(n);
    }
}

void VendorSim::Record(std::string line)
{
    // Copied first, since the next line moves the text away.
    m_unobserved.push_back(line);
    m_records.push_back(std::move(line));
}

// Destroys the Client, so a reference to it is dead afterwards.
void VendorSim::DropClient(size_t index)
{
    ::close(m_clients[index]->fd);
    m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
    Record("close");
}

// A failed write on a full pipe does not matter: the pipe is readable then, and poll wakes anyway.
void VendorSim::Wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
}

} // namespace vendorsim
