#pragma once
// The built bridge library loaded with dlopen, as Pelmora loads it, under the test's
// QCoreApplication, with the vendor's stand-in serving a temporary run-time folder. Each test
// loads the library afresh and unloads it at the end.

#include "TempFolder.h"
#include "VendorSim.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ambrel_test {

// One call of the host's callback.
struct Callback
{
    std::string text;
    std::uint64_t context = 0;
    QThread* thread = nullptr;
    bool insideCommand = false;

    bool operator==(const Callback& other) const
    {
        return text == other.text && context == other.context;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Callback& call)
{
    return out << '"' << call.text << "\" @" << call.context;
}

// What the callback received, from whichever thread it ran on.
class Received
{
public:
    static Received& Get()
    {
        static Received received;
        return received;
    }
    void Add(Callback call)
    {
        std::lock_guard hold(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::vector<Callback> Calls() const
    {
        std::lock_guard hold(m_mutex);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard hold(m_mutex);
        m_calls.clear();
    }
    // Set while the test is inside RunCmd on the main thread.
    bool inCommand = false;

private:
    mutable std::mutex m_mutex;
    std::vector<Callback> m_calls;
};

inline int RecordCallback(const char* text, std::uint64_t context)
{
    Received& received = Received::Get();
    const bool inside = QThread::currentThread() == qApp->thread() && received.inCommand;
    received.Add({text, context, QThread::currentThread(), inside});
    return 0;
}

constexpr std::uint64_t kContext = 0xFEDCBA9876543210ull;

// "SetCB" with the recording callback and context.
inline std::string SetCallbackCommand(std::uint64_t context = kContext)
{
    return "SetCB " +
           std::to_string(
               static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&RecordCallback))) +
           "," + std::to_string(context);
}

// The stand-in's records of a connection that asked for the hooks and advised the sink.
inline std::vector<std::string> Connected(std::vector<std::string> more = {})
{
    std::vector<std::string> records = {"connect",
                                        std::string("QueryInterface ") + vendorsim::kHooksId,
                                        std::string("Advise ") + vendorsim::kEventsId};
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

class BridgeFixture : public ::testing::Test
{
protected:
    using RunCmdFn = int (*)(const char*);

    BridgeFixture()
    {
        m_runtime = folder.Path().substr(0, folder.Path().size() - 1);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        Received::Get().Clear();
        Load();
    }
    ~BridgeFixture() override
    {
        Unload();
        sim.reset();
    }

    void Load()
    {
        library = dlopen(AMBREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        runCmd = reinterpret_cast<RunCmdFn>(dlsym(library, "RunCmd"));
        ASSERT_NE(runCmd, nullptr);
    }
    void Unload()
    {
        if (library != nullptr)
            dlclose(library);
        library = nullptr;
        runCmd = nullptr;
    }

    int Run(const std::string& text)
    {
        Received::Get().inCommand = true;
        const int result = runCmd(text.c_str());
        Received::Get().inCommand = false;
        return result;
    }

    // The stand-in, serving the test's run-time folder.
    vendorsim::VendorSim& StartSim()
    {
        sim = std::make_unique<vendorsim::VendorSim>(m_runtime);
        std::string error;
        EXPECT_TRUE(sim->Start(error)) << error;
        return *sim;
    }

    // Runs the event loop until done() holds, for at most ten seconds.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    bool RecordsAre(const std::vector<std::string>& expected)
    {
        return RunUntil([&] { return sim->Records() == expected; });
    }

    platform::TempFolder folder;
    std::unique_ptr<vendorsim::VendorSim> sim;
    void* library = nullptr;
    RunCmdFn runCmd = nullptr;

private:
    std::string m_runtime;
};

} // namespace ambrel_test
