// Reads arbitrary bytes as a configuration file, then saves and reads the result again:
// what was stored must survive its own round trip, which the reader finds undamaged.
#include "CCfgFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::string MemoryFile(int* fd)
{
    *fd = ::memfd_create("cfgfuzz", 0);
    return "/proc/self/fd/" + std::to_string(*fd);
}

// The entries as sorted lines: a save writes chains newest first and a read sets them in
// file order, so the order within a chain is reversed by a round trip.
std::string Dump(CCfgFile& cfg)
{
    std::vector<std::string> lines;
    const char *id, *key, *value;
    for (CfgPosition pos = cfg.EnumFirst(&id, &key, &value); pos;
         pos = cfg.EnumNext(pos, &id, &key, &value))
    {
        int length = 0;
        cfg.Get(id, key, &length);
        lines.push_back(std::string(id) + "|" + key + "|" + std::string(value, length));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
    {
        out.append(line).push_back('\n');
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = -1;
    std::string path = MemoryFile(&fd);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
    {
        std::abort();
    }
    CCfgFile cfg;
    cfg.ReadFile(path.c_str());
    ::close(fd);

    // Only plain names survive a save (no leading '#', lines within the reader's buffer);
    // other names are the caller's fault.
    const char *id, *key, *value;
    for (CfgPosition pos = cfg.EnumFirst(&id, &key, &value); pos;
         pos = cfg.EnumNext(pos, &id, &key, &value))
    {
        if (id[0] == '#' || std::strlen(id) + std::strlen(key) > 600)
        {
            return 0;
        }
    }
    if (std::strlen(cfg.GetCfgFileName()) == 0)
    {
        return 0;
    }
    char saved[] = "/dev/shm/cfgfuzz-XXXXXX";
    int out = ::mkstemp(saved);
    if (out < 0)
    {
        std::strcpy(saved, "/tmp/cfgfuzz-XXXXXX");
        out = ::mkstemp(saved);
    }
    ::close(out);
    cfg.Set("fuzz", "mark", "1");
    cfg.SaveCfg(saved);
    CCfgFile back;
    const int damaged = back.ReadFile(saved);
    ::unlink(saved);
    // What the writer writes reads back whole, and never as damaged.
    if (damaged != 0 || Dump(back) != Dump(cfg))
    {
        std::abort();
    }
    return 0;
}
