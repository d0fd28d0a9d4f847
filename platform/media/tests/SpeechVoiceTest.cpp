/*
 * Checks the speech engine and the voice that plays its output, mostly by counting samples and
 * writes. GatedSink starts closed, so the worker stops inside its first write; the test then
 * pauses or purges at that known point and opens the gate. Most tests use the real engine and need
 * it to start, while the last puts a recording synthesizer in its place.
 */
#include "SpeechVoice.h"

#include "SpeechSynth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using platform::SpeechSynth;
using platform::SpeechVoice;

// A sink that records what it is given and holds each write until the test lets it go.
class GatedSink : public platform::AudioSink
{
public:
    // Kept outside the sink, because the voice takes ownership of the sink while the test still
    // reads the counts. It must outlive the voice.
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t samples = 0;
        int writes = 0;
        int drops = 0;
        bool open = false;
    };

    explicit GatedSink(State& state) : m_state(state) {}
    bool IsDevice() const override { return false; }
    void Write(const std::int16_t*, std::size_t count) override
    {
        // Counts first and waits afterwards, so a test that sees writes at 1 knows the worker is
        // still held in that call.
        std::unique_lock lock(m_state.mutex);
        m_state.samples += count;
        ++m_state.writes;
        m_state.changed.notify_all();
        m_state.changed.wait(lock, [&] { return m_state.open; });
    }
    void Drop() override
    {
        std::lock_guard lock(m_state.mutex);
        ++m_state.drops;
    }

private:
    State& m_state;
};

class SpeechVoiceTest : public ::testing::Test
{
protected:
    // The predicate runs with state.mutex held, so it may read the state directly but must not
    // lock it again.
    template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit = 30s)
    {
        std::unique_lock lock(state.mutex);
        return state.changed.wait_for(lock, limit, pred);
    }
    void Open(bool open)
    {
        std::lock_guard lock(state.mutex);
        state.open = open;
        state.changed.notify_all();
    }

    GatedSink::State state;
};

// Long enough to span many chunks, so a pause or purge after the first write falls in the middle
// of the phrase.
const char* kLong = "Bid twenty five point one two, ask twenty five point one three, volume "
                    "one million two hundred thousand";

TEST(SpeechSynth, SynthesisesAPhraseIntoAudibleSamples)
{
    ASSERT_GT(SpeechSynth::SampleRate(), 0);
    auto samples = SpeechSynth::Synthesize("Got filled on IBM");
    // More than a quarter of a second of sound.
    ASSERT_GT(samples.size(), static_cast<std::size_t>(SpeechSynth::SampleRate() / 4));
    int peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // A length alone would also fit silence; the peak shows that there is a signal.
    EXPECT_GT(peak, 1000);
    EXPECT_TRUE(SpeechSynth::Synthesize("").empty());
}

TEST_F(SpeechVoiceTest, PauseHoldsTheOutputAndResumePlaysTheRestOnce)
{
    // The length of an uninterrupted phrase, to compare with what the sink receives across the
    // pause.
    const std::size_t whole = SpeechSynth::Synthesize(kLong).size();
    SpeechVoice voice(std::make_unique<GatedSink>(state));
    EXPECT_EQ(voice.Speak(kLong, SpeechVoice::kAsync), 1);
    ASSERT_TRUE(WaitFor([&] { return state.writes == 1; }));
    EXPECT_TRUE(voice.IsSpeaking());

    voice.Pause();
    EXPECT_FALSE(voice.IsSpeaking());
    EXPECT_TRUE(voice.IsPaused());
    Open(true);
    // The chunk under way finishes; nothing further is written while paused.
    EXPECT_FALSE(WaitFor([&] { return state.writes > 1; }, 150ms));

    voice.Resume();
    EXPECT_TRUE(voice.WaitUntilDone(30000));
    EXPECT_FALSE(voice.IsSpeaking());
    // The engine's output varies by a few samples between runs; a lost or repeated chunk
    // would be far more.
    EXPECT_NEAR(double(state.samples), double(whole), whole * 0.01);
}

TEST_F(SpeechVoiceTest, PurgeDropsTheSoundingAndQueuedPhrases)
{
    const std::size_t shortPhrase = SpeechSynth::Synthesize("OK").size();
    SpeechVoice voice(std::make_unique<GatedSink>(state));
    voice.Speak(kLong, SpeechVoice::kAsync);
    voice.Speak(kLong, SpeechVoice::kAsync);
    ASSERT_TRUE(WaitFor([&] { return state.writes == 1; }));
    // The worker is held in its first write, so this is the size of one chunk and stays so until
    // the gate opens.
    const std::size_t first = state.samples;

    // Purged phrases keep their numbers, so the third call returns 3.
    EXPECT_EQ(voice.Speak("OK", SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak), 3);
    Open(true);
    EXPECT_TRUE(voice.WaitUntilDone(30000));
    // The first phrase adds only the chunk under way, the second adds nothing, and the new one
    // adds its full length.
    EXPECT_NEAR(double(state.samples), double(first + shortPhrase), shortPhrase * 0.02);
    // Only the sounding phrase is dropped at the sink; the queued one was removed before it got
    // there.
    EXPECT_EQ(state.drops, 1);
}

TEST_F(SpeechVoiceTest, PurgeWithoutTextOnlySilences)
{
    SpeechVoice voice(std::make_unique<GatedSink>(state));
    voice.Speak(kLong, SpeechVoice::kAsync);
    ASSERT_TRUE(WaitFor([&] { return state.writes == 1; }));
    voice.Speak("", SpeechVoice::kPurgeBeforeSpeak); // synchronous, returns at once
    Open(true);
    EXPECT_TRUE(voice.WaitUntilDone(30000));
    // The one write is the chunk already held when the purge came.
    EXPECT_EQ(state.writes, 1);
}

TEST(SpeechVoice, SpeaksWithoutADeviceForAsLongAsThePhraseLasts)
{
    SpeechVoice voice;
    if (voice.HasDevice())
        GTEST_SKIP() << "this machine has a sound device";
    // A null text is refused before a number is given out, so the next phrase is still 1.
    EXPECT_EQ(voice.Speak(nullptr, 0), -1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(voice.Speak("Ask", SpeechVoice::kAsync), 1);
    EXPECT_TRUE(voice.IsSpeaking());
    EXPECT_EQ(voice.Speak("Bid", 0), 2); // waits for both phrases
    // The worker clears m_current and marks the phrase finished under one lock, so a returning
    // synchronous Speak finds the voice idle.
    EXPECT_FALSE(voice.IsSpeaking());
    EXPECT_GT(std::chrono::steady_clock::now() - start, 100ms);
}

} // namespace

TEST(SpokenTexts, KeepTheTextsAVoiceSaysInOrder)
{
    platform::SpokenTexts spoken;
    GatedSink::State state;
    // Declared after spoken and state, so the voice and its worker are gone before either of them.
    SpeechVoice voice(std::make_unique<GatedSink>(state), spoken.Synthesizer());
    // The gate is closed, yet this synchronous call returns: a phrase without samples never
    // reaches Write.
    EXPECT_EQ(voice.Speak("Bid", 0), 1);
    // Takes a number but is not queued, so the synthesizer is given two texts, not three.
    voice.Speak("", 0);
    voice.Speak("Ask", 0);
    ASSERT_TRUE(spoken.WaitFor(2, 10000));
    EXPECT_EQ(spoken.Texts(), (std::vector<std::string>{"Bid", "Ask"}));
    EXPECT_EQ(state.writes, 0) << "no sound";
}
