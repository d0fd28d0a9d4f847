#pragma once
// The quote vendor's desktop application as the bridge library sees it: its hooks object as a
// local socket service. It answers the bridge's requests (the hooks interface, advise and
// unadvise of the event interface, the symbol and account methods), records every request
// with its argument, and fires events by DISPID to every advised connection. Its socket and
// connections are served by a thread of its own; every method may be called from any thread.
//
// Messages: a 32-bit little-endian body length, then the body, a kind byte and its fields:
//   from the bridge   1 QueryInterface u32 call, 16-byte id   2 Advise u32 call, 16-byte id
//                     3 Unadvise u32 call, u32 cookie         4 Call u32 call, u16 slot, text
//   to the bridge     0x81 Result u32 call, i32 HRESULT, u32 value
//                     0x82 Event i32 DISPID, u8 0 and a text, or u8 1 and an i32

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vendorsim {

// The ids the vendor's application answers to, in text form.
constexpr const char* kObjectName = "IQuorlane.Hooks.1";
constexpr const char* kHooksId = "{9C3D1E52-6F07-4B8A-A2E4-71D5C0B38F66}";
constexpr const char* kEventsId = "{5A0E7C11-2B44-4F3A-9D61-0C8E2F4B7A19}";
constexpr int kSymbolSlot = 7;
constexpr int kAccountSlot = 19;
// The events (DISPIDs) the application fires with a text.
constexpr std::int32_t kSymbolChanged = 1;
constexpr std::int32_t kQuoteChanged = 2;
constexpr std::int32_t kPlaceOrder = 5;

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001);
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);
constexpr std::int32_t kNoConnection = static_cast<std::int32_t>(0x80040200);

// Longest body the application takes from the bridge.
constexpr std::uint32_t kMaxBody = 4104;

class VendorSim
{
public:
    // folder: where the socket is made; empty for the user's run-time folder.
    explicit VendorSim(std::string folder = {}, std::string name = kObjectName);
    ~VendorSim();
    VendorSim(const VendorSim&) = delete;
    VendorSim& operator=(const VendorSim&) = delete;

    // $XDG_RUNTIME_DIR, or /tmp/runtime-<uid> without it.
    static std::string RuntimeFolder();

    // Makes the socket and starts serving it. False with the reason in error.
    bool Start(std::string& error);
    // Closes every connection and the socket, as the application does when it quits.
    void Quit();
    const std::string& SocketPath() const { return m_path; }

    // The answer to the method in slot (S_OK until set).
    void SetResult(int slot, std::int32_t result);
    // Answers E_NOINTERFACE when asked for the hooks interface.
    void RefuseHooks(bool refuse);

    // An event to every advised connection.
    void Fire(std::int32_t dispid, const std::string& text);
    void Fire(std::int32_t dispid, std::int32_t number);
    // Bytes as they stand to every open connection (for malformed messages).
    void SendRaw(const std::string& bytes);

    // What has arrived, a line each: "connect", "QueryInterface <id>", "Advise <id>",
    // "Unadvise <cookie>", "Call <slot> <text>", "close"; "bad" for a malformed message,
    // before the "close" of dropping its connection.
    std::vector<std::string> Records() const;
    void ClearRecords();
    // Open connections, and those with the event interface advised.
    int Connections() const;
    int Advised() const;
    // Called with each record as it arrives, on the application's thread.
    void SetObserver(std::function<void(const std::string&)> observer);

private:
    struct Client
    {
        int fd = -1;
        std::string buffer;
        bool hooks = false;
        std::vector<std::uint32_t> cookies;
    };

    void Serve();
    void Accept();
    // Reads what a client sent; false when it has to be dropped.
    bool Receive(Client& client);
    bool Handle(Client& client, const std::string& body);
    void Answer(Client& client, std::uint32_t call, std::int32_t result, std::uint32_t value);
    void SendTo(Client& client, const std::string& bytes);
    void Record(std::string line);
    void DropClient(size_t index);
    void Wake();

    std::string m_folder;
    std::string m_name;
    std::string m_path;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_quit{false};

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::string> m_records;
    std::map<int, std::int32_t> m_results;
    bool m_refuseHooks = false;
    std::uint32_t m_nextCookie = 1;
    std::function<void(const std::string&)> m_observer;
    std::vector<std::string> m_unobserved;
};

} // namespace vendorsim
