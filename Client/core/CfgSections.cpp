#include "CfgSections.h"

#include <cstdlib>
#include <cstring>

std::vector<int> FindCfgSections(const char* key, std::size_t prefixLength)
{
    return FindCfgSections([key, prefixLength](const char* id, const char* entryKey) {
        return std::strcmp(entryKey, key) == 0 && std::strlen(id) > prefixLength
                   ? std::atoi(id + prefixLength)
                   : 0;
    });
}
