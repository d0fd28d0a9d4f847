#pragma once
// Whether this build runs under the address sanitizer (GCC says so with __SANITIZE_ADDRESS__,
// clang with __has_feature). Pools hand out plain heap blocks there, so that each block is
// checked for leaks and for use after it went.

namespace core {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace core
