#include "WndClass.h"

#include <string>
#include <unordered_map>

namespace {

std::unordered_map<std::string, const WndClass*>& Classes()
{
    static std::unordered_map<std::string, const WndClass*> classes;
    return classes;
}

} // namespace

void RegisterWndClass(const WndClass& cls)
{
    Classes()[cls.name] = &cls;
}

const WndClass* FindWndClass(std::string_view name)
{
    auto it = Classes().find(std::string(name));
    return it == Classes().end() ? nullptr : it->second;
}
