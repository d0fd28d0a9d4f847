/*
 * Backs the editing form of a predefined order for two hosts, Dialog and Panel, keeping each box
 * as a FormCombo or a plain field. Reset fills the choice lists and must run before FillForm,
 * which looks its selections up in them. The change handlers keep the enabled boxes and the
 * trigger list in step with the choices, while OnAddTrigger puts triggers straight into m_work.
 * Store has Read check the form against a copy of m_work, then updates the stored order or adds a
 * new one; m_work thus carries along what the form has no box for.
 */
#include "PerDefOrderForm.h"

#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "CommaRefusal.h"
#include "OrderTriggers.h"
#include "PdoPrepareForm.h"
#include "Prompts.h"
#include "RouteKind.h"
#include "TextHelpers.h"
#include "WriteBack.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using P = st_PerDefOrder;

constexpr const char* kAdvice = "Verode Vadaza's Advice";
constexpr const char* kAdviceShort = "VerodeVadaza's Advice";
constexpr const char* kStopTypes[] = {"Market", "Limit", "Trailing", "Range"};

// strnlen stops at size, so a record field that is filled to its last byte without a terminator is
// still read within its bounds.
std::string Field(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// An offset from one of three bases ("Bid+0.05", led by prefix) or the plain value.
std::string Based(double value, int flags, int bid, int ask, int last, const char* prefix = "")
{
    // The prefix is used only with a base: 0.05 on Bid with "%" gives "%Bid+0.05", while a plain
    // value stays without the sign. ReadBased does not know the "%", so Read strips it first.
    const std::string text = st_PerDefOrder::OffsetText(value, flags, bid, ask, last);
    return (flags & (bid | ask | last)) ? prefix + text : text;
}

// Searching backwards from position 0 can match only at the start, so the rest of a long text is
// not scanned. Case matters.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A price text: "Bid", "Ask" or "Last" sets its base bit and the number follows; otherwise
// the number itself, which must be above 0.0001 unless checked is false.
bool ReadBased(const std::string& text, int& flags, int bid, int ask, int last, double& value,
               bool checked)
{
    // An offset after the base may be left out (0); what is typed must be wholly a number.
    const double kMax = core::kMaxAmount;
    if (StartsWith(text, "Bid") || StartsWith(text, "Ask"))
    {
        // Base bits are only added here, so the caller clears the old ones first. The bit is set
        // even when the number after it is then refused, which is why Read passes the flags of a
        // copy.
        flags |= text[0] == 'B' ? bid : ask;
        return core::ReadNumberOrNone(text.substr(3), -kMax, kMax, value);
    }
    // "Last" has four letters, hence the different cut: "Last-0.1" leaves "-0.1".
    if (StartsWith(text, "Last"))
    {
        flags |= last;
        return core::ReadNumberOrNone(text.substr(4), -kMax, kMax, value);
    }
    if (!core::ReadNumberOrNone(text, -kMax, kMax, value))
        return false;
    // With checked on, a price of exactly 0.0001 or less is refused, so a zero or negative plain
    // price does not pass. Offsets from a base have returned above and may be negative.
    return !checked || value > 0.0001;
}

// Returns false in every case, so that Read can show the message and leave in one statement.
bool Fail(const char* text, unsigned type = MB_OK)
{
    platform::MessageBox(text, "Pelmora", type);
    return false;
}

// True means that the refusal has already been shown; the caller stops without a message of its
// own.
bool HasComma(const std::string& text, const char* field)
{
    const std::string refusal = triggers::CommaRefusal(text, field);
    if (refusal.empty())
        return false;
    platform::MessageBox(refusal, "Pelmora", MB_OK);
    return true;
}

void Copy(char* destination, std::size_t size, const std::string& text)
{
    std::snprintf(destination, size, "%s", text.c_str());
}

} // namespace

// Leaves enabled as it was: Reset sets that separately after refilling the lists.
void FormCombo::Clear()
{
    items.clear();
    data.clear();
    text.clear();
    selected = -1;
}

// items and data run in parallel: the value at an index belongs to the text at the same index, so
// every insertion must touch both.
void FormCombo::Add(const std::string& item, int value)
{
    items.push_back(item);
    data.push_back(value);
}

// The binary search needs a list that is already sorted, so a box filled by Add in its own order
// must not be mixed with this. An equal text goes after the existing ones. selected is not moved
// along when an item lands before it, so the caller selects again, as CreateGroup does.
void FormCombo::AddSorted(const std::string& item, int value)
{
    const auto at = std::upper_bound(items.begin(), items.end(), item);
    const auto index = at - items.begin();
    items.insert(at, item);
    data.insert(data.begin() + index, value);
}

// An index out of range, such as the -1 of a failed search, drops the selection but keeps the
// text, so typed text survives a search without a match.
void FormCombo::Select(int index)
{
    selected = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    if (selected >= 0)
        text = items[static_cast<size_t>(selected)];
}

// Returns the first item that starts with prefix: with "Alpha" and "Alpine" in the list, "Alp"
// gives 0 and "Alpi" gives 1. An empty prefix would match every item and is therefore treated as
// no match.
int FormCombo::FindPrefix(const std::string& prefix) const
{
    if (prefix.empty())
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (StartsWith(items[i], prefix.c_str()))
            return static_cast<int>(i);
    }
    return -1;
}

int FormCombo::FindExact(const std::string& item) const
{
    const auto at = std::find(items.begin(), items.end(), item);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

// The selected item wins over text. Code that writes text directly must also set selected to -1 or
// to the matching index, or the old item would still be returned.
std::string FormCombo::Chosen() const
{
    return selected >= 0 && selected < static_cast<int>(items.size())
               ? items[static_cast<size_t>(selected)]
               : text;
}

PerDefOrderForm::PerDefOrderForm(Host host) : m_host(host) {}

std::vector<std::string> PerDefOrderForm::RouteList()
{
    std::vector<std::string> routes = GetSystem().GetRouteList('Q', false);
    // The stop entry goes in third place, or at the end of a shorter list: with five routes it
    // lands at index 2, with one route at index 1. Without the minimum the iterator would pass the
    // end.
    routes.insert(routes.begin() + std::min<std::ptrdiff_t>(2, std::ssize(routes)),
                  RouteKind::kStopEntry);
    return routes;
}

// The Dialog takes the names in the order NextAccountName hands them out. The Panel builds its own
// list from the access rows of the logged-on trader and leaves out accounts that are unknown or
// deleted.
std::vector<std::string> PerDefOrderForm::AccountList() const
{
    std::vector<std::string> names;
    if (m_host == Host::Dialog)
    {
        void* position = nullptr;
        char accountName[16];
        while (NextAccountName(&position, accountName))
            names.emplace_back(accountName);
        return names;
    }
    const int trader = GetSystem().GetLogonTrader().TraderId;
    // Held for the rest of the function, so the store cannot change under the walk from node to
    // node.
    ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_Account* holder =
            node->value->TraderId == trader ? GetAccount(node->value->AccountId) : nullptr;
        if (holder != nullptr && !holder->IsDeleted())
            names.push_back(Field(holder->AccName, sizeof holder->AccName));
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first; an account
    // with several access rows is then listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Brings the form back to an empty order and rebuilds the lists. m_editedId becomes 0 here, so an
// edit needs FillForm afterwards to name the order that Store will update.
void PerDefOrderForm::Reset(const std::vector<std::string>& routes,
                            const std::vector<std::string>& accounts, bool editing)
{
    m_editing = editing;
    m_editedId = 0;
    m_resultId = 0;
    m_work = st_PerDefOrder{};
    button = editing ? "Update" : "Add";

    basket.Clear();
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        // The data value of each entry is the group's id, which Read later stores as groupId.
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
            basket.AddSorted(Field(node->value->name, sizeof node->value->name), node->key);
    }
    route.Clear();
    for (const std::string& entry : routes)
        route.Add(entry);
    account.Clear();
    for (const std::string& entry : accounts)
        account.AddSorted(entry);

    // The order of these entries is fixed: FillForm selects BUY, SELL and SHORT by the indexes 0,
    // 1 and 2.
    action.Clear();
    for (const char* entry : {"BUY", "SELL", "SHORT"})
        action.Add(entry);
    shares.Clear();
    shares.Add("Position");
    price.Clear();
    for (const char* entry : {"Ask+", "Bid+", "Last+"})
        price.AddSorted(entry);
    if (m_host == Host::Panel)
    {
        for (const char* entry : {"%Ask+", "%Bid+", "%Last+"})
            price.AddSorted(entry);
    }
    // The index of an entry is also the stopType number kept in the order, so reordering
    // kStopTypes would change the meaning of saved orders.
    stopType.Clear();
    for (const char* entry : kStopTypes)
        stopType.Add(entry);
    for (FormCombo* box : {&triggerPrice, &trailerPrice})
    {
        box->Clear();
        for (const char* entry : {"Ask+", "Bid+", "Last+"})
            box->AddSorted(entry);
    }
    triggerType.Clear();
    triggerType.AddSorted("Basket");
    triggerType.AddSorted("Orders");
    triggerList.Clear();
    tif.Clear();
    if (m_host == Host::Panel)
    {
        // The first five entries must stay in step with the two code tables in FillForm and Read.
        // The minute entries have no code and are read from their text.
        for (const char* entry :
             {"DAY", "IOC", "GTC", "At Open", "At Close", "1Min", "2Min", "3Min", "5Min", "10Min"})
            tif.Add(entry);
    }

    name.clear();
    symbol.clear();
    enable = autoDelete = triggered = false;
    price.enabled = true;
    stopType.enabled = triggerPrice.enabled = trailerPrice.enabled = false;
}

void PerDefOrderForm::FillForm(const st_PerDefOrder& order)
{
    // The whole order is taken over, triggers included, so that Store can write back what the form
    // does not show.
    m_work = order;
    m_editedId = order.id;
    name = Field(order.name, sizeof order.name);
    // The old selection and text go first: if the order's group is gone, the box must stay blank
    // rather than show the basket of the order before. Store does nothing while it is blank.
    basket.selected = -1;
    basket.text.clear();
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        if (const st_PerDefOrderGroup* group = manager->GetGroup(order.groupId))
            basket.Select(basket.FindExact(Field(group->name, sizeof group->name)));
    }
    action.Select((order.flags & P::kBuy) ? 0 : (order.flags & P::kShort) ? 2 : 1);
    symbol = Field(order.symbol, sizeof order.symbol);
    shares.selected = -1;
    shares.text = (order.flags & P::kPositionShares) ? "Position" : std::to_string(order.shares);
    route.text = Field(order.route, sizeof order.route);
    route.selected = route.FindExact(route.text);
    // Sets the enabled boxes from the route just filled in. The stop branch below applies its own
    // rules on top, so this call has to come before it.
    OnRouteChange();

    triggerPrice.text.clear();
    trailerPrice.text.clear();
    price.text.clear();
    price.selected = triggerPrice.selected = trailerPrice.selected = -1;
    if (order.flags & P::kStop)
    {
        stopType.enabled = true;
        stopType.Select(order.stopType);
        // Select does not run the change handler, so it is called here to set the labels and the
        // enabled boxes for the chosen type.
        OnStopTypeChange();
        const std::string trigger =
            Based(order.thirdPrice, order.flags, P::kStopBid, P::kStopAsk, P::kStopLast);
        // Where a stop keeps its prices: thirdPrice holds the trigger or the low end of a range,
        // price the limit or the high end, and secondPrice the trailer. Read fills the same
        // fields.
        switch (order.stopType)
        {
        case 0:
            triggerPrice.text = trigger;
            break;
        case 1:
            triggerPrice.text = trigger;
            price.text = Based(order.price, order.flags, P::kPriceBid, P::kPriceAsk, P::kPriceLast);
            break;
        case 2:
            trailerPrice.text = st_PerDefOrder::OffsetText(order.secondPrice, 0, 0, 0, 0);
            break;
        case 3:
            triggerPrice.text = trigger;
            // The high end shares the price field with the limit but has base bits of its own, so
            // the kPrice bits say nothing about it.
            trailerPrice.text =
                Based(order.price, order.flags, P::kHighBid, P::kHighAsk, P::kHighLast);
            break;
        default:
            break;
        }
    }
    else
    {
        if (order.flags & P::kMarket)
            price.text = m_host == Host::Panel ? "Mkt" : "";
        else
            price.text = Based(order.price, order.flags, P::kPriceBid, P::kPriceAsk, P::kPriceLast,
                               order.percent ? "%" : "");
        if (order.percent)
            price.enabled = !(order.flags & P::kMarket);
    }

    account.text = Field(order.account, sizeof order.account);
    account.selected = account.FindExact(account.text);
    enable = order.flags & P::kEnabled;
    autoDelete = order.flags & P::kAutoDelete;
    triggered = order.flags & 0x4;

    if (m_host == Host::Panel)
    {
        static constexpr std::pair<std::uint16_t, int> kCodes[] = {
            {0xFFFF, 0}, {0, 1}, {0xFFFE, 2}, {0xFFFD, 3}, {0xFFFC, 4}};
        tif.selected = -1;
        // Written first as minutes and replaced if a code matches: 300 shows as "5Min", while
        // 0xFFFF would give "1092Min" until Select puts "DAY" in its place.
        tif.text = std::to_string(order.tif / 60) + "Min";
        for (const auto& [code, index] : kCodes)
        {
            if (order.tif == code)
                tif.Select(index);
        }
    }
}

// An empty or invalid route changes nothing, so the boxes keep their state while a route is still
// being typed.
void PerDefOrderForm::OnRouteChange()
{
    const std::string text = route.Chosen();
    const RouteKind kind = RouteKind::Of(text);
    if (text.empty() || !kind.valid)
        return;
    price.enabled = !kind.market;
    if (kind.stopEntry)
    {
        stopType.enabled = true;
        // For the stop entry the stop type decides about the price box and overrides the value set
        // from the market flag above.
        ApplyStopType(true);
    }
    else
    {
        stopType.enabled = triggerPrice.enabled = trailerPrice.enabled = false;
    }
}

void PerDefOrderForm::OnStopTypeChange()
{
    ApplyStopType(stopType.enabled);
}

// Looks up the row of the chosen stop type and sets labels and enabled boxes from it. With "Limit"
// and a disabled stop type box, the price box is on but the trigger box is off, because its row
// says that the trigger follows; with "Market" the trigger box is on either way.
void PerDefOrderForm::ApplyStopType(bool stopBoxEnabled)
{
    const std::string state = stopType.Chosen();
    struct Row
    {
        const char* state;
        const char* triggerLabel;
        const char* trailerLabel;
        bool price, trigger, trailer;
        bool triggerFollows, trailerFollows; // enabled only with the stop type box
    };
    static constexpr Row kRows[] = {
        {"Market", "Trigger Price", "", false, true, false, false, false},
        {"Limit", "Trigger Price", "", true, true, false, true, false},
        {"Trailing", "", "Trailer Price", false, false, true, false, false},
        {"Range", "Lo Range", "Hi Range", false, true, true, true, true},
    };
    // Used when no type matches, for example with an empty box: the price alone is enabled and
    // both labels are blank.
    Row row{"", "", "", true, false, false, false, false};
    for (const Row& candidate : kRows)
    {
        if (state == candidate.state)
            row = candidate;
    }
    triggerLabel = row.triggerLabel;
    trailerLabel = row.trailerLabel;
    price.enabled = row.price;
    triggerPrice.enabled = row.trigger && (!row.triggerFollows || stopBoxEnabled);
    trailerPrice.enabled = row.trailer && (!row.trailerFollows || stopBoxEnabled);
}

// Refills the list with baskets or orders and keeps their ids as data. Ids of the two kinds are
// told apart only by the type box, which OnAddTrigger reads again.
void PerDefOrderForm::OnTriggerTypeChange()
{
    triggerList.Clear();
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return;
    const std::string type = triggerType.Chosen();
    if (type == "Basket")
    {
        for (auto* node = manager->m_groups.GetFirst(); node;
             node = manager->m_groups.GetNext(node))
            triggerList.AddSorted(Field(node->value->name, sizeof node->value->name), node->key);
    }
    else if (type == "Orders")
    {
        for (auto* node = manager->m_orders.GetFirst(); node;
             node = manager->m_orders.GetNext(node))
            triggerList.AddSorted(Field(node->value->name, sizeof node->value->name), node->key);
    }
}

void PerDefOrderForm::OnAddTrigger()
{
    // A typed name counts as well, but only when it equals an entry completely; otherwise nothing
    // is added.
    int index = triggerList.selected;
    if (index < 0)
        index = triggerList.FindExact(triggerList.text);
    if (index < 0)
        return;
    const int group = triggerType.Chosen() == "Basket" ? 1 : 0;
    // The trigger goes into m_work alone. It reaches the stored order with the next successful
    // Store and is lost if Reset comes first.
    if (!m_work.AddTrigger(triggerList.data[static_cast<size_t>(index)], group))
        platform::MessageBox(OrderTriggers::kLimitText, OrderTriggers::kLimitTitle,
                             MB_OK | MB_ICONINFORMATION);
}

// Creates and saves the group, then selects it; 0 without a manager.
int PerDefOrderForm::CreateGroup(const std::string& text)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return 0;
    const st_PerDefOrderGroup& group = triggers::AddPdoGroup(*manager, text);
    basket.AddSorted(Field(group.name, sizeof group.name), group.id);
    // Selected by the stored name, which may be a cut form of text. Chosen then returns that
    // shorter name, so the lookup in Read finds the new entry; the longer typed text would not be
    // a prefix of it.
    basket.Select(basket.FindExact(Field(group.name, sizeof group.name)));
    return group.id;
}

bool PerDefOrderForm::AskCreateGroup(const std::string& text)
{
    char question[256];
    std::snprintf(question, sizeof question,
                  "The Basket : %s has not been defined yet. Click OK to create it right now or "
                  "cancel to change it. ",
                  text.c_str());
    if (platform::MessageBox(question, kAdvice, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    return CreateGroup(text) != 0;
}

// Turns "5Min" into 300 seconds; -1 means that "Min" is absent or the number before it is refused.
// What follows "Min" is ignored.
int PerDefOrderForm::MinutesTif(const std::string& text)
{
    const auto at = text.find("Min");
    if (at == std::string::npos)
        return -1;
    // Only whole minutes the 16-bit field can hold below the special codes.
    const std::string number = text.substr(0, at);
    std::int32_t minutes = 0;
    if (!core::ReadWhole(number, 1, kMaxTifMinutes, minutes))
        return -1;
    return minutes * 60;
}

// An empty basket box ends the call with kNothing before any message is shown. kRefused means that
// no order was written, although a group created on the way stays.
int PerDefOrderForm::Store()
{
    const std::string basketText = basket.Chosen().substr(0, 99);
    if (basketText.empty())
        return kNothing;
    if (basket.FindPrefix(basketText) < 0)
    {
        // A basket name goes into the lines of a template, cut at commas when read back.
        if (HasComma(basketText, "Basket name"))
            return kRefused;
        AskCreateGroup(basketText);
    }
    if (action.Chosen() != "BUY")
    {
        // Checked here because the warning below quotes the symbol. A BUY without a symbol is
        // refused later, in Read.
        if (symbol.empty())
        {
            platform::MessageBox("Symbol can't be empty!", kAdviceShort, MB_OK | MB_ICONWARNING);
            return kRefused;
        }
        char warning[400];
        std::snprintf(warning, sizeof warning,
                      "The ticker you entered might be on the shortable list. However, traders "
                      "are advised to make sure the entered symblol %s is shortable BEFORE "
                      "execution of the whole basket!",
                      symbol.c_str());
        platform::MessageBox(warning, kAdviceShort, MB_OK);
    }
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    // Read gets a copy, so after a refusal m_work still holds the order and its triggers for
    // another try.
    st_PerDefOrder scratch = m_work;
    if (manager == nullptr || !Read(scratch))
        return kRefused;

    if (m_editing)
    {
        // An order sent with auto delete while its form was open is gone: Update never
        // enters it again under a new id.
        const bool written =
            triggers::WriteBack(manager->GetOrder(m_editedId), triggers::kPerDefOrderWhat,
                                FieldText(m_work.name), [&](st_PerDefOrder& stored) {
                                    stored.CopyFrom(scratch);
                                    // Set after CopyFrom, so that the record keeps the id it is
                                    // stored under whatever the copy brings.
                                    stored.id = m_editedId;
                                    stored.SaveCfg();
                                    manager->Resubscribe();
                                    // The next Update then starts from what was just written.
                                    m_work = stored;
                                    m_resultId = m_editedId;
                                });
        return written ? kUpdated : kRefused;
    }
    // The manager's map keeps this raw pointer, so the order lives on the heap and is not freed
    // here.
    auto* added = new st_PerDefOrder;
    added->CopyFrom(scratch);
    added->id = manager->NewOrderId();
    manager->m_orders.Add(added->id, added);
    added->SaveCfg();
    manager->Resubscribe();
    // Starts the next order afresh; the triggers attached to this one would otherwise be added to
    // it too.
    m_work = st_PerDefOrder{};
    m_resultId = added->id;
    return kAdded;
}

// Checks box after box and fills a local copy, so order is untouched unless true is returned. The
// first refusal shows its message and ends the read.
bool PerDefOrderForm::Read(st_PerDefOrder& order)
{
    st_PerDefOrder read = order;
    if (HasComma(name, "Order name"))
        return false;
    Copy(read.name, sizeof read.name, name);

    const std::string basketText = basket.Chosen();
    int index = basket.FindPrefix(basketText);
    if (index < 0)
    {
        platform::MessageBox("This should never happen!");
        if (!AskCreateGroup(basketText))
            return false;
        platform::MessageBox("Group has been created!");
        index = basket.FindPrefix(basketText);
        if (index < 0)
            return false;
    }
    read.groupId = basket.data[static_cast<size_t>(index)];

    const std::string side = action.Chosen();
    // Both bits are cleared first because SELL is stored as neither of them.
    read.flags &= ~(P::kBuy | P::kShort);
    if (side == "BUY")
        read.flags |= P::kBuy;
    else if (side != "SELL" && side == "SHORT")
        read.flags |= P::kShort;

    if (symbol.empty())
        return Fail("Security symbol can't be empty!");
    // A symbol as the trading windows take it: upper case, no blank or comma, one the record
    // holds.
    std::string upper;
    core::FieldReader fields;
    // One byte of the record field is kept back for the terminator.
    if (!fields.Symbol("Symbol", symbol, upper, sizeof read.symbol - 1))
        return Fail(fields.Refusal().c_str());
    Copy(read.symbol, sizeof read.symbol, upper);

    const std::string shareText = shares.Chosen();
    if (shareText == "Position")
    {
        read.flags |= P::kPositionShares;
    }
    else
    {
        read.flags &= ~P::kPositionShares;
        if (!core::ReadWhole(shareText, 1, core::kMaxWhole, read.shares))
            return Fail("Invaliad share!");
    }

    // Cut before it is checked, so that the route kind is judged on the same text that is copied
    // into the record.
    const std::string routeText = route.Chosen().substr(0, 9);
    read.flags &= ~(P::kMarket | P::kStop | P::kTrailing | P::kPriceBid | P::kPriceAsk | P::kRange);
    if (HasComma(routeText, "Route"))
        return false;
    const RouteKind kind = RouteKind::Of(routeText);
    if (!kind.valid)
        return Fail("Invalid Route");
    Copy(read.route, sizeof read.route, routeText);
    const bool market = kind.market;
    if (market)
        read.flags |= P::kMarket;

    if (kind.stopEntry || kind.stop)
    {
        // A stop re-read starts from no base for its prices, so a changed base never leaves
        // two behind.
        read.flags |= P::kStop;
        read.flags &= ~(P::kStopBid | P::kStopAsk | P::kStopLast | P::kRange | P::kHighBid |
                        P::kHighAsk | P::kHighLast);
        // The selected index serves directly as the stop type. Typed text must equal an entry;
        // otherwise type stays -1 and falls to the default refusal.
        int type = stopType.selected;
        if (type < 0)
            type = stopType.FindExact(stopType.text);
        switch (type)
        {
        case 0:
            if (!ReadBased(triggerPrice.Chosen(), read.flags, P::kStopBid, P::kStopAsk,
                           P::kStopLast, read.thirdPrice, !market))
                return Fail("Invaliad stop market order trigger price!");
            read.price = 0;
            // This type is sent at market once triggered, so it carries kMarket and no limit
            // price.
            read.flags = (read.flags | P::kMarket) & ~P::kTrailing;
            break;
        case 1:
            if (!ReadBased(triggerPrice.Chosen(), read.flags, P::kStopBid, P::kStopAsk,
                           P::kStopLast, read.thirdPrice, !market))
                return Fail("Invaliad stop limit order trigger price!");
            read.flags &= ~(P::kPriceBid | P::kPriceAsk | P::kPriceLast);
            if (!ReadBased(price.Chosen(), read.flags, P::kPriceBid, P::kPriceAsk, P::kPriceLast,
                           read.price, !market))
                return Fail("Invaliad Limit order price!");
            read.flags &= ~(P::kMarket | P::kTrailing);
            break;
        case 2:
            // A trailer is a plain distance without a base. The second test turns away zero, which
            // lies within the range given to ReadNumber.
            if (!core::ReadNumber(trailerPrice.Chosen(), 0, core::kMaxAmount, read.secondPrice) ||
                read.secondPrice <= 1e-10)
                return Fail("Trailing price is invalid", MB_ABORTRETRYIGNORE);
            read.flags |= P::kMarket | P::kTrailing;
            break;
        case 3:
            if (!ReadBased(triggerPrice.Chosen(), read.flags, P::kStopBid, P::kStopAsk,
                           P::kStopLast, read.thirdPrice, !market))
                return Fail("Invalid low range price!");
            // The high end is read with the kHigh bits, so its base can differ from that of the
            // low end: "Bid-0.1" to "Ask+0.2" sets kStopBid and kHighAsk.
            if (!ReadBased(trailerPrice.Chosen(), read.flags, P::kHighBid, P::kHighAsk,
                           P::kHighLast, read.price, !market))
                return Fail("Invaliad high range price!");
            read.flags = (read.flags | P::kRange) & ~P::kMarket;
            break;
        default:
            return Fail("Invalid Stop order type", MB_ABORTRETRYIGNORE);
        }
        read.stopType = type;
    }
    else if (market)
    {
        read.price = 0;
    }
    else
    {
        read.flags &= ~(P::kPriceBid | P::kPriceAsk | P::kPriceLast);
        read.percent = 0;
        std::string text = price.Chosen();
        if (m_host == Host::Panel && StartsWith(text, "%"))
        {
            // The sign is taken off only before a base word: "%Bid+5" becomes percent 1 and
            // "Bid+5", while "%5" goes on to ReadBased with its sign.
            if (StartsWith(text, "%Bid") || StartsWith(text, "%Ask") || StartsWith(text, "%Last"))
            {
                read.percent = 1;
                text.erase(0, 1);
            }
        }
        if (!ReadBased(text, read.flags, P::kPriceBid, P::kPriceAsk, P::kPriceLast, read.price,
                       true))
            return Fail("Invaliad Limit order price!");
    }

    const std::string accountText = account.Chosen().substr(0, 9);
    if (HasComma(accountText, "Account"))
        return false;
    Copy(read.account, sizeof read.account, accountText);
    // The three check boxes replace their bits as a group, so a box that was unticked clears its
    // bit too.
    read.flags = (read.flags & ~(P::kEnabled | P::kAutoDelete | 0x4)) | (enable ? P::kEnabled : 0) |
                 (autoDelete ? P::kAutoDelete : 0) | (triggered ? 0x4 : 0);

    if (m_host == Host::Dialog)
    {
        read.tif = 0xFFFF;
    }
    else
    {
        // Indexed like the first five entries that Reset puts into the box: "DAY" gives 0xFFFF,
        // "IOC" 0 and "GTC" 0xFFFE.
        static constexpr std::uint16_t kCodes[] = {0xFFFF, 0, 0xFFFE, 0xFFFD, 0xFFFC};
        int choice = tif.selected;
        if (choice < 0)
            choice = tif.FindExact(tif.text);
        const std::string text = tif.Chosen();
        // Entries from index 5 on are minutes and take the next branch, as typed text such as
        // "7Min" does: it gives 420.
        if (choice >= 0 && choice < 5)
        {
            read.tif = kCodes[choice];
        }
        else if (text.find("Min") != std::string::npos)
        {
            const int seconds = MinutesTif(text);
            if (seconds < 0)
                return Fail("Invalid TIF!");
            read.tif = static_cast<std::uint16_t>(seconds);
        }
    }
    // The single write to the caller's order, reached only after every check has passed.
    order = read;
    return true;
}
