#pragma once
// The montage's own part of its desktop entry, after the window layout block: its slot and
// symbol, the level-2 panel's block and settings, the window style, the trade panel's style
// and check boxes and the company-name switch. Plain data and its little-endian codec; GUI
// thread.

#include "st_Lv2Settings.h"

#include <cstdint>

namespace platform {
class LeAppender;
class LeReader;
} // namespace platform

struct MontageBlock
{
    static constexpr int kSymbolSize = 20;
    // Desktops up to this version store 11 bytes of symbol.
    static constexpr int kShortSymbolVersion = 13;
    static constexpr int kShortSymbolSize = 11;
    // The first versions that store the trade panel's style and its check boxes.
    static constexpr int kPanelStyleVersion = 5;
    static constexpr int kPanelChecksVersion = 8;

    std::int32_t slot = -1;
    char symbol[kSymbolSize] = {};
    st_Lv2Settings lv2{};
    double lv2Weights[st_Lv2Settings::kColumnIds] = {};
    std::int32_t windowFlags = 1;
    std::int32_t panelStyle = 0;
    std::int32_t panelChecks[2] = {}; // "NR", "ND+"
    std::int32_t showCompanyName = 1;

    // Which of the trailing fields the last Read found.
    bool hasPriceFmt = false;
    bool hasWindowFlags = false;
    bool hasFontColor = false;
    bool hasPanelStyle = false;
    bool hasPanelChecks = false;
    bool hasCompanyName = false;

    void Write(platform::LeAppender& out) const;
    // Reads the block of a desktop of that version into this, keeping the values of fields the
    // block does not hold. False, with nothing changed, when the block ends before the level-2
    // price format or a text runs to its end without a terminator.
    bool Read(platform::LeReader& in, int version);
};
