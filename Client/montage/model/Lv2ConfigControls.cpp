/*
 * Translates between a panel's level-2 settings, the values shown in the configuration dialog, and
 * the stored defaults. LoadControls and SaveControls walk the same tables of control ids and
 * member pointers, so a control added to a table is both shown and saved. SaveControls parses the
 * numbers before it writes anything. SetAsDefault and LoadDefault use the same configuration
 * entries and must agree on their names and on the order of the packed tier list.
 */
#include "Lv2ConfigControls.h"

#include "CSystem.h"
#include "FieldReader.h"
#include "GlobalSettings.h"
#include "NumberFormat.h"
#include "TextHelpers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

using S = st_Lv2Settings;
using C = Lv2ConfigControls;

// Ties an edit control to the tier it stands for through a member pointer. The label names the
// field to the reader that parses the edit.
struct TierEdit
{
    int id;
    std::int32_t S::*tier;
    const char* label;
};

constexpr TierEdit kTiers[] = {{C::kInetTierId, &S::InetTier, "INET(totalview) Tier"},
                               {C::kLv2TierId, &S::Lv2Tier, "Level 2 Tier"},
                               {C::kArcaTierId, &S::ArcaTier, "ARCA Tier"},
                               {C::kIncaTierId, &S::IncaTier, "INCA Tier"},
                               {C::kBrutTierId, &S::BrutTier, "BRUT Tier"},
                               {C::kOpenBookTierId, &S::OpenBookTier, "OpenBook Tier"}};

// The pointer type fixes the array length, so only members of exactly kTextSize characters can be
// listed, which is why SaveControls may pass that size for each.
struct TextEdit
{
    int id;
    char (S::*text)[S::kTextSize];
};

constexpr TextEdit kTexts[] = {
    {C::kMon1ListId, &S::Mon1List}, {C::kMon2ListId, &S::Mon2List}, {C::kHideListId, &S::HideList}};

struct Swatch
{
    int id;
    std::uint32_t S::*colour;
};

constexpr Swatch kSwatches[] = {{C::kMon1FgId, &S::Mon1Fg},
                                {C::kMon1BkId, &S::Mon1Bk},
                                {C::kMon2FgId, &S::Mon2Fg},
                                {C::kMon2BkId, &S::Mon2Bk}};

// Text that is too long is cut to size - 1 characters and the field still ends in a zero. The "%s"
// format keeps percent signs in the text from being read as formats.
void Copy(char* field, std::size_t size, const std::string& text)
{
    std::snprintf(field, size, "%s", text.c_str());
}

// The place of a drop list's text among its items, -1 for none. Each item of the price formats
// and the modes opens with its place ("1 decimal", "2:Arca Book"), the number it stands for.
int ItemNumber(const std::vector<std::string>& items, const std::string& text)
{
    // The index counts as the number only while the items stay in numeric order, so a new item
    // must go at the place its number says.
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The first item that begins with the number, else the fallback item.
std::string ItemFor(const std::vector<std::string>& items, int number, const std::string& fallback)
{
    // Number 2 finds "2 decimal" or "2:Arca Book". Number -1 looks for "-1", which no item begins
    // with, so the fallback is taken.
    const std::string prefix = std::to_string(number);
    for (const std::string& item : items)
    {
        if (item.compare(0, prefix.size(), prefix) == 0)
            return item;
    }
    return fallback;
}

std::string Key(const char* id, const std::string& key)
{
    return std::string(id) + "/" + key;
}

} // namespace

const std::vector<Lv2ConfigControls::FlagCheck>& Lv2ConfigControls::FlagChecks()
{
    // Built once on first use, so the returned reference stays valid. Hidden entries are loaded
    // and saved like the others, which carries their bits through the dialog unchanged unless
    // their check value is altered.
    static const std::vector<FlagCheck> checks = {
        {1241, "Show ECN #", S::kEcnMark, false},
        {1516, "Only Show ECN ", S::kOnlyEcn, false},
        {1564, "Hide Column Header", S::kHideHeader, false},
        {1620, "No Scroll Bar", S::kNoScrollBar, false},
        {1631, "HeatMap", S::kHeatMap, false},
        {1621, "Show Order", S::kShowOrder, false},
        {1622, "Cancel Order", S::kCancelOrder, false},
        {1563, "Optimized Paint (for slow computer)", S::kOptimizedPaint, false},
        {1628, "Less Flicker", S::kLessFlicker, false},
        {1629, "Fast Paint", S::kFastPaint, false},
        {1666, "Don't change order size when click on level 2", S::kKeepSizeOnClick, false},
        {1667, "Don't change route when click on level 2", S::kKeepRouteOnClick, false},
        {1078, "Highlight whole row", S::kWholeRow, false},
        {1243, "NASD", S::kShowNasd, false},
        {1527, "ARCA", S::kShowArca, false},
        {1528, "INCA", S::kShowInca, true},
        {1529, "BRUT", S::kShowBrut, true},
        {1079, "Show Lv2 Selecter", S::kShowSelector, false},
        {1650, "Compress ECN BOOK", S::kCompressBook, false},
    };
    return checks;
}

const std::vector<std::string>& Lv2ConfigControls::PriceFormats()
{
    static const std::vector<std::string> items = {"Default", "1 decimal", "2 decimal", "3 decimal",
                                                   "4 decimal"};
    return items;
}

const std::vector<std::string>& Lv2ConfigControls::Modes()
{
    static const std::vector<std::string> items = {"0:Montage", "1:Inet Book", "2:Arca Book",
                                                   "3:Open Book"};
    return items;
}

const std::vector<std::string>& Lv2ConfigControls::ColumnNames()
{
    // Ids start at 1 while this list starts at 0, so id 1 is "MMID" and id 7 is "Acc Size".
    static const std::vector<std::string> names = {"MMID", "PRICE",     "SIZE",    "FLAG",
                                                   "TIME", "Condition", "Acc Size"};
    return names;
}

Lv2ConfigControls Lv2ConfigControls::LoadControls(const st_Lv2Settings& s)
{
    Lv2ConfigControls c;
    for (const FlagCheck& check : FlagChecks())
        c.checks[check.id] = (s.ShowFlag & check.bit) != 0;
    // The order columns always start cleared.
    c.checks[1621] = false;
    // Both assignments override what the loop took from ShowFlag, so saving without ticking the
    // boxes again clears these two bits.
    c.checks[1622] = false;
    c.checks[kGridId] = s.Grid != 0;
    for (const TierEdit& tier : kTiers)
        c.edits[tier.id] = std::to_string(s.*tier.tier);
    c.edits[kColorBandId] = core::FormatDouble(s.ColorBand, 'g', 6);
    c.fontDesc = s.Font;
    c.fontColour = s.FontColor;
    for (const Swatch& swatch : kSwatches)
        c.swatches[swatch.id] = s.*swatch.colour;
    for (const TextEdit& text : kTexts)
        c.edits[text.id] = s.*text.text;
    // The stored -1 matches no item and shows as "Default".
    c.priceFormat = ItemFor(PriceFormats(), s.PriceFmt, PriceFormats().front());
    // An unknown mode falls back to the item for 0, the same mode that SaveControls picks for an
    // unknown text.
    c.mode = ItemFor(Modes(), s.Mode, ItemFor(Modes(), 0, Modes().front()));
    for (int i = 0; i < s.ColumnCount(); ++i)
        c.columns.push_back(s.ColId[i]);
    c.checks[kSoundOnId] = s.SoundOn != 0;
    std::string maker;
    // The maker's name is packed into one number, first character in the lowest byte. 0x4241 gives
    // 0x41 'A', then 0x42 'B', then a zero byte that ends the name, so the edit shows "AB".
    for (int i = 0; i < 4 && s.SoundMmid != 0; ++i)
    {
        const char ch = static_cast<char>((s.SoundMmid >> (8 * i)) & 0xFF);
        if (ch == '\0')
            break;
        maker.push_back(ch);
    }
    c.edits[kSoundMmidId] = maker;
    c.edits[kSoundFileId] = s.SoundFile;
    return c;
}

// Controls missing from the maps read as unchecked, empty or colour 0. Missing tier or colour band
// texts reach the number reader as empty strings.
std::string Lv2ConfigControls::SaveControls(st_Lv2Settings& s) const
{
    auto checked = [this](int id) {
        auto it = checks.find(id);
        return it != checks.end() && it->second;
    };
    auto edit = [this](int id) {
        auto it = edits.find(id);
        return it != edits.end() ? it->second : std::string();
    };
    // The numbers first: a refused one leaves the settings as they were.
    core::FieldReader read;
    // Tiers are parsed into a local array, since writing them straight into s would leave it half
    // changed if a later number were refused.
    std::array<std::int32_t, std::size(kTiers)> tiers{};
    for (std::size_t i = 0; i < std::size(kTiers); ++i)
        read.Whole(kTiers[i].label, edit(kTiers[i].id), tiers[i],
                   std::numeric_limits<std::int32_t>::min());
    double colorBand = 0;
    read.Number("Color Grouping", edit(kColorBandId), colorBand);
    // Everything below writes to s and cannot be refused, so this has to stay the last exit with
    // an error.
    if (!read.Ok())
        return read.Refusal();
    // Only the bits in the table are set or cleared; other ShowFlag bits keep their values.
    for (const FlagCheck& check : FlagChecks())
    {
        if (checked(check.id))
            s.ShowFlag |= check.bit;
        else
            s.ShowFlag &= ~check.bit;
    }
    s.Grid = checked(kGridId) ? 1 : 0;
    Copy(s.Font, sizeof s.Font, fontDesc);
    s.FontColor = fontColour;
    for (std::size_t i = 0; i < std::size(kTiers); ++i)
        s.*kTiers[i].tier = tiers[i];
    s.ColorBand = colorBand;
    for (const TextEdit& text : kTexts)
        Copy(s.*text.text, S::kTextSize, edit(text.id));
    for (const Swatch& swatch : kSwatches)
    {
        auto it = swatches.find(swatch.id);
        s.*swatch.colour = it != swatches.end() ? it->second : 0;
    }
    // "Default", the first format, is -1.
    const int format = ItemNumber(PriceFormats(), priceFormat);
    // Index 0 ("Default") and -1 (text not in the list) both become -1, while "2 decimal" at index
    // 2 is stored as 2.
    s.PriceFmt = format > 0 ? format : -1;
    s.Mode = std::max(ItemNumber(Modes(), mode), 0);
    // Zeroing first removes ids left from a longer earlier list. Columns beyond kColumns are
    // dropped.
    std::memset(s.ColId, 0, sizeof s.ColId);
    for (std::size_t i = 0; i < columns.size() && i < S::kColumns; ++i)
        s.ColId[i] = columns[i];
    s.EndColumnsAtBadId();
    s.SoundOn = checked(kSoundOnId) ? 1 : 0;
    const std::string maker = edit(kSoundMmidId);
    s.SoundMmid = 0;
    // Packs the name the way LoadControls unpacks it: "AB" becomes 0x41 | 0x42 << 8 = 0x4241.
    // Characters after the fourth are ignored. The cast to unsigned char stops a negative char
    // from spreading its sign into the higher bytes.
    for (std::size_t i = 0; i < 4 && i < maker.size(); ++i)
        s.SoundMmid |= static_cast<std::uint32_t>(static_cast<unsigned char>(maker[i])) << (8 * i);
    Copy(s.SoundFile, sizeof s.SoundFile, edit(kSoundFileId));
    return {};
}

// Brands, the INET tier and the colour band are compared with the system values and written only
// if they differ; the other entries are written each time. The mode, font colour and sound are not
// stored. The result lists just the entries written in this call.
std::vector<std::string> Lv2ConfigControls::SetAsDefault(const st_Lv2Settings& s, CSystem& system)
{
    std::vector<std::string> written;
    GlobalSettings& g = system.GetSettings();
    auto writeInt = [&](const char* id, const std::string& key, int value) {
        system.WriteCfgInt(id, key.c_str(), value);
        written.push_back(Key(id, key));
    };
    auto writeStr = [&](const char* id, const std::string& key, const std::string& text) {
        system.WriteCfgStr(id, key.c_str(), text.c_str());
        written.push_back(Key(id, key));
    };
    for (std::size_t i = 0; i < 8; ++i)
    {
        if (s.Brand[i] == g.l2Brands[i])
            continue;
        // The system value is updated together with the configuration, so a second call with the
        // same settings finds no difference and skips the entry.
        g.l2Brands[i] = s.Brand[i];
        writeInt("L2Color", "Brand" + std::to_string(i), static_cast<int>(s.Brand[i]));
    }
    // Flags and colours are stored as signed integers. LoadDefault casts them back to unsigned,
    // which restores the same bits even when the top one is set.
    writeInt("Lv2Wnd", "ShowFlag", static_cast<int>(s.ShowFlag));
    if (s.InetTier != g.isbNum)
    {
        g.isbNum = s.InetTier;
        writeInt("ECNCFG", "ISBNUM", s.InetTier);
    }
    if (s.ColorBand != g.level2ColorBand)
    {
        g.level2ColorBand = s.ColorBand;
        system.WriteCfgDouble("Level2", "ColorBand", s.ColorBand);
        written.push_back("Level2/ColorBand");
    }
    g.level2Grid = s.Grid;
    writeInt("Level2", "Grid", s.Grid);
    g.level2Font = s.Font;
    writeStr("Level2", "Font", s.Font);
    writeStr("Level2", "BKMON1LST", s.Mon1List);
    writeInt("Level2", "BKMON1FG", static_cast<int>(s.Mon1Fg));
    writeInt("Level2", "BKMON1BK", static_cast<int>(s.Mon1Bk));
    writeStr("Level2", "BKMON2LST", s.Mon2List);
    writeInt("Level2", "BKMON2FG", static_cast<int>(s.Mon2Fg));
    writeInt("Level2", "BKMON2BK", static_cast<int>(s.Mon2Bk));
    writeStr("Level2", "BKHIDE", s.HideList);
    writeInt("Level2", "PriceFmt", s.PriceFmt);
    // Five numbers of at most 11 characters, four commas and the final zero need 60 bytes, so the
    // text fits.
    char layers[80];
    // This order is the storage format: INCA, ARCA, BRUT, Level 2, OpenBook. LoadDefault takes the
    // tiers apart by position, so change both together. The INET tier is kept apart under ISBNUM.
    std::snprintf(layers, sizeof layers, "%d,%d,%d,%d,%d", s.IncaTier, s.ArcaTier, s.BrutTier,
                  s.Lv2Tier, s.OpenBookTier);
    writeStr("LevelL2", "Layers", layers);
    // Writes all kColumns places, including the unused ones after the last shown column.
    system.WriteCfgIntList("Level2", "ColID", s.ColId, S::kColumns);
    written.push_back("Level2/ColID");
    // One commit after the last write covers the whole set.
    system.CommitCfg();
    return written;
}

// Reads the configuration and not the system values in GlobalSettings, which it neither uses nor
// updates. The settings are changed in place, without the check for refused numbers that
// SaveControls makes.
void Lv2ConfigControls::LoadDefault(st_Lv2Settings& s, CSystem& system)
{
    s.Grid = system.ReadCfgInt("Level2", "Grid");
    system.ReadCfgBuf("Level2", "Font", s.Font, S::kTextSize);
    s.ColorBand = system.ReadCfgDouble("Level2", "ColorBand");
    for (int i = 0; i < 8; ++i)
        s.Brand[i] = static_cast<std::uint32_t>(
            system.ReadCfgInt("L2Color", ("Brand" + std::to_string(i)).c_str()));
    s.ShowFlag = static_cast<std::uint32_t>(system.ReadCfgInt("Lv2Wnd", "ShowFlag"));
    s.InetTier = system.ReadCfgInt("ECNCFG", "ISBNUM");
    system.ReadCfgBuf("Level2", "BKMON1LST", s.Mon1List, S::kTextSize);
    s.Mon1Fg = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON1FG"));
    s.Mon1Bk = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON1BK"));
    system.ReadCfgBuf("Level2", "BKMON2LST", s.Mon2List, S::kTextSize);
    s.Mon2Fg = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON2FG"));
    s.Mon2Bk = static_cast<std::uint32_t>(system.ReadCfgInt("Level2", "BKMON2BK"));
    s.PriceFmt = system.ReadCfgInt("Level2", "PriceFmt");
    system.ReadCfgBuf("Level2", "BKHIDE", s.HideList, S::kTextSize);
    const char* layers = system.ReadCfgStr("LevelL2", "Layers");
    // An empty entry leaves the five tiers as they are.
    if (layers[0] != '\0')
    {
        // The array starts from the current tiers, so a place that the scan does not fill keeps
        // its value. The order must match the text written by SetAsDefault.
        int tiers[5] = {s.IncaTier, s.ArcaTier, s.BrutTier, s.Lv2Tier, s.OpenBookTier};
        ScanInts(layers, ',', tiers, 5);
        s.IncaTier = tiers[0];
        s.ArcaTier = tiers[1];
        s.BrutTier = tiers[2];
        s.Lv2Tier = tiers[3];
        s.OpenBookTier = tiers[4];
    }
}
