/*
 * Checks the tone player against a logging sink and checks its sample generator directly. The
 * first test holds the sink behind a gate while it probes a running sequence, then opens the gate
 * and compares the logged samples with the generator's own output. The second measures one tone's
 * length, ends, peak and zero crossings.
 */
#include "TonePlayer.h"

#include "LoggingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using platform::SineTonePlayer;
using platform::Tone;

void OpenGate(SinkLog& log)
{
    {
        // Set under the mutex, so a thread between testing the flag and sleeping cannot miss the
        // notification.
        std::lock_guard lock(log.mutex);
        log.gateOpen = true;
    }
    log.changed.notify_all();
}

TEST(SineTonePlayer, SoundsTheTonesInOrderIntoOneSinkAndRefusesASecondSequenceMeanwhile)
{
    SinkLog log;
    // Closed before the player starts, so the sequence cannot finish before the IsPlaying and
    // refusal checks.
    log.gateOpen = false;
    SineTonePlayer player(LoggingSinks(log));
    const std::vector<Tone> beeps{{1200, 200}, {600, 200}, {900, 100}};
    ASSERT_TRUE(player.Play(beeps));
    {
        std::unique_lock lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return !log.samples.empty() && !log.samples[0].empty();
        }));
    }
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.Play({{440, 50}}));
    OpenGate(log);
    ASSERT_TRUE(player.WaitUntilDone(10000));
    EXPECT_FALSE(player.IsPlaying());

    std::vector<int16_t> expected;
    for (const Tone& tone : beeps)
    {
        const std::vector<int16_t> samples = SineTonePlayer::Samples(tone);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    // One rate means one sink for three tones, none for the refused sequence.
    ASSERT_EQ(log.rates, std::vector<int>{SineTonePlayer::kRate});
    EXPECT_EQ(log.samples[0], expected);
    EXPECT_EQ(log.endings[0], "drain");
    EXPECT_EQ(expected.size(), 500u * SineTonePlayer::kRate / 1000);

    // Once it has sounded, the next sequence is taken.
    EXPECT_TRUE(player.Play({{440, 20}}));
    ASSERT_TRUE(player.WaitUntilDone(10000));
    EXPECT_EQ(log.rates.size(), 2u);
}

TEST(SineTonePlayer, ToneSamplesAreASineThatFadesInAndOut)
{
    const std::vector<int16_t> samples = SineTonePlayer::Samples({1000, 100});
    ASSERT_EQ(samples.size(), 2205u);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    int peak = 0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Zero counts as non-negative, so 5, 0, -5 is one crossing.
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    EXPECT_NEAR(peak, 0.3 * 32767, 100);
    // 100 cycles cross zero about twice each.
    EXPECT_NEAR(crossings, 200, 4);
}

} // namespace
