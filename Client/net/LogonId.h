#pragma once
// The user id of a logon as the trader types it, "PREFIX.USER": trimmed, with every blank
// removed, then split into the firm prefix and the user name; and the id and password the
// logon dialog remembers. No Qt.

#include <string>
#include <string_view>

class CSystem;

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

// The id and scrambled password that "Remember ID" and "Remember Password" keep ("LOGON"
// "LOGIFO" and "PWD"; "" forgets one). The order connection saves them once the server has
// accepted the logon, so a mistyped password never replaces the ones that worked.
struct LogonMemory
{
    std::string id;
    std::string scrambledPwd;

    void Save(CSystem& system) const;
};

} // namespace net
