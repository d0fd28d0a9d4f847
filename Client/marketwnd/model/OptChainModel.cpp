/*
 * Decides how option records become rows, tabs and cell texts. An option passes the filter first
 * in terms of strike, volume, price distance and expiry month; its tab key then names the group it
 * belongs to, and the row comparison orders it within the chain. Strikes are held in thousandths,
 * so they are divided by 1000 wherever they meet prices or text. Month keys use local time, while
 * the expiry filter and the ungrouped strike text use the server's clock, so the two can differ
 * near a month's end.
 */
#include "OptChainModel.h"

#include "CServerClock.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "NumberFormat.h"
#include "st_Option.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "%b%y" in the C locale, whatever locale the process runs in.
std::string MonthYear(int year, int month)
{
    if (month < 1 || month > 12)
        return "";
    char text[16];
    // The double remainder keeps the two digits within 0-99 even for a negative year: 2025 gives
    // 25, and -1 gives 99.
    std::snprintf(text, sizeof text, "%s%02d", kMonthNames[month - 1], ((year % 100) + 100) % 100);
    return text;
}

std::optional<std::tm> LocalFields(std::time_t t)
{
    std::tm fields{};
    // The caller's own buffer is filled, not the shared one of std::localtime, and a failed
    // conversion is passed on as no value.
    if (localtime_r(&t, &fields) == nullptr)
        return std::nullopt;
    return fields;
}

// "%g" with a '.' point whatever the locale.
std::string G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

int Sign(double difference)
{
    return difference > 0 ? 1 : (difference < 0 ? -1 : 0);
}

int CompareStrikes(const st_Option& a, const st_Option& b)
{
    double difference = a.strike / 1000.0 - b.strike / 1000.0;
    // Strikes one thousandth apart differ by 0.001, well above the slack, so they stay distinct;
    // the slack absorbs rounding in the divisions.
    if (std::fabs(difference) < OptChainModel::kStrikeSlack)
        return 0;
    return Sign(difference);
}

int CompareExpiries(const st_Option& a, const st_Option& b)
{
    return a.expiry < b.expiry ? -1 : (a.expiry > b.expiry ? 1 : 0);
}

// The length of the option's root: its symbol up to the first '^' or '*'.
size_t RootLength(const st_Option& option)
{
    size_t length = 0;
    // The size is tested before the character is read, so a symbol that fills its array without a
    // NUL stays within bounds.
    while (length < sizeof option.symbol && option.symbol[length] != '\0' &&
           option.symbol[length] != '^' && option.symbol[length] != '*')
        ++length;
    return length;
}

int CompareRoots(const st_Option& a, const st_Option& b)
{
    const size_t lengthA = RootLength(a);
    const size_t lengthB = RootLength(b);
    // The shared length is compared first, then the shorter root goes first: "AB" comes before
    // "ABC".
    int result = std::memcmp(a.symbol, b.symbol, std::min(lengthA, lengthB));
    if (result == 0)
        result = lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int OptTabKeys::Find(int key) const
{
    int place = LowerBound(key);
    return place < m_count && m_keys[static_cast<size_t>(place)] == key ? place : -1;
}

int OptTabKeys::LowerBound(int key) const
{
    return static_cast<int>(std::lower_bound(m_keys.begin(), m_keys.begin() + m_count, key) -
                            m_keys.begin());
}

// Keeps the keys sorted and unique, which the binary search in LowerBound depends on. Places found
// earlier may be stale afterwards, because keys from the new place upward move by one.
int OptTabKeys::Insert(int key)
{
    int place = LowerBound(key);
    if (place < m_count && m_keys[static_cast<size_t>(place)] == key)
        return -1;
    if (m_count == kMax)
    {
        // In a full table a key beyond the last place is refused. With keys 1 to 100, key 101 is
        // turned away, while key 0 pushes out 100 and takes place 0.
        if (place == kMax)
            return -1;
        --m_count; // the largest key makes room
    }
    // Copying from the back keeps overlapping keys from being overwritten before they have moved.
    std::copy_backward(m_keys.begin() + place, m_keys.begin() + m_count,
                       m_keys.begin() + m_count + 1);
    m_keys[static_cast<size_t>(place)] = key;
    ++m_count;
    return place;
}

const char* OptChainColumns::Heading(int id)
{
    static constexpr const char* kHeadings[kLastId] = {"SYMBOL", "Last",   "Change",   "BID",
                                                       "ASK",    "Volume", "Open Int", "yClose",
                                                       "Open",   "Close",  "High",     "Low"};
    return id >= 1 && id <= kLastId ? kHeadings[id - 1] : "";
}

std::vector<int> OptChainColumns::Shown(const int* ids, int count)
{
    std::vector<int> shown;
    // A 0 ends the list, while other unknown ids are passed over: {2, 15, 4, 0} keeps 2 and 4, and
    // then becomes {1, 4} because the symbol column is missing.
    for (int i = 0; i < std::min(count, kMaxIds) && ids[i] != 0; ++i)
    {
        if (ids[i] >= 1 && ids[i] <= kLastId)
            shown.push_back(ids[i]);
    }
    if (std::find(shown.begin(), shown.end(), kSymbol) == shown.end())
    {
        if (shown.empty())
            shown.push_back(kSymbol);
        else
            shown.front() = kSymbol;
    }
    return shown;
}

std::array<int, OptChainColumns::kMaxIds> OptChainColumns::Defaults()
{
    // The remaining places are zero, and Shown takes the first zero as the end of the list.
    return {1, 2, 3, 4, 5, 6};
}

std::array<int, OptChainColumns::kMaxIds> OptChainColumns::Load()
{
    std::array<int, kMaxIds> ids{};
    if (GetSystem().ReadCfgIntList("OPTION", "COLUMNID", ids.data(), kMaxIds) <= 0)
        return Defaults();
    return ids;
}

std::string OptChainColumns::CellText(int id, const st_Option& option)
{
    char text[kNumTextSize];
    switch (id)
    {
    case 1:
        return option.QuoteSymbol();
    case 2:
        return G(option.last);
    case 3:
        FmtChange(option.prevClose, option.last, 1, text);
        return text;
    case 4:
        return G(option.bid);
    case 5:
        return G(option.ask);
    case 6:
        return std::to_string(option.volume);
    case 7:
        return std::to_string(option.openInterest);
    case 8:
        return G(option.prevClose);
    case 9:
        return G(option.open);
    case 10:
        return G(option.close);
    case 11:
        return G(option.high);
    case 12:
        return G(option.low);
    default:
        return "";
    }
}

// The group decides which field leads. By strike, strikes are not compared at all, so rows of
// different strikes with the same expiry and root would count as one; the rows compared must share
// a strike tab. Roots break the remaining ties, keeping contracts of different roots on separate
// rows.
int OptChainModel::CompareRows(const st_Option& a, const st_Option& b, int mode)
{
    int result = 0;
    switch (mode)
    {
    case kOptByMonth:
        result = CompareStrikes(a, b);
        if (result == 0)
            result = CompareExpiries(a, b);
        break;
    case kOptByStrike:
        result = CompareExpiries(a, b);
        break;
    default:
        result = CompareExpiries(a, b);
        if (result == 0)
            result = CompareStrikes(a, b);
        break;
    }
    return result != 0 ? result : CompareRoots(a, b);
}

bool OptChainModel::IsCall(const st_Option& option)
{
    return option.IsCallPutSym() != 0;
}

int OptChainModel::MonthKey(std::time_t time)
{
    auto fields = LocalFields(time);
    // tm_year counts from 1900 and tm_mon from 0, so January 2025 (125 and 0) becomes 202501. Such
    // keys sort by date as plain numbers.
    return fields ? (fields->tm_year + 1900) * 100 + fields->tm_mon + 1 : 0;
}

std::string OptChainModel::MonthLabel(int key)
{
    // 202501 splits into 2025 and 1, giving "Jan25"; the key 0 of a failed conversion has month 0
    // and gives an empty label.
    return MonthYear(key / 100, key % 100);
}

int OptChainModel::TabKey(const st_Option& option, int mode)
{
    if (mode == kOptByMonth)
        return MonthKey(option.expiry);
    if (mode == kOptByStrike)
        return option.strike;
    return 0;
}

std::string OptChainModel::TabLabel(int key, int mode)
{
    if (mode == kOptByMonth)
        return MonthLabel(key);
    return G(key / 1000.0);
}

bool OptChainModel::PassesFilter(const st_Option& option, const OptChainFilter& filter,
                                 const CSymbolData* underlying, const CServerClock& clock)
{
    if (option.strike == 0)
        return false;
    if ((filter.flags & OptChainFilter::kVolumeFilter) != 0 &&
        static_cast<uint32_t>(option.volume) < filter.volumeMin)
        return false;
    if ((filter.flags & OptChainFilter::kPriceFilter) != 0)
    {
        if (underlying == nullptr)
            return false;
        // Strike 42500 is 42.5; with an ask of 40 it lies 2.5 away, so a range of 2 drops it and a
        // range of 2.5 keeps it.
        if (std::fabs(option.strike / 1000.0 - underlying->m_ask) > filter.priceRange)
            return false;
    }
    if ((filter.flags & OptChainFilter::kExpiryFilter) != 0)
    {
        auto expiry = clock.GetServerTm(option.expiry);
        auto today = clock.GetServerTm(clock.GetDayStart());
        if (!expiry || !today)
            return false;
        // Calendar months are counted, not days: from December 2024 to January 2025 is 12 - 11 =
        // 1. A limit of 1 therefore keeps the current month and drops January.
        int months = (expiry->tm_year - today->tm_year) * 12 + (expiry->tm_mon - today->tm_mon);
        if (months >= filter.months)
            return false;
    }
    return true;
}

std::string OptChainModel::StrikeText(const st_Option& option, int mode, const CServerClock& clock)
{
    double strike = option.strike / 1000.0;
    if (mode == kOptByMonth)
    {
        if (option.contractSize != 100)
            return G(strike) + "(" + std::to_string(option.contractSize) + ")";
        return G(strike);
    }
    if (mode == kOptByStrike)
        return MonthLabel(MonthKey(option.expiry));
    auto expiry = clock.GetServerTm(option.expiry);
    std::string month = expiry ? MonthYear(expiry->tm_year + 1900, expiry->tm_mon + 1) : "";
    return month + " " + G(strike);
}

uint32_t OptChainModel::ChangeColor(const char* text, uint32_t strip)
{
    double value = 0;
    // Text that does not parse as a number keeps the strip colour, as does a change of zero.
    if (!core::ParseDouble(text, value))
        return strip;
    return value < 0 ? kNegative : (value > 0 ? kPositive : strip);
}
