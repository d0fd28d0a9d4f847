#pragma once

#include "Role.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simserver {

struct UpdateAccount
{
    std::string user;
    std::string password;
};

// What the update server offers: who may log on, the main program and its latest version,
// a script per installed version, and the files by the path the scripts give them.
struct UpdateServerOptions
{
    std::vector<UpdateAccount> accounts;
    std::string mainProgram = "pelmora";
    std::string latestVersion = "1.0.0.0";
    std::map<std::string, std::string> scripts;
    std::map<std::string, std::vector<uint8_t>> files;
    // When set, the logon reply sent to a known account in place of "y:main:latest".
    std::string logonReply;
};

// How the update server misbehaves; each hits the client's reader at one place.
enum class UpdateFault
{
    None,
    Silent,             // takes the logon, never answers
    NegativeLength,     // the script message announces -1 bytes
    LongMessage,        // the script message announces (and sends) 10,000 bytes
    NegativeChunkCount, // a file's chunk count is -1
    EmptyChunk,         // a chunk of 0 compressed bytes
    LongChunk,          // a chunk of 10,101 compressed bytes
    BadChunk,           // a chunk that is not zlib data
    OversizedChunk,     // a chunk that inflates to 10,001 bytes
    CloseMidChunk,      // half of the first chunk, then the connection closes
    Reset,              // the connection is reset once the logon has arrived
    IgnoreResume,       // every file is sent from its first byte, whatever the resume size
};

// One file request as the server received it.
struct UpdateFileRequest
{
    std::string path;
    int32_t resume = 0;
};

// What the server saw, for tests to check.
struct UpdateTraffic
{
    int connections = 0;
    std::vector<UpdateAccount> logons;
    std::vector<std::string> versions;
    std::vector<UpdateFileRequest> requests;
    int chunksSent = 0;
};

// The update server: length-prefixed text messages (32-bit lengths, least significant byte
// first), bare 32-bit integers for the resume size, the chunk count and each chunk's length,
// and files in chunks of at most 10,000 bytes compressed with compress2. Runs on its server's
// I/O thread; options, faults and traffic are guarded for the test thread.
class UpdateRole : public Role
{
public:
    explicit UpdateRole(UpdateServerOptions options);

    const char* Name() const override { return "update"; }
    bool RawStream() const override { return true; }
    bool IsLogon(uint16_t /*type*/) const override { return false; }
    bool IsHeartbeat(uint16_t /*type*/) const override { return false; }
    void OnOpen(Session& session) override;
    void OnBytes(Session& session, std::span<const uint8_t> bytes) override;
    void OnPacket(Session& /*session*/, uint16_t /*type*/,
                  std::span<const uint8_t> /*packet*/) override
    {
    }

    void SetFault(UpdateFault fault) { m_fault = fault; }
    // After this many chunks on one connection the server closes it (or, with hold, falls
    // silent); 0 sends everything.
    void SetChunkLimit(int chunks, bool hold = false);
    void SetOptions(UpdateServerOptions options);
    void SetLatestVersion(const std::string& version);
    void SetScript(const std::string& installedVersion, const std::string& script);
    void SetFile(const std::string& path, std::vector<uint8_t> bytes);

    UpdateTraffic Traffic() const;
    void ClearTraffic();
    // Waits until check(traffic) holds; false after the time-out.
    bool WaitFor(const std::function<bool(const UpdateTraffic&)>& check,
                 std::chrono::milliseconds timeout);

    // The chunks a file is sent in from offset: each at most 10,000 bytes, compressed.
    static std::vector<std::vector<uint8_t>> Chunks(const std::vector<uint8_t>& file,
                                                    size_t offset);

private:
    void OnLogon(Session& session, const std::string& text);
    void OnVersion(Session& session, const std::string& text);
    void OnFileRequest(Session& session, const std::string& path, int32_t resume);
    void Record(const std::function<void(UpdateTraffic&)>& change);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    UpdateServerOptions m_options;
    UpdateTraffic m_traffic;
    int m_chunkLimit = 0;
    bool m_hold = false;
    std::atomic<UpdateFault> m_fault{UpdateFault::None};
};

// Reads a release folder: "release.txt" with lines "main NAME", "latest VERSION" and
// "account USER PASSWORD" ('#' starts a comment), the scripts in "scripts/" (one per installed
// version, named by it) and the files in "files/" (a script path with '\' or '/' names
// files/PATH). False with the reason in error.
bool LoadUpdateRelease(const std::string& folder, UpdateServerOptions& options, std::string& error);

} // namespace simserver
