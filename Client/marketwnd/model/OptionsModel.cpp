/*
 * Builds the option window's captions and stores its own fields in the desktop layout. Write puts
 * out the symbol at fixed size, two NUL-terminated fonts and the flags; Read takes them back in
 * that order and accepts blocks that end early.
 */
#include "OptionsModel.h"

#include "CSymbolData.h"
#include "LeAppender.h"
#include "LeReader.h"
#include "NumberFormat.h"

#include <cstdio>
#include <cstring>

std::string OptionsModel::BaseCaption(const char* symbol, const CSymbolData* data)
{
    if (symbol == nullptr || symbol[0] == '\0')
        return "Options";
    char bid[kNumTextSize];
    char ask[kNumTextSize];
    PriceToStr(data != nullptr ? data->m_bid : 0, bid);
    PriceToStr(data != nullptr ? data->m_ask : 0, ask);
    char text[200];
    std::snprintf(text, sizeof text, "Options:%s        %s -- %s", symbol, bid, ask);
    return text;
}

std::string OptionsModel::Lv1Caption(const CSymbolData& data)
{
    char text[200];
    // Two buffers are needed because both price texts must exist when snprintf formats them.
    char a[kNumTextSize];
    char b[kNumTextSize];
    if (data.m_type == 'I')
        std::snprintf(text, sizeof text, "    %s %s[%s]", data.m_symbol, PriceToStr(data.m_last, a),
                      PriceToStr(data.m_last - data.m_prevClose, b));
    else
        std::snprintf(text, sizeof text, "    %s        %s -- %s", data.m_symbol,
                      PriceToStr(data.m_bid, a), PriceToStr(data.m_ask, b));
    return text;
}

void OptionsBlock::Write(platform::LeAppender& out) const
{
    out.Bytes(underlying, kSymbolSize);
    out.Bytes(lv1Font, std::strlen(lv1Font) + 1);
    out.Bytes(lv2Font, std::strlen(lv2Font) + 1);
    out.U32(flags);
}

bool OptionsBlock::Read(platform::LeReader& in, int version)
{
    // Reading into a copy leaves this block untouched on failure. Fields the block lacks keep
    // their previous values, and the two has flags tell the caller which were found.
    OptionsBlock read = *this;
    read.hasFonts = read.hasFlags = false;
    // Version 13 reads 11 bytes and version 14 reads 20; a wrong size would shift the fonts and
    // flags that follow.
    const size_t symbolSize = version <= kShortSymbolVersion ? kShortSymbolSize : kSymbolSize;
    char symbol[kSymbolSize] = {};
    in.Bytes(symbol, symbolSize);
    symbol[symbolSize - 1] = '\0';
    if (!in.Ok())
        return false;
    std::memcpy(read.underlying, symbol, sizeof symbol);
    if (in.Remaining() > 0)
    {
        in.CText(read.lv1Font, kFontSize);
        // A block cut after the chain's font keeps the book's.
        if (in.Ok() && in.Remaining() > 0)
            in.CText(read.lv2Font, kFontSize);
        if (!in.Ok())
            return false;
        read.hasFonts = true;
    }
    // One to three leftover bytes cannot hold the flags and are ignored without failing the read.
    if (in.Remaining() >= 4)
    {
        read.flags = in.U32();
        read.hasFlags = true;
    }
    *this = read;
    return true;
}
