/*
 * Turns section names such as "PDO3" into numbers and hands out ids for numbered items. Both
 * searches run the header's walk over the store with CfgSectionNumber as the filter, where 0 means
 * no match. PassId and NextFreeId work on the same kind of counter, which the caller owns: one
 * lifts it past a known id, the other takes the next id from it.
 */
#include "CfgSections.h"

#include <algorithm>
#include <cstring>

int CfgSectionNumber(const char* id, const char* prefix, int limit)
{
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(id, prefix, length) != 0)
        return 0;
    const char* digits = id + length;
    if (*digits < '1' || *digits > '9')
        return 0;
    long long number = 0;
    for (const char* p = digits; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return 0;
        number = number * 10 + (*p - '0');
        // Checking after each digit stops a long run of digits before it can overflow.
        if (number > limit)
            return 0;
    }
    return static_cast<int>(number);
}

std::vector<int> FindCfgSections(const char* key, const char* prefix)
{
    return FindCfgSections([key, prefix](const char* id, const char* entryKey) {
        return std::strcmp(entryKey, key) == 0
                   ? CfgSectionNumber(id, prefix, std::numeric_limits<int>::max() - 1)
                   : 0;
    });
}

std::vector<int> FindNumberedSections(const char* prefix)
{
    std::vector<int> numbers = FindCfgSections([prefix](const char* id, const char*) {
        return CfgSectionNumber(id, prefix, std::numeric_limits<int>::max());
    });
    std::sort(numbers.begin(), numbers.end());
    // unique drops only neighbouring duplicates, hence the sort before it.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

int NextFreeId(int& next, const std::function<std::set<int>()>& taken)
{
    if (next < std::numeric_limits<int>::max())
        return next++;
    const std::set<int> ids = taken();
    // With ids 1, 2 and 4 taken this gives 3.
    int id = 1;
    while (id < std::numeric_limits<int>::max() && ids.contains(id))
        ++id;
    return id;
}

void PassId(int& next, int id)
{
    constexpr int kTop = std::numeric_limits<int>::max();
    if (id > 0 && id >= next)
        next = id < kTop ? id + 1 : kTop;
}
