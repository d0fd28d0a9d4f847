/*
 * Turns a set of order fields into one script of semicolon-separated statements and back, and
 * decides which price fields are enabled. Fill loads the choice lists and comes before LoadScript,
 * which matches a route against the filled list and would otherwise add it as a new entry.
 * LoadScript splits a script, stores the values it recognises and then applies the route and
 * stop-type rules. BuildScript goes the other way: it asks a scratch st_Order what kind of route
 * it has, writes the statements that kind needs, and leaves its verdict in info.
 */
#include "OrderScriptForm.h"

#include "CSystem.h"
#include "CTokenizer.h"
#include "HotKeyCatalogue.h"
#include "StopOrderRules.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Order.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <strings.h>

namespace {

bool SameText(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A sorted list orders its entries as the list box does: without regard to case.
std::vector<std::string> SortedEntries(std::vector<std::string> entries)
{
    // The stable sort keeps entries that differ only in case in the order they arrived.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) {
                         return strcasecmp(a.c_str(), b.c_str()) < 0;
                     });
    return entries;
}

// The entry of entries equal to text without regard to case, or null.
const std::string* FindEntry(const std::vector<std::string>& entries, const std::string& text)
{
    // The result points into entries, so copy it before the vector is changed; LoadScript does so
    // before it can append to routes.
    for (const std::string& entry : entries)
        if (SameText(entry, text.c_str()))
            return &entry;
    return nullptr;
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const std::vector<std::string>& OrderScriptForm::SideEntries()
{
    static const std::vector<std::string> kEntries{"", "BUY", "SELL"};
    return kEntries;
}

const std::vector<std::string>& OrderScriptForm::TifEntries()
{
    static const std::vector<std::string> kEntries{"DAY+",    "DAY",      "IOC",  "GTC",
                                                   "At Open", "At Close", "1Min", "2Min",
                                                   "3Min",    "5Min",     "10Min"};
    return kEntries;
}

const std::vector<std::string>& OrderScriptForm::StopTypeEntries()
{
    static const std::vector<std::string> kEntries(std::begin(stoporder::kTypeNames),
                                                   std::end(stoporder::kTypeNames));
    return kEntries;
}

const std::vector<std::string>& OrderScriptForm::ModeEntries()
{
    static const std::vector<std::string> kEntries{"Load", "Load and Send"};
    return kEntries;
}

const std::vector<std::string>& OrderScriptForm::MinumeEntries()
{
    // Sorting gives "ANY", "AON", "N Hold", so an index into this list does not follow the order
    // written here.
    static const std::vector<std::string> kEntries = SortedEntries({"AON", "ANY", "N Hold"});
    return kEntries;
}

void OrderScriptForm::Fill(const HotKeyCatalogue& catalogue,
                           const std::vector<std::string>& routeList,
                           const std::vector<std::string>& accountList)
{
    shareValues = SortedEntries(catalogue.Values("Share"));
    priceValues = SortedEntries(catalogue.Values("Price"));
    // Unlike the share and price lists, this one keeps the catalogue's order.
    showQtyValues = catalogue.Values("SSHARE");
    // Trigger and trailer offer the three offset prefixes together with the catalogue's prices,
    // sorted as one list.
    std::vector<std::string> offsets{"Ask+", "Bid+", "Last+"};
    offsets.insert(offsets.end(), priceValues.begin(), priceValues.end());
    triggerValues = SortedEntries(offsets);
    trailerValues = triggerValues;
    routes = routeList;
    // STOP becomes the third entry: A, B, C turns into A, B, STOP, C. With fewer than two routes,
    // min puts it at the end, because inserting past the end would be undefined.
    routes.insert(routes.begin() + std::min<std::size_t>(2, routes.size()), "STOP");
    accounts = SortedEntries(accountList);
}

void OrderScriptForm::Fill(const HotKeyCatalogue& catalogue)
{
    std::vector<std::string> accountList;
    // The cursor starts at null and NextAccountName moves it on through its address; a return of 0
    // ends the walk.
    void* position = nullptr;
    char name[64];
    while (NextAccountName(&position, name) != 0)
        accountList.emplace_back(name);
    Fill(catalogue, GetSystem().GetRouteList('Q', false), accountList);
}

void OrderScriptForm::Info(const char* text)
{
    // The first message of a build wins, so later gaps do not overwrite it. BuildScript clears the
    // flag at its start.
    if (infoShown)
        return;
    info = text;
    infoShown = true;
}

// Returns 1 when out holds a script, even if info names a value that was left empty, and 0 when
// the route, the stop type or the length is refused. Route ARCAL, price BID+0.01, share 100, side
// BUY and mode Load give "ROUTE=ARCAL;Price=BID+0.01;Share=100;BUY=Load" if that route is neither
// market nor stop; info then reports the empty account.
int OrderScriptForm::BuildScript(std::string& out)
{
    infoShown = false;
    std::string text;
    if (!symbol.empty())
        text += "Symbol=" + symbol + ";";

    // This order serves only to let SetRoute judge the route and set the status bits tested below.
    st_Order order{};
    if (!route.empty())
    {
        text += "ROUTE=" + route + ";";
        if (order.SetRoute(route.c_str()) == 0)
        {
            Info("Info: Invalid Route!");
            return 0;
        }
    }
    else
        Info("Info: Route not set!");

    // An empty value writes no statement. A null missing text marks a field that may be empty
    // without a message.
    auto add = [&](const char* keyword, const std::string& value, const char* missing) {
        if (!value.empty())
            text += std::string(keyword) + "=" + value + ";";
        else if (missing != nullptr)
            Info(missing);
    };
    static constexpr const char* kNoTrigger = "Info: Trigger price is not set!";
    static constexpr const char* kNoTrailer = "Info: Trailer is not set!";
    static constexpr const char* kNoPrice = "Info: Price is not set!";
    // A market route gets neither a price nor stop statements, whatever those fields still hold.
    if ((order.StatusBit & st_Order::kMarket) == 0)
    {
        if ((order.StatusBit & st_Order::kStop) != 0)
        {
            if (stopType.empty())
                Info("Info: Stop type is not set when route is STOP!");
            else
            {
                text += "StopType=" + stopType + ";";
                if (SameText(stopType, "MARKET"))
                    add("StopPrice", trigger, kNoTrigger);
                else if (SameText(stopType, "LIMIT"))
                {
                    add("StopPrice", trigger, kNoTrigger);
                    add("Price", price, kNoPrice);
                }
                else if (SameText(stopType, "Trailing"))
                    add("TrailPrice", trailer, kNoTrailer);
                else if (SameText(stopType, "Range"))
                {
                    add("StopPrice", trigger, kNoTrigger);
                    add("TrailPrice", trailer, kNoTrailer);
                }
                else
                {
                    Info("Error: Unsupported stop type!");
                    return 0;
                }
            }
        }
        else
            add("Price", price, kNoPrice);
    }
    add("Share", share, "Info: Share is not set!");
    add("ACCOUNT", account, "Info: Account is not defined in this script!");
    add("TIF", tif, "Info: TIF is not defined!");
    add("HANDINST", minume, nullptr);
    add("SSHARE", showQty, nullptr);
    add("PREF", pref, nullptr);
    if (!side.empty())
    {
        // The default is stored in the form as well, so the mode field reads "Load" after the
        // build.
        if (mode.empty())
            mode = "Load";
        // The side goes last, so every field is set before BUY or SELL runs, and it needs no
        // closing semicolon. "Load and Send" is written as "Send".
        text += side + "=" + (SameText(mode, "Load") ? "Load" : "Send");
    }
    else
        Info("Info: Side will not set in this script");

    // A cut script would end in the middle of a statement: refuse it whole.
    if (text.size() > kMaxScript)
    {
        // Set directly, because Info would keep an earlier message and hide the reason for the
        // refusal.
        info = kTooLong;
        infoShown = true;
        return 0;
    }
    // out is assigned only here, so a refused build leaves the caller's text as it was.
    out = text;
    if (!infoShown)
        info = kBuilt;
    return 1;
}

// Fields the script does not mention keep their values, and unknown keywords are skipped. When a
// keyword occurs twice, the later value replaces the earlier.
void OrderScriptForm::LoadScript(const std::string& text)
{
    // The tokenizer takes a writable, null-terminated buffer, so it works on a copy that must
    // outlive the loop.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    CTokenizer fields(buffer.data());
    while (char* piece = fields.NextField(';'))
    {
        char* statement = TrimStr(piece);
        if (*statement == '\0')
            continue;
        CTokenizer tokens(statement);
        std::string keyword;
        std::string token;
        tokens.NextToken(keyword);
        keyword = Upper(keyword);
        // Only assignments fill the form: a bare "BUY" or "CXL LASTSYMB" has no '=' after its
        // first word and is passed over.
        if (tokens.NextToken(token) != CTokenizer::kSymbol || token != "=")
            continue;

        if (keyword == "BUY" || keyword == "SELL")
        {
            side = keyword;
            tokens.ReadTo(token, nullptr);
            // Any value but "Load" selects "Load and Send", which reads back the "Send" that
            // BuildScript writes.
            mode = SameText(token, "Load") ? "Load" : "Load and Send";
            continue;
        }
        std::string* target = keyword == "PRICE"        ? &price
                              : keyword == "SHARE"      ? &share
                              : keyword == "SSHARE"     ? &showQty
                              : keyword == "STOPPRICE"  ? &trigger
                              : keyword == "TRAILPRICE" ? &trailer
                              : keyword == "SYMBOL"     ? &symbol
                              : keyword == "ACCOUNT"    ? &account
                              : keyword == "PREF"       ? &pref
                                                        : nullptr;
        if (target != nullptr)
        {
            // The whole value up to a blank: "Ask+0.05" stays one price.
            tokens.NextTokenQuoted(*target);
        }
        else if (keyword == "ROUTE")
        {
            tokens.NextTokenQuoted(token);
            if (const std::string* entry = FindEntry(routes, token))
                route = *entry;
            else if (!token.empty())
            {
                // A route that is not in the list is added in capitals, so that the list can show
                // the selection. Unknown stop types and HANDINST values are dropped instead, and
                // the old selection stays.
                route = Upper(token);
                routes.push_back(route);
            }
        }
        else if (keyword == "STOPTYPE")
        {
            tokens.NextTokenQuoted(token);
            if (const std::string* entry = FindEntry(StopTypeEntries(), token))
                stopType = *entry;
        }
        else if (keyword == "TIF")
        {
            tokens.ReadTo(tif, nullptr);
        }
        else if (keyword == "HANDINST")
        {
            tokens.ReadTo(token, nullptr);
            if (const std::string* entry = FindEntry(MinumeEntries(), token))
                minume = *entry;
        }
    }
    // Runs after the loop because route and stop type may come in either order. If the route is
    // refused, it returns early and the enabled states stay as they were.
    ApplyRouteRule();
    // A disabled Stop Type has no say in the price fields: its left-over selection would
    // otherwise disable Price on a limit route.
    if (stopTypeEnabled)
        ApplyStopTypeRule();
}

void OrderScriptForm::ApplyRouteRule()
{
    st_Order order{};
    if (order.SetRoute(route.c_str()) == 0)
        return;
    // For STOP this is provisional: ApplyStopTypeRule sets priceEnabled again from the stop type.
    priceEnabled = (order.StatusBit & st_Order::kMarket) == 0;
    if (!SameText(route, "STOP"))
    {
        stopTypeEnabled = false;
        triggerEnabled = false;
        trailerEnabled = false;
        return;
    }
    stopTypeEnabled = true;
    ApplyStopTypeRule();
}

// Looks up the stop type in a table and sets both labels and the three enabled states from its
// row. For "Range" the price is off, while trigger and trailer are on only if stopTypeEnabled is
// set, so callers must set that flag first.
void OrderScriptForm::ApplyStopTypeRule()
{
    // Enabled states: off, on, or on while Stop Type is.
    enum State
    {
        kOff,
        kOn,
        kWithStopType
    };
    struct Row
    {
        const char* type;
        const char* triggerLabel;
        const char* trailerLabel;
        State price;
        State trigger;
        State trailer;
    };
    static constexpr Row kRows[] = {
        {"Market", "Trigger Price", "", kOff, kOn, kOff},
        {"Limit", "Trigger Price", "", kOn, kWithStopType, kOff},
        {"Trailing", "", "Trailer Price", kOff, kOff, kOn},
        {"Range", "Lo Range", "Hi Range", kOff, kWithStopType, kWithStopType},
    };
    // Used for an empty or unknown stop type: a plain price, with no trigger or trailer.
    static constexpr Row kNone{"", "", "", kOn, kOff, kOff};
    const Row* row = &kNone;
    for (const Row& candidate : kRows)
        if (SameText(stopType, candidate.type))
            row = &candidate;
    auto enabled = [this](State state) {
        return state == kOn || (state == kWithStopType && stopTypeEnabled);
    };
    triggerLabel = row->triggerLabel;
    trailerLabel = row->trailerLabel;
    priceEnabled = enabled(row->price);
    triggerEnabled = enabled(row->trigger);
    trailerEnabled = enabled(row->trailer);
}
