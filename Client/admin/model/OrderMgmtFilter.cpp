/*
 * Turns the texts of the order window's filter band into typed criteria and tests orders against
 * them. Reading fills a fresh filter and stores it only once the id, names and time in force are
 * accepted, so a refused input leaves the grid's criteria alone. The test then goes through the
 * criteria one by one and stops at the first mismatch.
 */
#include "OrderMgmtFilter.h"

#include "FieldReader.h"
#include "TextHelpers.h"
#include "st_Order.h"

#include <iterator>

namespace {

// What the id and token boxes hold at most.
constexpr std::size_t kMaxIdText = 30;
constexpr std::size_t kMaxToken = 19;

// Must stay in the order of the first five kTifEntries, because the box position is the index into
// this array.
constexpr int kTifCodes[] = {st_Order::kTifDayPlus, st_Order::kTifIoc, st_Order::kTifGtc,
                             st_Order::kTifOpen, st_Order::kTifClose};

std::string Cut(const std::string& text, std::size_t size)
{
    return text.substr(0, size);
}

} // namespace

std::optional<int> OrderMgmtFilter::TifOf(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(std::size(kTifCodes)))
        return kTifCodes[index];
    if (Trimmed(text).empty())
        return kAnyTif;
    // "5Min" finds "Min" at 1, and 1 + 3 equals its size of 4, so "5" is read as 5 minutes. "5Min
    // " or "Min5" is refused. The limit of 999 keeps minutes clear of kAnyTif, 12345.
    const std::size_t min = text.rfind("Min");
    std::int32_t minutes = 0;
    if (min == std::string::npos || min + 3 != text.size() ||
        !core::ReadWhole(text.substr(0, min), 0, 999, minutes))
        return std::nullopt;
    return minutes;
}

bool OrderMgmtFilter::ReadId(const char* field, const std::string& text, std::int32_t& id,
                             std::string* refusal)
{
    id = 0;
    core::FieldReader read;
    if (Trimmed(text).empty() || read.Whole(field, text, id))
        return true;
    if (refusal != nullptr)
        *refusal = read.Refusal();
    return false;
}

bool OrderMgmtFilter::Read(const OrderFilterInput& input, std::string* refusal)
{
    OrderMgmtFilter next;
    // Names that match no record also return false, but leave refusal untouched, since ReadNames
    // is not given it.
    if (!ReadId("OrderId", Cut(input.orderId, kMaxIdText), next.orderId, refusal) ||
        next.ReadNames(input.branch, input.trader, input.account) != Names::Found)
        return false;
    next.status = Cut(input.status, kMaxStatus);
    next.category = CategoryOf(input.category);
    next.route = Cut(input.route, kMaxRoute);
    next.symbol = Cut(input.symbol, kMaxSymbol);
    next.token = Cut(input.token, kMaxToken);
    const std::optional<int> code = TifOf(input.tifIndex, input.tifText);
    if (!code)
    {
        if (refusal != nullptr)
            *refusal = kTifRefusal;
        return false;
    }
    next.tif = *code;
    *this = next;
    return true;
}

bool OrderMgmtFilter::PassesFilter(const st_Order& order) const
{
    if (orderId != 0 && orderId != order.OrderID)
        return false;
    if (!PassesCategory(category, (order.StatusBit & st_Order::kTraining) != 0) ||
        !PassesTraderAccount(order.Trader, order.Account))
        return false;
    // "Open" admits an order by its IsOpen state whatever its status text; other statuses need the
    // exact text.
    if (!status.empty() && !(status == "Open" && order.IsOpen()) && status != order.GetStatusText())
        return false;
    if (!PassesBranch(order.Branch) || !Matches(symbol, order.symb, sizeof order.symb) ||
        !Matches(route, order.route, sizeof order.route) ||
        !Matches(token, order.Cloid, sizeof order.Cloid))
        return false;
    return tif == kAnyTif || tif == order.Tif;
}
