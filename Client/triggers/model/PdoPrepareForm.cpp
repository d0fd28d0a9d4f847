/*
 * Moves one predefined order between its record and the plain texts and check marks of a form, and
 * carries out the group edits. Fill turns flags and numbers into what the boxes show; Apply reads
 * them back into a copy and assigns it to the order once the last check has passed. Both must
 * agree on the words "BUY", "SELL", "SHORT" and "Position" and on the flag bits behind them. The
 * group functions change the manager's map and the saved configuration together.
 */
#include "PdoPrepareForm.h"

#include "CPerDefOrderManager.h"
#include "FieldReader.h"
#include "CommaRefusal.h"
#include "RouteKind.h"
#include "TextHelpers.h"

#include <utility>

namespace {

constexpr double kLowestPrice = 0.0001;

// Keeps size - 1 characters to leave room for the terminator: a 20-byte field gets at most 19.
// size must be at least 1, since 0 - 1 wraps round and nothing would be cut.
std::string Cut(const std::string& text, size_t size)
{
    return text.substr(0, size - 1);
}

} // namespace

PdoPrepareForm PdoPrepareForm::Fill(const st_PerDefOrder& order)
{
    PdoPrepareForm form;
    form.name = std::string(FieldText(order.name));
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        // A group that is gone leaves basketId at -1 and the text empty, which Apply then stores
        // as group 0.
        if (const st_PerDefOrderGroup* group = manager->GetGroup(order.groupId))
        {
            form.basketId = group->id;
            form.basketText = std::string(FieldText(group->name));
        }
    }
    // SELL has no bit of its own: it is the case where neither kBuy nor kShort is set.
    form.action = (order.flags & st_PerDefOrder::kBuy)     ? "BUY"
                  : (order.flags & st_PerDefOrder::kShort) ? "SHORT"
                                                           : "SELL";
    form.symbol = std::string(FieldText(order.symbol));
    form.shares = (order.flags & st_PerDefOrder::kPositionShares) ? std::string("Position")
                                                                  : std::to_string(order.shares);
    form.route = std::string(FieldText(order.route));
    // This form has no last-sale base: such an order shows its plain offset.
    if (order.flags & st_PerDefOrder::kMarket)
        form.price.clear();
    else
        form.price = st_PerDefOrder::OffsetText(order.price, order.flags, st_PerDefOrder::kPriceBid,
                                                st_PerDefOrder::kPriceAsk, 0);
    form.account = std::string(FieldText(order.account));
    form.enable = (order.flags & st_PerDefOrder::kEnabled) != 0;
    form.autoDelete = (order.flags & st_PerDefOrder::kAutoDelete) != 0;
    form.triggered = (order.flags & 0x4) != 0;
    return form;
}

bool PdoPrepareForm::IsMarketRoute(const std::string& route)
{
    return RouteKind::Of(route).market;
}

bool PdoPrepareForm::Apply(st_PerDefOrder& order, std::string& error) const
{
    st_PerDefOrder copy = order;
    // Each of these is written into a comma-joined text: the "SEC" value, a template line.
    const std::pair<const std::string*, const char*> typed[] = {
        {&name, "Order name"}, {&symbol, "Symbol"}, {&route, "Route"}, {&account, "Account"}};
    for (const auto& [text, field] : typed)
    {
        if (error = triggers::CommaRefusal(*text, field); !error.empty())
            return false;
    }
    CopyText(copy.name, sizeof copy.name, Cut(name, sizeof copy.name).c_str());

    // A selected id wins over the text. With nothing selected, typed text is refused because this
    // form does not create groups, and a blank box means group 0.
    if (basketId >= 0)
        copy.groupId = basketId;
    else if (!Trimmed(basketText).empty())
    {
        error = "Group doesn't exist!";
        return false;
    }
    else
        copy.groupId = 0;

    copy.flags &= ~(st_PerDefOrder::kBuy | st_PerDefOrder::kShort);
    if (action == "BUY")
        copy.flags |= st_PerDefOrder::kBuy;
    else if (action != "SELL" && action == "SHORT")
        copy.flags |= st_PerDefOrder::kShort;

    CopyText(copy.symbol, sizeof copy.symbol, Cut(symbol, sizeof copy.symbol).c_str());
    if (copy.symbol[0] == '\0')
    {
        error = "Security symbol can't be empty!";
        return false;
    }

    if (shares == "Position")
        copy.flags |= st_PerDefOrder::kPositionShares;
    else
    {
        copy.flags &= ~st_PerDefOrder::kPositionShares;
        if (!core::ReadWhole(shares, 1, core::kMaxWhole, copy.shares))
        {
            error = "Invaliad share!";
            return false;
        }
    }

    CopyText(copy.route, sizeof copy.route, Cut(route, sizeof copy.route).c_str());
    // The code below only sets these bits, so the old ones go first: an order changed from
    // "Bid+0.05" to "12.5" would otherwise keep its Bid base.
    copy.flags &=
        ~(st_PerDefOrder::kMarket | st_PerDefOrder::kPriceBid | st_PerDefOrder::kPriceAsk);
    // Judged on the route as stored, after the cut, so that the market flag and the record agree.
    const RouteKind kind = RouteKind::Of(copy.route);
    if (!kind.valid)
    {
        error = "Invalid Route";
        return false;
    }
    const bool market = kind.market;
    if (market)
        copy.flags |= st_PerDefOrder::kMarket;

    if (market)
        // The price box is off for a market route: whatever it still shows is not a price.
        copy.price = 0;
    else if (price.starts_with("Bid") || price.starts_with("Ask"))
    {
        // The offset after the base may be left out (0); what is typed must be a number.
        copy.flags |= price[0] == 'B' ? st_PerDefOrder::kPriceBid : st_PerDefOrder::kPriceAsk;
        // Both base words have three letters: "Bid+0.05" sets kPriceBid above and leaves "+0.05"
        // to be read as the offset, which may be negative.
        if (!core::ReadNumberOrNone(std::string_view(price).substr(3), -core::kMaxAmount,
                                    core::kMaxAmount, copy.price))
        {
            error = "Invaliad price!";
            return false;
        }
    }
    else
    {
        // The limit itself is excluded: 0.0001 is refused and 0.0002 passes.
        if (!core::ReadNumber(price, 0, core::kMaxAmount, copy.price) ||
            !(copy.price > kLowestPrice))
        {
            error = "Invaliad price!";
            return false;
        }
    }

    CopyText(copy.account, sizeof copy.account, Cut(account, sizeof copy.account).c_str());
    const int boxes = st_PerDefOrder::kEnabled | st_PerDefOrder::kAutoDelete | 0x4;
    copy.flags &= ~boxes;
    copy.flags |= (enable ? st_PerDefOrder::kEnabled : 0) |
                  (autoDelete ? st_PerDefOrder::kAutoDelete : 0) | (triggered ? 0x4 : 0);
    // This form has no time-in-force box; 0xFFFF is the code that PerDefOrderForm lists as "DAY".
    copy.tif = 0xFFFF;
    order = copy;
    return true;
}

namespace triggers {

st_PerDefOrderGroup& AddPdoGroup(CPerDefOrderManager& manager, const std::string& text)
{
    auto* group = new st_PerDefOrderGroup;
    group->id = manager.NewGroupId();
    CopyText(group->name, sizeof group->name, Cut(text, sizeof group->name).c_str());
    group->SaveCfg();
    manager.m_groups.Add(group->id, group);
    return *group;
}

bool RenamePdoGroup(CPerDefOrderManager& manager, int id, const std::string& text)
{
    st_PerDefOrderGroup* group = manager.GetGroup(id);
    if (group == nullptr)
        return false;
    CopyText(group->name, sizeof group->name, Cut(text, sizeof group->name).c_str());
    group->SaveCfg();
    return true;
}

bool DeletePdoGroup(CPerDefOrderManager& manager, int id)
{
    st_PerDefOrderGroup* group = manager.GetGroup(id);
    if (group == nullptr)
        return false;
    // The group leaves the map before it is freed, so that no lookup can return a dead pointer.
    // DeleteCfg still needs the object and therefore runs before the delete.
    manager.m_groups.Remove(id);
    group->DeleteCfg();
    delete group;
    return true;
}

} // namespace triggers
