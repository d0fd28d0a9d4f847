/*
 * Runs a voice as a queue drained by one worker: Speak numbers a phrase and appends it, Run takes
 * it from the front, and Play synthesises it and writes it in chunks. m_mutex guards the queue and
 * the counters but is released while the synthesizer or the sink works, so other threads can
 * pause, purge or ask meanwhile. A purge raises m_purges, which Play compares with the value it
 * saw at its start.
 */
#include "SpeechVoice.h"

#include "SpeechSynth.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace platform {

SpeechVoice::SpeechVoice(std::unique_ptr<AudioSink> sink, Synthesizer synth)
    : m_sink(std::move(sink)), m_synth(std::move(synth))
{
    if (!m_synth)
        m_synth = [](std::string_view text) { return SpeechSynth::Synthesize(text); };
    if (!m_sink)
        m_sink = OpenAudioSink(SpeechSynth::SampleRate());
    m_hasDevice = m_sink->IsDevice();
    // Started last, because Run uses the sink and synthesizer set above.
    m_worker = std::thread(&SpeechVoice::Run, this);
}

SpeechVoice::~SpeechVoice()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        ++m_purges;
    }
    m_changed.notify_all();
    m_worker.join();
}

int SpeechVoice::Speak(const char* text, int flags)
{
    if (!text)
        return -1;
    std::string phrase = text;
    if ((flags & kIsFileName) && !phrase.empty())
    {
        // Read before the lock is taken, so a slow file does not hold up the worker. A file that
        // does not open leaves the phrase empty.
        std::ifstream file(phrase, std::ios::binary);
        phrase.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::unique_lock lock(m_mutex);
    if (flags & kPurgeBeforeSpeak)
    {
        m_queue.clear();
        ++m_purges;
        // Releases callers waiting in a synchronous Speak: with phrases 1 and 2 pending this
        // becomes 2, and the new phrase gets 3.
        m_finishedThrough = m_lastNumber;
    }
    int number = ++m_lastNumber;
    if (phrase.empty())
        m_finishedThrough = number;
    else
        m_queue.push_back({number, std::move(phrase)});
    m_changed.notify_all();
    if (!(flags & kAsync))
        m_changed.wait(lock, [&] { return m_finishedThrough >= number || m_stop; });
    return number;
}

int SpeechVoice::Pause()
{
    std::lock_guard lock(m_mutex);
    m_paused = true;
    return 0;
}

int SpeechVoice::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_changed.notify_all();
    return 0;
}

bool SpeechVoice::IsSpeaking() const
{
    std::lock_guard lock(m_mutex);
    return !m_paused && (m_current != 0 || !m_queue.empty());
}

bool SpeechVoice::IsPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

bool SpeechVoice::WaitUntilDone(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_current == 0 && m_queue.empty(); });
}

void SpeechVoice::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        // Pausing is not tested here: a paused voice still takes and synthesises a phrase, and
        // Play holds it before the next chunk.
        m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        Phrase phrase = std::move(m_queue.front());
        m_queue.pop_front();
        m_current = phrase.number;
        Play(phrase, lock);
        m_current = 0;
        // A purge may have moved the mark further already: if phrase 1 sounds while 2 is purged,
        // it must stay at 2.
        m_finishedThrough = std::max(m_finishedThrough, phrase.number);
        m_changed.notify_all();
    }
}

void SpeechVoice::Play(const Phrase& phrase, std::unique_lock<std::mutex>& lock)
{
    // Read before unlocking, so a purge during synthesis is noticed too.
    const std::uint64_t purges = m_purges;
    lock.unlock();
    std::vector<std::int16_t> samples = m_synth(phrase.text);
    // A fiftieth of a second, 441 samples at 22050. The minimum of 1 keeps the loop advancing when
    // the engine's rate is 0.
    const std::size_t chunk = std::max(1, SpeechSynth::SampleRate() / 50);
    lock.lock();
    std::size_t at = 0;
    while (at < samples.size())
    {
        m_changed.wait(lock, [&] { return m_stop || m_purges != purges || !m_paused; });
        if (m_stop || m_purges != purges)
        {
            lock.unlock();
            m_sink->Drop();
            lock.lock();
            return;
        }
        std::size_t count = std::min(chunk, samples.size() - at);
        lock.unlock();
        m_sink->Write(samples.data() + at, count);
        lock.lock();
        at += count;
    }
    lock.unlock();
    m_sink->Drain();
    lock.lock();
}

// The returned function holds this object's address, so the object must outlive the voice using
// it. The empty result makes the voice write nothing.
SpeechVoice::Synthesizer SpokenTexts::Synthesizer()
{
    return [this](std::string_view text) {
        {
            std::lock_guard lock(m_mutex);
            m_texts.emplace_back(text);
        }
        m_changed.notify_all();
        return std::vector<std::int16_t>{};
    };
}

std::vector<std::string> SpokenTexts::Texts() const
{
    std::lock_guard lock(m_mutex);
    return m_texts;
}

bool SpokenTexts::WaitFor(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_texts.size() >= count; });
}

} // namespace platform
