#include "BasketFile.h"

#include "CPerDefOrderManager.h"
#include "FieldReader.h"
#include "FileSave.h"
#include "PdoPrepareForm.h"
#include "PerDefOrderForm.h"
#include "RouteKind.h"
#include "TextHelpers.h"
#include "st_Account.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

const char* const BasketFile::kNames[kColumns] = {
    "OrderId", "Action",   "Symbol",   "Share",     "Price_Def", "Status", "Route",
    "Account", "BasketId", "Triggers", "OrderType", "StopPrice", "TIF"};

namespace {

using P = st_PerDefOrder;

enum Column
{
    kOrderId,
    kAction,
    kSymbol,
    kShare,
    kPriceDef,
    kStatus,
    kRoute,
    kAccount,
    kBasketId,
    kTriggers,
    kOrderType,
    kStopPrice,
    kTif
};

bool Has(std::string_view text, const char* part)
{
    return text.find(part) != std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text without blanks, tabs and line ends, wherever they stand ("At Open" reads as
// "AtOpen").
std::string Strip(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    for (char c : line)
    {
        if (!IsBlank(c))
            text.push_back(c);
    }
    return text;
}

// A name keeps its inner blanks: "My Tech" is not "MyTech".
std::string_view TrimEnds(std::string_view field)
{
    while (!field.empty() && IsBlank(field.back()))
        field.remove_suffix(1);
    while (!field.empty() && IsBlank(field.front()))
        field.remove_prefix(1);
    return field;
}

// Cuts text at its commas into views of it; fields keeps its memory from line to line.
void SplitInto(std::string_view text, std::vector<std::string_view>& fields)
{
    fields.clear();
    // Fields are a few characters each: a plain walk beats a search call per field.
    size_t from = 0;
    for (size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] == ',')
        {
            fields.push_back(text.substr(from, at - from));
            from = at + 1;
        }
    }
    fields.push_back(text.substr(from));
}

// A field's text in a C string field of size bytes, cut to fit.
void CopyField(char* to, size_t size, std::string_view field)
{
    const size_t n = std::min(field.size(), size - 1);
    std::memcpy(to, field.data(), n);
    to[n] = '\0';
}

bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), IsBlank);
}

// An offset or a price of a file: wholly a number, or nothing at all (0).
bool ReadFileNumber(std::string_view text, double& value)
{
    return core::ReadNumberOrNone(text, -core::kMaxAmount, core::kMaxAmount, value);
}

// A part that begins with prefix, then optionally "Bid", "Ask" or "Lst" (whose bit is set),
// then the number read into value. False for a part without prefix or with more than a number
// after it.
bool ReadBasedPart(std::string_view part, const std::string& prefix, const int (&bits)[3],
                   int& flags, double& value)
{
    if (!StartsWith(part, prefix))
        return false;
    static const char* const kBases[] = {"Bid", "Ask", "Lst"};
    for (int i = 0; i < 3; ++i)
    {
        if (StartsWith(part, prefix + kBases[i]))
        {
            flags |= bits[i];
            return ReadFileNumber(part.substr(prefix.size() + 3), value);
        }
    }
    return ReadFileNumber(part.substr(prefix.size()), value);
}

constexpr int kStopBases[3] = {P::kStopBid, P::kStopAsk, P::kStopLast};
constexpr int kHighBases[3] = {P::kHighBid, P::kHighAsk, P::kHighLast};
constexpr int kPriceBases[3] = {P::kPriceBid, P::kPriceAsk, P::kPriceLast};

// False for a field that is none of the forms, or whose parts hold more than their numbers.
bool ApplyStopPrice(const std::string& field, P& order)
{
    order.flags |= P::kStop;
    const size_t semicolon = field.find(';');
    if (semicolon != std::string::npos)
    {
        // The first part ends at the ';'; the second is the rest of the field.
        const std::string first = field.substr(0, semicolon);
        const std::string second = field.substr(semicolon + 1);
        if (Has(field, "lo:"))
        {
            order.flags |= P::kRange;
            return ReadBasedPart(first, "lo:", kStopBases, order.flags, order.thirdPrice) &&
                   ReadBasedPart(second, "hi:", kHighBases, order.flags, order.price);
        }
        order.flags &= ~(P::kRange | P::kMarket);
        return ReadBasedPart(first, "tr:", kStopBases, order.flags, order.thirdPrice) &&
               ReadBasedPart(second, "lmt:", kPriceBases, order.flags, order.price);
    }
    if (Has(field, "tl:"))
    {
        order.flags |= P::kTrailing;
        return StartsWith(field, "tl:") &&
               ReadFileNumber(std::string_view(field).substr(3), order.secondPrice);
    }
    order.flags |= P::kMarket;
    return ReadBasedPart(field, "tr:", kStopBases, order.flags, order.thirdPrice);
}

// The limit price of an order that is neither a stop nor a market order: "Bid", "Ask" or
// "Last" and an offset, a percentage with a trailing "%", or a fixed price from 0 up. False for
// a field that is none of them.
bool ApplyPriceDef(const std::string_view* field, P& order)
{
    if (order.flags & (P::kStop | P::kMarket))
        return true;
    order.flags &= ~(P::kPriceBid | P::kPriceAsk | P::kPriceLast);
    if (field == nullptr)
        return true;
    const std::string_view text = *field;
    int base = 0;
    size_t skip = 3;
    if (StartsWith(text, "Bid"))
        base = P::kPriceBid;
    else if (StartsWith(text, "Ask"))
        base = P::kPriceAsk;
    else if (StartsWith(text, "Last"))
    {
        base = P::kPriceLast;
        skip = 4;
    }
    if (base != 0)
    {
        order.flags |= base;
        order.percent = text.back() == '%' ? 1 : 0;
        std::string_view offset = text.substr(skip);
        if (order.percent)
            offset.remove_suffix(1);
        return ReadFileNumber(offset, order.price);
    }
    return core::ReadPrice(text, 0, core::kMaxAmount, order.price);
}

void ApplyOrderType(std::string_view text, P& order)
{
    int& flags = order.flags;
    if (text == "STOP-Range")
        flags |= P::kRange | P::kStop;
    else if (text == "STOP-Trail")
        flags |= P::kTrailing | P::kStop;
    else if (text == "STOP-Mkt")
        flags |= P::kMarket | P::kStop;
    else if (text == "STOP-Lmt")
        flags = (flags & ~(P::kMarket | P::kTrailing | P::kRange)) | P::kStop;
    else if (text == "MKT")
        flags = (flags & ~P::kStop) | P::kMarket;
    else if (text == "LIMIT")
        flags &= ~(P::kMarket | P::kStop);
}

// The TIF code of a text; false for a "Min" text that is no whole number of minutes the
// field can hold.
bool ApplyTif(std::string_view text, P& order)
{
    static constexpr std::pair<std::string_view, std::uint16_t> kCodes[] = {
        {"DAY", 0xFFFF}, {"IOC", 0}, {"GTC", 0xFFFE}, {"AtOpen", 0xFFFD}, {"AtClose", 0xFFFC}};
    for (const auto& [name, code] : kCodes)
    {
        if (text == name)
        {
            order.tif = code;
            return true;
        }
    }
    if (!Has(text, "Min"))
        return true;
    const int seconds = PerDefOrderForm::MinutesTif(std::string(text));
    if (seconds < 0)
        return false;
    order.tif = static_cast<std::uint16_t>(seconds);
    return true;
}

std::string LineError(const char* format, int line)
{
    char text[128];
    std::snprintf(text, sizeof text, format, line);
    return text;
}

// The last route name a file's reader classified: a basket's lines mostly share one.
struct RouteMemo
{
    std::string name;
    RouteKind kind;
    bool known = false;

    const RouteKind& Of(std::string_view route)
    {
        if (!known || route != name)
        {
            name.assign(route);
            kind = RouteKind::Of(name);
            known = true;
        }
        return kind;
    }
};

// What the reader keeps from line to line, so that a line allocates nothing.
struct LineRoom
{
    std::vector<std::string_view> fields; // views of the line at hand
    // Fields that held blanks, without them, by column: laid out once, so that a view of
    // one stays good while later fields are read.
    std::vector<std::string> squeezed = std::vector<std::string>(BasketFile::kColumns);
    std::string text; // a field as a C string
    RouteMemo routes;
};

// Reads one data line into out; false when the load stops at it.
class LineReader
{
public:
    LineReader(const std::vector<int>& columns, const BasketFile::Questions& questions,
               std::set<std::string>& created, LineRoom& room)
        : m_columns(columns), m_questions(questions), m_created(created), m_room(room)
    {
    }

    bool Read(std::string_view line, BasketFileLine& out)
    {
        std::vector<std::string_view>& fields = m_room.fields;
        SplitInto(line, fields);
        P& order = out.order;
        order.flags = P::kEnabled;
        order.tif = 0xFFFF;
        std::string_view priceDefField;
        const std::string_view* priceDef = nullptr;
        for (size_t k = 0; k < m_columns.size(); ++k)
        {
            if (k >= fields.size() || k >= static_cast<size_t>(BasketFile::kColumns))
                break;
            std::string_view field = fields[k];
            // Most fields hold neither blanks nor NUL bytes: one look settles that.
            if (!std::all_of(field.begin(), field.end(),
                             [](char c) { return !IsBlank(c) && c != '\0'; }))
            {
                // Names lose only their outer blanks; every other field loses them all.
                const bool name = m_columns[k] == kOrderId || m_columns[k] == kBasketId;
                if (name)
                    field = TrimEnds(field);
                else if (std::any_of(field.begin(), field.end(), [](char c) { return IsBlank(c); }))
                {
                    std::string& squeezed = m_room.squeezed[k];
                    squeezed.assign(field);
                    std::erase_if(squeezed, [](char c) { return IsBlank(c); });
                    field = squeezed;
                }
                // A field is a C text: it ends at a NUL byte.
                field = field.substr(0, field.find('\0'));
            }
            if (field.size() > BasketFile::kMaxField)
                field = field.substr(0, BasketFile::kMaxField);
            if (field.empty())
                continue;
            if (m_columns[k] == kPriceDef)
            {
                priceDefField = field;
                priceDef = &priceDefField;
            }
            else if (!ApplyField(m_columns[k], field, out))
                return false;
        }
        if (!ApplyPriceDef(priceDef, order))
            return Stop(out, LineError("Invalid Price_Def!\nLine %d", out.number));
        return true;
    }

private:
    bool Stop(BasketFileLine& out, std::string error)
    {
        out.result = BasketFileLine::kStop;
        out.error = std::move(error);
        return false;
    }

    bool ApplyField(int column, std::string_view field, BasketFileLine& out)
    {
        P& order = out.order;
        switch (column)
        {
        case kOrderId:
            CopyField(order.name, sizeof order.name, field);
            break;
        case kAction:
            order.flags &= ~(P::kBuy | P::kShort);
            if (Has(field, "BUY"))
                order.flags |= P::kBuy;
            else if (!Has(field, "SELL") && Has(field, "SHORT"))
                order.flags |= P::kShort;
            break;
        case kSymbol:
            CopyField(order.symbol, sizeof order.symbol, field);
            break;
        case kShare:
            // The grid shows "*" for the position: a saved template reads it back.
            if (Has(field, "Position") || field == "*")
            {
                order.flags |= P::kPositionShares;
                break;
            }
            order.flags &= ~P::kPositionShares;
            if (!core::ReadWhole(field, 1, core::kMaxWhole, order.shares))
                return Stop(out, LineError("Invalid share!\nLine %d", out.number));
            break;
        case kStatus:
            if (field == "Disable")
                order.flags &= ~P::kEnabled;
            else
                order.flags |= P::kEnabled;
            break;
        case kRoute: {
            CopyField(order.route, sizeof order.route, field);
            order.flags &= ~(P::kMarket | P::kPriceBid | P::kPriceAsk);
            const RouteKind& kind = m_room.routes.Of(field);
            if (!kind.valid)
                return Stop(out, "Invalid Route!");
            if (kind.market)
                order.flags |= P::kMarket;
            if (kind.stop)
                order.flags |= P::kStop;
            break;
        }
        case kAccount: {
            const std::string& account = m_room.text.assign(field);
            if (GetAccountByName(account.c_str()) == nullptr)
            {
                char text[100];
                std::snprintf(text, sizeof text, "Invaliad Account Name: %s!\n", account.c_str());
                return Stop(out, text);
            }
            CopyField(order.account, sizeof order.account, field);
            break;
        }
        case kBasketId:
            return ApplyBasket(field, out);
        case kTriggers:
            if (Has(field, ";") && m_questions.triggersIgnored)
                m_questions.triggersIgnored();
            break;
        case kOrderType:
            ApplyOrderType(field, order);
            break;
        case kStopPrice:
            if (!ApplyStopPrice(std::string(field), order))
                return Stop(out, LineError("Invalid StopPrice!\nLine %d", out.number));
            break;
        case kTif:
            if (!ApplyTif(field, order))
                return Stop(out, LineError("Invalid TIF!\nLine %d", out.number));
            break;
        default:
            break;
        }
        return true;
    }

    bool ApplyBasket(std::string_view field, BasketFileLine& out)
    {
        // Compared as a group's name holds it, so a long name is asked about only once.
        const std::string name(field.substr(0, sizeof st_PerDefOrderGroup::name - 1));
        out.basket = name;
        out.createBasket = false;
        if (m_created.count(name) != 0 || (m_questions.hasBasket && m_questions.hasBasket(name)))
            return true;
        if (!m_questions.createBasket || !m_questions.createBasket(name))
            return Stop(out, {});
        m_created.insert(name);
        out.createBasket = true;
        return true;
    }

    const std::vector<int>& m_columns;
    const BasketFile::Questions& m_questions;
    std::set<std::string>& m_created;
    LineRoom& m_room;
};

// The reader of both Read forms; take is given each outcome to keep or move from.
template <typename Take>
void ReadLines(std::string_view bytes, const BasketFile::Questions& questions, Take&& take)
{
    std::vector<int> columns;
    std::set<std::string> created;
    LineRoom room;
    int number = 0;
    size_t from = 0;
    while (from < bytes.size())
    {
        size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        from = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > BasketFile::kMaxLine)
        {
            BasketFileLine stop;
            stop.number = number;
            stop.result = BasketFileLine::kStop;
            stop.error = LineError("Line %d is longer than 499 characters.", number);
            take(stop);
            return;
        }
        if (number == 1)
        {
            const std::string header = Strip(line);
            SplitInto(header, room.fields);
            for (const std::string_view name : room.fields)
            {
                for (int id = 0; id < BasketFile::kColumns && columns.size() < BasketFile::kColumns;
                     ++id)
                {
                    if (name == BasketFile::kNames[id])
                        columns.push_back(id);
                }
            }
            continue;
        }
        if (IsBlankLine(line))
            continue;
        BasketFileLine out;
        out.number = number;
        const bool read = LineReader(columns, questions, created, room).Read(line, out);
        take(out);
        if (!read)
            return;
    }
}

} // namespace

void BasketFile::Read(std::string_view bytes, const Questions& questions,
                      const std::function<void(const BasketFileLine&)>& take)
{
    ReadLines(bytes, questions, take);
}

std::vector<BasketFileLine> BasketFile::Read(std::string_view bytes, const Questions& questions)
{
    std::vector<BasketFileLine> lines;
    // A line of the file gives at most one outcome: the outcomes are laid out once (up to a
    // bound, so a file of blank lines reserves no more than a large basket would).
    constexpr size_t kReserveMost = 1 << 16;
    lines.reserve(std::min(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1,
                           kReserveMost));
    ReadLines(bytes, questions,
              [&lines](BasketFileLine& line) { lines.push_back(std::move(line)); });
    return lines;
}

std::string BasketFile::BasketQuestion(const std::string& name)
{
    return "The Basket : " + name +
           " has not been defined yet. Click OK to create it right now or cancel to change it "
           "in your definition file.";
}

int BasketFile::FindGroup(CPerDefOrderManager& manager, const std::string& name)
{
    for (auto* node = manager.m_groups.GetFirst(); node; node = manager.m_groups.GetNext(node))
    {
        if (FieldText(node->value->name) == name)
            return node->key;
    }
    return 0;
}

int BasketFile::Apply(const BasketFileLine& line, CPerDefOrderManager& manager, bool* groupCreated)
{
    if (groupCreated != nullptr)
        *groupCreated = false;
    if (line.result != BasketFileLine::kOrder)
        return 0;
    auto* order = new st_PerDefOrder(line.order);
    order->groupId = 0;
    if (!line.basket.empty())
    {
        order->groupId = FindGroup(manager, line.basket);
        if (order->groupId == 0 && line.createBasket)
        {
            order->groupId = triggers::AddPdoGroup(manager, line.basket).id;
            if (groupCreated != nullptr)
                *groupCreated = true;
        }
    }
    order->id = manager.NewOrderId();
    manager.m_orders.Add(order->id, order);
    order->SaveCfg();
    return order->id;
}

std::string BasketFile::Write(const std::vector<std::vector<std::string>>& rows)
{
    std::string bytes;
    for (const std::vector<std::string>& row : rows)
    {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
        {
            if (i > 0)
                line.push_back(',');
            line += row[i];
        }
        platform::AppendCrLfLine(bytes, line);
    }
    return bytes;
}

namespace {

// The groups' ids by name, the first of a name in the manager's order as FindGroup gives it,
// taken once for a whole file.
class GroupsByName
{
public:
    explicit GroupsByName(CPerDefOrderManager& manager)
    {
        for (auto* node = manager.m_groups.GetFirst(); node; node = manager.m_groups.GetNext(node))
            m_ids.try_emplace(std::string(FieldText(node->value->name)), node->key);
    }

    // The group an order line joins as the manager stands: 0 for none, -1 for one still to
    // make.
    int LineGroup(const BasketFileLine& line) const
    {
        if (line.basket.empty())
            return 0;
        const auto found = m_ids.find(line.basket);
        return found != m_ids.end() && found->second != 0 ? found->second : -1;
    }

private:
    std::unordered_map<std::string, int> m_ids;
};

// An order's name within its group, as the clash checks compare them.
struct GroupName
{
    int group;
    std::string name;
    bool operator==(const GroupName&) const = default;
};

struct GroupNameHash
{
    size_t operator()(const GroupName& key) const
    {
        return std::hash<std::string>()(key.name) ^
               (static_cast<size_t>(key.group) * 0x9E3779B97F4A7C15ULL);
    }
};

using GroupNames = std::unordered_set<GroupName, GroupNameHash>;

} // namespace

std::vector<int> BasketFile::Clashes(const std::vector<BasketFileLine>& lines,
                                     CPerDefOrderManager& manager)
{
    std::vector<int> ids;
    // A manager without orders has none a line could clash with.
    if (manager.m_orders.GetCount() == 0)
        return ids;
    const GroupsByName groups(manager);
    GroupNames loaded;
    loaded.reserve(lines.size());
    for (const BasketFileLine& line : lines)
    {
        if (line.result == BasketFileLine::kOrder)
            loaded.insert({groups.LineGroup(line), std::string(FieldText(line.order.name))});
    }
    if (loaded.empty())
        return ids;
    for (auto* node = manager.m_orders.GetFirst(); node; node = manager.m_orders.GetNext(node))
    {
        const st_PerDefOrder& order = *node->value;
        if (loaded.contains({order.groupId, std::string(FieldText(order.name))}))
            ids.push_back(node->key);
    }
    return ids;
}

std::string BasketFile::ClashQuestion(const std::vector<int>& clashes, CPerDefOrderManager& manager)
{
    std::string names;
    for (int id : clashes)
    {
        const st_PerDefOrder* order = manager.GetOrder(id);
        if (order == nullptr)
            continue;
        if (!names.empty())
            names += ", ";
        names += FieldText(order->name);
        if (const st_PerDefOrderGroup* group = manager.GetGroup(order->groupId))
            names += " (" + std::string(FieldText(group->name)) + ")";
    }
    return "The basket already holds orders of these names: " + names +
           ".\r\nYes replaces them with the loaded ones, No adds the loaded ones as copies "
           "with new names, Cancel loads nothing.";
}

void BasketFile::RenameCopies(std::vector<BasketFileLine>& lines, CPerDefOrderManager& manager)
{
    const GroupsByName groups(manager);
    GroupNames taken;
    for (auto* node = manager.m_orders.GetFirst(); node; node = manager.m_orders.GetNext(node))
        taken.insert({node->value->groupId, std::string(FieldText(node->value->name))});
    for (BasketFileLine& line : lines)
    {
        if (line.result != BasketFileLine::kOrder)
            continue;
        const int group = groups.LineGroup(line);
        const std::string name(FieldText(line.order.name));
        std::string copy = name;
        for (int n = 2; taken.contains({group, copy}); ++n)
        {
            std::string suffix = "-";
            suffix += std::to_string(n);
            copy.assign(name, 0, sizeof line.order.name - 1 - suffix.size());
            copy += suffix;
        }
        CopyText(line.order.name, sizeof line.order.name, copy.c_str());
        taken.insert({group, copy});
    }
}
