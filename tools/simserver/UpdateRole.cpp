/*
 * Plays the server's side of an update conversation: a logon, a version, then file requests
 * answered in compressed chunks. OnBytes collects a connection's bytes and hands each whole
 * message to the handler for the current stage, which records it, replies and, after a logon or
 * version, sets the next stage. Options, chunk limit and traffic are guarded by m_mutex because
 * tests change and read them from other threads, while the conversation's own state hangs on its
 * session. LoadUpdateRelease fills the options from a folder on disk.
 */
#include "UpdateRole.h"

#include "Session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <zlib.h>

namespace simserver {

namespace {

// Counts file bytes before compression.
constexpr size_t kChunkSize = 10000;
// The server takes no message above this from a client.
constexpr int32_t kMaxClientMessage = 1 << 20;

// Files are keyed with forward slashes, so a request for bin\a.dat finds bin/a.dat.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Low byte first: 10000 (0x2710) becomes 10 27 00 00. The unsigned copy makes the shifts well
// defined for negative values, and -1 goes out as four FF bytes.
void PutInt(std::vector<uint8_t>& out, int32_t value)
{
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// An empty text becomes just four zero bytes.
std::vector<uint8_t> Message(const std::string& text)
{
    std::vector<uint8_t> out;
    PutInt(out, static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::vector<uint8_t> Compress(const uint8_t* data, size_t size)
{
    // compressBound gives the worst-case size for the buffer; compress2 then stores the real size
    // in `length`, and the buffer is cut down to it.
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

void PutChunk(std::vector<uint8_t>& out, const std::vector<uint8_t>& compressed)
{
    PutInt(out, static_cast<int32_t>(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
}

// Moves forward only. Files lasts for as many requests as the client makes; in Done nothing more
// is parsed.
enum class Stage
{
    Logon,
    Version,
    Files,
    Done,
};

// A connection's reader: the bytes not yet taken and where the conversation stands.
struct UpdateSessionState : SessionState
{
    std::vector<uint8_t> buffer;
    Stage stage = Stage::Logon;
    // Counted over the whole connection, not per file, so the chunk limit spans all of a client's
    // requests.
    int chunksSent = 0;
    // Once set, further input is ignored while the connection stays open.
    bool silent = false;

    // The next length-prefixed text, and (for a file request) the resume size after it.
    bool Take(std::string& text, int32_t* resume, bool& bad)
    {
        // Nothing leaves the buffer until the whole message is there, so a false return without
        // `bad` just means waiting for more bytes.
        if (buffer.size() < 4)
            return false;
        // The top byte is shifted as unsigned, since a value of 128 or more would not fit a signed
        // int after the shift.
        int32_t length = static_cast<int32_t>(buffer[0] | buffer[1] << 8 | buffer[2] << 16 |
                                              static_cast<uint32_t>(buffer[3]) << 24);
        if (length < 0 || length > kMaxClientMessage)
        {
            bad = true;
            return false;
        }
        // A 7-character path with a resume size needs 4 + 7 + 4 = 15 bytes; a plain 7-character
        // text needs 11.
        size_t need = 4 + static_cast<size_t>(length) + (resume ? 4 : 0);
        if (buffer.size() < need)
            return false;
        text.assign(buffer.begin() + 4, buffer.begin() + 4 + length);
        if (resume)
        {
            const uint8_t* p = &buffer[4 + static_cast<size_t>(length)];
            *resume = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                           static_cast<uint32_t>(p[3]) << 24);
        }
        // Bytes past this message stay for the next call.
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(need));
        return true;
    }
};

} // namespace

UpdateRole::UpdateRole(UpdateServerOptions options)
{
    SetOptions(std::move(options));
}

void UpdateRole::SetOptions(UpdateServerOptions options)
{
    // Rebuilt before the lock is taken. Two paths that differ only in their slashes become one
    // entry, and the later one wins.
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [path, bytes] : options.files)
        files[Slashes(path)] = std::move(bytes);
    options.files = std::move(files);
    std::lock_guard lock(m_mutex);
    m_options = std::move(options);
}

void UpdateRole::SetLatestVersion(const std::string& version)
{
    std::lock_guard lock(m_mutex);
    m_options.latestVersion = version;
}

void UpdateRole::SetScript(const std::string& installedVersion, const std::string& script)
{
    std::lock_guard lock(m_mutex);
    // Looked up by the exact version text the client reports.
    m_options.scripts[installedVersion] = script;
}

void UpdateRole::SetFile(const std::string& path, std::vector<uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    m_options.files[Slashes(path)] = std::move(bytes);
}

void UpdateRole::SetChunkLimit(int chunks, bool hold)
{
    std::lock_guard lock(m_mutex);
    // Zero or less means no limit. `hold` decides what follows when the limit cuts a reply short:
    // silence on an open connection, or a close.
    m_chunkLimit = chunks;
    m_hold = hold;
}

UpdateTraffic UpdateRole::Traffic() const
{
    std::lock_guard lock(m_mutex);
    return m_traffic;
}

void UpdateRole::ClearTraffic()
{
    std::lock_guard lock(m_mutex);
    m_traffic = UpdateTraffic{};
}

bool UpdateRole::WaitFor(const std::function<bool(const UpdateTraffic&)>& check,
                         std::chrono::milliseconds timeout)
{
    // `check` runs with m_mutex held, so it should look only at the traffic it is given and not
    // call back into the role.
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return check(m_traffic); });
}

void UpdateRole::Record(const std::function<void(UpdateTraffic&)>& change)
{
    {
        std::lock_guard lock(m_mutex);
        change(m_traffic);
    }
    m_changed.notify_all();
}

std::vector<std::vector<uint8_t>> UpdateRole::Chunks(const std::vector<uint8_t>& file,
                                                     size_t offset)
{
    std::vector<std::vector<uint8_t>> chunks;
    // Each chunk is compressed on its own, so a download can resume at any offset. A 25000-byte
    // file from offset 10000 gives chunks of 10000 and 5000 bytes; an offset at the end gives
    // none.
    for (size_t at = offset; at < file.size(); at += kChunkSize)
        chunks.push_back(Compress(file.data() + at, std::min(kChunkSize, file.size() - at)));
    return chunks;
}

void UpdateRole::OnOpen(Session& session)
{
    session.SetState(std::make_unique<UpdateSessionState>());
    Record([](UpdateTraffic& t) { ++t.connections; });
}

void UpdateRole::OnBytes(Session& session, std::span<const uint8_t> bytes)
{
    auto* state = session.State<UpdateSessionState>();
    // There is no state when the connection was accepted under AcceptSilent, because SimServer
    // then skips OnOpen.
    if (!state || state->silent)
        return;
    state->buffer.insert(state->buffer.end(), bytes.begin(), bytes.end());
    // One read may carry several messages, or only part of one. A handler may close the session or
    // turn it silent, and either ends the loop.
    while (session.Open() && !state->silent)
    {
        std::string text;
        int32_t resume = 0;
        bool bad = false;
        // Only a file request has a resume size after its text; Take must know that before it can
        // tell whether the message is complete.
        bool files = state->stage == Stage::Files;
        if (state->stage == Stage::Done || !state->Take(text, files ? &resume : nullptr, bad))
        {
            if (bad)
                session.Close();
            return;
        }
        if (state->stage == Stage::Logon)
            OnLogon(session, text);
        else if (state->stage == Stage::Version)
            OnVersion(session, text);
        else
            OnFileRequest(session, text, resume);
    }
}

void UpdateRole::OnLogon(Session& session, const std::string& text)
{
    auto* state = session.State<UpdateSessionState>();
    size_t first = text.find('\n');
    // The first line is the user, the second the password. For "user", newline, "pw", newline, the
    // breaks are at 4 and 7, so the password has 7 - 4 - 1 = 2 characters. Without a second break
    // the count is huge and substr stops at the end; without a first, the password is empty.
    UpdateAccount who{
        text.substr(0, first),
        first == text.npos ? "" : text.substr(first + 1, text.find('\n', first + 1) - first - 1)};
    Record([&](UpdateTraffic& t) { t.logons.push_back(who); });
    if (m_fault == UpdateFault::Silent)
    {
        state->silent = true;
        return;
    }
    if (m_fault == UpdateFault::Reset)
    {
        session.Reset();
        return;
    }
    std::string reply;
    {
        std::lock_guard lock(m_mutex);
        auto account = std::find_if(m_options.accounts.begin(), m_options.accounts.end(),
                                    [&](const UpdateAccount& a) { return a.user == who.user; });
        // An unknown user gets "n" and a wrong password "p"; a configured logonReply replaces only
        // the success answer.
        if (account == m_options.accounts.end())
            reply = "n";
        else if (account->password != who.password)
            reply = "p";
        else if (!m_options.logonReply.empty())
            reply = m_options.logonReply;
        else
            reply = "y:" + m_options.mainProgram + ":" + m_options.latestVersion;
    }
    session.Send(Message(reply));
    // A configured reply that does not begin with "y" also ends the conversation.
    state->stage = reply.starts_with("y") ? Stage::Version : Stage::Done;
}

void UpdateRole::OnVersion(Session& session, const std::string& text)
{
    auto* state = session.State<UpdateSessionState>();
    Record([&](UpdateTraffic& t) { t.versions.push_back(text); });
    std::string script;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_options.scripts.find(text);
        // An unknown version leaves the script empty, which goes out as a zero-length message.
        if (found != m_options.scripts.end())
            script = found->second;
    }
    std::vector<uint8_t> out;
    UpdateFault fault = m_fault;
    if (fault == UpdateFault::NegativeLength)
    {
        PutInt(out, -1);
    }
    else if (fault == UpdateFault::LongMessage)
    {
        // Pads or cuts the script to 10000 characters. It is never empty after that, so the stage
        // moves on to Files.
        script.resize(10000, ' ');
        out = Message(script);
    }
    else
    {
        out = Message(script);
    }
    session.Send(std::move(out));
    // An empty script means there are no files to ask for.
    state->stage = script.empty() ? Stage::Done : Stage::Files;
}

void UpdateRole::OnFileRequest(Session& session, const std::string& path, int32_t resume)
{
    auto* state = session.State<UpdateSessionState>();
    Record([&](UpdateTraffic& t) { t.requests.push_back({path, resume}); });
    // Copied under the lock so that compression can run outside it. An unknown path leaves it
    // empty, and the reply is a chunk count of zero.
    std::vector<uint8_t> file;
    int limit = 0;
    bool hold = false;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_options.files.find(Slashes(path));
        if (found != m_options.files.end())
            file = found->second;
        limit = m_chunkLimit;
        hold = m_hold;
    }
    UpdateFault fault = m_fault;
    // A negative resume size starts from the beginning; one past the end is clamped to the file's
    // size, which leaves no chunks to send.
    size_t offset = fault == UpdateFault::IgnoreResume || resume < 0
                        ? 0
                        : std::min(file.size(), static_cast<size_t>(resume));
    std::vector<std::vector<uint8_t>> chunks = Chunks(file, offset);

    std::vector<uint8_t> out;
    switch (fault)
    {
    case UpdateFault::NegativeChunkCount:
        PutInt(out, -1);
        session.Send(std::move(out));
        return;
    case UpdateFault::EmptyChunk:
        PutInt(out, 1);
        PutInt(out, 0);
        session.Send(std::move(out));
        return;
    case UpdateFault::LongChunk:
        PutInt(out, 1);
        PutChunk(out, std::vector<uint8_t>(10101, 0x78));
        session.Send(std::move(out));
        return;
    case UpdateFault::BadChunk:
        PutInt(out, 1);
        PutChunk(out, std::vector<uint8_t>(16, 0xA5));
        session.Send(std::move(out));
        return;
    // A valid compressed chunk that unpacks to 10001 bytes, one more than kChunkSize.
    case UpdateFault::OversizedChunk: {
        std::vector<uint8_t> big(10001, 'z');
        PutInt(out, 1);
        PutChunk(out, Compress(big.data(), big.size()));
        session.Send(std::move(out));
        return;
    }
    // Announces the full count and the first chunk's full length, sends half of its bytes and
    // closes. With no chunks to cut, the normal reply goes out.
    case UpdateFault::CloseMidChunk:
        if (!chunks.empty())
        {
            PutInt(out, static_cast<int32_t>(chunks.size()));
            PutInt(out, static_cast<int32_t>(chunks[0].size()));
            out.insert(out.end(), chunks[0].begin(),
                       chunks[0].begin() + static_cast<std::ptrdiff_t>(chunks[0].size() / 2));
            session.Send(std::move(out));
            session.CloseAfterSend();
            return;
        }
        break;
    default:
        break;
    }

    // Announces all the chunks even if the limit stops short: with 5 chunks and a limit of 3, the
    // count says 5 and 3 follow, so the client sees an interrupted transfer.
    PutInt(out, static_cast<int32_t>(chunks.size()));
    int sent = 0;
    for (const auto& chunk : chunks)
    {
        if (limit > 0 && state->chunksSent >= limit)
            break;
        PutChunk(out, chunk);
        ++state->chunksSent;
        ++sent;
    }
    Record([&](UpdateTraffic& t) { t.chunksSent += sent; });
    session.Send(std::move(out));
    if (sent < static_cast<int>(chunks.size()))
    {
        // Holding leaves the client waiting on an open connection for chunks that do not come.
        if (hold)
            state->silent = true;
        else
            session.CloseAfterSend();
    }
}

bool LoadUpdateRelease(const std::string& folder, UpdateServerOptions& options, std::string& error)
{
    namespace fs = std::filesystem;
    fs::path root(folder);
    std::ifstream release(root / "release.txt");
    if (!release)
    {
        error = "cannot read " + (root / "release.txt").string();
        return false;
    }
    options = UpdateServerOptions{};
    std::string line;
    while (std::getline(release, line))
    {
        // Drops the carriage return that a file with Windows line ends leaves after getline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        if (key == "main")
            words >> options.mainProgram;
        else if (key == "latest")
            words >> options.latestVersion;
        else if (key == "account")
        {
            UpdateAccount account;
            words >> account.user >> account.password;
            options.accounts.push_back(account);
        }
        else
        {
            error = "release.txt: unknown line: " + line;
            return false;
        }
    }
    // Binary mode keeps line ends and other bytes as they are on disk.
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    std::error_code ec;
    // With an error_code a missing folder ends the loop instead of throwing, so a release without
    // scripts still loads. Each file's name, extension included, is the installed version it
    // serves.
    for (fs::directory_iterator it(root / "scripts", ec), end; !ec && it != end; it.increment(ec))
    {
        if (it->is_regular_file())
        {
            auto bytes = read(it->path());
            options.scripts[it->path().filename().string()] =
                std::string(bytes.begin(), bytes.end());
        }
    }
    ec.clear();
    for (fs::recursive_directory_iterator it(root / "files", ec), end; !ec && it != end;
         it.increment(ec))
    {
        if (it->is_regular_file())
            options.files[it->path().lexically_relative(root / "files").generic_string()] =
                read(it->path());
    }
    return true;
}

} // namespace simserver
