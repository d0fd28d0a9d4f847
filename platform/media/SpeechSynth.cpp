/*
 * Gets samples out of the engine through its callback: Synthesize passes its result vector as user
 * data, and Collect appends each block of samples to it. Both public calls hold one process-wide
 * mutex while they start or use the engine.
 */
#include "SpeechSynth.h"

#include "MediaLibraries.h"

#include <mutex>
#include <string>

namespace platform {

namespace {

std::mutex& EngineMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The engine may call with no samples, which adds nothing. Returning 0 lets synthesis go on.
int Collect(short* samples, int count, espeak_EVENT* events)
{
    if (samples && count > 0 && events && events->user_data)
    {
        auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
        out->insert(out->end(), samples, samples + count);
    }
    return 0;
}

// Starts the engine once; its rate, or 0 when it could not start. Called under the mutex.
int StartEngine()
{
    // The static keeps the first result, so a failed start is remembered as 0 and not tried again.
    static int rate = [] {
        const media::SpeechApi* engine = media::Speech();
        if (engine == nullptr)
            return 0;
        int r = engine->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r <= 0)
            return 0;
        engine->setSynthCallback(&Collect);
        return r;
    }();
    return rate;
}

} // namespace

int SpeechSynth::SampleRate()
{
    std::lock_guard lock(EngineMutex());
    return StartEngine();
}

std::vector<std::int16_t> SpeechSynth::Synthesize(std::string_view text)
{
    std::vector<std::int16_t> samples;
    if (text.empty())
        return samples;
    std::string copy(text);
    std::lock_guard lock(EngineMutex());
    if (StartEngine() == 0)
        return samples;
    // The size counts the terminating zero, which the copy supplies since a string_view need not
    // have one.
    media::Speech()->synth(copy.c_str(), copy.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO,
                           nullptr, &samples);
    return samples;
}

} // namespace platform
