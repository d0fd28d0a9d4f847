/*
 * Filters incoming high/low hits into two bounded lists, formats their rows, maps points back to
 * rows, and stores the list's settings. A hit passes through Passes in AddHit, lands at the front
 * of its side, and is later turned into texts by MktMoverRow::Of. HitTest yields a side and an
 * index that count from the newest hit, matching the order of the lists. The settings go to the
 * configuration by key and to the desktop block by position, so the block's writer and reader must
 * change together.
 */
#include "MktMoverModel.h"

#include "CSystem.h"
#include "LeAppender.h"
#include "LeReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Both key tables are indexed by Style, so their order must follow the enum.
constexpr const char* kFontKeys[MktMoverSettings::kStyles] = {"fTitle", "fSymbol", "fUp",
                                                              "fDown",  "fLast",   "fTime"};
constexpr const char* kColourKeys[MktMoverSettings::kStyles] = {"cTitle", "cSymbol", "cUp",
                                                                "cDown",  "cLast",   "cTime"};
constexpr const char* kTitleFont = "Arial,-12,0,700,0,0,1634300481";
constexpr const char* kItemFont = "Arial,-11,0,400,0,0,1634300481";

// Caps a font text at 49 characters, the same limit that WriteBlock applies and that ReadBlock's
// buffer is sized for.
std::string Cut(const char* text)
{
    return std::string(text, strnlen(text, MktMoverSettings::kMaxFont));
}

} // namespace

MktMoverSettings::MktMoverSettings()
{
    fonts[kTitle] = kTitleFont;
    for (int i = kSymbol; i < kStyles; ++i)
        fonts[static_cast<size_t>(i)] = kItemFont;
    colours = {0xFFFF00, 0x00FFFF, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
}

void MktMoverSettings::Load()
{
    CSystem& system = GetSystem();
    // The title font serves as the mark that settings were stored at all. Without it the whole
    // object is reset, whatever it held before.
    const std::string title = Cut(system.ReadCfgStr(kCfgId, "fTitle"));
    if (title.empty())
    {
        *this = MktMoverSettings();
        return;
    }
    auto colour = [&](const char* key) {
        return static_cast<std::uint32_t>(system.ReadCfgInt(kCfgId, key));
    };
    background = colour("cBkWindow");
    yearHigh = colour("cBkYearHigh");
    yearLow = colour("cBkYearLow");
    for (size_t i = 0; i < kStyles; ++i)
    {
        colours[i] = colour(kColourKeys[i]);
        fonts[i] = i == kTitle ? title : Cut(system.ReadCfgStr(kCfgId, kFontKeys[i]));
    }
    filter = system.ReadCfgInt(kCfgId, "mFilter");
    // With no filter on, the bounds keep the values this object already had. A single filter bit
    // is enough for all eight to be read.
    if (filter == 0)
        return;
    priceMin = system.ReadCfgDouble(kCfgId, "mFltPriceMin");
    priceMax = system.ReadCfgDouble(kCfgId, "mFltPriceMax");
    volumeMin = system.ReadCfgDouble(kCfgId, "mFltVolumeMin");
    volumeMax = system.ReadCfgDouble(kCfgId, "mFltVolumeMax");
    changeMin = system.ReadCfgDouble(kCfgId, "mFltChangeMin");
    changeMax = system.ReadCfgDouble(kCfgId, "mFltChangeMax");
    percentMin = system.ReadCfgDouble(kCfgId, "mFltPctChgMin");
    percentMax = system.ReadCfgDouble(kCfgId, "mFltPctChgMax");
}

// The bounds are written even with the filters off, although Load skips them then. An empty title
// font would make the next Load return the defaults.
void MktMoverSettings::SaveAsDefault() const
{
    CSystem& system = GetSystem();
    for (size_t i = 0; i < kStyles; ++i)
        system.WriteCfgStr(kCfgId, kFontKeys[i], fonts[i].c_str());
    system.WriteCfgInt(kCfgId, "cBkWindow", static_cast<int>(background));
    system.WriteCfgInt(kCfgId, "cBkYearHigh", static_cast<int>(yearHigh));
    system.WriteCfgInt(kCfgId, "cBkYearLow", static_cast<int>(yearLow));
    for (size_t i = 0; i < kStyles; ++i)
        system.WriteCfgInt(kCfgId, kColourKeys[i], static_cast<int>(colours[i]));
    system.WriteCfgInt(kCfgId, "mFilter", filter);
    system.WriteCfgDouble(kCfgId, "mFltPriceMin", priceMin);
    system.WriteCfgDouble(kCfgId, "mFltPriceMax", priceMax);
    system.WriteCfgDouble(kCfgId, "mFltVolumeMin", volumeMin);
    system.WriteCfgDouble(kCfgId, "mFltVolumeMax", volumeMax);
    system.WriteCfgDouble(kCfgId, "mFltChangeMin", changeMin);
    system.WriteCfgDouble(kCfgId, "mFltChangeMax", changeMax);
    system.WriteCfgDouble(kCfgId, "mFltPctChgMin", percentMin);
    system.WriteCfgDouble(kCfgId, "mFltPctChgMax", percentMax);
    system.CommitCfg();
}

void MktMoverSettings::WriteBlock(std::string& out) const
{
    // The length varies with the fonts, each written with its terminator: 104 bytes of numbers
    // plus the six texts. The change bounds come before the volume bounds here, unlike in the
    // configuration, and ReadBlock relies on that order.
    platform::LeAppender w(out);
    w.U32(background);
    w.U32(yearHigh);
    w.U32(yearLow);
    for (std::uint32_t colour : colours)
        w.U32(colour);
    for (const std::string& font : fonts)
    {
        const std::string text = font.substr(0, kMaxFont);
        w.Bytes(text.c_str(), text.size() + 1);
    }
    w.I32(filter);
    for (double bound :
         {priceMin, priceMax, changeMin, changeMax, volumeMin, volumeMax, percentMin, percentMax})
        w.F64(bound);
}

int MktMoverSettings::ReadBlock(const void* block, std::size_t length)
{
    if (block == nullptr)
        return 0;
    platform::LeReader r(block, length);
    // Everything is read into a temporary and the reader is asked once at the end whether it all
    // succeeded, so a block that ends early cannot leave this object half filled.
    MktMoverSettings read;
    read.background = r.U32();
    read.yearHigh = r.U32();
    read.yearLow = r.U32();
    for (std::uint32_t& colour : read.colours)
        colour = r.U32();
    for (std::string& font : read.fonts)
    {
        char text[kMaxFont + 1];
        r.CText(text, sizeof text);
        font = text;
    }
    read.filter = r.I32();
    for (double* bound : {&read.priceMin, &read.priceMax, &read.changeMin, &read.changeMax,
                          &read.volumeMin, &read.volumeMax, &read.percentMin, &read.percentMax})
        *bound = r.F64();
    if (!r.Ok())
        return 0;
    *this = read;
    return static_cast<int>(r.Position());
}

bool MktMoverHits::Passes(const HiLowHitRecord& hit, const MktMoverSettings& s)
{
    const double price = hit.price;
    // The size of the move counts, not its direction: 95 and 105 against a reference of 100 both
    // give a change of 5 and 5 percent. Bounds are inclusive.
    const double change = std::fabs(price - hit.reference);
    if ((s.filter & MktMoverSettings::kFilterPrice) && (price < s.priceMin || price > s.priceMax))
        return false;
    if ((s.filter & MktMoverSettings::kFilterVolume) &&
        (hit.volume < s.volumeMin || hit.volume > s.volumeMax))
        return false;
    if ((s.filter & MktMoverSettings::kFilterChange) &&
        (change < s.changeMin || change > s.changeMax))
        return false;
    if (s.filter & MktMoverSettings::kFilterPercent)
    {
        const double percent = change * 100 / hit.reference;
        if (percent < s.percentMin || percent > s.percentMax)
            return false;
    }
    return true;
}

bool MktMoverHits::AddHit(const HiLowHitRecord& hit, const MktMoverSettings& settings)
{
    if (!Passes(hit, settings))
        return false;
    // The flags are compared as a whole value, not bit by bit, so a hit with flags 3 belongs to
    // neither side and is refused.
    std::deque<HiLowHitRecord>* side = hit.flags == 1   ? &m_highs
                                       : hit.flags == 2 ? &m_lows
                                                        : nullptr;
    if (side == nullptr)
        return false;
    HiLowHitRecord copy = hit;
    copy.symbol[sizeof copy.symbol - 1] = '\0';
    // Each stored hit moves the older ones of its side down a row, so an index from HitTest fits
    // only until the next one arrives. The 51st entry pushes out the oldest.
    side->push_front(copy);
    if (side->size() > static_cast<size_t>(kMaxPerSide))
        side->pop_back();
    return true;
}

MktMoverRow MktMoverRow::Of(const HiLowHitRecord& hit, const std::optional<std::tm>& time)
{
    MktMoverRow row;
    row.symbol.assign(hit.symbol, strnlen(hit.symbol, sizeof hit.symbol));
    char text[64];
    // An unchanged price is not up: it reads "0.00" in the down style. A fall brings its own minus
    // sign, so only a rise needs the plus: 10.50 against 10.25 gives "+0.25".
    row.up = hit.price > hit.reference;
    std::snprintf(text, sizeof text, row.up ? "+%4.2f" : "%4.2f", hit.price - hit.reference);
    row.change = text;
    std::snprintf(text, sizeof text, "%4.2f", hit.price);
    row.last = text;
    if (time)
    {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", time->tm_hour, time->tm_min,
                      time->tm_sec);
        row.time = text;
    }
    return row;
}

std::optional<MktMoverGeometry::Hit> MktMoverGeometry::HitTest(int x, int y, int lowCount,
                                                               int highCount) const
{
    // The headings are no row: (y - 18) / 15 truncates to row 0 up to 14 pixels above it.
    if (y < kFirstRow)
        return std::nullopt;
    // Row 1 covers y 33 to 47: (47 - 18) / 15 is 1, and 48 starts row 2. A point exactly on the
    // middle belongs to the highs.
    const int index = (y - kFirstRow) / kRowHeight;
    const bool high = x >= Middle();
    if (index >= (high ? highCount : lowCount))
        return std::nullopt;
    return Hit{high, index};
}

// Both edges of a band are excluded. For an area from 0 to 420 a column is 50 wide and HighRowX()
// is 218, so the high side's symbol cell takes x from 219 to 267.
bool MktMoverGeometry::InSymbolBand(int x) const
{
    const int w = ColumnWidth();
    return (x > m_left && x < w) || (x > HighRowX() && x < HighRowX() + w);
}
