// Reads arbitrary bytes as a configuration file, then saves and reads the result again:
// what was stored must survive its own round trip.
#include "CCfgFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string MemoryFile(int* fd)
{
    *fd = ::memfd_create("cfgfuzz", 0);
    return "/proc/self/fd/" + std::to_string(*fd);
}

std::string Dump(CCfgFile& cfg)
{
    std::string out;
    const char *id, *key, *value;
    for (CfgPosition pos = cfg.EnumFirst(&id, &key, &value); pos;
         pos = cfg.EnumNext(pos, &id, &key, &value))
    {
        int length = 0;
        cfg.Get(id, key, &length);
        out.append(id).append("|").append(key).append("|").append(value, length).append("\n");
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
    char saved[] = "/tmp/cfgfuzz-XXXXXX";
    int out = ::mkstemp(saved);
    ::close(out);
    cfg.Set("fuzz", "mark", "1");
    cfg.SaveCfg(saved);
    CCfgFile back;
    back.ReadFile(saved);
    ::unlink(saved);
    if (Dump(back) != Dump(cfg))
    {
        std::abort();
    }
    return 0;
}
