#pragma once
// The administrator's reminder of manual orders that still wait for him: which orders wait,
// and the configured sound played once for each of them (each play cutting the one before, so
// one is heard). GUI thread; the store walk takes the store's lock.

#include <string>

struct st_ManualOrder;

class ManualOrderAlert
{
public:
    static constexpr const char* kSection = "AdmManualOrder";
    static constexpr const char* kKey = "Alert";
    // The longest sound path the chooser takes, the limit of the stored key.
    static constexpr std::size_t kMaxPath = 400;

    // New and still open, an order or a cancel, and not yet accepted.
    static bool Waits(const st_ManualOrder& order);
    // Plays the sound once for every waiting order of the store; nothing when no sound is
    // configured. Returns how many plays were started.
    static int Check();
    // The configured sound, "" for silence.
    static std::string GetSound();
    // Stores the sound, cut to kMaxPath characters; an empty path removes the key.
    static void SetSound(const std::string& path);
};
