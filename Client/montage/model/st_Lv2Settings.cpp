/*
 * Fills the settings of a level-2 panel from the configuration, answers which books and columns
 * they call for, and carries part of them through a desktop entry. Column ids from either source
 * pass through EndColumnsAtBadId, so ColumnCount can stop at the first 0. WritePanelBlock and
 * ReadPanelBlock must keep one field order, because the block holds no field names. The reader's
 * version limits decide how far into that order an older desktop goes.
 */
#include "st_Lv2Settings.h"

#include "CSystem.h"
#include "GlobalSettings.h"
#include "LeAppender.h"
#include "LeReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Desktop versions from which the panel block holds each item.
constexpr int kVersionTiers = 4;
constexpr int kVersionHideList = 7;
constexpr int kVersionMode = 9;
constexpr int kVersionColumns = 11;
constexpr int kVersionSound = 12;
constexpr int kSkippedInts = 8;
constexpr double kDefaultWeight = 100.0;

void CopyField(char* field, int size, const char* text)
{
    // Longer text is cut to size - 1 characters and still ends in a terminator.
    std::snprintf(field, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}

} // namespace

void st_Lv2Settings::Load(CSystem& system)
{
    // Members that Load does not set, such as Mode and SoundOn, stay 0 from here, so a new panel
    // starts as a merged montage. Clearing bytes is valid only while the struct holds plain data.
    std::memset(this, 0, sizeof *this);
    const GlobalSettings& settings = system.GetSettings();
    ShowFlag = static_cast<std::uint32_t>(system.ReadCfgInt("Lv2Wnd", "ShowFlag"));
    InetTier = settings.isbNum;
    int layers[5] = {5, 5, 5, 100, 5};
    // The numbers are matched to tiers by position: the fourth is Lv2Tier, whose preset is 100
    // against 5 for the others.
    ScanInts(system.ReadCfgStr("LevelL2", "Layers"), ',', layers, 5);
    IncaTier = layers[0];
    ArcaTier = layers[1];
    BrutTier = layers[2];
    Lv2Tier = layers[3];
    OpenBookTier = layers[4];
    Grid = settings.level2Grid;
    PriceFmt = system.ReadCfgInt("Level2", "PriceFmt");
    CopyField(Font, kTextSize, settings.level2Font.c_str());
    ColorBand = settings.level2ColorBand;
    for (int i = 0; i < 8; ++i)
        Brand[i] = settings.l2Brands[static_cast<size_t>(i)];
    system.ReadCfgBuf("Level2", "BKMON1LST", Mon1List, kTextSize);
    Mon1Fg = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON1FG"));
    Mon1Bk = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON1BK"));
    system.ReadCfgBuf("Level2", "BKMON2LST", Mon2List, kTextSize);
    Mon2Fg = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON2FG"));
    Mon2Bk = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON2BK"));
    system.ReadCfgBuf("Level2", "BKHIDE", HideList, kTextSize);
    // Without configured ids the panel gets name, price and size; the 0 in the fourth slot from
    // the memset ends the list.
    if (system.ReadCfgIntList("Level2", "ColID", ColId, kColumns) == 0)
    {
        ColId[0] = kColName;
        ColId[1] = kColPrice;
        ColId[2] = kColSize;
    }
    EndColumnsAtBadId();
    TextPad = 2;
}

int st_Lv2Settings::IsBookShown(int type) const
{
    // Tiers count only in the merged montage. Mode 1 shows type 3 even when InetTier is 0.
    const bool merged = Mode == 0;
    switch (type)
    {
    case 1:
        return merged && Lv2Tier > 0 ? 1 : 0;
    case 3:
        return (merged ? InetTier > 0 : Mode == 1) ? 1 : 0;
    case 8:
        return (merged ? ArcaTier > 0 : Mode == 2) ? 1 : 0;
    case 10:
        return (merged ? OpenBookTier > 0 : Mode == 3) ? 1 : 0;
    default:
        return 0;
    }
}

int st_Lv2Settings::ColumnCount() const
{
    int count = 0;
    // The bound is tested first, so a full list of ten ids is not read past its end.
    while (count < kColumns && ColId[count] != 0)
        ++count;
    return count;
}

void st_Lv2Settings::EndColumnsAtBadId()
{
    // Once set, the flag also clears good ids further on: {1, 9, 3} becomes {1, 0, 0}.
    bool ended = false;
    for (std::int32_t& id : ColId)
    {
        ended = ended || id < kColName || id > kColAccSize;
        if (ended)
            id = 0;
    }
}

std::vector<int> st_Lv2Settings::BookTypes() const
{
    // A mode from 1 to 3 yields one type whatever the tiers are; mode 2 gives {8}.
    const bool merged = Mode == 0;
    std::vector<int> types;
    // Level 2, the single-venue book and the venue books 7 to 10.
    if (merged && Lv2Tier != 0)
        types.push_back(1);
    if ((merged && InetTier != 0) || Mode == 1)
        types.push_back(3);
    if (merged && BrutTier != 0)
        types.push_back(7);
    if ((merged && ArcaTier != 0) || Mode == 2)
        types.push_back(8);
    if (merged && IncaTier != 0)
        types.push_back(9);
    if ((merged && OpenBookTier != 0) || Mode == 3)
        types.push_back(10);
    return types;
}

void st_Lv2Settings::WritePanelBlock(platform::LeAppender& out,
                                     const double (&weights)[kColumnIds]) const
{
    // These eight values only hold the place of the 32 bytes that ReadPanelBlock skips.
    for (int i = 0; i < kSkippedInts; ++i)
        out.I32(10);
    out.I32(IncaTier);
    out.I32(ArcaTier);
    out.I32(BrutTier);
    out.I32(Lv2Tier);
    out.Text(HideList);
    out.I32(Mode);
    // All ten slots are written, unused ones too, so the reader can loop a fixed number of times.
    // The weight index is the slot j, so the first ten of the twenty weights travel.
    for (int j = 0; j < kColumns; ++j)
    {
        out.I32(ColId[j]);
        out.F64(weights[j]);
    }
    out.I32(SoundOn);
    out.U32(SoundMmid);
    out.Text(SoundFile);
}

bool st_Lv2Settings::ReadPanelBlock(platform::LeReader& in, int version,
                                    double (&weights)[kColumnIds])
{
    // Read into copies: a block that ends early changes nothing.
    st_Lv2Settings read = *this;
    double readWeights[kColumnIds];
    std::memcpy(readWeights, weights, sizeof readWeights);
    in.Skip(kSkippedInts * 4);
    // A version 9 block holds tiers, hide list and mode; columns and sound then keep the panel's
    // present values through the copy.
    if (version >= kVersionTiers)
    {
        read.IncaTier = in.I32();
        read.ArcaTier = in.I32();
        read.BrutTier = in.I32();
        read.Lv2Tier = in.I32();
    }
    if (version >= kVersionHideList)
        in.CText(read.HideList, kTextSize);
    if (version >= kVersionMode)
    {
        read.Mode = in.I32();
        if (read.Mode < 0 || read.Mode > 3)
            read.Mode = 0;
    }
    if (version >= kVersionColumns)
    {
        for (int j = 0; j < kColumns; ++j)
        {
            // Ids are checked only after the loop, since every pair must be consumed to keep the
            // reader at the right place for the sound fields.
            read.ColId[j] = in.I32();
            const double weight = in.F64();
            // A weight becomes a column width.
            readWeights[j] = std::isfinite(weight) && weight >= 0 ? weight : kDefaultWeight;
        }
        // An id that names no column would index past the weights: the list ends there.
        read.EndColumnsAtBadId();
    }
    if (version >= kVersionSound)
    {
        read.SoundOn = in.I32();
        read.SoundMmid = in.U32();
        in.CText(read.SoundFile, kSoundFileSize);
    }
    if (!in.Ok())
        return false;
    *this = read;
    std::memcpy(weights, readWeights, sizeof readWeights);
    return true;
}
