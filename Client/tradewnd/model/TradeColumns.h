#pragma once
// The trade blotter's columns (also the rows of the P/L report's trade list): ids, headings,
// the trade fields that rewrite them and their cell texts. GUI thread.

#include "BlotterTexts.h"

#include <string>

struct st_Trade;

class TradeColumns
{
public:
    enum Id
    {
        kTime = 1,
        kSymb,
        kSide,
        kPrice,
        kQty,
        kRoute,
        kBroker,
        kAccount,
        kType,
        kCloid,
        kLiq,
        kEcnFee,
        kPL,
    };
    static constexpr int kCount = 13;
    static constexpr int kDefaultCount = 10;
    // Flag word bit 27: the execution was routed out.
    static constexpr int kRoutedOutBit = 1 << 27;

    static const BlotterColumn& Column(int id);
    static const BlotterColumn* Table();
    static std::string Text(int id, const st_Trade& trade);
    // "R" routed out, else "+" added liquidity, else "-".
    static std::string LiquidityText(const st_Trade& trade);
};
