#include "AudioSink.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class SilentSink : public AudioSink
{
public:
    explicit SilentSink(int rate) : m_rate(rate > 0 ? rate : 22050) {}
    bool IsDevice() const override { return false; }
    void Write(const std::int16_t*, std::size_t count) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000 / m_rate));
    }

private:
    std::size_t m_rate;
};

class AlsaSink : public AudioSink
{
public:
    explicit AlsaSink(snd_pcm_t* pcm) : m_pcm(pcm) {}
    ~AlsaSink() override { snd_pcm_close(m_pcm); }
    bool IsDevice() const override { return true; }
    void Write(const std::int16_t* samples, std::size_t count) override
    {
        while (count > 0)
        {
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, samples, count);
            if (written < 0)
            {
                // An underrun or a suspend: recover once, drop the chunk if that fails.
                if (snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0)
                    return;
                continue;
            }
            samples += written;
            count -= static_cast<std::size_t>(written);
        }
    }
    void Drop() override
    {
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
    }
    void Drain() override
    {
        snd_pcm_drain(m_pcm);
        snd_pcm_prepare(m_pcm);
    }

private:
    snd_pcm_t* m_pcm;
};

// ALSA prints its own complaints to stderr when no card exists; keep them out of the output.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

std::unique_ptr<AudioSink> MakeSilentSink(int rate)
{
    return std::make_unique<SilentSink>(rate);
}

std::unique_ptr<AudioSink> OpenAudioSink(int rate)
{
    snd_lib_error_set_handler(&QuietAlsa);
    snd_pcm_t* pcm = nullptr;
    if (rate > 0 && snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0)
    {
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               static_cast<unsigned>(rate), 1, 200000) == 0)
            return std::make_unique<AlsaSink>(pcm);
        snd_pcm_close(pcm);
    }
    return MakeSilentSink(rate);
}

} // namespace platform
