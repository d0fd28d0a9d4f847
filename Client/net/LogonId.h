#pragma once
// The user id of a logon as the trader types it, "PREFIX.USER": trimmed, with every blank
// removed, then split into the firm prefix and the user name. No Qt.

#include <string>
#include <string_view>

namespace net {

struct LogonId
{
    std::string id; // the cleaned id
    std::string firmPrefix;
    std::string userName;

    // With a dot at position 1 or later, the prefix is the text before the first dot and the
    // user the text between the first and second dots; otherwise the prefix is empty and the
    // user is the whole id.
    static LogonId Split(std::string_view typed);
};

} // namespace net
