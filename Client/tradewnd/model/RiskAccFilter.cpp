/*
 * Turns the ignored-account list into file text and back. Load reads the whole file in binary mode
 * and hands it to Parse; Save hands Format's text to an atomic file write. Parse accepts more than
 * Format writes: what follows the name on a line is dropped.
 */
#include "RiskAccFilter.h"

#include "CSystem.h"
#include "FileSave.h"

#include <fstream>
#include <iterator>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '#';
}

} // namespace

namespace RiskAccFilter {

std::vector<std::string> Parse(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::size_t first = 0;
        // Leading separators are skipped, so '#' does not start a comment here: "# ABC x" gives
        // ABC.
        while (first < line.size() && IsSeparator(line[first]))
            ++first;
        std::size_t last = first;
        // A NUL ends the name too; the CR of a CR LF already does so as a separator.
        while (last < line.size() && !IsSeparator(line[last]) && line[last] != '\0')
            ++last;
        if (last > first)
            names.emplace_back(line.substr(first, last - first));
    }
    return names;
}

std::string Format(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\r\n";
    return text;
}

std::vector<std::string> Load()
{
    std::ifstream file(GetSystem().GetPath(0, kFileName), std::ios::binary);
    if (!file)
        return {};
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return Parse(text);
}

bool Save(const std::vector<std::string>& names)
{
    return platform::SaveFileAtomic(GetSystem().GetPath(0, kFileName), Format(names));
}

} // namespace RiskAccFilter
