/*
 * Turns one comma-separated log line into a binary record, driven by a field table that gives each
 * column's offset, kind and width. ParseLogFields strips the line end, drops the tag, then walks
 * columns and table entries in step, with LeadingNumber converting the numeric ones.
 */
#include "RecordLogLine.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The leading number of text, as atof and atoi read it, in the C locale whatever the
// process locale is.
template <class T> T LeadingNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    // from_chars refuses a leading plus sign.
    if (at < text.size() && text[at] == '+')
        ++at;
    T value{};
    auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // An out-of-range number also fails and yields 0, not the nearest limit.
    return result.ec == std::errc() ? value : T{};
}

} // namespace

void core::ParseLogFields(const RecordFields& fields, void* record, std::size_t recordSize,
                          const char* line, int count)
{
    std::memset(record, 0, recordSize);
    std::string_view rest(line);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    std::size_t comma = rest.find(',');
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Tells an empty last column from the end of the line: after "TAG,5," rest is empty, yet one
    // more empty column is read.
    bool more = comma != std::string_view::npos;

    auto* base = static_cast<char*>(record);
    for (int i = 0; i < count && i < fields.Count() && more; ++i)
    {
        comma = rest.find(',');
        std::string_view text = rest.substr(0, comma);
        if (comma == std::string_view::npos)
            more = false;
        else
            rest.remove_prefix(comma + 1);

        const Field& f = fields.At(i);
        char* at = base + f.offset;
        switch (f.kind)
        {
        case FieldKind::Int: {
            // Narrowing follows the 64-bit read, so 4294967297 is stored as 1.
            auto v = static_cast<std::int32_t>(LeadingNumber<long long>(text));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldKind::Byte: {
            auto v = static_cast<std::uint8_t>(LeadingNumber<long long>(text));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldKind::Word: {
            auto v = static_cast<std::uint16_t>(LeadingNumber<long long>(text));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldKind::Double: {
            double v = LeadingNumber<double>(text);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case FieldKind::Text: {
            // Leaves room for the terminator: with width 8, a text of 8 characters keeps 7.
            std::size_t n = text.size() < f.width ? text.size() : f.width - 1u;
            std::memcpy(at, text.data(), n);
            at[n] = '\0';
            break;
        }
        // The column is consumed but its bytes stay zero, so later columns still match their table
        // entries.
        case FieldKind::Ints:
        case FieldKind::None:
            break;
        }
    }
}
