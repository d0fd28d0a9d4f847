#pragma once
// The messages between the bridge and the vendor's hooks object over their local socket.
// Each message is a 32-bit little-endian body length, then the body: a kind byte and its
// fields, little-endian.
//
//   bridge -> vendor   1 QueryInterface  u32 call, 16-byte interface id
//                      2 Advise          u32 call, 16-byte interface id
//                      3 Unadvise        u32 call, u32 cookie
//                      4 Call            u32 call, u16 method slot, text (the rest of the body)
//   vendor -> bridge   0x81 Result       u32 call, i32 HRESULT, u32 value (Advise: the cookie)
//                      0x82 Event        i32 DISPID, u8 argument kind, then the argument:
//                                        0 text (the rest of the body), 1 i32
//
// Every request is answered by one Result carrying its call number. A body is 1 to kMaxBody
// bytes; anything longer ends the connection.

#include "Guid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ambrel::wire {

constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxBody = kMaxText + 8;

constexpr std::uint8_t kQueryInterface = 1;
constexpr std::uint8_t kAdvise = 2;
constexpr std::uint8_t kUnadvise = 3;
constexpr std::uint8_t kCall = 4;
constexpr std::uint8_t kResult = 0x81;
constexpr std::uint8_t kEvent = 0x82;

constexpr std::uint8_t kArgText = 0;
constexpr std::uint8_t kArgInt = 1;

// Whole messages, length first, ready to send. A Call text longer than kMaxText is cut.
std::string QueryInterface(std::uint32_t call, const Guid& iid);
std::string Advise(std::uint32_t call, const Guid& iid);
std::string Unadvise(std::uint32_t call, std::uint32_t cookie);
std::string Call(std::uint32_t call, int slot, std::string_view text);

} // namespace ambrel::wire
