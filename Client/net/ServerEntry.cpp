/*
 * Converts one server set between its stored text, separated by "|", its nine columns and the
 * dialog's edit fields. Parse accepts a short and a long stored form, while Format writes the
 * columns in one fixed order. FromEdits checks what was typed before it fills an entry, and
 * ToEdits goes the other way. The column order is the storage format, so the enum, the headings
 * and the stored values have to change together.
 */
#include "ServerEntry.h"

#include "FieldReader.h"

#include <charconv>
#include <limits>
#include <tuple>

namespace net {

namespace {

// Cuts before trimming, so blanks that the cut leaves at the end go too.
std::string CutTrailingBlanks(std::string text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A port field: empty counts as 0; otherwise digits (with blanks around) from 0 to 65535.
bool ReadPort(std::string_view text, int& port)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    port = 0;
    if (text.empty())
        return true;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is not part of the number, so "80x" leaves stop
    // short of end and is refused. "70000" parses but fails the range test.
    auto [stop, ec] = std::from_chars(text.data(), end, port);
    return ec == std::errc() && stop == end && port >= 0 && port <= 65535;
}

} // namespace

const std::array<const char*, ServerEntry::kColumns>& ServerEntry::Headings()
{
    static const std::array<const char*, kColumns> headings{
        "Order", "Port", "Flag", "Quote1", "Port1", "Quote2", "Port2", "Note", "Speed"};
    return headings;
}

std::vector<std::string> SplitFields(std::string_view value, size_t count)
{
    std::vector<std::string> fields;
    // One slot is kept back for the remainder: "a|b|c" with count 2 gives "a" and "b|c". An empty
    // value gives one empty field, so the result has at least one element.
    while (fields.size() + 1 < count)
    {
        const size_t bar = value.find('|');
        if (bar == std::string_view::npos)
            break;
        fields.emplace_back(value.substr(0, bar));
        value.remove_prefix(bar + 1);
    }
    fields.emplace_back(value);
    return fields;
}

ServerEntry ServerEntry::Parse(std::string_view value)
{
    // Format ends each of the nine columns with "|", so its output splits into ten fields, the
    // last one empty. A limit of 10 keeps that remainder out of the ninth field.
    const std::vector<std::string> fields = SplitFields(value, 10);
    ServerEntry entry;
    // Both forms agree on the first five columns, and the flag among them is needed to tell the
    // forms apart.
    for (size_t i = 0; i < fields.size() && i <= kPort1; ++i)
        entry.columns[i] = fields[i];
    const bool longForm = (entry.GetFlag() & kLongForm) != 0 || fields.size() > 8;
    if (longForm)
    {
        for (size_t i = kQuote2; i < fields.size() && i <= kNote; ++i)
            entry.columns[i] = fields[i];
    }
    else if (fields.size() > 5)
    {
        // In the short form the sixth field is the note; copied by position it would land in the
        // second quote host.
        entry.columns[kNote] = fields[5];
    }
    return entry;
}

std::string ServerEntry::Format() const
{
    std::string value;
    for (const std::string& column : columns)
    {
        value += column;
        value += '|';
    }
    return value;
}

int ServerEntry::GetFlag() const
{
    std::int32_t flag = 0;
    core::ReadWhole(columns[kFlag], std::numeric_limits<std::int32_t>::min(), core::kMaxWhole,
                    flag);
    return flag;
}

bool ServerEntry::FromEdits(const ServerEdits& edits, ServerEntry& entry, std::string& error)
{
    struct Text
    {
        const std::string& text;
        const char* name;
    };
    // Ports are searched for "|" as well, so this message comes before the one about the number
    // range.
    for (const Text& field :
         {Text{edits.orderHost, "Order server"}, Text{edits.orderPort, "Order port"},
          Text{edits.quote1Host, "Quote server 1"}, Text{edits.quote1Port, "Quote port 1"},
          Text{edits.quote2Host, "Quote server 2"}, Text{edits.quote2Port, "Quote port 2"},
          Text{edits.note, "Note"}})
    {
        if (field.text.find('|') != std::string::npos)
        {
            error = std::string(field.name) + " may not contain \"|\"";
            return false;
        }
    }
    int orderPort = 0;
    int quote1Port = 0;
    int quote2Port = 0;
    for (auto [text, port, name] : {std::tuple{&edits.orderPort, &orderPort, "Order port"},
                                    std::tuple{&edits.quote1Port, &quote1Port, "Quote port 1"},
                                    std::tuple{&edits.quote2Port, &quote2Port, "Quote port 2"}})
    {
        if (!ReadPort(*text, *port))
        {
            error = std::string(name) + " should be a number from 0 to 65535";
            return false;
        }
    }
    // Reached only when each check has passed, so a refused input leaves the caller's entry as it
    // was.
    entry = ServerEntry();
    entry.columns[kOrder] = CutTrailingBlanks(edits.orderHost, 49);
    entry.columns[kPort] = std::to_string(orderPort);
    // The long-form mark is always set, giving 2, or 3 with auto balance, so Parse will read the
    // second quote server back.
    entry.columns[kFlag] = std::to_string(kLongForm | (edits.autoBalance ? kAutoBalance : 0));
    entry.columns[kQuote1] = CutTrailingBlanks(edits.quote1Host, 49);
    entry.columns[kPort1] = std::to_string(quote1Port);
    entry.columns[kQuote2] = CutTrailingBlanks(edits.quote2Host, 49);
    entry.columns[kPort2] = edits.quote2Port;
    entry.columns[kNote] = edits.note.substr(0, 19);
    return true;
}

ServerEdits ServerEntry::ToEdits() const
{
    ServerEdits edits;
    edits.orderHost = columns[kOrder];
    edits.orderPort = columns[kPort];
    edits.autoBalance = (GetFlag() & kAutoBalance) != 0;
    edits.quote1Host = columns[kQuote1];
    edits.quote1Port = columns[kPort1];
    edits.quote2Host = columns[kQuote2];
    edits.quote2Port = columns[kPort2];
    edits.note = columns[kNote];
    return edits;
}

} // namespace net
