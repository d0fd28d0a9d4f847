#pragma once
// One server set of the "SERVERS" section as the network settings show it: nine columns,
// read from either stored form and written in the long form, and built from the dialog's
// edit fields with their checks. GUI thread; no Qt.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// The edit fields of one entry, as typed.
struct ServerEdits
{
    std::string orderHost;
    std::string orderPort;
    bool autoBalance = false;
    std::string quote1Host;
    std::string quote1Port;
    std::string quote2Host;
    std::string quote2Port;
    std::string note;
};

struct ServerEntry
{
    enum Column
    {
        kOrder,
        kPort,
        kFlag,
        kQuote1,
        kPort1,
        kQuote2,
        kPort2,
        kNote,
        kSpeed,
        kColumns
    };
    // "Auto Balance Quote Server", and the mark of the long form.
    static constexpr int kAutoBalance = 1;
    static constexpr int kLongForm = 2;

    // The column headings after "ID".
    static const std::array<const char*, kColumns>& Headings();

    // A stored value: the long form when the flag has kLongForm or there are more than 8
    // fields; otherwise host|port|flag|quote host|quote port|note.
    static ServerEntry Parse(std::string_view value);
    // Every column followed by "|".
    std::string Format() const;
    int GetFlag() const;

    // Builds an entry from the edit fields: hosts up to 49 characters without trailing
    // blanks, the note up to 19, flag kLongForm plus kAutoBalance when ticked. False with the
    // message to show when a field cannot be stored: a "|" would shift every later field, and
    // a port must be a number from 0 to 65535.
    static bool FromEdits(const ServerEdits& edits, ServerEntry& entry, std::string& error);
    ServerEdits ToEdits() const;

    std::array<std::string, kColumns> columns;
};

// Splits at "|" into at most count fields; the last keeps any further separators.
std::vector<std::string> SplitFields(std::string_view value, size_t count);

} // namespace net
