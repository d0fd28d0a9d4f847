/*
 * Turns a montage's saved state into a flat run of little-endian fields and back. Write and Read
 * walk the same fields in the same order with no tags between them, so a field added or moved in
 * one must change in the other. Read works on a copy that replaces the object at the very end, and
 * it marks in the has... flags which trailing fields the block held.
 */
#include "MontageBlock.h"

#include "LeAppender.h"
#include "LeReader.h"

#include <cstring>

// No version is passed: the 20-byte symbol and the trailing fields all go out, so the result has
// to be read back with a version above kShortSymbolVersion.
void MontageBlock::Write(platform::LeAppender& out) const
{
    out.I32(slot);
    out.Bytes(symbol, kSymbolSize);
    lv2.WritePanelBlock(out, lv2Weights);
    out.I32(lv2.InetTier);
    out.U32(lv2.ShowFlag);
    out.I32(lv2.Grid);
    out.Text(lv2.Font);
    out.F64(lv2.ColorBand);
    for (std::uint32_t brand : lv2.Brand)
        out.U32(brand);
    out.Text(lv2.Mon1List);
    out.U32(lv2.Mon1Bk);
    out.U32(lv2.Mon1Fg);
    out.Text(lv2.Mon2List);
    out.U32(lv2.Mon2Bk);
    out.U32(lv2.Mon2Fg);
    out.I32(lv2.PriceFmt);
    out.I32(windowFlags);
    out.U32(lv2.FontColor);
    out.I32(panelStyle);
    out.I32(panelChecks[0]);
    out.I32(panelChecks[1]);
    out.I32(showCompanyName);
}

bool MontageBlock::Read(platform::LeReader& in, int version)
{
    // Starting from a copy lets absent fields keep their present values and leaves the object
    // untouched on an early return.
    MontageBlock read = *this;
    read.hasPriceFmt = read.hasWindowFlags = read.hasFontColor = false;
    read.hasPanelStyle = read.hasPanelChecks = read.hasCompanyName = false;

    read.slot = in.I32();
    const int symbolSize = version <= kShortSymbolVersion ? kShortSymbolSize : kSymbolSize;
    char symbolField[kSymbolSize] = {};
    in.Bytes(symbolField, static_cast<size_t>(symbolSize));
    // The last byte read is forced to zero, since a stored symbol may fill its field. After an
    // 11-byte symbol, bytes 11 to 19 stay zero from the initialiser.
    symbolField[symbolSize - 1] = '\0';
    std::memcpy(read.symbol, symbolField, sizeof symbolField);
    if (!read.lv2.ReadPanelBlock(in, version, read.lv2Weights))
        return false;
    st_Lv2Settings& lv2Read = read.lv2;
    lv2Read.InetTier = in.I32();
    lv2Read.ShowFlag = in.U32();
    lv2Read.Grid = in.I32();
    in.CText(lv2Read.Font, st_Lv2Settings::kTextSize);
    lv2Read.ColorBand = in.F64();
    for (std::uint32_t& brand : lv2Read.Brand)
        brand = in.U32();
    in.CText(lv2Read.Mon1List, st_Lv2Settings::kTextSize);
    lv2Read.Mon1Bk = in.U32();
    lv2Read.Mon1Fg = in.U32();
    in.CText(lv2Read.Mon2List, st_Lv2Settings::kTextSize);
    lv2Read.Mon2Bk = in.U32();
    lv2Read.Mon2Fg = in.U32();
    if (!in.Ok())
        return false;

    // Older and shorter blocks end after any of the trailing fields; the fields of later
    // versions are absent from older files.
    bool more = in.Remaining() >= 4;
    if (more)
    {
        lv2Read.PriceFmt = in.I32();
        read.hasPriceFmt = true;
    }
    // Once a field is missing, more stays false and nothing after it is tried.
    if ((more = more && in.Remaining() >= 4))
    {
        read.windowFlags = in.I32();
        read.hasWindowFlags = true;
    }
    if ((more = more && in.Remaining() >= 4))
    {
        lv2Read.FontColor = in.U32();
        read.hasFontColor = true;
    }
    // The version test comes first, so a version without this field leaves more as it was and the
    // company-name switch can still follow directly.
    if (version >= kPanelStyleVersion && (more = more && in.Remaining() >= 4))
    {
        // A style outside 0 to 4 is consumed but not kept, which holds the position for the next
        // field.
        const int style = in.I32();
        if (style >= 0 && style <= 4)
        {
            read.panelStyle = style;
            read.hasPanelStyle = true;
        }
    }
    if (version >= kPanelChecksVersion && (more = more && in.Remaining() >= 8))
    {
        read.panelChecks[0] = in.I32();
        read.panelChecks[1] = in.I32();
        read.hasPanelChecks = true;
    }
    if (more && in.Remaining() >= 4)
    {
        read.showCompanyName = in.I32();
        read.hasCompanyName = true;
    }
    *this = read;
    return true;
}
