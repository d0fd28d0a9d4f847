#pragma once
// Short tones, such as an alert's beeps, played in order on the player's own worker thread
// into a sound sink. A sequence asked for while another still sounds is refused. The program
// installs nothing and gets the sine player on the sound device; tests install a
// RecordingTonePlayer. Play and IsPlaying may be called from any thread.

#include "AudioSink.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

struct Tone
{
    int hz;
    int ms;
    bool operator==(const Tone&) const = default;
};

class TonePlayer
{
public:
    virtual ~TonePlayer() = default;
    // Starts the tones and returns at once; false, and nothing played, while a sequence
    // still sounds.
    virtual bool Play(const std::vector<Tone>& tones) = 0;
    virtual bool IsPlaying() const = 0;
};

// The installed player; the sine player on the sound device unless another was installed.
TonePlayer& GetTonePlayer();
// Installs player (not owned); null restores the sine player.
void SetTonePlayer(TonePlayer* player);

// Writes each tone as a sine wave (with short fades, so it does not click) to a sink opened
// for the sequence. Owns its worker, started on the first sequence and stopped when the
// player goes.
class SineTonePlayer : public TonePlayer
{
public:
    using SinkMaker = std::function<std::unique_ptr<AudioSink>(int rate)>;
    static constexpr int kRate = 22050;

    // A null maker opens the sound device (a silent sink without one).
    explicit SineTonePlayer(SinkMaker makeSink = nullptr);
    ~SineTonePlayer() override;
    SineTonePlayer(const SineTonePlayer&) = delete;
    SineTonePlayer& operator=(const SineTonePlayer&) = delete;

    bool Play(const std::vector<Tone>& tones) override;
    bool IsPlaying() const override;
    // Waits until the sequence has sounded; false when timeoutMs passed first.
    bool WaitUntilDone(int timeoutMs) const;
    // The samples of one tone at kRate.
    static std::vector<std::int16_t> Samples(const Tone& tone);

private:
    void Run();

    SinkMaker m_makeSink;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Tone> m_tones;
    bool m_busy = false; // a sequence is waiting or sounding
    bool m_stop = false;
    std::thread m_worker;
};

// A player that sounds nothing and keeps the sequences it accepted, for tests; it sounds for
// as long as the test says (SetPlaying).
class RecordingTonePlayer : public TonePlayer
{
public:
    bool Play(const std::vector<Tone>& tones) override;
    bool IsPlaying() const override;
    void SetPlaying(bool playing);
    std::vector<std::vector<Tone>> Played() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<Tone>> m_played;
    bool m_playing = false;
};

} // namespace platform
