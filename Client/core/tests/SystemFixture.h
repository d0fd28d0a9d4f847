#pragma once
// A system object on a temporary folder (both program and configuration folder), a fixed
// clock in UTC and a scripted prompt service, with the configuration store emptied.

#include "CCfgFile.h"
#include "CSystem.h"
#include "Clock.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// Puts the process in UTC; a member declared before any that reads the local time when made.
struct UtcZone
{
    UtcZone()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

class SystemFixture : public ::testing::Test
{
protected:
    // Thursday 5 March 2009, 14:30:15 UTC.
    static constexpr std::time_t kNow = 1236263415;

    SystemFixture()
    {
        Tovalin_GetCfg()->RmAll();
        system.SetProgramFolder(temp.Path() + "prog");
        system.SetConfigFolder((temp.Path() + "cfg").c_str());
    }
    ~SystemFixture() override
    {
        // What a test committed is written into its own folder before the folder goes.
        GetSystem().StopCfgSaver();
        Tovalin_GetCfg()->RmAll();
    }

    // Before the system object, which learns the trading day's start when it is made.
    UtcZone zone;
    platform::TempFolder temp;
    platform::FixedClock clock{kNow};
    platform::ScopedClock installedClock{clock};
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    CSystem system;
};
