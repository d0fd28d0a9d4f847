/*
 * Chooses between an ALSA device and a silent substitute, so callers write samples without caring
 * which they got. OpenAudioSink falls back to silence when the rate is not positive, the library
 * cannot be used, or the device refuses to open or to take the format. Both sinks pace their
 * caller: the device through blocking writes, the silent one by sleeping.
 */
#include "AudioSink.h"

#include "MediaLibraries.h"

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
        // 1024 samples at 22050 Hz sleep for 46439 microseconds; the constructor's fallback rate
        // keeps the divisor above zero.
        std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000 / m_rate));
    }

private:
    std::size_t m_rate;
};

class AlsaSink : public AudioSink
{
public:
    // Takes over pcm, which the destructor closes.
    AlsaSink(const media::AlsaApi& alsa, snd_pcm_t* pcm) : m_alsa(alsa), m_pcm(pcm) {}
    ~AlsaSink() override { m_alsa.close(m_pcm); }
    bool IsDevice() const override { return true; }
    void Write(const std::int16_t* samples, std::size_t count) override
    {
        while (count > 0)
        {
            snd_pcm_sframes_t written = m_alsa.writei(m_pcm, samples, count);
            if (written < 0)
            {
                // An underrun or a suspend: recover once, drop the chunk if that fails.
                if (m_alsa.recover(m_pcm, static_cast<int>(written), 1) < 0)
                    return;
                // Neither samples nor count has moved, so the same chunk is written again.
                continue;
            }
            samples += written;
            count -= static_cast<std::size_t>(written);
        }
    }
    void Drop() override
    {
        m_alsa.drop(m_pcm);
        // A dropped PCM takes no more samples until it is prepared again.
        m_alsa.prepare(m_pcm);
    }
    void Drain() override
    {
        m_alsa.drain(m_pcm);
        m_alsa.prepare(m_pcm);
    }

private:
    const media::AlsaApi& m_alsa;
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
    const media::AlsaApi* alsa = rate > 0 ? media::Alsa() : nullptr;
    if (alsa == nullptr)
        return MakeSilentSink(rate);
    alsa->setErrorHandler(&QuietAlsa);
    snd_pcm_t* pcm = nullptr;
    if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0)
    {
        if (alsa->setParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                            static_cast<unsigned>(rate), 1, 200000) == 0)
            return std::make_unique<AlsaSink>(*alsa, pcm);
        // No AlsaSink owns the handle yet, so it must be closed here.
        alsa->close(pcm);
    }
    return MakeSilentSink(rate);
}

} // namespace platform
