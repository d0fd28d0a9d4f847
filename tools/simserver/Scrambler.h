#pragma once

#include <string>
#include <string_view>

namespace simserver {

// The clients' password transform: a password of up to 18 characters to its 20-byte
// scrambled text and back. The order server checks a logon by unscrambling what it got.
std::string ScramblePassword(std::string_view password);
// `scrambled` may be shorter than 20 bytes (a text cut at its end); missing bytes read 0.
std::string UnscramblePassword(std::string_view scrambled);

} // namespace simserver
