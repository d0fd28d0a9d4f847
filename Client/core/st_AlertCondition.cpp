// The condition language of alert items: the item and operator tables, the comparisons, the
// evaluation of a condition against the stores and the token texts of the dialogs.
#include "CSymbolData.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Alert.h"
#include "st_News.h"
#include "st_Order.h"
#include "st_OrderEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <strings.h>
#include <type_traits>

// Letters match by exact case, so 'A' (ask) and 'a' (account) are different items. Conditions
// store the letter and the dialogs' captions map back to it through the same table.
const AlertItem AlertItems[kAlertItemCount] = {
    {'B', "L1 BID"}, {'A', "L1 ASK"}, {'L', "Last Sale"}, {'V', "Volume"},
    {'T', "TIME"},   {'a', "Acc"},    {'F', "Fill"},      {'C', "Canceled"},
    {'P', "P/L"},    {'N', "News"},   {'O', "Order"},     {'K', "TokenID"}};

// The position gives the digit: index 0 is '1', index 4 is '5'. Compare and RangeOf switch on the
// same digits and saved conditions contain them, so reordering the entries would change what
// existing alerts mean.
const char* const AlertOperators[kAlertOperatorCount] = {"<", "<=", "=", ">", ">="};

namespace {

constexpr double kPriceSlack = 0.0000001;
// A level 1 price below this floor satisfies no token. Without it a record whose bid is 0 would
// satisfy "B15" (bid < 5).
constexpr double kLowestPrice = 0.000001;

// x OP value; "=" within slack either way.
template <class T> bool Compare(T x, char op, T value, T slack)
{
    switch (op)
    {
    case '1':
        return x < value;
    case '2':
        return x <= value;
    case '3':
        return value - slack <= x && x <= value + slack;
    case '4':
        return x > value;
    case '5':
        return x >= value;
    default:
        return false;
    }
}

bool ParseFinite(const char* text, double& value)
{
    return core::ParseDouble(text, value) && std::isfinite(value);
}

// "h:m:s" with h 0-23, m and s 0-59, as seconds of the day; false for anything else.
bool ParseTimeOfDay(const char* text, long long& seconds)
{
    const std::string_view time(text);
    std::int32_t read = 0;
    // Counting the colons first lets only the full h:m:s form through, whatever else ReadTime
    // takes. "9:30:0" gives 34200; on failure seconds is left as it was.
    if (std::count(time.begin(), time.end(), ':') != 2 || !core::ReadTime(time, read))
        return false;
    seconds = read;
    return true;
}

// A filled order: nothing left, nothing cancelled or closed, and executed. A rejected or
// closed order never counts, whatever its cancelled quantity says.
bool IsFilled(const st_Order& order)
{
    return order.lvsqty == 0 && order.TriggerTag == 0 && (order.StatusBit & st_Order::kExecuted);
}

// Whether symbol is one of the comma-separated list's symbols.
bool ListsSymbol(const char* list, const char* symbol)
{
    const std::size_t length = std::strlen(symbol);
    // Each entry is trimmed of spaces and compared at its full length, so in "ABC, XYZ" the symbol
    // "XYZ" is found but "XY" is not. After the last entry at stops on the terminator, which ends
    // the loop.
    for (const char* at = list; *at;)
    {
        const char* end = std::strchr(at, ',');
        if (end == nullptr)
            end = at + std::strlen(at);
        while (at < end && *at == ' ')
            ++at;
        const char* last = end;
        while (last > at && last[-1] == ' ')
            --last;
        if (static_cast<std::size_t>(last - at) == length && std::strncmp(at, symbol, length) == 0)
            return true;
        at = *end ? end + 1 : end;
    }
    return false;
}

const AlertItem* ItemOfLetter(char letter)
{
    for (const AlertItem& item : AlertItems)
    {
        if (item.letter == letter)
            return &item;
    }
    return nullptr;
}

const AlertItem* ItemOfCaption(const char* caption)
{
    for (const AlertItem& item : AlertItems)
    {
        if (std::strcmp(item.caption, caption) == 0)
            return &item;
    }
    return nullptr;
}

// Calls each non-empty token of a condition until visit returns false; false then.
template <class Visit> bool ForEachToken(const char* condition, Visit visit)
{
    char copy[sizeof st_Alert::condition];
    // The walk overwrites each comma with a terminator, so it needs a copy; the item's own text
    // stays intact. The copy is as large as the condition field.
    CopyText(copy, sizeof copy, condition);
    for (char* token = copy; token != nullptr;)
    {
        char* comma = std::strchr(token, ',');
        if (comma != nullptr)
            *comma = '\0';
        if (*token != '\0' && !visit(token))
            return false;
        token = comma != nullptr ? comma + 1 : nullptr;
    }
    return true;
}

} // namespace

void AlertCondition::Read(const char* condition)
{
    // The text is copied before it is split because the token values view this member, not the
    // caller's buffer. Old tokens are dropped since their views would now show the new text.
    CopyText(text, sizeof text, condition);
    length = std::strlen(text);
    tokens.clear();
    ReadAlertTokens(std::string_view(text, length), tokens);
}

void AlertCondition::ReadToken(const char* token)
{
    CopyText(text, sizeof text, token);
    length = std::strlen(text);
    tokens.clear();
    // Adds one token even when the text is empty, so a caller may take tokens.front() without a
    // check.
    AddAlertToken(std::string_view(text, length), tokens);
}

void ReadAlertTokens(std::string_view text, std::vector<AlertToken>& tokens)
{
    // "B52.5,,T19:30:0" yields "B52.5" from 0 to 5, skips the empty stretch at 6 and yields
    // "T19:30:0" from 7. After the last token at is one past the size, which ends the loop.
    for (std::size_t at = 0; at < text.size();)
    {
        std::size_t end = text.find(',', at);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > at)
            AddAlertToken(text.substr(at, end - at), tokens);
        at = end + 1;
    }
}

// The inclusive range of x for x OP value (slack: the half width of "="); false for an
// operator outside 1-5.
template <class T> bool RangeOf(char op, T value, T slack, T& low, T& high)
{
    constexpr T kMost = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                             : std::numeric_limits<T>::max();
    constexpr T kLeast = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                              : std::numeric_limits<T>::lowest();
    // A strict bound becomes inclusive by stepping to the neighbouring value: volume > 1000 starts
    // at 1001, price < 5 ends at the greatest double below 5. This keeps the answers equal to
    // Compare's. The whole numbers passed here come from an int or a time of day, so the step by 1
    // can't overflow a long long.
    auto below = [](T v) {
        if constexpr (std::is_floating_point_v<T>)
            return std::nextafter(v, kLeast);
        else
            return v - 1;
    };
    auto above = [](T v) {
        if constexpr (std::is_floating_point_v<T>)
            return std::nextafter(v, kMost);
        else
            return v + 1;
    };
    switch (op)
    {
    case '1':
        low = kLeast, high = below(value);
        return true;
    case '2':
        low = kLeast, high = value;
        return true;
    case '3':
        low = value - slack, high = value + slack;
        return true;
    case '4':
        low = above(value), high = kMost;
        return true;
    case '5':
        low = value, high = kMost;
        return true;
    default:
        return false;
    }
}

void AddAlertToken(std::string_view whole, std::vector<AlertToken>& tokens)
{
    // The new token starts with the empty range 1 to 0. Each exit below that doesn't reach RangeOf
    // leaves it so, and no quantity can lie in it.
    AlertToken& token = tokens.emplace_back();
    token.letter = whole.empty() ? '\0' : whole[0];
    token.op = whole.size() > 1 ? whole[1] : '\0';
    token.value = whole.size() > 2 ? whole.substr(2) : std::string_view();
    // The price member is set ahead of the operator check, so a bare "B" still takes the price
    // path in an evaluation and fails there on its empty range.
    switch (token.letter)
    {
    case 'B':
        token.quote = &CSymbolData::m_bid;
        break;
    case 'A':
        token.quote = &CSymbolData::m_ask;
        break;
    case 'L':
        token.quote = &CSymbolData::m_last;
        break;
    default:
        break;
    }
    if (token.op == '\0')
        return;
    // The view may end at a comma instead of a terminator, and the parsers take C strings, hence
    // the copy.
    const std::string value(token.value);
    switch (token.letter)
    {
    case 'P':
        // "maxloss" is no number, so its range stays empty; EvalToken sees the flag and compares
        // with the account's limit at that moment instead.
        token.maxLoss = strcasecmp(value.c_str(), "maxloss") == 0;
        [[fallthrough]];
    case 'B':
    case 'A':
    case 'L': {
        double number = 0;
        // The result needs no check: an operator outside 1-5 leaves the range empty and the token
        // never holds.
        if (ParseFinite(value.c_str(), number))
            RangeOf(token.op, number, kPriceSlack, token.low, token.high);
        break;
    }
    case 'V':
    case 'O':
    case 'K': {
        int integer = 0;
        if (core::ParseInt(value.c_str(), integer))
            RangeOf<long long>(token.op, integer, 0, token.lowWhole, token.highWhole);
        break;
    }
    case 'T': {
        long long seconds = 0;
        if (ParseTimeOfDay(value.c_str(), seconds))
            RangeOf(token.op, seconds, 0LL, token.lowWhole, token.highWhole);
        break;
    }
    default:
        break;
    }
}

bool CompareByOperator(double x, const char* opValue)
{
    double value = 0;
    // The first test keeps opValue + 1 from pointing past the terminator of an empty text. "31.5"
    // reads as operator '3' and value 1.5.
    return opValue[0] != '\0' && ParseFinite(opValue + 1, value) &&
           Compare(x, opValue[0], value, kPriceSlack);
}

bool CompareIntByOperator(long long n, const char* opValue)
{
    int value = 0;
    return opValue[0] != '\0' && core::ParseInt(opValue + 1, value) &&
           Compare<long long>(n, opValue[0], value, 0);
}

bool CompareTimeOfDay(long long seconds, const char* opValue)
{
    long long value = 0;
    return opValue[0] != '\0' && ParseTimeOfDay(opValue + 1, value) &&
           Compare(seconds, opValue[0], value, 0LL);
}

bool st_Alert::CompareMaxLoss(double pl, char op, double limit)
{
    // With a limit of 500 and operator '2', a P/L of -600 holds (-600 <= -500) and one of -400
    // does not.
    return Compare(pl, op, -limit, kPriceSlack);
}

// A price token is folded into the range and the member pointer; any other is kept by address, so
// the token must outlive the test and its vector must not reallocate. Raising the low end to the
// floor turns "B15" into 0.000001 up to just below 5, and leaves the empty range 1 to 0 empty.
AlertTest::AlertTest(const AlertToken& read)
    : low(read.quote ? std::max(read.low, kLowestPrice) : read.low), high(read.high),
      quote(read.quote), token(read.quote ? nullptr : &read)
{
}

namespace {

const AlertToken& FullOf(const AlertToken& token)
{
    return token;
}

// Valid only for a test without a price member, since token is null otherwise; EvaluateEach calls
// it on that branch alone.
const AlertToken& FullOf(const AlertTest& test)
{
    return *test.token;
}

// The least a level 1 price may be for the token to hold.
double LowestOf(const AlertToken& token)
{
    return std::max(token.low, kLowestPrice);
}

// The constructor has already applied the price floor.
double LowestOf(const AlertTest& test)
{
    return test.low;
}

// Evaluate over tokens or their tests; lookUp gives the symbol's record.
template <class Test, class LookUp>
int EvaluateEach(st_Alert& item, st_AlertEvent& context, std::span<const Test> tests, LookUp lookUp)
{
    // The scratch is stored only when it differs: a pass then leaves the lines of items it
    // finds unchanged clean.
    auto keep = [](auto& field, auto value) {
        if (field != value)
            field = value;
    };
    // The scratch is set before any token runs: EvalToken reads the quote and the event through
    // the context, and a "P" token reads the account that an "a" token earlier in the same
    // condition picked. An account left from the last pass must not reach it.
    keep(item.quote, lookUp());
    context.quote = item.quote;
    keep(item.event, context.event);
    keep(item.plAccount, 0);
    keep(item.plValued, false);
    // Without this exit an empty condition would run through the loop and count as holding.
    if (tests.empty())
        return 0;
    const CSymbolData* quote = item.quote;
    for (const Test& test : tests)
    {
        // Level 1 prices, most tokens of a pass, are compared here without the call.
        if (test.quote != nullptr)
        {
            if (quote == nullptr)
                return 0;
            const double x = quote->*test.quote;
            // Negating the whole range test makes a NaN price fail; testing for x outside the
            // range would let it pass.
            if (!(LowestOf(test) <= x && x <= test.high))
                return 0;
        }
        else if (!item.EvalToken(FullOf(test), context))
        {
            return 0;
        }
    }
    return 1;
}

} // namespace

void st_Alert::CopyFrom(const st_Alert& other)
{
    // The parsed tokens are not copied. Tokens compares its cached text with the condition and
    // reads it again if the copy changed it.
    id = other.id;
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(symbol, other.symbol, sizeof symbol);
    flags = other.flags;
    std::memcpy(condition, other.condition, sizeof condition);
    std::memcpy(soundFile, other.soundFile, sizeof soundFile);
}

void st_Alert::Reset()
{
    flags &= ~(kTriggered | kSounding);
}

const std::vector<AlertToken>& st_Alert::Tokens()
{
    // Callers write the text directly: the check is on the text itself.
    if (!parsed || !parsed->Reads(condition))
    {
        // A fresh object replaces the old one instead of being refilled, so another holder of the
        // shared pointer keeps its tokens and the text they view. The returned reference lasts
        // only as long as this object is held.
        auto read = std::make_shared<AlertCondition>();
        read->Read(condition);
        parsed = std::move(read);
    }
    return parsed->tokens;
}

bool st_Alert::IsArmed()
{
    // A triggered item with auto reset stays armed, because it still has to be checked for its
    // condition to stop holding.
    if (!(flags & kEnable) || ((flags & kTriggered) && !(flags & kAutoReset)))
        return false;
    flags &= ~kWatchesFills;
    bool armed = false;
    for (const AlertToken& token : Tokens())
    {
        switch (token.letter)
        {
        case 'C':
        case 'F':
            flags |= kWatchesFills;
            armed = true;
            break;
        case 'N':
            flags |= kWatchesNews;
            armed = true;
            break;
        case 'O':
        case 'K':
            flags |= kWatchesOrders;
            armed = true;
            break;
        case 'A':
        case 'B':
        case 'L':
        case 'V':
            armed = true;
            break;
        // "T", "a" and "P" tokens don't arm an item by themselves: "T19:30:0" alone gives false,
        // "T19:30:0,L35" gives true through its "L" token.
        default:
            break;
        }
    }
    return armed;
}

int st_Alert::Evaluate(st_AlertEvent& context)
{
    return Evaluate(context, Tokens());
}

int st_Alert::Evaluate(st_AlertEvent& context, std::span<const AlertToken> tokens)
{
    // An item without a symbol gets a null record. Its price and volume tokens then fail, while
    // time, account, P/L and news tokens can still hold.
    return EvaluateEach(*this, context, tokens,
                        [this] { return symbol[0] != '\0' ? GetSymbol(symbol, 0) : nullptr; });
}

int st_Alert::Evaluate(st_AlertEvent& context, std::span<const AlertTest> tests, CSymbolData* found)
{
    return EvaluateEach(*this, context, tests, [found] { return found; });
}

int st_Alert::EvalToken(const char* token, st_AlertEvent& context)
{
    // The local condition owns the text that the token's value views, so it has to live until the
    // evaluation returns.
    AlertCondition read;
    read.ReadToken(token);
    return EvalToken(read.tokens.front(), context);
}

int st_Alert::EvalToken(const AlertToken& token, st_AlertEvent& context)
{
    const CSymbolData* data = context.quote;
    // The level 1 prices first: most tokens are one.
    if (token.quote != nullptr)
    {
        if (data == nullptr)
            return 0;
        const double x = data->*token.quote;
        // The floor is tested apart from the range because a token read for "<" or "<=" has a low
        // end of minus infinity.
        return x >= kLowestPrice && token.low <= x && x <= token.high;
    }
    const st_OrderEvent* orderEvent = context.event;
    const std::string_view value = token.value;
    auto whole = [&](long long n) { return token.lowWhole <= n && n <= token.highWhole; };
    switch (token.letter)
    {
    case 'V':
        return data && whole(data->m_volume);
    case 'T': {
        CServerClock& clock = GetSystem().GetServerClock();
        // Seconds since the start of the server's day, the same unit as the range read from
        // "h:m:s".
        return whole(clock.GetNow() - clock.GetDayStart());
    }
    case 'a': {
        // A name that fills the whole field leaves no room for a terminator, so it can't be an
        // account's name.
        if (value.size() >= sizeof st_Account::AccName)
            return 0;
        // On an order event the token is a filter: it holds only for events of the named account.
        // On other passes it selects the account for a later "P" token and holds either way; an
        // unknown name leaves plAccount at the 0 set by Evaluate, and the "P" token then fails.
        if (context.kind == st_AlertEvent::kOrderEvent)
        {
            const st_Account* account = orderEvent ? GetAccount(orderEvent->Account) : nullptr;
            return account && FieldText(account->AccName) == value;
        }
        const std::string accountName(value);
        if (const st_Account* account = GetAccountByName(accountName.c_str()))
            plAccount = account->AccountId;
        return 1;
    }
    case 'F':
    case 'C':
        return orderEvent && orderEvent->GetType() == (token.letter == 'F' ? 9 : 5) &&
               (!data ||
                std::strncmp(orderEvent->symb, data->m_symbol, sizeof orderEvent->symb) == 0);
    case 'P': {
        // Needs an account picked by an earlier token, so "a" has to stand before "P" in the
        // condition: "a3Main,P2-500" picks Main, then tests its net P/L against -500.
        st_Account* account = plAccount ? GetAccount(plAccount) : nullptr;
        if (!account)
            return 0;
        const double pl = account->GetNetPL();
        // The compared value is kept even if the token then fails; plValued tells a real P/L of 0
        // from none compared.
        plValue = pl;
        plValued = true;
        if (token.maxLoss)
            return CompareMaxLoss(pl, token.op, account->Risk ? account->Risk->MaxNetLoss : 0);
        return token.low <= pl && pl <= token.high;
    }
    case 'N': {
        const st_News* news = context.news;
        // The empty text stands in without a headline so that strlen below never gets a null from
        // here.
        const char* category = news ? news->GetCategoryName() : "";
        // An item without a symbol takes headlines on any symbol, and an empty value any category.
        // The sizes are compared first because the view has no terminator and strncasecmp alone
        // would accept a mere prefix of the category.
        return news && (symbol[0] == '\0' || ListsSymbol(news->symbols, symbol)) &&
               (value.empty() || (value.size() == std::strlen(category) &&
                                  strncasecmp(value.data(), category, value.size()) == 0));
    }
    case 'O': {
        // The id range is tested before the store is searched, so events of other orders cost no
        // lookup.
        if (!orderEvent || !whole(orderEvent->OrderID))
            return 0;
        const st_Order* order = GetOrder(orderEvent->OrderID);
        return order && IsFilled(*order);
    }
    case 'K': {
        const st_Order* order = orderEvent ? GetOrder(orderEvent->OrderID) : nullptr;
        // The range applies to the order's origoid, not to the event's order id as for "O"; the
        // order has to be found first to read it.
        return order && whole(order->origoid) && IsFilled(*order);
    }
    default:
        return 0;
    }
}

bool st_Alert::SplitToken(const char* token, std::string& item, std::string& op, std::string& value)
{
    // An empty token finds no row here, which keeps token[1] from being read past its terminator.
    const AlertItem* row = ItemOfLetter(token[0]);
    if (row == nullptr)
        return false;
    if (row->letter == 'F' || row->letter == 'C')
    {
        item = row->caption;
        op.clear();
        value.clear();
        return true;
    }
    if (token[1] < '1' || token[1] > '5')
        return false;
    item = row->caption;
    // The range check above keeps the index within 0 to 4. "B52.5" gives "L1 BID", ">=" and "2.5".
    op = AlertOperators[token[1] - '1'];
    value = token + 2;
    return true;
}

bool st_Alert::MakeToken(const char* item, const char* op, const char* value, std::string& token,
                         std::string* reason)
{
    auto refuse = [reason](const char* why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    const AlertItem* row = ItemOfCaption(item);
    if (row == nullptr)
        return refuse("unknown item");
    const char letter = row->letter;
    if (letter == 'F' || letter == 'C')
    {
        // These items have no operator or value, so whatever was passed for them is ignored, not
        // refused.
        token = letter;
        return true;
    }
    // An account is only ever compared for equality, so its operator argument is not looked at.
    char digit = '3';
    if (letter != 'a')
    {
        digit = '\0';
        for (int i = 0; i < kAlertOperatorCount; ++i)
        {
            if (std::strcmp(AlertOperators[i], op) == 0)
                digit = static_cast<char>('1' + i);
        }
        if (digit == '\0')
            return refuse("unknown operator");
    }
    // Conditions are split at commas, so one inside a value would cut the token in two when it is
    // read back.
    if (std::strchr(value, ',') != nullptr)
        return refuse("the value can't contain a comma");
    // The parsed results serve only to accept or refuse; the token keeps the text as typed.
    // Account and news values have no format to check.
    double number = 0;
    int integer = 0;
    long long seconds = 0;
    switch (letter)
    {
    case 'B':
    case 'A':
    case 'L':
        if (!ParseFinite(value, number))
            return refuse("the value must be a number");
        break;
    case 'P':
        if (strcasecmp(value, "maxloss") != 0 && !ParseFinite(value, number))
            return refuse("the value must be a number or maxloss");
        break;
    case 'V':
    case 'O':
    case 'K':
        if (!core::ParseInt(value, integer))
            return refuse("the value must be a whole number");
        break;
    case 'T':
        if (!ParseTimeOfDay(value, seconds))
            return refuse("the value must be a time of day h:m:s");
        break;
    default:
        break;
    }
    // Starting from a string matters: letter + digit alone would add two character codes. "L1
    // BID", ">=" and "2.5" give "B" + "5" + "2.5" = "B52.5", which SplitToken takes apart again.
    token = std::string(1, letter) + digit + value;
    return true;
}

std::string st_Alert::GetConditionText() const
{
    std::string text;
    // Empty tokens are skipped and the comma is added only once there is text, so "B52.5,,F" reads
    // "L1 BID>=2.5,Fill" with no stray comma.
    ForEachToken(condition, [&](const char* token) {
        std::string item, op, value;
        if (!text.empty())
            text += ',';
        if (SplitToken(token, item, op, value))
            text += item + op + value;
        else
            text += token;
        return true;
    });
    return text;
}
