/*
 * Keeps a list of order ids picked by a filter from the manager's orders, and turns it into cell
 * texts, totals, menu entries, edits and a sending run. Build fills rows; later work looks the ids
 * up in the manager again, so a vanished order shows as null instead of a stale pointer. While a
 * run or another build is under way a build is refused and only remembered, and TakeHeldBuild
 * hands that request back. AccountMenu and BasketMenu must run before ApplyCommand gets an account
 * or basket command, since it resolves the number through the lists they stored.
 */
#include "BasketGrid.h"

#include "BasketFile.h"
#include "CPerDefOrderManager.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "PdoPrepareForm.h"
#include "PerDefOrderForm.h"
#include "PerDefOrderSending.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "st_Account.h"

#include <cstdio>
#include <cstring>
#include <set>

// The position is the column id minus 1 and must agree with the cases of CellText: id 6 is
// "Status", id 9 "BasketId". The configuration stores these ids, so moving a heading would change
// what a saved list shows.
const char* const BasketGrid::kHeadings[kColumnIds + 1] = {
    "OrderId",   "Action",   "Symbol",   "Share",      "Price_Def", "Status", "Route",
    "Account",   "BasketId", "Triggers", "OrderType",  "StopPrice", "TIF",    "Price_RT",
    "ShareHeld", "Avgcost",  "Realized", "UnRealized", nullptr};

namespace {

// Reads at most size characters, so an array filled to its last byte without a null still gives a
// bounded string.
std::string Field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Cuts to size - 1 characters and ends with a null: "ABCDEFGHIJ" into 8 bytes leaves "ABCDEFG".
void Copy(char* to, size_t size, const std::string& from)
{
    std::snprintf(to, size, "%s", from.c_str());
}

// Two bits hold three sides: buy, short sale, and neither for a plain sale. Code that sets a side
// clears both first, or an order could carry two sides.
constexpr int kSideBits = st_PerDefOrder::kBuy | st_PerDefOrder::kShort;

} // namespace

bool BasketFilter::Passes(const st_PerDefOrder& order) const
{
    const int sideBits = order.flags & kSideBits;
    if (side == 'B' && sideBits != st_PerDefOrder::kBuy)
        return false;
    if (side == 'S' && sideBits != 0)
        return false;
    if (side == '3' && sideBits != st_PerDefOrder::kShort)
        return false;
    // An order's group has to equal a positive basketId, so the filter can't ask for just the
    // orders that are in no basket.
    if (basketId > 0 && basketId != order.groupId)
        return false;
    // Each text that is set must equal the whole field, case included; an empty one lets every
    // order through.
    return (account.empty() || account == Field(order.account, sizeof order.account)) &&
           (symbol.empty() || symbol == Field(order.symbol, sizeof order.symbol)) &&
           (route.empty() || route == Field(order.route, sizeof order.route));
}

void BasketGrid::LoadColumns()
{
    int list[kMaxColumns] = {};
    const int count = GetSystem().ReadCfgIntList(kSection, kKey, list, kMaxColumns);
    if (count == 0)
    {
        m_columns.clear();
        // Ids 1 to 14 run from "OrderId" to "Price_RT". The four columns from "ShareHeld" on
        // appear only when the configuration lists them.
        for (int id = 1; id <= kDefaultColumns; ++id)
            m_columns.push_back(id);
        return;
    }
    SetColumns(std::vector<int>(list, list + count));
}

// {3, 4, 0, 5} keeps 3 and 4, and {2, 19, 5} keeps only 2; repeated ids stay. The range check here
// is what lets ColumnOf and Table index kHeadings without one of their own.
void BasketGrid::SetColumns(const std::vector<int>& ids)
{
    m_columns.clear();
    for (int id : ids)
    {
        // An id that names no column ends the list, as 0 does.
        if (id < 1 || id > kColumnIds || m_columns.size() == kMaxColumns)
            break;
        m_columns.push_back(id);
    }
}

void BasketGrid::SaveColumns() const
{
    // Starts as all zeros, so the entries after the last column end the list when SetColumns gets
    // it back. The limit in SetColumns keeps the loop inside this array.
    int list[kMaxColumns] = {};
    for (size_t i = 0; i < m_columns.size(); ++i)
        list[i] = m_columns[i];
    GetSystem().WriteCfgIntList(kSection, kKey, list, kMaxColumns);
}

// The result counts from 0 within the shown columns, not by column id; a column shown twice gives
// its first place.
int BasketGrid::ColumnOf(const char* heading) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        if (std::strcmp(kHeadings[m_columns[i] - 1], heading) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string BasketGrid::CellText(const st_PerDefOrder& order, int columnId)
{
    switch (columnId)
    {
    case 1:
        return Field(order.name, sizeof order.name);
    case 2:
        return order.GetSideText();
    case 3:
        return Field(order.symbol, sizeof order.symbol);
    case 4:
        return order.GetSharesText();
    case 5:
        return order.GetPriceText();
    case 6:
        return (order.flags & st_PerDefOrder::kEnabled) ? "Enable" : "Disable";
    case 7:
        return Field(order.route, sizeof order.route);
    case 8:
        return Field(order.account, sizeof order.account);
    case 9: {
        // An order outside any basket gives an empty cell. Otherwise the basket's name is shown,
        // or the bare number, such as "7", when the manager has no such group.
        if (order.groupId == 0)
            return "";
        CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
        const st_PerDefOrderGroup* group = manager ? manager->GetGroup(order.groupId) : nullptr;
        return group ? Field(group->name, sizeof group->name) : std::to_string(order.groupId);
    }
    case 10:
        return order.GetTriggerNames();
    case 11:
        return order.GetOrderTypeText();
    case 12:
        return order.GetStopPriceText();
    case 13:
        return order.GetTifText();
    case 14:
        return order.GetRealTimePriceText();
    case 15:
        return order.GetHeldText();
    case 16:
        return order.GetAvgCostText();
    case 17:
        return order.GetRealizedText();
    case 18:
        return order.GetUnrealizedText();
    default:
        return "";
    }
}

// Must be kept in step with CellText: a column listed here whose text became a plain number would
// no longer be checked for figures.
bool BasketGrid::IsWordColumn(int columnId)
{
    switch (columnId)
    {
    case 2:  // BUY, SELL or SHORT, with " Cash" or " Mkt"
    case 6:  // Enable or Disable
    case 11: // LIMIT, MKT or STOP-...
    case 12: // empty, or "tr:", "tl:" or "lo:" before the prices
    case 13: // a TIF's name or minutes ("5Min")
        return true;
    default:
        return false;
    }
}

bool BasketGrid::Build()
{
    // A build never runs inside another, nor while a run walks the rows.
    if (m_running || m_building)
    {
        // One flag stands for any number of refused builds, since a single later build covers them
        // all.
        m_buildHeld = true;
        return false;
    }
    // Set before Resubscribe, so a build requested from within that call is held and can't clear
    // rows halfway through the walk.
    m_building = true;
    rows.clear();
    // Without a manager the list ends up empty, and the build still counts as done.
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        manager->Resubscribe();
        for (auto* node = manager->m_orders.GetFirst(); node;
             node = manager->m_orders.GetNext(node))
        {
            if (filter.Passes(*node->value))
                rows.push_back(node->key);
        }
    }
    m_building = false;
    return true;
}

// Reading clears the flag, so a second call gives false until another build is refused.
// ExecuteRows doesn't rebuild when it ends: its caller has to ask here and then call Build.
bool BasketGrid::TakeHeldBuild()
{
    const bool held = m_buildHeld;
    m_buildHeld = false;
    return held;
}

// The share count depends on the account as well as the order. An order whose account isn't found
// counts 0 shares and so adds nothing to the buying power either.
int BasketGrid::RowShares(const st_PerDefOrder& order)
{
    const st_Account* holder = GetAccountByName(order.account);
    return holder != nullptr ? PerDefOrderShares(order, *holder) : 0;
}

double BasketGrid::RowPrice(const st_PerDefOrder& order, bool* hasQuote)
{
    // An order without a symbol skips the lookup and is treated as having no quote.
    const CSymbolData* quote = order.symbol[0] != '\0' ? GetSymbol(order.symbol, 0) : nullptr;
    if (hasQuote != nullptr)
        *hasQuote = quote != nullptr;
    // The price is 0 here, which hasQuote tells apart from a real price.
    if (quote == nullptr)
        return 0;
    // A market order carries no price of its own to figure with, so the quote supplies it; other
    // orders go by their price and its bid, ask or last base.
    if (order.flags & st_PerDefOrder::kMarket)
        return quote->GetLastOrClose();
    return BasedPrice(order.price, order.flags, st_PerDefOrder::kPriceBid,
                      st_PerDefOrder::kPriceAsk, st_PerDefOrder::kPriceLast, *quote, false);
}

std::vector<std::vector<std::string>> BasketGrid::Table() const
{
    // Starts with the heading row, which is returned even when there is no manager.
    std::vector<std::vector<std::string>> table(1);
    for (int id : m_columns)
        table.front().push_back(kHeadings[id - 1]);
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return table;
    for (int id : rows)
    {
        const st_PerDefOrder* order = manager->GetOrder(id);
        if (order == nullptr)
            continue;
        // The reference holds only until the next emplace_back, which may move the rows. As
        // vanished orders are skipped, a table row's number need not match its place in rows.
        std::vector<std::string>& row = table.emplace_back();
        for (int column : m_columns)
            row.push_back(CellText(*order, column));
    }
    return table;
}

// AddFromMktViewer finds the basket again by this exact text, "MktViewer_3" for view 3, so another
// format would start new baskets beside the existing ones.
std::string BasketGrid::ViewerBasketName(int view)
{
    return "MktViewer_" + std::to_string(view);
}

int BasketGrid::AddFromMktViewer(const char* symbol, int view, bool* groupCreated)
{
    if (groupCreated != nullptr)
        *groupCreated = false;
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return 0;
    const std::string basket = ViewerBasketName(view);
    // The basket is looked up by name, so later symbols from the same view join the one made for
    // the first.
    int groupId = BasketFile::FindGroup(*manager, basket);
    if (groupId == 0)
    {
        groupId = triggers::AddPdoGroup(*manager, basket).id;
        if (groupCreated != nullptr)
            *groupCreated = true;
    }
    auto* order = new st_PerDefOrder;
    order->id = manager->NewOrderId();
    order->groupId = groupId;
    order->flags = st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy | st_PerDefOrder::kPriceLast;
    order->tif = 0xFFFF;
    // Names only: two orders of one millisecond may share one.
    const auto ticks = static_cast<int>(platform::TickCount() & 0x7FFFFFFF);
    // The tick count is masked to 31 bits, so it can't turn negative as an int and put a minus
    // sign in the name.
    Copy(order->name, sizeof order->name, "MktView_" + std::to_string(ticks));
    CopyText(order->symbol, sizeof order->symbol, symbol);
    order->shares = 100;
    Copy(order->route, sizeof order->route, "LIMIT");
    const std::vector<std::string> accounts = TradableAccounts();
    // With no tradable account the order is still made, its account left as the constructor set
    // it.
    if (!accounts.empty())
        Copy(order->account, sizeof order->account, accounts.front());
    // Added before it is saved and announced, so that a listener looking up the id finds the
    // order.
    manager->m_orders.Add(order->id, order);
    order->SaveCfg();
    FireEvent(EvPerDefOrder, nullptr, 0);
    // Starts from a blank filter, or an earlier side, symbol, route or account could hide the new
    // order. rows follows the filter only at the next Build.
    filter = BasketFilter{};
    filter.basketId = groupId;
    return order->id;
}

BasketTotals BasketGrid::Totals() const
{
    return TotalsOf(RowOrders());
}

std::vector<const st_PerDefOrder*> BasketGrid::RowOrders() const
{
    // Filled with nulls first, so orders[i] belongs to rows[i] even when some ids are gone or
    // there is no manager. The pointers remain the manager's and must not be kept past a deletion.
    std::vector<const st_PerDefOrder*> orders(rows.size(), nullptr);
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        for (size_t i = 0; i < rows.size(); ++i)
            orders[i] = manager->GetOrder(rows[i]);
    }
    return orders;
}

BasketTotals BasketGrid::TotalsOf(const std::vector<const st_PerDefOrder*>& orders)
{
    BasketTotals totals;
    // Counts rows, vanished ones included: three ids of which one is gone still give 3.
    totals.orders = static_cast<int>(orders.size());
    for (const st_PerDefOrder* order : orders)
    {
        if (order == nullptr)
            continue;
        const int shares = RowShares(*order);
        // Shares count whatever the side or status, while buying power needs a quote and an
        // enabled order. An enabled 100 at 25.50 and a disabled 200 give 300 shares and 2550.
        totals.shares += shares;
        bool quoted = false;
        const double price = RowPrice(*order, &quoted);
        if (quoted && (order->flags & st_PerDefOrder::kEnabled))
            totals.buyingPower += shares * price;
    }
    return totals;
}

void BasketGrid::ExecuteRows(const BasketOptions& options,
                             const std::function<void(size_t)>& removed)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    // A second call made from a box of the first run returns at once, so two runs never send the
    // same list side by side.
    if (manager == nullptr || m_running)
        return;
    // The boxes below run their own event loops, in which timers, channels and the trader
    // may change the list: the run walks the ids it started with and sends each once.
    m_running = true;
    const std::vector<int> ids = rows;
    std::set<int> sent;
    for (int id : ids)
    {
        // Looked up anew for each id, because the order may have been deleted while an earlier one
        // was being sent.
        const st_PerDefOrder* order = manager->GetOrder(id);
        if (order == nullptr || !sent.insert(id).second)
            continue;
        // The copy keeps the description and the auto delete setting readable even if the
        // manager's order is deleted while ExecuteBasket or the box is open.
        st_PerDefOrder copy = *order;
        std::string error;
        if (!copy.ExecuteBasket(options, error))
        {
            // A refusal without a text is passed over silently.
            if (!error.empty())
            {
                const std::string text = error + " : " + copy.GetDescription();
                platform::MessageBox(text, kAdviceTitle);
            }
            // A refused order keeps its row and stays with the manager, auto delete or not.
            continue;
        }
        if (!copy.IsAutoDelete())
            continue;
        // Searched by id, since rows removed earlier in the run have shifted the indexes.
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i] != id)
                continue;
            // Called before the erase, while i still points at the row; the matching grid row is i
            // + 1.
            if (removed)
                removed(i);
            rows.erase(rows.begin() + static_cast<long>(i));
            break;
        }
        // The row is already gone at this point, so whoever reacts to the deletion doesn't find
        // the id still listed.
        DeletePerDefOrder(*manager, id);
    }
    m_running = false;
}

bool BasketGrid::DeleteRow(int row)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr || row < 1 || row > static_cast<int>(rows.size()))
        return false;
    // Read before the erase, after which this position holds the next row's id. Row 1 is rows[0];
    // row 0, the heading, was turned away above.
    const int id = rows[static_cast<size_t>(row - 1)];
    if (manager->GetOrder(id) == nullptr)
        return false;
    rows.erase(rows.begin() + (row - 1));
    DeletePerDefOrder(*manager, id);
    // Has to follow the deletion: the basket counts as used as long as the order is with the
    // manager.
    DropEmptyBaskets();
    return true;
}

void BasketGrid::Clear()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return;
    // Each deletion tells every basket window, which may rebuild this list meanwhile.
    const std::vector<int> ids = rows;
    for (int id : ids)
    {
        // Erases by value, as a rebuild may have moved the id or brought it back; an id no longer
        // listed is simply not found.
        std::erase(rows, id);
        DeletePerDefOrder(*manager, id);
    }
    DropEmptyBaskets();
}

void BasketGrid::Reverse()
{
    ApplyToOrders(rows, [](st_PerDefOrder& order) {
        // Read before the side bits are cleared. Reversing twice doesn't restore a plain sale: it
        // becomes a buy, then a short sale.
        const bool buy = (order.flags & st_PerDefOrder::kBuy) != 0;
        order.flags &= ~kSideBits;
        order.flags |= buy ? st_PerDefOrder::kShort : st_PerDefOrder::kBuy;
    });
}

int BasketGrid::ApplyToOrders(const std::vector<int>& ids,
                              const std::function<void(st_PerDefOrder&)>& change)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return 0;
    int changed = 0;
    for (int id : ids)
    {
        st_PerDefOrder* order = manager->GetOrder(id);
        // Changes already made stay saved: for ids 5, 6 and 7 with 6 gone, 5 is changed, 7 is not,
        // and the result is 1.
        if (order == nullptr)
            break;
        change(*order);
        order->SaveCfg();
        ++changed;
    }
    return changed;
}

int BasketGrid::ApplyCommand(int command, const std::vector<int>& ids) const
{
    std::function<void(st_PerDefOrder&)> change;
    switch (command)
    {
    case ID_ENABLE:
        change = [](st_PerDefOrder& o) { o.flags |= st_PerDefOrder::kEnabled; };
        break;
    case ID_DISABLE:
        change = [](st_PerDefOrder& o) { o.flags &= ~st_PerDefOrder::kEnabled; };
        break;
    case ID_BUY:
    case ID_SELL:
    case ID_SHORT: {
        // A sale is the 0 that leaves both side bits clear.
        const int side = command == ID_BUY     ? st_PerDefOrder::kBuy
                         : command == ID_SHORT ? st_PerDefOrder::kShort
                                               : 0;
        change = [side](st_PerDefOrder& o) { o.flags = (o.flags & ~kSideBits) | side; };
        break;
    }
    default:
        // The list size is checked too: with three accounts stored, 33046 to 33048 are taken and
        // 33049 changes nothing.
        if (command >= ID_ACCOUNT_BASE && command < ID_ACCOUNT_NOT_SHOWN &&
            command - ID_ACCOUNT_BASE < static_cast<int>(m_menuAccounts.size()))
        {
            const std::string name = m_menuAccounts[static_cast<size_t>(command - ID_ACCOUNT_BASE)];
            change = [name](st_PerDefOrder& o) { Copy(o.account, sizeof o.account, name); };
        }
        else if (command >= ID_BASKET_BASE && command < ID_BASKET_NOT_SHOWN &&
                 command - ID_BASKET_BASE < static_cast<int>(m_menuBaskets.size()))
        {
            // The stored value is the basket's id, so renaming a basket after the menu was built
            // doesn't matter.
            const int group = m_menuBaskets[static_cast<size_t>(command - ID_BASKET_BASE)];
            change = [group](st_PerDefOrder& o) { o.groupId = group; };
        }
        else
            return 0;
    }
    const int changed = ApplyToOrders(ids, change);
    // Resubscribes once after the whole pass, not per order; a change of status alone skips it.
    if (command != ID_ENABLE && command != ID_DISABLE)
    {
        if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
            manager->Resubscribe();
    }
    return changed;
}

int BasketGrid::CopyFocusAttribute(int code, const st_PerDefOrder& source,
                                   const std::vector<int>& ids)
{
    constexpr int kPriceBits =
        st_PerDefOrder::kPriceBid | st_PerDefOrder::kPriceAsk | st_PerDefOrder::kPriceLast;
    std::function<void(st_PerDefOrder&)> change;
    // A copy, because source may itself be one of the orders being changed. It also keeps the two
    // sides of the memcpy calls below from overlapping.
    const st_PerDefOrder from = source;
    switch (code)
    {
    case 3:
        change = [from](st_PerDefOrder& o) {
            // The flag travels with the number, and the target's other flags stay as they were.
            o.flags = (o.flags & ~st_PerDefOrder::kPositionShares) |
                      (from.flags & st_PerDefOrder::kPositionShares);
            o.shares = from.shares;
        };
        break;
    case 4:
        change = [from](st_PerDefOrder& o) {
            // All three base bits are cleared first: a target based on the bid that takes a price
            // based on the last would otherwise carry both.
            o.flags = (o.flags & ~kPriceBits) | (from.flags & kPriceBits);
            o.percent = from.percent;
            o.price = from.price;
        };
        break;
    case 5:
        // The route with all it decides: the order type and the stop's prices and bases (a
        // range keeps its high end in the price).
        change = [from](st_PerDefOrder& o) {
            using P = st_PerDefOrder;
            constexpr int kRouteBits = P::kMarket | P::kStop | P::kTrailing | P::kRange |
                                       P::kStopBid | P::kStopAsk | P::kStopLast | P::kHighBid |
                                       P::kHighAsk | P::kHighLast;
            std::memcpy(o.route, from.route, sizeof o.route);
            // Bits the source lacks are cleared as well, so a stop order given a plain limit route
            // stops being a stop.
            o.flags = (o.flags & ~kRouteBits) | (from.flags & kRouteBits);
            o.stopType = from.stopType;
            o.thirdPrice = from.thirdPrice;
            o.secondPrice = from.secondPrice;
            // Only a range overwrites the target's price, and then without a base or percent; for
            // other routes the target keeps its own price.
            if (from.flags & P::kRange)
            {
                o.flags &= ~kPriceBits;
                o.percent = 0;
                o.price = from.price;
            }
        };
        break;
    case 6:
        change = [from](st_PerDefOrder& o) { o.groupId = from.groupId; };
        break;
    case 7:
        change = [from](st_PerDefOrder& o) {
            std::memcpy(o.account, from.account, sizeof o.account);
        };
        break;
    case 8:
        change = [from](st_PerDefOrder& o) { o.tif = from.tif; };
        break;
    default:
        return 0;
    }
    const int changed = ApplyToOrders(ids, change);
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
        manager->Resubscribe();
    return changed;
}

std::vector<BasketGrid::MenuEntry> BasketGrid::AccountMenu()
{
    std::vector<MenuEntry> entries;
    m_menuAccounts.clear();
    for (const std::string& name : TradableAccounts())
    {
        // Checked before adding, so "Not Shown Here" appears only when an eleventh account exists.
        // Ten entries use 33046 to 33055, just below its command.
        if (static_cast<int>(m_menuAccounts.size()) == kMenuAccounts)
        {
            entries.push_back({"Not Shown Here", ID_ACCOUNT_NOT_SHOWN, 0});
            break;
        }
        // The list size before the push is the entry's offset, which ApplyCommand subtracts back
        // into an index.
        entries.push_back({name, ID_ACCOUNT_BASE + static_cast<int>(m_menuAccounts.size()), 0});
        m_menuAccounts.push_back(name);
    }
    return entries;
}

std::vector<BasketGrid::MenuEntry> BasketGrid::BasketMenu()
{
    std::vector<MenuEntry> entries;
    m_menuBaskets.clear();
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
        {
            // Exactly 20 baskets all fit, on commands 33057 to 33076; a twenty-first brings the
            // "Not Shown Here" entry.
            if (static_cast<int>(m_menuBaskets.size()) == kMenuBaskets)
            {
                entries.push_back({"Not Shown Here", ID_BASKET_NOT_SHOWN, 0});
                break;
            }
            entries.push_back({Field(node->value->name, sizeof node->value->name),
                               ID_BASKET_BASE + static_cast<int>(m_menuBaskets.size()), node->key});
            m_menuBaskets.push_back(node->key);
        }
    }
    // Offered last in every case, even without a manager or any basket.
    entries.push_back({"Create New", ID_BASKET_CREATE, 0});
    return entries;
}

std::vector<TriggerMenu::Entry> BasketGrid::SlotEntries(const st_PerDefOrder& order, int base,
                                                        bool describeOrders)
{
    std::vector<TriggerMenu::Entry> entries;
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return entries;
    for (int slot = 0; slot < st_PerDefOrder::kSlots; ++slot)
    {
        const int id = order.triggers[slot];
        if (id == 0)
            continue;
        std::string text;
        if (order.isGroup[slot])
        {
            if (const st_PerDefOrderGroup* group = manager->GetGroup(id))
                text = Field(group->name, sizeof group->name);
        }
        else if (const st_PerDefOrder* trigger = manager->GetOrder(id))
        {
            text = describeOrders ? trigger->GetDescription()
                                  : Field(trigger->name, sizeof trigger->name);
        }
        // The command carries the slot, not the entry's place: triggers in slots 0 and 2 give base
        // and base + 2. A trigger that no longer exists still gets an entry, with empty text.
        entries.push_back({text, base + slot});
    }
    return entries;
}

int BasketGrid::DropEmptyBaskets()
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return 0;
    // Gathered from all the manager's orders, not from rows, so a basket hidden by the filter
    // isn't mistaken for an empty one.
    std::set<int> used;
    for (auto* node = manager->m_orders.GetFirst(); node; node = manager->m_orders.GetNext(node))
        used.insert(node->value->groupId);
    // Collected first and removed afterwards, since removing a group during the walk could take
    // away the node the loop stands on.
    std::vector<int> empty;
    for (auto* node = manager->m_groups.GetFirst(); node; node = manager->m_groups.GetNext(node))
    {
        if (!used.contains(node->key))
            empty.push_back(node->key);
    }
    for (int id : empty)
    {
        // Fetched before Remove, after which the id no longer leads to the group. It leaves the
        // map before the delete, so the map never holds a freed pointer.
        st_PerDefOrderGroup* group = manager->GetGroup(id);
        group->DeleteCfg();
        manager->m_groups.Remove(id);
        delete group;
    }
    return static_cast<int>(empty.size());
}

// Asks a temporary order form for its list. The order of the names matters, as AddFromMktViewer
// takes the first.
std::vector<std::string> BasketGrid::TradableAccounts()
{
    return PerDefOrderForm(PerDefOrderForm::Host::Panel).AccountList();
}
