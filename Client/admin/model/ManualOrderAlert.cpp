/*
 * Picks the stored manual orders that still wait and starts the configured sound for each, keeping
 * the sound's path in the configuration.
 */
#include "ManualOrderAlert.h"

#include "CSystem.h"
#include "SoundPlayer.h"
#include "st_ManualOrder.h"

bool ManualOrderAlert::Waits(const st_ManualOrder& order)
{
    if ((order.Flag & st_ManualOrder::kSending) == 0 || order.IsAccepted())
        return false;
    return order.Kind == st_ManualOrder::kKindOrder || order.Kind == st_ManualOrder::kKindCancel;
}

int ManualOrderAlert::Check()
{
    const std::string sound = GetSound();
    if (sound.empty())
        return 0;
    int played = 0;
    // The lock covers the whole walk, tests and plays included. A return added inside the loop
    // would have to unlock first.
    ManualOrderStore.Lock();
    for (auto* node = ManualOrderStore.GetFirst(); node; node = ManualOrderStore.GetNext(node))
    {
        if (!Waits(*node->value))
            continue;
        platform::GetSoundPlayer().Play(sound);
        ++played;
    }
    ManualOrderStore.Unlock();
    return played;
}

std::string ManualOrderAlert::GetSound()
{
    return GetSystem().ReadCfgStr(kSection, kKey);
}

void ManualOrderAlert::SetSound(const std::string& path)
{
    GetSystem().WriteCfgStr(kSection, kKey, path.substr(0, kMaxPath).c_str());
    GetSystem().CommitCfg();
}
