#pragma once
// Sinks of a player under test that record what they are given, per sink, and can hold every
// write until the test opens the gate.

#include "AudioSink.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the sinks of one player were given; a closed gate holds every write until opened.
struct SinkLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> rates;
    std::vector<std::vector<int16_t>> samples; // per sink
    std::vector<std::string> endings;          // per sink: "drop" or "drain"
    bool gateOpen = true;
};

class LoggingSink : public platform::AudioSink
{
public:
    LoggingSink(SinkLog& log, std::size_t index) : m_log(log), m_index(index) {}
    bool IsDevice() const override { return false; }
    void Write(const std::int16_t* data, std::size_t count) override
    {
        std::unique_lock lock(m_log.mutex);
        m_log.samples[m_index].insert(m_log.samples[m_index].end(), data, data + count);
        m_log.changed.notify_all();
        m_log.changed.wait(lock, [&] { return m_log.gateOpen; });
    }
    void Drop() override { End("drop"); }
    void Drain() override { End("drain"); }

private:
    void End(const char* how)
    {
        std::lock_guard lock(m_log.mutex);
        m_log.endings[m_index] = how;
        m_log.changed.notify_all();
    }
    SinkLog& m_log;
    std::size_t m_index;
};

// A sink maker whose sinks write into log.
inline std::function<std::unique_ptr<platform::AudioSink>(int rate)> LoggingSinks(SinkLog& log)
{
    return [&log](int rate) {
        std::lock_guard lock(log.mutex);
        log.rates.push_back(rate);
        log.samples.emplace_back();
        log.endings.emplace_back();
        return std::make_unique<LoggingSink>(log, log.samples.size() - 1);
    };
}
