#pragma once
// The change sound of a level-2 panel: each timer tick compares the book with what the last
// tick remembered, either one market maker's quotes and single-book orders or the sums of the
// whole book, and tells whether the sound is due. The first reading after a symbol change (the
// memory zeroed) never sounds. A market maker's orders are remembered apart from its quotes,
// so a quote and an order at different prices do not sound on every tick. GUI thread.

#include <cstdint>

class CSymbolData;

class Lv2Sound
{
public:
    // True when the watched book changed since the last check; maker 0 watches the whole
    // book.
    bool CheckSound(const CSymbolData& symbol, std::uint32_t maker);
    void Clear() { *this = Lv2Sound(); }

private:
    // Remembers price and size; true when either changed against a remembered value that
    // counts (a size that was not 0, a price that priceCounts accepts).
    static bool Compare(double price, long long size, double& rememberedPrice,
                        long long& rememberedSize, bool (*priceCounts)(double));

    double m_bidPrice = 0;
    double m_askPrice = 0;
    long long m_bidSize = 0;
    long long m_askSize = 0;
    double m_orderPrices[2] = {};
    long long m_orderSizes[2] = {};
};
