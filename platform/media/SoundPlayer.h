#pragma once
// The one player of sound files: a sound starts at once and plays on the player's own worker
// thread, and a new sound cuts the one still playing. The program installs nothing and gets
// the wave player on the sound device; tests install a RecordingSoundPlayer. Play and Stop may
// be called from any thread.

#include "AudioSink.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts the file and returns at once; an empty path only stops what plays.
    virtual void Play(const std::string& path) = 0;
    virtual void Stop() = 0;
    // True while a sound is queued or playing.
    virtual bool IsPlaying() const = 0;
};

// The installed player; the wave player on the sound device unless another was installed.
SoundPlayer& GetSoundPlayer();
// Installs player (not owned); null restores the wave player.
void SetSoundPlayer(SoundPlayer* player);
// Whether path opens as a sound the wave player can play (its header only is read).
bool CanReadSound(const std::string& path);

// Decodes wave (and the other formats libsndfile reads) into 16-bit mono at the file's rate
// and writes it to a sink opened for that rate. Owns its worker, started on the first sound
// and stopped when the player goes.
class WavePlayer : public SoundPlayer
{
public:
    using SinkMaker = std::function<std::unique_ptr<AudioSink>(int rate)>;

    // A null maker opens the sound device (a silent sink without one).
    explicit WavePlayer(SinkMaker makeSink = nullptr);
    ~WavePlayer() override;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    void Play(const std::string& path) override;
    void Stop() override;
    bool IsPlaying() const override;
    // Waits until nothing is queued or playing; false when timeoutMs passed first.
    bool WaitUntilDone(int timeoutMs) const;
    // Sounds the worker could not open or read, for the caller's log.
    int GetFailures() const;

private:
    void Run();
    // Plays the file until it ends or the sound is cut; false when it cannot be read.
    bool PlayFile(const std::string& path, std::uint64_t generation);
    bool IsCut(std::uint64_t generation) const;

    SinkMaker m_makeSink;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_next;
    bool m_hasNext = false;
    bool m_playing = false;
    bool m_stop = false;
    std::uint64_t m_generation = 0; // raised by every Play and Stop: what plays is cut
    int m_failures = 0;
    std::thread m_worker;
};

// A player that plays nothing and keeps the paths it was asked for, for tests; it plays
// for as long as the test says (SetPlaying), and Stop ends that.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void Play(const std::string& path) override;
    void Stop() override;
    bool IsPlaying() const override;
    void SetPlaying(bool playing);
    std::vector<std::string> Played() const;
    int Stops() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_played;
    bool m_playing = false;
    int m_stops = 0;
};

} // namespace platform
