#pragma once
// The decisions of the hotkey script builder that need no widget: the join of a catalogue
// command onto a script, the statement a double click selects, the description of a prebuilt
// script, and the checks and names of Commit and Make a copy. GUI thread.

#include <cstddef>
#include <string>
#include <utility>

namespace scriptbuilder {

// The limits of the builder's edits: display name, key name, script.
constexpr std::size_t kMaxName = 99;
constexpr std::size_t kMaxKey = 49;
constexpr std::size_t kMaxScript = 499;

// Add: command (blank-trimmed) appended to script with one ';' between them; an empty command
// leaves script as it is. One trailing ';' of the result is dropped. The caller refuses a
// result longer than kMaxScript.
std::string JoinCommand(const std::string& script, const std::string& command);

// The statement a double click at position selects: [begin, end). It starts after the last
// separator before position and ends at the next separator at or after it (included when
// includeSeparator), else at the end of the text.
std::pair<int, int> SelectStatement(const std::string& text, int position, char separator,
                                    bool includeSeparator);

// The HTML of a prebuilt script's description: the name as a green centred heading, the script
// in blue after "Script:", a blank line, "Description:" and the tip (itself HTML).
std::string PrebuiltDescription(const std::string& name, const std::string& script,
                                const std::string& tip);

// Null when name may be stored as a hotkey's display name; otherwise the message that refuses
// it. The file keeps the name unescaped before a ':', so a ':' or a control character would
// break the entry on reload.
const char* CheckDisplayName(const std::string& name);

// Make a copy: name followed by " Copy", within kMaxName characters.
std::string CopyName(const std::string& name);

} // namespace scriptbuilder
