/*
 * Builds a profit and loss report from the account, position and trade stores, then turns its
 * figures into display texts. Build first sums the accounts, then gathers overnight positions and
 * trades into one SymbolSums per symbol, and only then makes the rows, because a row's averages,
 * price and P/L need the complete sums. The account summary comes from AccountFigures while the
 * rows are worked out here, so the two are separate calculations. Labels, Cells and TotalCells
 * only format what Build stored, with the numbers going through Money and Count.
 */
#include "AccReport.h"

#include "AccountFigures.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Trade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Prices at or below this count as missing, which covers zero and negative values as well.
constexpr double kUsable = 0.00001;

// One symbol's sums while the report is built.
struct SymbolSums
{
    int buys = 0;
    int sells = 0;
    int bought = 0;
    int sold = 0;
    double boughtValue = 0;
    double soldValue = 0;
    // latestPrice and latestTime mean something only once traded is true; their zero is a start
    // value, not a price.
    double latestPrice = 0;
    double latestTime = 0;
    bool traded = false;
    int overnight = 0;
    // Signed shares times cost over the symbol's overnight positions.
    double overnightValue = 0;
    double ecnFee = 0;
    double secFee = 0;
    double nasdFee = 0;
};

// Stops at size when the field is filled to its end without a terminating zero, so no byte past
// the array is read.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Adds to the summary instead of setting it, so one call per account gives the totals over all
// accounts. One AccountFigures value supplies every field, so the fields belong to the same
// valuation.
void AddSummary(st_Account& account, AccReport::Summary& summary)
{
    const AccountFigures f = AccountFigures::Of(account);
    summary.shares += f.countedShares;
    summary.ecnFee += f.ecnFee;
    summary.secFee += f.secFee;
    summary.nasdFee += f.nasdFee;
    summary.equity += f.equity;
    summary.buyingPower += f.AvailableBP();
    summary.tickets += f.tickets;
    summary.commission += f.commission;
    summary.tradePL += f.realized;
}

// The price that values the net shares: the bid for a long, else the ask, else the last;
// without a usable quote the latest trade's price, and without a trade the overnight cost.
double CurrentPrice(const std::string& symbol, const SymbolSums& sums, int net, double cost)
{
    double price = 0;
    // A leading '+' sends the symbol to the option lookup. An empty symbol reads as the
    // terminating zero here and goes to GetSymbol.
    if (symbol[0] == '+')
    {
        if (const st_Option* option = GetOption(symbol.c_str(), 0))
        {
            price = net > 0 ? option->bid : option->ask;
            if (price <= kUsable)
                price = option->last;
        }
    }
    else if (const CSymbolData* data = GetSymbol(symbol.c_str(), 0))
    {
        // A net of zero takes the ask as a short does; MakeRow multiplies the price by net, so the
        // choice then affects only the price shown.
        price = net > 0 ? data->m_bid : data->m_ask;
        if (price <= kUsable)
            price = data->m_last;
    }
    // Also reached when the lookup found nothing, since price is then still 0.
    if (price <= kUsable)
        price = sums.traded ? sums.latestPrice : cost;
    return price;
}

// Turns complete sums into a row, treating the overnight position as one more trade at its cost.
// With 100 overnight at 10, 100 bought at 12, 50 sold at 13 and a price of 14, the bought side is
// 200 shares for 2200, average 11, and net is 150. dayPL is 650 - 2200 + 150 * 14 = 550 before
// fees, with a multiplier of 1.
AccReport::Row MakeRow(const std::string& symbol, SymbolSums& sums)
{
    AccReport::Row row;
    row.symbol = symbol;
    row.trades = sums.buys + sums.sells;
    row.overnight = sums.overnight;
    // Both sums carry the sign, so a short's cost comes out positive: -2000 / -200 is 10.
    row.overnightCost = sums.overnight != 0 ? sums.overnightValue / sums.overnight : 0;
    // The overnight position counts as bought (a long) or sold (a short) at its cost.
    int bought = sums.bought;
    int sold = sums.sold;
    double boughtValue = sums.boughtValue;
    double soldValue = sums.soldValue;
    if (sums.overnight > 0)
    {
        bought += sums.overnight;
        boughtValue += sums.overnightValue;
    }
    else
    {
        // overnight is zero or negative here, so subtracting adds: a short of 200 at 10 puts 200
        // shares and 2000 of value on the sold side.
        sold -= sums.overnight;
        soldValue -= sums.overnightValue;
    }
    row.buyAverage = bought != 0 ? boughtValue / bought : 0;
    row.sellAverage = sold != 0 ? soldValue / sold : 0;
    const int net = bought - sold;
    row.price = CurrentPrice(symbol, sums, net, row.overnightCost);
    // An option's prices are per share of its contract.
    const double multiplier = CSystem::GetSymbolMultiplier(symbol.c_str());
    // Needs row.price set above, as the net shares are valued at it. The fees stay outside the
    // multiplier.
    row.dayPL = (soldValue - boughtValue + net * row.price) * multiplier -
                (sums.ecnFee + sums.secFee + sums.nasdFee);
    // These are the day's own shares, while the averages above include the overnight position, so
    // average times shares need not give the day's value.
    row.bought = sums.bought;
    row.sold = sums.sold;
    row.net = sums.bought - sums.sold + sums.overnight;
    row.ecnFee = sums.ecnFee;
    row.secFee = sums.secFee;
    row.nasdFee = sums.nasdFee;
    return row;
}

} // namespace

AccReport AccReport::Build(int accountId)
{
    AccReport report;
    if (accountId == 0)
    {
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            // A store node may hold no account; such a node adds nothing.
            if (node->value != nullptr)
                AddSummary(*node->value, report.summary);
        }
        report.accountText = "--All--";
        report.title = "All Accounts";
    }
    else
    {
        st_Account* account = GetAccount(accountId);
        if (account == nullptr)
        {
            // valid is still false here, so the caller gets only the title, with zero sums and no
            // rows.
            report.title = "Invalid Trader";
            return report;
        }
        AddSummary(*account, report.summary);
        report.accountText = FieldText(account->AccName, sizeof account->AccName);
        report.title = "P/L report for " + report.accountText;
    }
    // An account without positions or trades still gives a valid report, just with no rows.
    report.valid = true;

    // One record per symbol, sorted by symbol as the rows are.
    std::map<std::string, SymbolSums> symbols;
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position& position = *node->value;
        // Must come before the map access below, because indexing the map creates a record and so
        // an empty row.
        if (position.InitShare == 0)
            continue;
        SymbolSums& sums = symbols[FieldText(position.Symbol, sizeof position.Symbol)];
        // PosType 3 is counted as short, so its shares turn negative and several positions in one
        // symbol net out.
        const int shares = position.PosType == 3 ? -position.InitShare : position.InitShare;
        sums.overnight += shares;
        sums.overnightValue += shares * position.PosDouble5;
    }

    const double rate = GetSystem().GetValueFeeRate();
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        const st_Trade* trade = node->value;
        // IsOpenUnallocated decides which trades count at all; the account test is skipped for id
        // 0, which takes the trades of every account.
        if (trade == nullptr || !trade->IsOpenUnallocated() ||
            (accountId != 0 && trade->Account != accountId))
            continue;
        SymbolSums& sums = symbols[FieldText(trade->symb, sizeof trade->symb)];
        const double value = trade->qty * trade->price;
        if (trade->IsBuy())
        {
            ++sums.buys;
            sums.bought += trade->qty;
            sums.boughtValue += value;
        }
        else
        {
            ++sums.sells;
            sums.sold += trade->qty;
            sums.soldValue += value;
            // Both fees fall on sells only. The rate is per million of value: 100 shares sold at
            // 50 with a rate of 20 give 5000 * 20 / 1000000 = 0.10, and a share fee of 100 / 10000
            // = 0.01.
            sums.secFee += value * rate / 1000000.0;
            sums.nasdFee += trade->qty / 10000.0;
        }
        // The store need not be in time order. The first trade is taken whatever its time, and of
        // trades with equal times the one met first stays.
        if (!sums.traded || trade->e_date > sums.latestTime)
        {
            sums.latestPrice = trade->price;
            sums.latestTime = trade->e_date;
            sums.traded = true;
        }
        sums.ecnFee += trade->GetEcnFee();
    }

    report.total.symbol = "TOTAL";
    for (auto& [symbol, sums] : symbols)
    {
        Row row = MakeRow(symbol, sums);
        // Only these four figures are summed; averages and prices of different symbols have no
        // useful sum.
        report.total.trades += row.trades;
        report.total.bought += row.bought;
        report.total.sold += row.sold;
        report.total.dayPL += row.dayPL;
        report.rows.push_back(std::move(row));
    }
    const Summary& s = report.summary;
    // ecnFee is not taken off here because the commission already includes the venue fees;
    // subtracting it would count them twice.
    report.netPL = s.tradePL - s.commission - s.nasdFee - s.secFee;
    return report;
}

// Commission is shown less the ECN fee, which has its own label, so the two labels add up to the
// full commission. The symbol count is the number of rows, including symbols held overnight but
// not traded.
std::vector<std::pair<int, std::string>> AccReport::Labels() const
{
    const Summary& s = summary;
    return {
        {IDC_ACCOUNT, accountText},          {IDC_EQUITY, Money(s.equity, 2)},
        {IDC_BP, Money(s.buyingPower, 2)},   {IDC_TICKETS, Count(s.tickets)},
        {IDC_SHARES, Count(s.shares)},       {IDC_COMMISSION, Money(s.commission - s.ecnFee, 2)},
        {IDC_ECN, Money(s.ecnFee, 2)},       {IDC_NASD, Money(s.nasdFee, 2)},
        {IDC_SEC, Money(s.secFee, 2)},       {IDC_SYMBOLS, Count(static_cast<long>(rows.size()))},
        {IDC_TRADE_PL, Money(s.tradePL, 2)}, {IDC_NET_PL, Money(netPL, 2)},
    };
}

std::array<std::string, AccReport::kColumns> AccReport::Cells(const Row& row)
{
    // The order must match Headings, and the day P/L must stay at index kPLColumn.
    return {row.symbol,
            Count(row.trades),
            Count(row.bought),
            Money(row.buyAverage, 3),
            Count(row.sold),
            Money(row.sellAverage, 3),
            Count(row.net),
            Money(row.price, 3),
            Money(row.dayPL, 2),
            Count(row.overnight),
            Money(row.overnightCost, 3),
            Money(row.ecnFee, 3),
            Money(row.secFee, 3),
            Money(row.nasdFee, 3)};
}

// Cells not set here stay empty, so the total row shows no averages, net, price, overnight or fee
// figures.
std::array<std::string, AccReport::kColumns> AccReport::TotalCells() const
{
    std::array<std::string, kColumns> cells;
    cells[0] = total.symbol;
    cells[1] = Count(total.trades);
    cells[2] = Count(total.bought);
    cells[4] = Count(total.sold);
    cells[kPLColumn] = Money(total.dayPL, 2);
    return cells;
}

const char* AccReport::HeadingTip(int column)
{
    if (column == 8)
        return "Day-trade P&L: sells less buys with overnight positions counted from their cost "
               "(not the previous close), after venue and sell fees, before commission";
    return "";
}

const char* AccReport::LabelTip(int id)
{
    switch (id)
    {
    case IDC_EQUITY:
        return "Equity: the start equity with the day's change, after commissions and fees";
    case IDC_BP:
        return "Buying power less what working orders hold";
    case IDC_TRADE_PL:
        return "Realized P/L of the day, as the broker's balance says";
    default:
        return "";
    }
}

const std::array<const char*, AccReport::kColumns>& AccReport::Headings()
{
    static const std::array<const char*, kColumns> headings = {"Symbol",
                                                               "Trades",
                                                               "Bought\nShares",
                                                               "B Avg.\nPrice",
                                                               "Sold\nShares",
                                                               "S Avg.\nPrice",
                                                               "Net\nShare",
                                                               "Current\nPrice",
                                                               "Day-trade\nP&L",
                                                               "OverNight\nPosition",
                                                               "OverNight\nAvg.Cost",
                                                               "ECN",
                                                               "SEC",
                                                               "NASDAQ"};
    return headings;
}

namespace {

// Puts a ',' before every third digit of the integer part, counted from its right end.
std::string GroupThousands(const std::string& text)
{
    // Skips a sign or other leading text; a text without digits comes back unchanged.
    size_t start = 0;
    while (start < text.size() && (text[start] < '0' || text[start] > '9'))
        ++start;
    size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    std::string out = text.substr(0, start);
    for (size_t i = start; i < end; ++i)
    {
        // The test on start prevents a leading comma when the digit count is a multiple of three.
        // "-1234567.89" becomes "-1,234,567.89", and "123" stays as it is.
        if (i > start && (end - i) % 3 == 0)
            out += ',';
        out += text[i];
    }
    return out + text.substr(end);
}

} // namespace

std::string AccReport::Money(double value, int decimals)
{
    // Values outside the range take the nearest end, so -1 prints no decimals. With 2 decimals the
    // zero limit below is 0.005, so -0.004 prints "0.00" and not "-0.00".
    decimals = std::clamp(decimals, 0, 10);
    // What rounds to zero reads as zero, without a sign.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    return GroupThousands(core::FormatDouble(value, 'f', decimals));
}

std::string AccReport::Count(long value)
{
    // Large enough for the longest 64-bit value, 20 characters with its sign, and the terminating
    // zero.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return GroupThousands(buffer);
}
