/*
 * Plays one sequence of tones at a time on a worker that the first accepted Play starts. Play
 * stores the tones and sets m_busy; Run takes them, opens a sink for the sequence, writes the sine
 * samples in chunks and clears m_busy at the end. The process-wide choice of player is kept apart
 * from this, under its own mutex.
 */
#include "TonePlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

TonePlayer* g_installed = nullptr;
std::mutex g_installMutex;

// Built on first use, so it is not created while another player is installed.
SineTonePlayer& DevicePlayer()
{
    static SineTonePlayer player;
    return player;
}

// Thirty percent of the 16-bit range, a peak of about 9830.
constexpr double kAmplitude = 0.3 * 32767;
// Fade in and out over 5 ms.
constexpr int kFadeSamples = SineTonePlayer::kRate / 200;
// Samples per write: about 20 ms, so that a player going away stops soon.
constexpr std::size_t kChunk = SineTonePlayer::kRate / 50;

} // namespace

TonePlayer& GetTonePlayer()
{
    std::lock_guard lock(g_installMutex);
    return g_installed != nullptr ? *g_installed : DevicePlayer();
}

void SetTonePlayer(TonePlayer* player)
{
    std::lock_guard lock(g_installMutex);
    g_installed = player;
}

SineTonePlayer::SineTonePlayer(SinkMaker makeSink) : m_makeSink(std::move(makeSink))
{
    if (!m_makeSink)
        m_makeSink = [](int rate) { return OpenAudioSink(rate); };
}

SineTonePlayer::~SineTonePlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // Without an accepted Play there is no thread to join.
    if (m_worker.joinable())
        m_worker.join();
}

bool SineTonePlayer::Play(const std::vector<Tone>& tones)
{
    {
        std::lock_guard lock(m_mutex);
        // m_busy covers the time from here to the end of the sequence, so tones the worker has not
        // taken yet are not overwritten.
        if (m_busy || m_stop)
            return false;
        m_tones = tones;
        m_busy = true;
        // Tested under the mutex, so two threads calling at once cannot both start a worker.
        if (!m_worker.joinable())
            m_worker = std::thread(&SineTonePlayer::Run, this);
    }
    m_changed.notify_all();
    return true;
}

bool SineTonePlayer::IsPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

bool SineTonePlayer::WaitUntilDone(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_busy; });
}

std::vector<std::int16_t> SineTonePlayer::Samples(const Tone& tone)
{
    // A negative length counts as 0 and gives no samples; 100 ms gives 2205.
    const int count = std::max(0, tone.ms) * kRate / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    const double step = 2 * std::numbers::pi * tone.hz / kRate;
    for (int i = 0; i < count; ++i)
    {
        // The lowest of full level, the rising ramp and the falling ramp. Sample 55 of a long tone
        // gets 55 / 110 = 0.5, and the first and last samples are 0. A 10 ms tone, 220 samples,
        // does not quite reach full level.
        const double fade = std::min({1.0, static_cast<double>(i) / kFadeSamples,
                                      static_cast<double>(count - 1 - i) / kFadeSamples});
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(kAmplitude * fade * std::sin(step * i)));
    }
    return samples;
}

void SineTonePlayer::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [&] { return m_stop || m_busy; });
        if (m_stop)
            return;
        const std::vector<Tone> tones = std::move(m_tones);
        lock.unlock();
        std::unique_ptr<AudioSink> sink = m_makeSink(kRate);
        bool stopped = false;
        for (const Tone& tone : tones)
        {
            const std::vector<std::int16_t> samples = Samples(tone);
            for (std::size_t at = 0; at < samples.size() && !stopped; at += kChunk)
            {
                sink->Write(samples.data() + at, std::min(kChunk, samples.size() - at));
                std::lock_guard hold(m_mutex);
                // Read after each chunk; once true, the remaining tones write nothing either.
                stopped = m_stop;
            }
        }
        if (stopped)
            sink->Drop();
        else
            sink->Drain();
        lock.lock();
        // Cleared only after Drain or Drop has returned, so IsPlaying stays true until the sink is
        // finished with.
        m_busy = false;
        m_changed.notify_all();
    }
}

// Accepting a sequence does not make this player busy; only SetPlaying does, so a test can record
// several in a row.
bool RecordingTonePlayer::Play(const std::vector<Tone>& tones)
{
    std::lock_guard lock(m_mutex);
    if (m_playing)
        return false;
    m_played.push_back(tones);
    return true;
}

bool RecordingTonePlayer::IsPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void RecordingTonePlayer::SetPlaying(bool playing)
{
    std::lock_guard lock(m_mutex);
    m_playing = playing;
}

std::vector<std::vector<Tone>> RecordingTonePlayer::Played() const
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

} // namespace platform
