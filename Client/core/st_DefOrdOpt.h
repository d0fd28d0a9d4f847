#pragma once

#include "st_Order.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The defaults a new montage order starts with for one market: shares, route, all-or-none
// choice, time in force and account. Each option counts only while its presence bit is set.
// Kept in the configuration as one line "shares,route,A|O,tif,account", e.g. "200,ARCAL,A,-5,1234"
// (-1,,,,-1 when nothing is set), under ID "DEFORD<market letter>".
struct st_DefOrdOpt
{
    static constexpr uint32_t kHasAccount = 0x4;
    static constexpr uint32_t kHasRoute = 0x20;
    static constexpr uint32_t kHasAon = 0x80;
    static constexpr uint32_t kHasShares = 0x400;
    static constexpr uint32_t kHasTif = 0x200000;
    // Mask-word bit and flag-word bit of the all-or-none choice (set = AON, clear = ANY).
    static constexpr int32_t kAonBit = 0x1000;
    // Time-in-force codes; any other value is minutes.
    static constexpr int kTifDayPlus = -1;
    static constexpr int kTifGtc = -2;
    static constexpr int kTifOpen = -3;
    static constexpr int kTifClose = -4;
    static constexpr int kTifDay = -5;
    static constexpr int kTifIoc = 0;
    // Bit of a montage's default-order flags: it follows the global defaults.
    static constexpr int kUseGlobal = 0x10;

    st_DefOrdOpt() { Clear(); }
    virtual ~st_DefOrdOpt() = default;
    st_DefOrdOpt(const st_DefOrdOpt&) = default;
    st_DefOrdOpt& operator=(const st_DefOrdOpt&) = default;

    void Clear();

    int GetShares() const;
    // -1 clears; returns the value before.
    int SetShares(int shares);
    // 1 with the route in buffer, or 0 with an empty buffer when unset.
    int GetRoute(char* buffer, std::size_t size) const;
    // At most 9 characters are kept; an empty text clears. 1.
    int SetRoute(const char* route);
    // 1 when set, with aon 1 = AON, 0 = ANY.
    int GetAon(int* aon) const;
    // Returns whether it was set before.
    int SetAon(bool set, int aon);
    // 1 when set, with the code.
    int GetTif(int* code) const;
    int SetTif(bool set, int code);
    int GetAccount() const;
    int SetAccount(int account);

    // "DAY+", "GTC", "At Open", "At Close", "DAY", "IOC" or "<n>Min", each a text that
    // st_Order::SetTif reads back; 0 with an empty buffer when unset.
    int GetTifText(char* buffer, std::size_t size) const;
    // A number, or a number of minutes "<n>Min", sets that code; "DAY+", "DAY", "GTC", "IOC",
    // "At Open" ("AtOpen") and "At Close" ("AtClose") their codes; an empty text clears. Any
    // other text ("12x") clears too and is refused: false.
    bool ParseTif(const char* text);
    // "AON" or "ANY"; empty when unset.
    void GetAonText(char* buffer, std::size_t size) const;
    // "AON" sets AON, "ANY" sets ANY, anything else clears.
    void ParseAon(const char* text);

    std::string Format() const;
    // A null text clears and gives 1. Fewer than five fields give 0 and change nothing.
    int Parse(const char* text);

    // The configuration key of a montage's defaults: "Global" when its default-order flags
    // have kUseGlobal, else its slot in decimal ("-1" for a panel without a slot).
    static std::string KeyOf(int flags, int slot);
    // The market a market letter's defaults fall back to when it has none of its own: 'A' to
    // 'N', 'C' to 'F', 'P' to 'O', 'S', 'U' and 'u' to 'Q'; 0 for any other letter.
    static char FallbackMarket(char market);
    // Clears, then reads the first non-empty "DEFORD<c>"/key, starting at the market letter
    // and falling back (FallbackMarket) until a letter has an entry. The last section tried
    // ("" when market is 0) and the key go to the outputs that are given. Always 1.
    int Load(char market, const std::string& key, std::string* section = nullptr,
             std::string* usedKey = nullptr);

    st_Order m_template;
    uint32_t m_present = 0;
    int32_t m_mask = 0;
};
