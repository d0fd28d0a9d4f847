/*
 * Maps class names to registered descriptors, in one table for CWndFrm classes and another for MDI
 * frames. Each table is a function-local static built on first use, so it is ready even for a
 * registration made during static initialisation. The tables hold addresses, not copies.
 */
#include "WndClass.h"

#include <string>
#include <unordered_map>

namespace {

std::unordered_map<std::string, const WndClass*>& Classes()
{
    static std::unordered_map<std::string, const WndClass*> classes;
    return classes;
}

std::unordered_map<std::string, const MdiFrameClass*>& MdiClasses()
{
    static std::unordered_map<std::string, const MdiFrameClass*> classes;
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

void RegisterMdiFrameClass(const MdiFrameClass& cls)
{
    MdiClasses()[cls.name] = &cls;
}

const MdiFrameClass* FindMdiFrameClass(std::string_view name)
{
    auto it = MdiClasses().find(std::string(name));
    return it == MdiClasses().end() ? nullptr : it->second;
}
