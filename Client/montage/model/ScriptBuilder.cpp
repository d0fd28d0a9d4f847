/*
 * Text rules behind building a hotkey script: joining a command on, finding the statement around a
 * position, rendering a description, and vetting or deriving a name. The functions keep no state
 * and, apart from two small helpers, do not call each other, so they can run in any order.
 */
#include "ScriptBuilder.h"

#include <algorithm>

namespace scriptbuilder {

namespace {

std::string TrimBlanks(const std::string& text)
{
    // Only spaces are trimmed, so a tab stays. Text of spaces alone returns early, because substr
    // throws when started at npos.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Name and script are plain text inside the description's HTML.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string JoinCommand(const std::string& script, const std::string& command)
{
    const std::string added = TrimBlanks(command);
    if (added.empty())
        return script;
    std::string joined = script;
    if (!joined.empty() && joined.back() != ';')
        joined += ';';
    joined += added;
    // One ';' goes, not a run: "A" joined with "B;" gives "A;B", with "B;;" it gives "A;B;".
    if (joined.back() == ';')
        joined.pop_back();
    return joined;
}

std::pair<int, int> SelectStatement(const std::string& text, int position, char separator,
                                    bool includeSeparator)
{
    const int length = static_cast<int>(text.size());
    const int p = std::clamp(position, 0, length);
    // In "AB;CD" with ';', position 2 stands on the separator and yields {0, 2}, or {0, 3} with it
    // included; position 3 yields {3, 5}.
    int begin = p;
    while (begin > 0 && text[begin - 1] != separator)
        --begin;
    int end = p;
    while (end < length && text[end] != separator)
        ++end;
    if (end < length && includeSeparator)
        ++end;
    return {begin, end};
}

std::string PrebuiltDescription(const std::string& name, const std::string& script,
                                const std::string& tip)
{
    return "<CENTER><FONT SIZE=\"+8\" COLOR=\"#009900\">" + Escaped(name) +
           "</FONT></CENTER><BR><B>Script:</B> <FONT COLOR=\"#0000ff\">" + Escaped(script) +
           "</FONT><BR><BR><B>Description:</B><BR>" + tip;
}

const char* CheckDisplayName(const std::string& name)
{
    const bool refused = std::any_of(name.begin(), name.end(), [](char c) {
        // As a signed char, a byte from 0x80 up would be negative and fall below 0x20; the cast
        // lets it pass.
        const auto u = static_cast<unsigned char>(c);
        return c == ':' || u < 0x20 || u == 0x7F;
    });
    return refused ? "The name cannot hold ':' or control characters. Please change the name."
                   : nullptr;
}

std::string CopyName(const std::string& name)
{
    static constexpr const char* kCopy = " Copy";
    // Cut to 94 characters first, since the suffix takes 5 of the 99.
    return name.substr(0, kMaxName - std::char_traits<char>::length(kCopy)) + kCopy;
}

} // namespace scriptbuilder
