#include "OrderMgmtFilter.h"

#include "FieldReader.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <cstring>
#include <iterator>

namespace {

// What the band's boxes hold at most (their records' text fields less the terminator).
constexpr std::size_t kMaxIdText = 30;
constexpr std::size_t kMaxStatus = 19;
constexpr std::size_t kMaxSymbol = 19;
constexpr std::size_t kMaxRoute = 9;
constexpr std::size_t kMaxToken = 19;

constexpr int kTifCodes[] = {st_Order::kTifDayPlus, st_Order::kTifIoc, st_Order::kTifGtc,
                             st_Order::kTifOpen, st_Order::kTifClose};

std::string Cut(const std::string& text, std::size_t size)
{
    return text.substr(0, size);
}

std::string Field(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

int OrderMgmtFilter::TifOf(int index, const std::string& text)
{
    if (index >= 0 && index < static_cast<int>(std::size(kTifCodes)))
        return kTifCodes[index];
    const std::size_t min = text.find("Min");
    std::int32_t minutes = 0;
    if (min == std::string::npos || !core::ReadWhole(text.substr(0, min), 0, 999, minutes))
        return kAnyTif;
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
    if (!ReadId("OrderId", Cut(input.orderId, kMaxIdText), next.orderId, refusal))
        return false;
    next.status = Cut(input.status, kMaxStatus);
    const std::size_t code = input.branch.find_first_not_of(' ');
    if (code != std::string::npos)
    {
        const st_Branch* found = GetBranchByCode(input.branch.c_str() + code);
        next.branch = found != nullptr ? found->BranchId : 0;
    }
    next.category = input.category == kReal || input.category == kTraining ? input.category : kBoth;
    next.route = Cut(input.route, kMaxRoute);
    next.symbol = Cut(input.symbol, kMaxSymbol);
    const std::string traderName = Trimmed(input.trader);
    if (!traderName.empty())
    {
        const st_Trader* found = GetTraderByName(traderName.c_str());
        if (found == nullptr)
            return false;
        next.trader = found->TraderId;
    }
    const std::string accountName = Trimmed(input.account);
    if (!accountName.empty())
    {
        const st_Account* found = GetAccountByName(accountName.c_str());
        if (found == nullptr)
            return false;
        next.account = found->AccountId;
    }
    next.token = Cut(input.token, kMaxToken);
    next.tif = TifOf(input.tifIndex, input.tifText);
    *this = next;
    return true;
}

bool OrderMgmtFilter::PassesFilter(const st_Order& order) const
{
    if (orderId != 0 && orderId != order.OrderID)
        return false;
    const bool training = (order.StatusBit & st_Order::kTraining) != 0;
    if ((category == kReal && training) || (category == kTraining && !training))
        return false;
    if ((trader != kAnyId && trader != order.Trader) ||
        (account != kAnyId && account != order.Account))
        return false;
    if (!status.empty() && !(status == "Open" && order.IsOpen()) && status != order.GetStatusText())
        return false;
    if (branch != kAnyId && branch != order.Branch)
        return false;
    if ((!symbol.empty() && symbol != Field(order.symb, sizeof order.symb)) ||
        (!route.empty() && route != Field(order.route, sizeof order.route)) ||
        (!token.empty() && token != Field(order.Cloid, sizeof order.Cloid)))
        return false;
    return tif == kAnyTif || tif == order.Tif;
}
