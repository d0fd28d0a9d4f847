#pragma once
// Where synthesised or decoded samples go: the sound device, or, on a machine without one,
// a silent sink that takes as long as the sound would last. Used by one worker thread at a
// time.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class AudioSink
{
public:
    virtual ~AudioSink() = default;
    // True when the samples reach a sound device.
    virtual bool IsDevice() const = 0;
    // Plays 16-bit mono samples; returns once the device has taken them (a silent sink waits
    // as long as they would sound).
    virtual void Write(const std::int16_t* samples, std::size_t count) = 0;
    // Discards what the device still holds (purge).
    virtual void Drop() {}
    // Lets what the device still holds finish.
    virtual void Drain() {}
};

// The default ALSA device at rate (mono, 16-bit); a silent paced sink when none opens.
std::unique_ptr<AudioSink> OpenAudioSink(int rate);
// A sink that plays nothing but takes real time, as a device would.
std::unique_ptr<AudioSink> MakeSilentSink(int rate);

} // namespace platform
