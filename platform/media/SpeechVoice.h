#pragma once
// One speaking voice: phrases are queued, synthesised and played in order on the voice's own
// worker thread. Speak, Pause, Resume and the speaking status may be called from any thread;
// the voice owns its sink and its thread, which it stops when destroyed.

#include "AudioSink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

class SpeechVoice
{
public:
    // Speak flags.
    static constexpr int kAsync = 0x1;            // return at once instead of after speaking
    static constexpr int kPurgeBeforeSpeak = 0x2; // drop what is queued or sounding first
    static constexpr int kIsFileName = 0x4;       // the text names a file whose text is spoken

    // Turns a phrase into samples at the sink's rate; called on the voice's thread.
    using Synthesizer = std::function<std::vector<std::int16_t>(std::string_view text)>;

    // A null sink means the sound device, or a silent sink that takes real time without one;
    // a null synthesizer is the speech engine.
    explicit SpeechVoice(std::unique_ptr<AudioSink> sink = nullptr, Synthesizer synth = nullptr);
    ~SpeechVoice();
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;

    // Queues text and returns its phrase number (1, 2, ...); -1 for a null text. Without
    // kAsync it returns once the phrase has been spoken or purged. An empty text queues
    // nothing (with kPurgeBeforeSpeak it only silences the voice).
    int Speak(const char* text, int flags);
    // Output stops within one 20 ms chunk and waits; queued phrases stay. Returns 0.
    int Pause();
    int Resume();
    // True while a phrase is queued or sounding and the voice is not paused.
    bool IsSpeaking() const;
    bool IsPaused() const;
    bool HasDevice() const { return m_hasDevice; }
    // Waits until nothing is queued or sounding; false when timeoutMs passed first.
    bool WaitUntilDone(int timeoutMs) const;

private:
    struct Phrase
    {
        int number;
        std::string text;
    };

    void Run();
    void Play(const Phrase& phrase, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<AudioSink> m_sink;
    Synthesizer m_synth;
    bool m_hasDevice = false;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Phrase> m_queue;
    int m_lastNumber = 0;
    int m_finishedThrough = 0; // every phrase up to this number has been spoken or purged
    int m_current = 0;
    std::uint64_t m_purges = 0;
    bool m_paused = false;
    bool m_stop = false;
    std::thread m_worker;
};

// A synthesizer that keeps the texts it is given, in order, and makes no sound: the voice of
// tests that check what was said. Any thread.
class SpokenTexts
{
public:
    SpeechVoice::Synthesizer Synthesizer();
    std::vector<std::string> Texts() const;
    // Waits until count texts were given; false when timeoutMs passed first.
    bool WaitFor(std::size_t count, int timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_texts;
};

} // namespace platform
