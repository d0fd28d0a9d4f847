/*
 * Plays sound files one at a time on a worker thread, and lets another player be installed in
 * place of the device one. Play only posts a path and raises a generation number under the mutex;
 * the worker takes the path, decodes it chunk by chunk into a sink, and gives up once the number
 * has changed. RecordingSoundPlayer touches no device and just notes the calls made to it.
 */
#include "SoundPlayer.h"

#include "MediaLibraries.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// Not owned, and guarded by g_installMutex; null selects the device player.
SoundPlayer* g_installed = nullptr;
std::mutex g_installMutex;

WavePlayer& DevicePlayer()
{
    static WavePlayer player;
    return player;
}

// Frames decoded per write: about 20 ms at common rates, so a cut takes effect quickly.
constexpr sf_count_t kChunkFrames = 1024;

} // namespace

SoundPlayer& GetSoundPlayer()
{
    std::lock_guard lock(g_installMutex);
    // The lock covers only the choice, so an installed player must outlive whoever still uses the
    // returned reference.
    return g_installed != nullptr ? *g_installed : DevicePlayer();
}

void SetSoundPlayer(SoundPlayer* player)
{
    std::lock_guard lock(g_installMutex);
    g_installed = player;
}

bool CanReadSound(const std::string& path)
{
    const media::SndFileApi* sndfile = media::SndFile();
    if (sndfile == nullptr)
        return false;
    SF_INFO info{};
    SNDFILE* file = sndfile->open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    sndfile->close(file);
    // The same conditions under which PlayFile accepts a file.
    return info.channels >= 1 && info.samplerate >= 1;
}

WavePlayer::WavePlayer(SinkMaker makeSink) : m_makeSink(std::move(makeSink))
{
    if (!m_makeSink)
        m_makeSink = [](int rate) { return OpenAudioSink(rate); };
}

WavePlayer::~WavePlayer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stop = true;
        ++m_generation;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void WavePlayer::Play(const std::string& path)
{
    {
        std::lock_guard lock(m_mutex);
        // The new number cuts the sound now playing. If the worker has not yet taken the previous
        // path, that path is overwritten, so only the latest request plays.
        ++m_generation;
        m_next = path;
        m_hasNext = !path.empty();
        // The thread starts with the first real path; holding the mutex keeps two callers from
        // starting two.
        if (m_hasNext && !m_worker.joinable())
            m_worker = std::thread(&WavePlayer::Run, this);
    }
    m_changed.notify_all();
}

void WavePlayer::Stop()
{
    // An empty path raises the generation but leaves nothing to play next.
    Play("");
}

bool WavePlayer::IsPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_hasNext || m_playing;
}

bool WavePlayer::WaitUntilDone(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // Gives false if a sound is still waiting or playing when the time runs out.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return !m_hasNext && !m_playing; });
}

int WavePlayer::GetFailures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

bool WavePlayer::IsCut(std::uint64_t generation) const
{
    // Locks m_mutex itself, so the worker must not hold it when calling.
    std::lock_guard lock(m_mutex);
    return m_stop || m_generation != generation;
}

void WavePlayer::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [&] { return m_stop || m_hasNext; });
        if (m_stop)
            return;
        const std::string path = std::move(m_next);
        // Copied under the same lock as the path: if this is 3 and a later Play makes it 4,
        // IsCut(3) turns true.
        const std::uint64_t generation = m_generation;
        m_hasNext = false;
        // Set before unlocking, so IsPlaying sees no gap between waiting and playing.
        m_playing = true;
        // Play, Stop and IsCut need the mutex while the file plays.
        lock.unlock();
        const bool played = PlayFile(path, generation);
        lock.lock();
        // A cut sound returns true and is not counted as a failure.
        if (!played)
            ++m_failures;
        m_playing = false;
        m_changed.notify_all();
    }
}

bool WavePlayer::PlayFile(const std::string& path, std::uint64_t generation)
{
    const media::SndFileApi* sndfile = media::SndFile();
    if (sndfile == nullptr)
        return false;
    SF_INFO info{};
    SNDFILE* file = sndfile->open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    if (info.channels < 1 || info.samplerate < 1)
    {
        sndfile->close(file);
        return false;
    }
    // The sink is made at the file's own rate, so nothing is resampled here.
    std::unique_ptr<AudioSink> sink = m_makeSink(info.samplerate);
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<short> frames(static_cast<std::size_t>(kChunkFrames) * channels);
    std::vector<std::int16_t> mono(static_cast<std::size_t>(kChunkFrames));
    bool cut = false;
    for (;;)
    {
        if (IsCut(generation))
        {
            cut = true;
            break;
        }
        const sf_count_t read = sndfile->readfShort(file, frames.data(), kChunkFrames);
        if (read <= 0)
            break;
        // Channels are mixed down: the sink takes one channel.
        for (sf_count_t f = 0; f < read; ++f)
        {
            // An int holds sums beyond 16 bits: 30000 + 20000 = 50000, which halves to 25000.
            int sum = 0;
            for (std::size_t c = 0; c < channels; ++c)
                sum += frames[static_cast<std::size_t>(f) * channels + c];
            mono[static_cast<std::size_t>(f)] =
                static_cast<std::int16_t>(sum / static_cast<int>(channels));
        }
        sink->Write(mono.data(), static_cast<std::size_t>(read));
    }
    sndfile->close(file);
    // After a cut the queued samples are thrown away so the next sound starts promptly; otherwise
    // the tail is played out before the worker reports it done.
    if (cut)
        sink->Drop();
    else
        sink->Drain();
    return true;
}

void RecordingSoundPlayer::Play(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // Does not set m_playing; that changes through SetPlaying and Stop.
    m_played.push_back(path);
}

void RecordingSoundPlayer::Stop()
{
    std::lock_guard lock(m_mutex);
    m_playing = false;
    ++m_stops;
}

bool RecordingSoundPlayer::IsPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void RecordingSoundPlayer::SetPlaying(bool playing)
{
    std::lock_guard lock(m_mutex);
    m_playing = playing;
}

int RecordingSoundPlayer::Stops() const
{
    std::lock_guard lock(m_mutex);
    return m_stops;
}

std::vector<std::string> RecordingSoundPlayer::Played() const
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

void RecordingSoundPlayer::Clear()
{
    std::lock_guard lock(m_mutex);
    // Forgets the paths and the stop count but leaves m_playing as it was.
    m_played.clear();
    m_stops = 0;
}

} // namespace platform
