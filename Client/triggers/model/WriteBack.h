#pragma once
// The rule of every editor that works on a copy of an alert or a predefined order: once the
// copy is done, the record is looked up again by its id, since a check pass, an alert's order
// or a basket run may have deleted it meanwhile. A live record takes the copy; a gone one
// stores nothing, and the trader is told. GUI thread.

#include "Prompts.h"

#include <string>
#include <string_view>

namespace triggers {

constexpr const char* kPerDefOrderWhat = "predefined order";

// "The <what> "<name>" no longer exists: nothing was saved."
std::string GoneText(std::string_view what, std::string_view name);

// write(*live) when live is not null: true. Otherwise the trader is told that the record
// named name has gone and nothing is stored: false.
template <class Record, class Write>
bool WriteBack(Record* live, std::string_view what, std::string_view name, Write write)
{
    if (live == nullptr)
    {
        platform::MessageBox(GoneText(what, name));
        return false;
    }
    write(*live);
    return true;
}

} // namespace triggers
