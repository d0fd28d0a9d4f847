/*
 * Cuts pasted text into lines, and each line into a symbol and an optional size. A good line
 * becomes a record and a bad one a refusal, and parsing goes on after a bad line so that one pass
 * reports them all. Parse sends nothing: the caller has to look at refused before using records.
 */
#include "ShortListPaste.h"

#include "FieldReader.h"

#include <cstring>

namespace {

// A NUL would end the symbol inside the record: it separates like a blank.
bool IsSeparator(char c)
{
    // The carriage return is listed because lines are cut at the line feed only; a CR LF ending
    // would otherwise stick to the last token.
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\0';
}

// The next token of line from position at, or an empty view.
std::string_view NextToken(std::string_view line, std::size_t& at)
{
    while (at < line.size() && IsSeparator(line[at]))
        ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsSeparator(line[at]))
        ++at;
    return line.substr(start, at - start);
}

} // namespace

ShortListPaste ShortListPaste::Parse(std::string_view text)
{
    ShortListPaste paste;
    for (int number = 1; !text.empty(); ++number)
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t at = 0;
        const std::string_view symbolText = NextToken(line, at);
        // Skipped lines still advance number, so refusals count lines as they were pasted.
        if (symbolText.empty())
            continue;
        const std::string_view qty = NextToken(line, at);
        st_Shortable record{};
        record.flags = kFlags;
        record.qty = kDefaultQty;
        std::string symbol;
        core::FieldReader read;
        read.Symbol("Symbol", symbolText, symbol, kMaxSymbol);
        if (!qty.empty())
            read.Whole("Shortsize", qty, record.qty);
        // A third token refuses the line, as in "ABC 500 7".
        read.Check(NextToken(line, at).empty(), "one symbol and one Shortsize at most");
        if (!read.Ok())
        {
            paste.refused.push_back("Line " + std::to_string(number) + ": " + read.Refusal());
            continue;
        }
        std::memcpy(record.symbol, symbol.data(), symbol.size());
        paste.records.push_back(record);
    }
    return paste;
}
