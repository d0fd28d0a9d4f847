/*
 * Turns a symbol list into text lines and back. Reading cuts one line at a time off the front of
 * the view, cleans it, checks it and then stores or counts it. A refused line drops the symbols
 * gathered so far, so the caller gets no partial list.
 */
#include "MktViewListFile.h"

#include "FileSave.h"

namespace {

std::string_view Trim(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

bool HasControlByte(std::string_view text)
{
    for (char c : text)
    {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for a control byte
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

std::string MktViewListFile::Write(const std::vector<std::string>& symbols)
{
    std::string text;
    for (const std::string& symbol : symbols)
        platform::AppendCrLfLine(text, symbol);
    return text;
}

MktViewListRead MktViewListFile::Read(std::string_view bytes)
{
    MktViewListRead result;
    int line = 0;
    while (!bytes.empty())
    {
        ++line;
        const size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        // Without a line feed the rest is the last line. A final line feed adds no empty line,
        // since the loop then finds nothing left.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        text = Trim(text);
        if (HasControlByte(text))
        {
            result.badLine = line;
            result.error = "Line " + std::to_string(line) + " holds control characters.";
            result.symbols.clear();
            return result;
        }
        if (text.size() > kMaxSymbolLength)
        {
            result.badLine = line;
            result.error = "Line " + std::to_string(line) + " is longer than " +
                           std::to_string(kMaxSymbolLength) + " characters.";
            result.symbols.clear();
            return result;
        }
        if (static_cast<int>(result.symbols.size()) < kMaxSymbols)
            result.symbols.emplace_back(text);
        else
            ++result.leftOut;
    }
    result.ok = true;
    return result;
}
