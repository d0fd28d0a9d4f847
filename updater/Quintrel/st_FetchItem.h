#pragma once

#include <cstdint>

// One file an update script asks to download: its command word, its path as the script
// wrote it, and the script's file time (FILETIME: 100-ns intervals since 1601-01-01 UTC).
struct st_FetchItem
{
    char command[100];
    char path[100];
    uint64_t fileTime;
};
