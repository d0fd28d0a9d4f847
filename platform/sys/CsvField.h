#pragma once
// One field of a comma-separated line, as a reader must get it back: a field that holds a
// comma, a quote or a line break is quoted with its quotes doubled; any other goes as it is.

#include <string>
#include <string_view>

namespace platform {

inline void AppendCsvField(std::string& line, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
    {
        line.append(field);
        return;
    }
    line += '"';
    for (char c : field)
    {
        line += c;
        if (c == '"')
            line += '"';
    }
    line += '"';
}

} // namespace platform
