/*
 * Joins the panel block's binary bytes and the settings kept outside that block into one string,
 * so a single string comparison covers both parts.
 */
#pragma once
// Every field of a level-2 panel's settings as text, for comparing two of them.

#include "LeAppender.h"
#include "st_Lv2Settings.h"

#include <string>

inline std::string Dump(const st_Lv2Settings& s)
{
    std::string out;
    platform::LeAppender w(out);
    // Zeros fill the block's weight slots, so column weights take no part in the comparison.
    double weights[st_Lv2Settings::kColumnIds] = {};
    s.WritePanelBlock(w, weights);
    out += std::to_string(s.ShowFlag) + " " + std::to_string(s.InetTier) + " " +
           std::to_string(s.OpenBookTier) + " " + std::to_string(s.Grid) + " " +
           std::to_string(s.PriceFmt) + " " + s.Font + " " + std::to_string(s.ColorBand) + " " +
           std::to_string(s.FontColor) + " " + s.Mon1List + " " + std::to_string(s.Mon1Fg) + " " +
           std::to_string(s.Mon1Bk) + " " + s.Mon2List + " " + std::to_string(s.Mon2Fg) + " " +
           std::to_string(s.Mon2Bk);
    for (std::uint32_t brand : s.Brand)
        out += " " + std::to_string(brand);
    return out;
}
