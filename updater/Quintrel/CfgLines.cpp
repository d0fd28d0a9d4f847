/*
 * Cuts configuration text into records, tests whether an item is a complete entry, and applies the
 * add, delete and modify edits of an update script. SplitCfgRecords walks the text in the same
 * bounded pieces as the reader, so a long value's continuation pieces land in the record of their
 * entry. The Apply functions then match records by prefix, change the list, and hand it to
 * JoinCfgRecords, which rebuilds the whole content with uniform line ends. ApplyAddKey and
 * ApplyModifyKey refuse an incomplete item before they touch the content.
 */
#include "CfgLines.h"

#include "CUpdateSession.h"

#include <algorithm>
#include <cstring>

namespace quintrel {

namespace {

// The reader takes entry lines in a 1,000-byte buffer and continuation lines in a 100-byte
// one, each as fgets does: up to one byte less than the buffer, or through the newline.
constexpr size_t kEntryBuffer = 1000;
constexpr size_t kContinuationBuffer = 100;
constexpr long kMaxAnnounced = 16L * 1024 * 1024;

// Returns the offset just past the next piece, not its length. A line longer than the buffer is
// cut: with a 100-byte buffer a 150-byte line gives a piece of 99 bytes, and the next call takes
// the rest.
size_t ReadLine(std::string_view text, size_t at, size_t buffer)
{
    size_t end = std::min(text.size(), at + buffer - 1);
    size_t newline = text.find('\n', at);
    return newline != text.npos && newline < end ? newline + 1 : end;
}

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

// How many bytes the escaped text decodes to, at most wanted.
size_t Decoded(std::string_view text, size_t wanted)
{
    // An escape is '~' and the two characters after it and counts as one byte, so "ab~0Ac" decodes
    // to 4. Counting stops at a line end, at a NUL, or at an escape that the piece cuts short.
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && !IsLineEnd(text[i]) && count < wanted)
    {
        if (text[i] == '~')
        {
            if (i + 2 >= text.size() || IsLineEnd(text[i + 1]) || IsLineEnd(text[i + 2]))
                break;
            i += 3;
        }
        else
        {
            ++i;
        }
        ++count;
    }
    return count;
}

// The announced length of "~ N:" and where the value's text starts; false when the value is
// not in that form.
bool Announced(std::string_view value, long& length, std::string_view& rest)
{
    // For "~ 12:abc" the length is 12 and rest is "abc".
    if (value.size() < 2 || value[0] != '~' || value[1] != ' ')
        return false;
    size_t i = 2;
    length = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
    {
        length = length * 10 + (value[i] - '0');
        // Checked after each digit, so a long run of digits is refused before length can overflow.
        if (length > kMaxAnnounced)
            return false;
        ++i;
    }
    if (i == 2 || i >= value.size() || value[i] != ':')
        return false;
    rest = value.substr(i + 1);
    return true;
}

// The value part of an entry line (after "ID:KEY:", or after "ID:" without a key).
std::string_view ValueOf(std::string_view line)
{
    // Callers pass a line with at least one ':'. Both "7:NAME:x" and "7:x" give "x".
    size_t first = line.find(':');
    size_t second = line.find(':', first + 1);
    return line.substr((second == line.npos ? first : second) + 1);
}

} // namespace

std::string CfgPrefix(std::string_view item)
{
    size_t first = item.find(':');
    if (first == item.npos)
        return {};
    size_t second = item.find(':', first + 1);
    return second == item.npos ? std::string() : std::string(item.substr(0, second + 1));
}

std::vector<CfgRecord> SplitCfgRecords(std::string_view text)
{
    std::vector<CfgRecord> records;
    size_t at = 0;
    while (at < text.size())
    {
        size_t start = at;
        at = ReadLine(text, at, kEntryBuffer);
        std::string_view line = text.substr(start, at - start);
        // Only the parsed view ends at a NUL; the record's bytes still take in the whole piece.
        line = line.substr(0, std::min(line.size(), line.find('\0')));
        if (!line.empty() && line.back() == '\n')
        {
            line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
        }
        CfgRecord record;
        // Comment lines and lines without ':' keep an empty prefix, which no edit matches, and
        // take no continuation lines.
        if (!line.empty() && line[0] != '#' && line.find(':') != line.npos)
        {
            record.prefix = CfgPrefix(line);
            long wanted = 0;
            std::string_view rest;
            if (Announced(ValueOf(line), wanted, rest))
            {
                size_t have = Decoded(rest, static_cast<size_t>(wanted));
                // With 150 announced and 100 decoded on the entry line, this goes on taking pieces
                // until 50 more bytes are counted or the text ends. A piece that decodes to
                // nothing is still consumed as part of the record.
                while (have < static_cast<size_t>(wanted) && at < text.size())
                {
                    size_t from = at;
                    at = ReadLine(text, at, kContinuationBuffer);
                    have += Decoded(text.substr(from, at - from), wanted - have);
                }
            }
        }
        record.bytes = text.substr(start, at - start);
        records.push_back(std::move(record));
    }
    return records;
}

std::string JoinCfgRecords(const std::vector<CfgRecord>& records)
{
    // The records are joined before line ends are rewritten, because a record cut at the buffer
    // limit may stop in the middle of a line. Ending each record separately would break that line
    // in two.
    std::string text;
    for (const auto& record : records)
        text += record.bytes;
    std::string out;
    size_t at = 0;
    while (at < text.size())
    {
        size_t newline = text.find('\n', at);
        size_t end = newline == text.npos ? text.size() : newline;
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.append(line).append("\r\n");
        at = end + 1;
    }
    return out;
}

bool IsWholeCfgItem(std::string_view item)
{
    // With its CR LF the line must fit the reader's entry buffer.
    if (CfgPrefix(item).empty() || item.size() > kEntryBuffer - 2)
        return false;
    for (char c : item)
    {
        if (IsLineEnd(c))
            return false;
    }
    long wanted = 0;
    std::string_view rest;
    // Decoded never counts past the announced length, so equality means that enough text is there.
    if (Announced(ValueOf(item), wanted, rest))
        return Decoded(rest, static_cast<size_t>(wanted)) == static_cast<size_t>(wanted);
    return true;
}

} // namespace quintrel

using namespace quintrel;

int CUpdateSession::ApplyAddKey(std::string& content, std::string_view item)
{
    if (!IsWholeCfgItem(item))
        return 0;
    std::vector<CfgRecord> records = SplitCfgRecords(content);
    std::string prefix = CfgPrefix(item);
    // An entry that already exists keeps its value; then only the line ends of the content can
    // change.
    bool found = std::any_of(records.begin(), records.end(),
                             [&](const CfgRecord& r) { return r.prefix == prefix; });
    if (!found)
    {
        // Without this the new entry would run on from an unterminated last line.
        if (!records.empty() && !records.back().bytes.ends_with('\n'))
            records.back().bytes += "\r\n";
        records.push_back({std::string(item) + "\r\n", prefix});
    }
    content = JoinCfgRecords(records);
    return 1;
}

int CUpdateSession::ApplyDelKey(std::string& content, std::string_view item)
{
    std::vector<CfgRecord> records = SplitCfgRecords(content);
    // The item must equal the whole prefix, such as "7:NAME:"; one with a value after it matches
    // nothing. The test for an empty prefix keeps an empty item from erasing comments and other
    // lines that are no entry.
    std::erase_if(records,
                  [&](const CfgRecord& r) { return !r.prefix.empty() && r.prefix == item; });
    content = JoinCfgRecords(records);
    return 1;
}

int CUpdateSession::ApplyModifyKey(std::string& content, std::string_view item)
{
    if (!IsWholeCfgItem(item))
        return 0;
    std::vector<CfgRecord> records = SplitCfgRecords(content);
    std::string prefix = CfgPrefix(item);
    // Each record with this prefix is replaced, and a long old value goes with its record. When
    // none matches, no entry is added and the result is still 1.
    for (auto& record : records)
    {
        if (record.prefix == prefix)
            record.bytes = std::string(item) + "\r\n";
    }
    content = JoinCfgRecords(records);
    return 1;
}
