/*
 * Runs one script statement against a trade panel. RunScript upper-cases the first word, finds it
 * in kKeywords and calls that handler with the tokenizer standing just behind the word. The
 * handler reads the rest, through TakeEquals or OptionalValue for a plain value and through
 * EvalPrice or EvalShares for arithmetic, and then changes the panel, changes a setting or sends
 * cancels. Tokens are consumed as they are read and cannot be put back, so the order of the reads
 * in a handler is part of the syntax.
 */
#include "OrderScript.h"

#include "COrderSession.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTokenizer.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "TradeActions.h"
#include "TradePanelIds.h"
#include "TradeSteps.h"
#include "st_DefOrdOpt.h"
#include "st_Order.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

using namespace tradepanel;

namespace {

using State = OrderPanelState;

// Also shown for a division by zero and for a price result that is not finite.
const char* const kBadOperator = "Script:Invalid operator";
const char* const kBadWord = "Script:Invalide keyword int he price";
// A number of a script that is none ("1.2.3", "99999999999"), and a field the script reads
// that holds none: nothing is written, and the message names the text.
const char* const kBadNumber = "Script:Invalid number ";
const char* const kBadField = "Script:The field holds no number: ";

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EqualNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A field an expression reads: an empty field is 0, anything else is wholly a price.
bool FieldPrice(const std::string& text, double& value)
{
    return core::ReadPriceOrNone(text, 0, core::kMaxAmount, value);
}

// A share field an expression reads: an empty field is 0, "100" or "100-" (how a negative
// count is shown) its count.
bool FieldShares(std::string text, long long& value)
{
    // The minus is dropped, not applied: "100-" reads as 100.
    if (!text.empty() && text.back() == '-')
        text.pop_back();
    std::int32_t count = 0;
    if (Trimmed(text).empty())
        count = 0;
    else if (!core::ReadWhole(text, 0, core::kMaxWhole, count))
        return false;
    value = count;
    return true;
}

// Callers compute in long long and clamp afterwards. The product of two 32-bit values still fits
// there, so nothing overflows before the clamp.
long long ClampInt(long long value)
{
    return std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
}

void Complain(const char* text)
{
    platform::MessageBox(text);
}

// The symbol as it may stand in a web address.
std::string PercentEncoded(const std::string& text)
{
    // Letters, digits and - . _ ~ pass unchanged and any other byte becomes % and two hex digits:
    // "BRK/B" gives "BRK%2FB", since '/' is 0x2F.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char, so a byte above 0x7F still gives a valid index into kHex.
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

// Names must be in capitals, because RunScript compares them with an upper-cased word. Whole words
// are compared, so SHARE and SHARECAP do not clash and the order of the entries is free.
const OrderScript::Keyword OrderScript::kKeywords[] = {
    {"BUY", &OrderScript::Buy},
    {"SELL", &OrderScript::Sell},
    {"REPLACE", &OrderScript::Replace},
    {"PRICE", &OrderScript::Price},
    {"SHARE", &OrderScript::Share},
    {"SSHARE", &OrderScript::ShowShare},
    {"SHARECAP", &OrderScript::ShareCap},
    {"AUTODEF", &OrderScript::AutoDefault},
    {"TOGSSHARE", &OrderScript::ToggleShowShare},
    {"ROUTE", &OrderScript::Route},
    {"CXL", &OrderScript::Cancel},
    {"SWITCHTWND", &OrderScript::SwitchWindow},
    {"NORR", &OrderScript::NoRouteOut},
    {"NOD", &OrderScript::NoDirectPlus},
    {"TMP", &OrderScript::DefaultOrder},
    {"REFRESHLV2", &OrderScript::RefreshBooks},
    {"DEFSHARE", &OrderScript::DefaultShare},
    {"ORDPREPARE", &OrderScript::Prepare},
    {"STOPTYPE", &OrderScript::StopType},
    {"STOPPRICE", &OrderScript::StopPrice},
    {"TRAILPRICE", &OrderScript::TrailPrice},
    {"PREF", &OrderScript::Preference},
    {"HTTP", &OrderScript::Web},
    {"HTTPS", &OrderScript::Web},
    {"TIF", &OrderScript::TimeInForce},
    {"HANDINST", &OrderScript::AllOrNone},
    {"BOXPOSITION", &OrderScript::BoxPosition},
    {"POSTONLY", &OrderScript::PostOnly},
    {"AUTOCXLCOVER", &OrderScript::AutoCancelCover},
    {"TOGORDENTRY", &OrderScript::ToggleOrderEntry},
    {"FOCUS", &OrderScript::Focus},
    {"READ", &OrderScript::Read},
    {"TRADEWNDSTYLE", &OrderScript::Style},
    {"SYMBOL", &OrderScript::Symbol},
    {"ACCOUNT", &OrderScript::Account},
    {"FPRICE", &OrderScript::FocusedPrice},
    {"FSHARE", &OrderScript::FocusedShares},
};

int OrderScript::RunScript(const char* statement)
{
    if (statement == nullptr)
        return 0;
    // The tokenizer may write into what it reads: it reads a copy.
    std::string text = statement;
    CTokenizer tokens(text.data());
    std::string word;
    if (Next(tokens, word) <= CTokenizer::kEnd)
        return 0;
    const std::string keyword = Upper(word);
    for (const Keyword& entry : kKeywords)
    {
        if (keyword == entry.name)
        {
            // Web needs the statement as the caller wrote it, not the tokenizer's copy. The
            // pointer is the caller's, so it is good for this call and must not be used later.
            m_statement = statement;
            (this->*entry.run)(tokens);
            // 1 means that the keyword was known, even when the handler then refused its arguments
            // or did nothing.
            return 1;
        }
    }
    return 0;
}

// A token longer than kMaxToken is reported as -1, so callers that test for a token type or for >=
// 0 refuse it, although token still holds the text.
int OrderScript::Next(CTokenizer& tokens, std::string& token)
{
    const int type = tokens.NextToken(token);
    return token.size() > kMaxToken ? -1 : type;
}

// The token is used up even when it is not "=".
bool OrderScript::TakeEquals(CTokenizer& tokens)
{
    std::string token;
    return Next(tokens, token) == CTokenizer::kSymbol && token == "=";
}

// Accepts both "KEY=value" and "KEY value". A first token that is not "=" is itself taken as the
// value.
bool OrderScript::OptionalValue(CTokenizer& tokens, std::string& value)
{
    const int type = Next(tokens, value);
    if (type == CTokenizer::kSymbol && value == "=")
        return Next(tokens, value) >= 0;
    return type >= 0;
}

// The first letter alone decides, in either case: "Yes" and "y" turn on, "No" turns off, and an
// empty or other value flips current.
bool OrderScript::YesNoToggle(const std::string& value, bool current)
{
    const std::string upper = Upper(value);
    if (!upper.empty() && upper[0] == 'Y')
        return true;
    if (!upper.empty() && upper[0] == 'N')
        return false;
    return !current;
}

int OrderScript::DefaultShares() const
{
    st_DefOrdOpt options;
    m_panel.GetDefOrdOpt(options);
    return options.GetShares();
}

void OrderScript::WritePrice(int field, double price)
{
    // A division by zero leaves the field as it was.
    if (!std::isfinite(price))
        return;
    // EvalPrice reports failure as NaN, which the test above stops here. Anything below 0.001,
    // negatives included, empties the field, and %g drops trailing zeros, so 10.50 is written as
    // "10.5".
    char text[32];
    std::snprintf(text, sizeof text, "%g", price);
    m_panel.SetText(field, price < 0.001 ? "" : text);
}

void OrderScript::WriteShares(int field, int shares)
{
    m_panel.SetText(field, tradesteps::FormatShares(shares));
}

// ---- expressions ----

namespace {

// The next value token of an expression (word or number), after the operators before it,
// the last of which goes to op. kEnd at the end, or after a token too long or a character that
// is no operator (with the message box). read is set once any token was read.
int NextOperand(CTokenizer& tokens, std::string& token, char& op, bool& read)
{
    // Reads the tokenizer directly instead of through Next, because expressions have their own
    // length limit, kMaxExpressionToken.
    for (int type = tokens.NextToken(token); type != CTokenizer::kEnd;
         type = tokens.NextToken(token))
    {
        read = true;
        if (token.size() > OrderScript::kMaxExpressionToken)
            break;
        if (type != CTokenizer::kSymbol)
            return type;
        if (token != "+" && token != "-" && token != "*" && token != "/")
            break;
        // op is written when an operator is read and otherwise left alone, so the caller has to
        // reset it to '+' before each operand.
        op = token[0];
    }
    if (!token.empty())
        Complain(kBadOperator);
    return CTokenizer::kEnd;
}

// Division by zero must be ruled out by the caller. With whole numbers the quotient is cut towards
// zero: 125 / 2 gives 62.
template <class T> T Apply(T total, char op, T value)
{
    switch (op)
    {
    case '-':
        return total - value;
    case '*':
        return total * value;
    case '/':
        return total / value;
    default:
        return total + value;
    }
}

} // namespace

// Works from left to right without precedence between operators. field is the field that the word
// PRICE stands for, with 0 meaning the price field. A field or number that cannot be read gives
// NaN, on which WritePrice leaves the field alone.
double OrderScript::EvalPrice(CTokenizer& tokens, int field)
{
    double total = 0;
    // A plain number after + or - waits here and joins after the loop, outside any * or /. With a
    // bid of 10, "BID+0.05*2" takes total to 10, offset to 0.05 and total to 20, and the result is
    // 20.05.
    double offset = 0;
    char op = '+';
    bool priceUsed = false;
    bool read = false;
    std::string token;
    // op returns to '+' after each operand, also after a continue, so the first operand is added
    // to 0.
    for (int type; (type = NextOperand(tokens, token, op, read)) != CTokenizer::kEnd; op = '+')
    {
        double value = 0;
        if (type == CTokenizer::kWord)
        {
            // The kinds are the price kinds of OrderPanel::GetPrice.
            static constexpr struct
            {
                const char* word;
                int kind;
            } kPrices[] = {{"BID", 1},    {"ASK", 2},    {"L2BID", 3}, {"L2ASK", 4},
                           {"ISBBID", 7}, {"ISBASK", 8}, {"LAST", 5}};
            const std::string word = Upper(token);
            const auto* price = std::find_if(std::begin(kPrices), std::end(kPrices),
                                             [&word](const auto& p) { return word == p.word; });
            if (price != std::end(kPrices))
            {
                value = m_panel.GetPrice(price->kind);
            }
            else if (word == "PRICE" || word == "STOPPRICE" || word == "TRAILPRICE")
            {
                // When the caller names a field, PRICE means that field: with the focus in the
                // stop price, "FPRICE=PRICE+0.1" raises the stop price.
                const int source = word == "PRICE"       ? (field != 0 ? field : kIdPrice)
                                   : word == "STOPPRICE" ? kIdStopPrice
                                                         : kIdTrailPrice;
                const std::string text = m_panel.GetText(source);
                if (!FieldPrice(text, value))
                {
                    Complain((kBadField + text).c_str());
                    return std::numeric_limits<double>::quiet_NaN();
                }
                // Remembered for a number that follows. With the price field empty and a bid of
                // 10, "PRICE+0.01" finds total at 0, starts again from 10 and gives 10.01.
                priceUsed = priceUsed || word == "PRICE";
            }
            else
            {
                Complain(kBadWord);
                break;
            }
        }
        else
        {
            if (!core::ReadNumber(token, 0, core::kMaxAmount, value))
            {
                Complain((kBadNumber + token).c_str());
                return std::numeric_limits<double>::quiet_NaN();
            }
            // A number after an empty price field prices from the bid.
            if (priceUsed && total <= 0.0001 && value > 0)
                total = m_panel.GetPrice(1);
            // The number goes to offset and total stays as it is, so a lone "25.5" ends as 0 +
            // 25.5. Numbers after * or / fall through to Apply.
            if (op == '+' || op == '-')
            {
                offset = op == '+' ? value : -value;
                continue;
            }
        }
        // Words reach this test too, so dividing by BID while the bid is 0 is refused like a
        // literal 0.
        if (op == '/' && value == 0)
        {
            Complain(kBadOperator);
            return std::numeric_limits<double>::quiet_NaN();
        }
        total = Apply(total, op, value);
    }
    const double result = total + offset;
    // Finite operands can still multiply beyond the range of a double.
    if (!std::isfinite(result))
    {
        Complain(kBadOperator);
        return std::numeric_limits<double>::quiet_NaN();
    }
    return result;
}

// The whole-number counterpart of EvalPrice, with the same left-to-right rule and separate offset.
// With a default of 100, "DEFSHARE*2+50" gives 250; with a position of 125, "POS/2" gives 62. An
// empty result means that a field or number could not be read and the caller should write nothing.
std::optional<int> OrderScript::EvalShares(CTokenizer& tokens, int field)
{
    long long total = 0;
    long long offset = 0;
    char op = '+';
    bool read = false;
    std::string token;
    for (int type; (type = NextOperand(tokens, token, op, read)) != CTokenizer::kEnd; op = '+')
    {
        long long value = 0;
        if (type == CTokenizer::kWord)
        {
            const std::string word = Upper(token);
            if (word == "POS")
                value = m_panel.GetPosition();
            else if (word == "SHARE" || word == "SSHARE")
            {
                // SSHARE names the show-size field whatever field is, while SHARE follows field
                // and falls back to the share field for 0.
                const std::string text = m_panel.GetText(
                    word == "SSHARE" ? kIdShowShares : (field != 0 ? field : kIdShares));
                if (!FieldShares(text, value))
                {
                    Complain((kBadField + text).c_str());
                    return std::nullopt;
                }
            }
            else if (word == "DEFSHARE")
                value = DefaultShares();
            else
            {
                Complain(kBadWord);
                break;
            }
        }
        else
        {
            std::int32_t count = 0;
            if (!core::ReadWhole(token, 0, core::kMaxWhole, count))
            {
                Complain((kBadNumber + token).c_str());
                return std::nullopt;
            }
            value = count;
            if (op == '+' || op == '-')
            {
                offset = op == '+' ? value : -value;
                continue;
            }
        }
        if (op == '/' && value == 0)
        {
            Complain(kBadOperator);
            break;
        }
        // Clamping after every step keeps total within 32 bits, so the next product fits in long
        // long.
        total = ClampInt(Apply(total, op, value));
    }
    // Only an empty expression counts from -1.
    return static_cast<int>(ClampInt(read ? total + offset : -1));
}

// ---- cancels ----

void OrderScript::RunCancel(CTokenizer& tokens)
{
    std::string word;
    if (Next(tokens, word) == CTokenizer::kEnd)
    {
        // A bare CXL is handed to TradeActions before the lock is looked at here. The variants
        // below send cancels themselves, so they stop while the panel is locked.
        TradeActions(m_panel).OnCancel();
        return;
    }
    if (m_panel.State().lock != 0)
        return;
    const std::string variant = Upper(word);
    const std::string symbol = m_panel.GetSymbolText();
    char text[120];

    if (variant == "ALLSYMB" || variant == "ALL")
    {
        // The side is optional: nothing, or a word other than BUY and SELL, cancels both sides.
        std::string side;
        Next(tokens, side);
        side = Upper(side);
        const auto sides = side == "BUY"    ? TradeActions::Sides::Buys
                           : side == "SELL" ? TradeActions::Sides::Sells
                                            : TradeActions::Sides::Both;
        // A null symbol stands for orders in all symbols; ALLSYMB passes the panel's own.
        const int count =
            TradeActions::CancelOrders(variant == "ALL" ? nullptr : symbol.c_str(), sides);
        std::snprintf(text, sizeof text, "Sent %d cancel orders", count);
        m_panel.ShowMsg(text);
        return;
    }

    if (variant == "LASTSYMB" || variant == "FIRSTSYMB" || variant == "LAST" || variant == "FIRST")
    {
        // The length tells the forms apart: LAST and FIRST have 4 and 5 letters, LASTSYMB and
        // FIRSTSYMB 8 and 9.
        const bool oneSymbol = variant.size() > 5;
        const bool last = variant[0] == 'L';
        const st_Order* chosen = nullptr;
        // chosen will point into this vector, so the vector has to live until the cancel and its
        // message are done.
        const std::vector<st_Order> orders =
            TradeActions::TradersOpenOrders(oneSymbol ? symbol.c_str() : nullptr);
        auto time = [oneSymbol](const st_Order& order) {
            return oneSymbol ? order.c_date : order.m_date;
        };
        for (const st_Order& order : orders)
        {
            // Orders already marked as having a cancel sent are passed over, so the choice falls
            // on the next one in time.
            if (order.OrderOpts & st_Order::kOptCancelSent)
                continue;
            // The comparison is strict, so of two orders with the same time the earlier in the
            // list is kept.
            if (chosen == nullptr ||
                (last ? time(order) > time(*chosen) : time(order) < time(*chosen)))
                chosen = &order;
        }
        if (chosen == nullptr)
        {
            m_panel.ShowMsgColor(last ? "No Last order to cancel!" : "No First order to cancel!",
                                 1);
            return;
        }
        COrderSession().CancelOrder(*chosen, 0);
        // symb may fill its array without a terminator, so the length is bounded by the array
        // size.
        const std::string chosenSymbol(chosen->symb, strnlen(chosen->symb, sizeof chosen->symb));
        std::snprintf(text, sizeof text,
                      last ? "Sent CancelLast %s %s orders" : "Sent Cancel First %s %s orders",
                      chosenSymbol.c_str(), chosen->GetSideText().c_str());
        m_panel.ShowMsgColor(text, 1);
        return;
    }

    if (variant == "INBID" || variant == "INOFFER")
    {
        const CSymbolData* data = symbol.empty() ? nullptr : GetSymbol(symbol.c_str(), 1);
        if (data == nullptr)
            return;
        // INBID looks at buy orders standing at the bid, INOFFER at sell orders standing at the
        // ask.
        const bool bid = variant == "INBID";
        // Without a quote no order stands at it.
        const double quote = bid ? data->m_bid : data->m_ask;
        // Written as a negation so that a NaN quote is turned away along with 0 and negative ones.
        if (!(quote > 0))
            return;
        for (const st_Order& order : TradeActions::TradersOpenOrders(symbol.c_str()))
        {
            // Prices are doubles, so equality is tested with a small tolerance instead of ==.
            if (order.IsBuy() != bid || std::fabs(order.price - quote) >= 1e-7)
                continue;
            COrderSession().CancelOrder(order, 0);
            if (bid)
            {
                std::snprintf(text, sizeof text, "Sent Cancel In-Bid order : %s %s.",
                              symbol.c_str(), order.GetSideText().c_str());
                m_panel.ShowMsgColor(text, 1);
            }
        }
    }
}

// ---- the keywords ----

bool OrderScript::TakeSendMode(CTokenizer& tokens)
{
    // Decides what BUY and SELL do next. No "=" or "=Send" leaves prepare mode, "=Load" enters it,
    // and any other value returns false, on which the caller does nothing and the prepare word
    // stays as it was.
    State& state = m_panel.State();
    std::string token;
    if (Next(tokens, token) != CTokenizer::kSymbol || token != "=")
    {
        state.prepare = 0;
        return true;
    }
    // The rest as written: "= Load" is not "Load".
    std::string value;
    tokens.ReadTo(value, nullptr);
    if (EqualNoCase(value, "Load"))
    {
        state.prepare = State::kPrepareMode;
        // Entering prepare mode starts from an empty order, so nothing of an earlier prepared one
        // remains.
        state.preparedOrder = st_Order{};
        return true;
    }
    if (EqualNoCase(value, "Send"))
    {
        state.prepare = 0;
        return true;
    }
    return false;
}

void OrderScript::Buy(CTokenizer& tokens)
{
    if (TakeSendMode(tokens))
        TradeActions(m_panel).OnBuy();
}

void OrderScript::Sell(CTokenizer& tokens)
{
    if (TakeSendMode(tokens))
        TradeActions(m_panel).OnSellOrShort();
}

void OrderScript::Replace(CTokenizer&)
{
    TradeActions(m_panel).OnReplace();
}

void OrderScript::Price(CTokenizer& tokens)
{
    // The field is checked before the expression is evaluated, so a panel without it shows no
    // message boxes about the expression.
    if (TakeEquals(tokens) && m_panel.Has(kIdPrice))
        WritePrice(kIdPrice, EvalPrice(tokens, kIdPrice));
}

void OrderScript::StopPrice(CTokenizer& tokens)
{
    if (TakeEquals(tokens) && m_panel.Has(kIdStopPrice))
        WritePrice(kIdStopPrice, EvalPrice(tokens));
}

void OrderScript::TrailPrice(CTokenizer& tokens)
{
    if (TakeEquals(tokens) && m_panel.Has(kIdTrailPrice))
        WritePrice(kIdTrailPrice, EvalPrice(tokens));
}

void OrderScript::FocusedPrice(CTokenizer& tokens)
{
    const int field = m_panel.GetFocusId();
    // Without the focus in one of the three price fields the statement does nothing. The focused
    // field is both the target and what PRICE means in the expression.
    if (field != kIdPrice && field != kIdStopPrice && field != kIdTrailPrice)
        return;
    if (TakeEquals(tokens))
        WritePrice(field, EvalPrice(tokens, field));
}

void OrderScript::Share(CTokenizer& tokens)
{
    if (!TakeEquals(tokens) || !m_panel.Has(kIdShares))
        return;
    if (const std::optional<int> shares = EvalShares(tokens))
        WriteShares(kIdShares, *shares);
}

void OrderScript::FocusedShares(CTokenizer& tokens)
{
    const int field = m_panel.GetFocusId();
    // As in FocusedPrice, the focused field is both written and read, here under the word SHARE.
    if ((field != kIdShares && field != kIdShowShares) || !TakeEquals(tokens))
        return;
    if (const std::optional<int> shares = EvalShares(tokens, field))
        WriteShares(field, *shares);
}

void OrderScript::ShowShare(CTokenizer& tokens)
{
    if (!TakeEquals(tokens) || !m_panel.Has(kIdShowShares))
        return;
    const std::optional<int> shares = EvalShares(tokens);
    // An expression with nothing after "=" evaluates to -1, so "SSHARE=" empties the field, as
    // does any other negative result. Zero is written as "0".
    if (shares)
        m_panel.SetText(kIdShowShares, *shares < 0 ? "" : std::to_string(*shares));
}

void OrderScript::ShareCap(CTokenizer& tokens)
{
    std::string value;
    if (TakeEquals(tokens) && Next(tokens, value) >= 0)
        m_panel.SetText(kIdShareCap, value);
}

void OrderScript::AutoDefault(CTokenizer& tokens)
{
    std::string side;
    if (!TakeEquals(tokens) || Next(tokens, side) < 0)
        return;
    side = Upper(side);
    if (side != "BUY" && side != "SELL")
        return;
    // Held in long long so that negating or adding positions cannot overflow.
    const long long target = DefaultShares();
    if (target <= 0)
        return;
    const long long position = m_panel.GetPosition();
    long long shares = 0;
    // Closes an opposite position in full, else fills up to the default size. With a default of
    // 100, BUY gives 300 at a position of -300, 60 at 40, and nothing at 100 or more. SELL mirrors
    // this: 300 at 300, 60 at -40, and nothing at -100 or below.
    if (side == "BUY")
        shares = position < 0 ? -position : position < target ? target - position : 0;
    else
        shares = position > 0 ? position : position > -target ? target + position : 0;
    if (shares < 1)
        m_panel.SetText(kIdShares, "");
    else
        WriteShares(kIdShares, static_cast<int>(ClampInt(shares)));
}

void OrderScript::ToggleShowShare(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    // The value counts when the field is empty; a filled field is cleared whatever the value says.
    if (!m_panel.GetText(kIdShowShares).empty())
        m_panel.SetText(kIdShowShares, "");
    else
        m_panel.SetText(kIdShowShares, value);
}

void OrderScript::Route(CTokenizer& tokens)
{
    std::string name;
    if (!TakeEquals(tokens) || Next(tokens, name) <= CTokenizer::kEnd)
        return;
    m_panel.SetRoute(name.c_str());
    // Choosing a route also clears the preference, so a script that sets both must put PREF after
    // ROUTE.
    m_panel.SetPref("");
}

void OrderScript::Cancel(CTokenizer& tokens)
{
    RunCancel(tokens);
}

void OrderScript::SwitchWindow(CTokenizer&)
{
    m_panel.SendToHost(OrderPanel::HostRequest::NextMontage, 0, "");
}

void OrderScript::NoRouteOut(CTokenizer& tokens)
{
    std::string value;
    // rfind with position 0 looks at the first character alone. A leading N clears the box and any
    // other value sets it; unlike YesNoToggle, nothing here flips.
    if (OptionalValue(tokens, value))
        m_panel.SetCheck(kIdNoRouteOut, Upper(value).rfind('N', 0) != 0);
}

void OrderScript::NoDirectPlus(CTokenizer& tokens)
{
    std::string plus;
    // The plus sign of "NOD+" arrives as a token of its own, so it is taken before the optional
    // "=" and value.
    if (Next(tokens, plus) != CTokenizer::kSymbol || plus != "+")
    {
        m_panel.ShowMsgColor("Invalid Cmd, NOD", 1);
        return;
    }
    std::string value;
    if (OptionalValue(tokens, value))
        m_panel.SetCheck(kIdNoDirectPlus, Upper(value).rfind('N', 0) != 0);
}

void OrderScript::DefaultOrder(CTokenizer&)
{
    m_panel.ApplyDefOrder();
}

void OrderScript::RefreshBooks(CTokenizer&)
{
    m_panel.SendToHost(OrderPanel::HostRequest::Resubscribe, 0, "");
}

void OrderScript::DefaultShare(CTokenizer& tokens)
{
    if (!TakeEquals(tokens))
        return;
    const std::optional<int> read = EvalShares(tokens);
    if (!read)
        return;
    const int shares = *read;
    st_DefOrdOpt options;
    std::string section;
    std::string key;
    // Loads the stored options first, so that writing them back changes the share count and keeps
    // the rest. The call also supplies the section and key to write to.
    m_panel.GetDefOrdOpt(options, &section, &key);
    options.SetShares(shares);
    char text[64];
    std::snprintf(text, sizeof text, "Set default share to %d", shares);
    m_panel.ShowMsg(text);
    // Without an instrument there is no market to keep the default for.
    if (!section.empty())
    {
        GetSystem().WriteCfgStr(section.c_str(), key.c_str(), options.Format().c_str());
        GetSystem().CommitCfg();
    }
}

void OrderScript::Prepare(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    State& state = m_panel.State();
    // A leading capital Y turns prepare mode on, a capital T flips it, and anything else turns it
    // off.
    const char first = value.empty() ? '\0' : value[0];
    if (first == 'Y')
        state.prepare = State::kPrepareMode;
    else if (first == 'T')
        state.prepare = state.prepare == 0 ? State::kPrepareMode : 0;
    else
        state.prepare = 0;
    // The prepared order is dropped in each of these cases, even when the mode ends up as it was.
    // The buttons are redrawn last, once the state is settled.
    state.preparedOrder = st_Order{};
    m_panel.FocusControl(0, false);
    m_panel.RedrawSideButtons();
}

void OrderScript::StopType(CTokenizer& tokens)
{
    std::string value;
    // Matching by beginning lets a shortened name such as "Lim" choose the first entry that starts
    // with it.
    if (OptionalValue(tokens, value) && m_panel.Has(kIdStopType))
        m_panel.SelectEntry(kIdStopType, value, true);
}

void OrderScript::Preference(CTokenizer& tokens)
{
    std::string value;
    if (TakeEquals(tokens) && Next(tokens, value) >= 0)
        m_panel.SetPref(value.c_str());
}

void OrderScript::Web(CTokenizer&)
{
    // The whole statement is the address, with "http" or "https" as its first word, so the
    // tokenizer is not used here.
    std::string url = m_statement;
    const std::string symbol = PercentEncoded(m_panel.GetSymbolText());
    // The search goes on behind the inserted symbol, so inserted text is not scanned again. The 6
    // in the replacement is the length of "%SYMB%".
    for (size_t at = url.find("%SYMB%"); at != std::string::npos;
         at = url.find("%SYMB%", at + symbol.size()))
        url.replace(at, 6, symbol);
    m_panel.OpenUrl(url);
}

void OrderScript::TimeInForce(CTokenizer& tokens)
{
    std::string value;
    // Takes the rest of the statement instead of one token, so an entry of several words can be
    // named. The whole entry has to match.
    if (TakeEquals(tokens) && tokens.ReadTo(value, nullptr))
        m_panel.SelectEntry(kIdTif, value, false);
}

void OrderScript::AllOrNone(CTokenizer& tokens)
{
    std::string value;
    if (TakeEquals(tokens) && tokens.ReadTo(value, nullptr))
        m_panel.SelectEntry(kIdAon, value, false);
}

void OrderScript::BoxPosition(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    State& state = m_panel.State();
    const bool on = YesNoToggle(value, state.boxPosition != 0);
    // The state word and the check box are set together so that they agree.
    state.boxPosition = on ? 1 : 0;
    m_panel.SetCheck(kIdBox, on);
    m_panel.ShowMsg(on ? "Box position ON" : "Box position OFF");
}

void OrderScript::PostOnly(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    // A reference into the system settings: the switch is not held in this panel's state, and the
    // other bits of the word must survive the change.
    int& flags = GetSystem().GetSettings().defOrdFlag;
    const bool on = YesNoToggle(value, (flags & 0x8000) != 0);
    flags = on ? flags | 0x8000 : flags & ~0x8000;
    m_panel.ShowMsg(on ? "PostOnly ON" : "PostOnly OFF");
}

void OrderScript::AutoCancelCover(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    State& state = m_panel.State();
    const bool on = YesNoToggle(value, state.autoCancelCover != 0);
    state.autoCancelCover = on ? 1 : 0;
    m_panel.ShowMsg(on ? "Auto Cancel Cover Order ON" : "Auto Cancel Cover Order OFF");
}

void OrderScript::ToggleOrderEntry(CTokenizer& tokens)
{
    std::string value;
    if (!OptionalValue(tokens, value))
        return;
    // c_str() makes the first character '\0' for an empty value, which falls to 0, the flip
    // request.
    const char first = Upper(value).c_str()[0];
    m_panel.SendToHost(OrderPanel::HostRequest::OrderEntryToggle,
                       first == 'Y'   ? 1
                       : first == 'N' ? 2
                                      : 0,
                       "");
}

void OrderScript::Focus(CTokenizer& tokens)
{
    std::string word;
    if (Next(tokens, word) != CTokenizer::kWord)
        return;
    // select tells whether the field's text is selected as well, so that typing replaces it.
    // SYMBOL is missing from the table because its box belongs to the level-1 panel and has a call
    // of its own.
    static constexpr struct
    {
        const char* word;
        int id;
        bool select;
    } kTargets[] = {{"SHARE", kIdShares, true},        {"SSHARE", kIdShowShares, true},
                    {"PRICE", kIdPrice, true},         {"BUY", kIdBuy, false},
                    {"SELL", kIdSellShort, false},     {"CXL", kIdCancel, false},
                    {"RPL", kIdReplace, false},        {"STOPTYPE", kIdStopType, false},
                    {"STOPPRICE", kIdStopPrice, false}};
    const std::string target = Upper(word);
    if (target == "SYMBOL")
    {
        m_panel.FocusOrderEntrySymbol();
        return;
    }
    for (const auto& entry : kTargets)
    {
        if (target == entry.word)
        {
            m_panel.FocusControl(entry.id, entry.select);
            return;
        }
    }
}

void OrderScript::Read(CTokenizer&)
{
    // An option is not read out.
    if (!m_panel.IsStock())
        return;
    char text[120];
    std::snprintf(text, sizeof text, "%s, ,bid, %g, ,ask, %g", m_panel.GetSymbolText(),
                  m_panel.GetPrice(1), m_panel.GetPrice(2));
    m_panel.Speak(text);
}

void OrderScript::Style(CTokenizer& tokens)
{
    std::string name;
    if (!OptionalValue(tokens, name))
        return;
    static constexpr struct
    {
        const char* name;
        int style;
    } kStyles[] = {{"Stop", 1}, {"Basic", 3}, {"Default", 0}, {"Detail", 2}, {"Option", 4}};
    // Names match in any case but in full; an unknown name leaves the style alone.
    for (const auto& entry : kStyles)
    {
        if (EqualNoCase(name, entry.name))
        {
            m_panel.SetPanelStyle(entry.style);
            return;
        }
    }
}

void OrderScript::Symbol(CTokenizer& tokens)
{
    std::string symbol;
    // "Default" in any case is accepted and leaves the symbol as it is.
    if (OptionalValue(tokens, symbol) && !EqualNoCase(symbol, "Default"))
        m_panel.SendToHost(OrderPanel::HostRequest::SetSymbol, 0, symbol);
}

void OrderScript::Account(CTokenizer& tokens)
{
    std::string name;
    // The first account beginning with the name is chosen, so a short name that fits several takes
    // the one listed first.
    if (OptionalValue(tokens, name))
        m_panel.SelectEntry(kIdAccount, name, true);
}
