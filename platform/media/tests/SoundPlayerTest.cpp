/*
 * Runs WavePlayer on small wave files written to a temporary folder, with sinks that log the rate,
 * the samples and how each sound ended. The tests wait for the player to become idle before they
 * check the final log. Where a sound must be caught while playing, a closed gate holds the worker
 * inside a write, so the result does not hang on timing.
 */
#include "SoundPlayer.h"

#include "LoggingSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using platform::WavePlayer;

// A 16-bit PCM wave file of interleaved samples, written byte by byte.
void WriteWave(const std::string& path, int rate, int channels, const std::vector<int16_t>& data)
{
    std::string bytes;
    // Wave files store the lowest byte first; shifting gives that order on any machine. 8000
    // becomes 40 1F 00 00 in hex.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(data.size() * 2);
    bytes += "RIFF";
    // Counts what follows this field: 36 more header bytes and the data. Six samples are 12 bytes,
    // so it holds 48.
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, 32000 for 8000 Hz stereo, followed by the bytes per frame, here 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    bytes += "data";
    u32(dataBytes);
    for (int16_t s : data)
        u16(static_cast<uint16_t>(s));
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WavePlayer, DecodesAStereoFileIntoMonoAtItsRate)
{
    platform::TempFolder folder;
    const std::string path = folder / "two.wav";
    WriteWave(path, 8000, 2, {100, 300, -50, -150, 7, 9});
    SinkLog log;
    WavePlayer player(LoggingSinks(log));
    player.Play(path);
    ASSERT_TRUE(player.WaitUntilDone(10000));
    ASSERT_EQ(log.rates, std::vector<int>{8000});
    // Each stereo pair is averaged: 100 and 300 give 200, -50 and -150 give -100, 7 and 9 give 8.
    EXPECT_EQ(log.samples[0], (std::vector<int16_t>{200, -100, 8}));
    EXPECT_EQ(log.endings[0], "drain");
    EXPECT_EQ(player.GetFailures(), 0);
}

TEST(WavePlayer, ANewSoundCutsTheOnePlaying)
{
    platform::TempFolder folder;
    WriteWave(folder / "long.wav", 8000, 1, std::vector<int16_t>(8000 * 5, 1));
    WriteWave(folder / "short.wav", 11025, 1, std::vector<int16_t>(10, 2));
    SinkLog log;
    // Holds the worker in its first write, so the five-second sound is certainly still playing
    // when the second one arrives.
    log.gateOpen = false;
    WavePlayer player(LoggingSinks(log));
    player.Play(folder / "long.wav");
    {
        std::unique_lock lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return !log.samples.empty() && !log.samples[0].empty();
        }));
    }
    EXPECT_TRUE(player.IsPlaying());
    // Asked for before the gate opens, so the first sound is already cut when its write returns.
    player.Play(folder / "short.wav");
    {
        std::lock_guard lock(log.mutex);
        log.gateOpen = true;
    }
    log.changed.notify_all();
    ASSERT_TRUE(player.WaitUntilDone(10000));
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EQ(log.rates, (std::vector<int>{8000, 11025}));
    // Fewer than the file's 40000 samples shows that the rest was not written.
    EXPECT_LT(log.samples[0].size(), 8000u * 5);
    EXPECT_EQ(log.endings[0], "drop");
    EXPECT_EQ(log.samples[1], std::vector<int16_t>(10, 2));
    EXPECT_EQ(log.endings[1], "drain");
}

TEST(WavePlayer, AFileItCannotReadPlaysNothing)
{
    platform::TempFolder folder;
    platform::WriteWholeFile(folder / "text.wav", "not a sound");
    WriteWave(folder / "good.wav", 8000, 1, {1, 2});
    EXPECT_TRUE(platform::CanReadSound(folder / "good.wav"));
    EXPECT_FALSE(platform::CanReadSound(folder / "text.wav"));
    EXPECT_FALSE(platform::CanReadSound(folder / "missing.wav"));
    SinkLog log;
    WavePlayer player(LoggingSinks(log));
    player.Play(folder / "text.wav");
    player.Play(folder / "missing.wav");
    ASSERT_TRUE(player.WaitUntilDone(10000));
    EXPECT_TRUE(log.rates.empty());
    // Not exactly 2, since the second Play may replace the first path before the worker gets to
    // it.
    EXPECT_GE(player.GetFailures(), 1);
}

} // namespace
