/*
 * Gives the trade blotter its column table and turns a column id and a trade into the cell's text.
 * The table follows the order of the Id enum, so a column added or moved in one must change in the
 * other, and in Text's cases for a new id.
 */
#include "TradeColumns.h"

#include "CSystem.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_Trade.h"

#include <cstdio>

namespace {

constexpr BlotterColumn kColumns[TradeColumns::kCount] = {
    {"Time", 24, false, "00:00:00"}, {"Symb", 18, false, "XXXXX"},
    {"Side", 12, false, "B Close"},  {"Price", 17, false, "100.0000"},
    {"Qty", 16, false, "100000"},    {"Route", 9, false, "SIMXX"},
    {"Broker", 10, false, "XXXX"},   {"Account", 2, false, "ACC10000"},
    {"Type", 12, false, "Margin"},   {"Cloid", 15, false, "C12345678"},
    {"Liq", -1, false, "+"},         {"EcnFee", -1, false, "-10.00"},
    {"P/L", -1, false, "-10000.00"},
};

} // namespace

const BlotterColumn& TradeColumns::Column(int id)
{
    // Ids count from 1 and the table from 0, so kTime reads entry 0. The id is not checked here
    // and must be 1 to 13.
    return kColumns[id - 1];
}

const BlotterColumn* TradeColumns::Table()
{
    return kColumns;
}

std::string TradeColumns::LiquidityText(const st_Trade& trade)
{
    // The routed-out bit is tested first, so such a trade shows "R" whatever its liquidity.
    if (trade.StatusBit & kRoutedOutBit)
        return "R";
    return trade.IsAddLiquidity() ? "+" : "-";
}

std::string TradeColumns::Text(int id, const st_Trade& trade)
{
    // Used by the price case alone. The buffer ends with the call, so the text has to leave as a
    // std::string.
    char price[kNumTextSize];
    switch (id)
    {
    case kTime:
        return GetSystem().GetServerClock().FmtTime(trade.e_date);
    case kSymb:
        return std::string(FieldText(trade.symb));
    case kSide:
        return BlotterTexts::SideText(trade.StatusBit, FieldText(trade.symb));
    case kPrice:
        return PriceToStr(trade.price, price);
    case kQty:
        return std::to_string(trade.qty);
    case kRoute:
        return std::string(FieldText(trade.route));
    case kBroker:
        return std::string(FieldText(trade.bkrsym));
    case kAccount:
        return BlotterTexts::AccountText(trade.Account);
    case kType:
        // Cash is tested before short, so a trade with both bits shows "Cash". "Margin" has no
        // test of its own: it is what remains when neither bit is set.
        return (trade.StatusBit & st_Trade::kCash)    ? "Cash"
               : (trade.StatusBit & st_Trade::kShort) ? "Short"
                                                      : "Margin";
    case kCloid:
        return std::string(FieldText(trade.Cloid));
    case kLiq:
        return LiquidityText(trade);
    case kEcnFee:
        return core::FormatMoney(trade.GetEcnFee());
    case kPL:
        return core::FormatMoney(trade.GetRealizedPL());
    // An unknown id gives an empty text here, while Column has no such fallback.
    default:
        return {};
    }
}
