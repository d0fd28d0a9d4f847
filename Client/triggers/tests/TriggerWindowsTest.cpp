/*
 * Runs the alert engine from configuration to sound and speech, with a recording player and a
 * silent voice in place of real output. The timer, the posted actions and the speech watch run on
 * Qt's event loop, which the test turns itself through RunUntil. Players, voices and the alert are
 * set before Start, and are taken back after Stop.
 */
#include "TriggerWindows.h"

#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CSystem.h"
#include "SoundPlayer.h"
#include "SpeechVoice.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Processes events until done holds, or gives false after ten seconds so that a missing event
// fails the test instead of hanging it. A condition that already holds returns at once.
bool RunUntil(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done())
    {
        if (elapsed.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

TEST(TriggerWindows, StartInstallsTheEngineWhoseTimerPostsAndPollsRunOnTheEventLoop)
{
    platform::TempFolder program;
    GetSystem().SetProgramFolder(program.Path());
    // The alert plays this file from the program folder, which is a new temporary one here.
    std::filesystem::copy_file(PELMORA_DEFAULT_ALERT_SOUND, GetSystem().GetPath(2, "DefAlert.wav"));
    platform::RecordingSoundPlayer sound;
    platform::SetSoundPlayer(&sound);
    platform::SpokenTexts spoken;
    GetSystem().SetVoice(0, std::make_unique<platform::SpeechVoice>(platform::MakeSilentSink(8000),
                                                                    spoken.Synthesizer()));
    GetSystem().SetVoice(1, std::make_unique<platform::SpeechVoice>(platform::MakeSilentSink(8000),
                                                                    spoken.Synthesizer()));
    // An item that holds at any time of day, with sound and speech.
    Tovalin_GetCfg()->RmAll();
    Tovalin_GetCfg()->Set("ALERT1", "ALERTNAME", "Always");
    Tovalin_GetCfg()->Set("ALERT1", "SEC", ",2081,0");
    Tovalin_GetCfg()->Set("ALERT1", "CONDST", "T500:00:00");

    TriggerWindows::Start();
    ASSERT_NE(TriggerWindows::Get(), nullptr);
    EXPECT_EQ(&GetTriggerHooks(), TriggerWindows::Get());
    EXPECT_EQ(AlertEngine::Get(), &TriggerWindows::Get()->GetEngine());
    {
        // Lives in a block of its own, so it is gone before Stop removes the engine.
        CAlertManager alerts;
        // The one-second timer's pass fires the item; its actions follow on the event loop.
        ASSERT_TRUE(RunUntil([&] { return !sound.Played().empty(); }));
        EXPECT_EQ(sound.Played().front(), GetSystem().GetPath(2, "DefAlert.wav"));
        EXPECT_TRUE(alerts.GetAlert(1)->flags & st_Alert::kTriggered);
        ASSERT_TRUE(spoken.WaitFor(1, 10000));
        EXPECT_EQ(spoken.Texts().front(), "Time 500:00:00");
        // The speech watch gives the general voice back.
        ASSERT_TRUE(RunUntil([] { return !GetSystem().GetVoice(0)->IsPaused(); }));
    }

    TriggerWindows::Stop();
    EXPECT_EQ(TriggerWindows::Get(), nullptr);
    EXPECT_EQ(AlertEngine::Get(), nullptr);
    // GetTriggerHooks still returns an object after Stop, only no longer a TriggerWindows.
    EXPECT_EQ(dynamic_cast<TriggerWindows*>(&GetTriggerHooks()), nullptr);
    // The voices and the player use locals of this test, so the global references to them are
    // dropped before those end.
    GetSystem().SetVoice(0, nullptr);
    GetSystem().SetVoice(1, nullptr);
    platform::SetSoundPlayer(nullptr);
    Tovalin_GetCfg()->RmAll();
}

} // namespace
