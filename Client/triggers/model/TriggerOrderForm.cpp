/*
 * Edits the trigger order that hangs on a primary order and turns its boxes into the "NEWORDER"
 * keyword text the server takes. Open fills the lists, then the boxes, either from the stored
 * trigger order or as a proposal made from the primary order. Send has BuildOrderText check the
 * boxes and write the text, and hands the record to the order session. Sending does not touch
 * m_trigger: the server's answer comes through OnTriggerOrderEvent, which stores the record and
 * refills the boxes. An m_trigger.ID above 0 means a trigger order exists, and this decides
 * between sending a new one and modifying. RunScript changes the price and share boxes from hot
 * key style statements such as "FPRICE=PRICE+0.05".
 */
#include "TriggerOrderForm.h"

#include "COrderSession.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTokenizer.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "RouteKind.h"
#include "TextHelpers.h"
#include "TriggerOrderRows.h"
#include "st_Account.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// These names are also matched by text in ApplyStopType, FillFromTrigger and BuildOrderText; a
// name added here alone would be refused as an invalid stop type when sending.
constexpr const char* kStopTypes[] = {"Market", "Limit", "Trailing", "Range"};
constexpr const char* kTifs[] = {"DAY+", "DAY",  "IOC",  "GTC",  "AtOpen", "AtClose",
                                 "1Min", "2Min", "3Min", "5Min", "10Min"};
constexpr const char* kBadOperator = "Script:Invalid operator";
// A number of a script that is none ("1.2.3", "99999999999"), and a box the script reads
// that holds no number: the script stops there, with the text after these.
constexpr const char* kBadNumber = "Script:Invalid number ";
constexpr const char* kBadBox = "Script:The box holds no number: ";
constexpr const char* kDisconnectedText = "Order server is disconnected";

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The value after a keyword such as "ACC:", cut to the 199 characters the buffer holds. The buffer
// is not initialised, so GetTokenText has to leave a terminated text in it for a missing key too;
// callers take an empty result as "not given".
std::string Token(const char* text, const char* key)
{
    char value[200];
    GetTokenText(text, key, value, sizeof value);
    return value;
}

// A value of the order text: one word, without the ':' that starts a keyword. Anything else
// would carry keywords of its own to the server.
bool IsWord(const std::string& text)
{
    // Compared as unsigned, so control characters and blanks are refused while bytes above 127
    // pass.
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == ':';
    });
}

// The whole text as a number; a trailing '%' only when percent is given (and then set).
bool ParseNumber(const std::string& text, double& value, bool* percent = nullptr)
{
    // digits is only a view: cutting the '%' from "2%" leaves 2 to be read, while text keeps the
    // sign for the order text.
    std::string_view digits(text);
    if (percent)
    {
        *percent = !digits.empty() && digits.back() == '%';
        if (*percent)
            digits.remove_suffix(1);
    }
    // One word: the text goes into the order text as typed.
    return IsWord(text) && core::ReadNumber(digits, -core::kMaxAmount, core::kMaxAmount, value);
}

// A share count: digits only, at least 1.
bool ParseShares(const std::string& text, int& value)
{
    // The test of the first character keeps out a signed count such as "+100" or "-100" before
    // ReadWhole sees it.
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && IsWord(text) &&
           core::ReadWhole(text, 1, core::kMaxWhole, value);
}

// "Pos", or "Pos" followed by '*', '+' or '-' and a count of at least 1.
bool IsPositionShares(const std::string& text)
{
    // The caller must have checked StartsWithPos: text[3] and substr(4) rely on at least three
    // characters. "Pos*" fails because ParseShares refuses the empty rest.
    if (text.size() == 3)
        return true;
    int count = 0;
    return (text[3] == '*' || text[3] == '+' || text[3] == '-') &&
           ParseShares(text.substr(4), count);
}

// The shares a position text stands for now, for the checks made before sending; the
// server works out the real count when it sends the order.
int PositionShares(const std::string& text, int position)
{
    // The sign of the position is dropped: with -300, "Pos-100" gives 200 and "Pos*2" gives 600.
    long long shares = std::llabs(position);
    int count = 0;
    if (text.size() > 4 && ParseShares(text.substr(4), count))
    {
        shares = text[3] == '*' ? shares * count : text[3] == '+' ? shares + count : shares - count;
    }
    // At least 1, so a flat position, or "Pos-500" on 300 shares, still gives the checks a usable
    // count; the upper end keeps a large product inside an int.
    return static_cast<int>(std::clamp<long long>(shares, 1, std::numeric_limits<int>::max()));
}

bool StartsWithPos(const std::string& text)
{
    // Only the prefix is tested, in upper or lower case. "Position" passes here too and is refused
    // by IsPositionShares for its 'i'.
    return text.size() >= 3 && Upper(text.substr(0, 3)) == "POS";
}

// The number a script reads from the share box: 0 for an empty box or a position text, the
// count of "100" or of "100-" (how a negative result is written into the box).
bool ShareBoxNumber(std::string text, std::int32_t& value)
{
    value = 0;
    if (text.empty() || StartsWithPos(text))
        return true;
    if (text.back() == '-')
        text.pop_back();
    return core::ReadWhole(text, 0, core::kMaxWhole, value);
}

// A text that is not in the list is still shown, with selected below 0. FillFromTrigger uses that
// to recognise an unknown stop type.
void Select(FormCombo& combo, const std::string& text)
{
    combo.text = text;
    combo.selected = combo.FindExact(text);
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// m_trigger starts zeroed: its ID of 0 stands for "no trigger order yet".
TriggerOrderForm::TriggerOrderForm(const st_Order& primary) : m_primary(primary), m_trigger{} {}

std::vector<std::string> TriggerOrderForm::RouteList()
{
    return PerDefOrderForm::RouteList();
}

std::vector<std::string> TriggerOrderForm::AccountList()
{
    // The Dialog host makes the temporary form list every account, not only those the logged-on
    // trader may trade.
    return PerDefOrderForm(PerDefOrderForm::Host::Dialog).AccountList();
}

bool TriggerOrderForm::Open(int serverVersion, const std::vector<std::string>& routes,
                            const std::vector<std::string>& accounts)
{
    // Leaves before any list is filled, with both buttons off, so the dialog can show nothing but
    // the message.
    if (serverVersion < kMinServerVersion)
    {
        sendEnabled = deleteEnabled = false;
        Say("ERROR: This order server doesn't surpport trigger order! Please contact your "
            "admin for any question");
        return false;
    }
    // Each list is cleared before it is filled, so opening again does not double the entries.
    account.Clear();
    for (const std::string& name : accounts)
        account.Add(name);
    route.Clear();
    for (const std::string& name : routes)
        route.Add(name);
    action.Clear();
    for (const char* side : {"BUY", "SELL", "SHORT"})
        action.Add(side);
    shares.Clear();
    for (const char* text : {"Pos", "Pos+100", "Pos-100", "Pos*2"})
        shares.Add(text);
    tif.Clear();
    for (const char* text : kTifs)
        tif.Add(text);
    stopType.Clear();
    for (const char* text : kStopTypes)
        stopType.Add(text);

    // Only a text whose first word is "NEWORDER", the word BuildOrderText starts with, can be read
    // back into the boxes. Without such a record the form starts from the primary order and
    // m_trigger stays as it was.
    const st_TriggerOrder* stored = FindTriggerOrderByPrimary(m_primary.OrderID);
    char first[16];
    if (stored != nullptr && CopyToken(stored->OrderText, first, sizeof first) > 0 &&
        std::strcmp(first, "NEWORDER") == 0)
    {
        m_trigger = *stored;
        FillFromTrigger();
    }
    else
    {
        FillFromPrimary();
    }
    return true;
}

// Proposes an order that works against the primary one: the opposite side, the account's position
// as shares, and the same venue, price and time in force. Nothing is sent; the user can change
// every proposal first.
void TriggerOrderForm::FillFromPrimary()
{
    char name[16] = {};
    GetAccountName(m_primary.Account, name);
    Select(account, name);
    symbol = std::string(FieldText(m_primary.symb));
    // Reads the account and symbol boxes, so both must be filled before this call.
    OnPosition();
    Select(action, m_primary.IsBuy() ? "SELL" : "BUY");
    const std::string venue(FieldText(m_primary.route));
    // A venue that begins with "SMAT" becomes the plain "MARKET" or "LIMIT" entry. Any other venue
    // gets the order kind as its last letter: a limit order on "ABCD" proposes "ABCDL", a market
    // order "ABCDM".
    if (venue.rfind("SMAT", 0) == 0)
        Select(route, m_primary.IsMarket() ? "MARKET" : "LIMIT");
    else
        Select(route, venue + (m_primary.IsMarket() ? "M" : "L"));
    if (m_primary.IsMarket())
    {
        price.clear();
    }
    else
    {
        char text[64];
        price = PriceToStr(m_primary.price, text);
        // A fraction ("10 1/16") is no single word of the order text: the decimal form.
        if (price.find(' ') != std::string::npos)
            price = core::FormatDouble(m_primary.price, 'g', 10);
    }
    switch (m_primary.Tif)
    {
    case st_Order::kTifDayPlus:
        Select(tif, "DAY+");
        break;
    case st_Order::kTifDay:
        Select(tif, "DAY");
        break;
    case st_Order::kTifGtc:
        Select(tif, "GTC");
        break;
    case st_Order::kTifOpen:
        Select(tif, "AtOpen");
        break;
    case st_Order::kTifClose:
        Select(tif, "AtClose");
        break;
    case st_Order::kTifIoc:
        // "0Min" would be refused when the order text is built.
        Select(tif, "IOC");
        break;
    default:
        Select(tif, std::to_string(m_primary.Tif) + "Min");
        break;
    }
    Select(stopType, "");
    stopPrice.clear();
    trailPrice.clear();
    script.clear();
    // Works out the enabled boxes and labels from the route chosen above, so it follows the route
    // and stop type selections.
    OnRouteChange();
    // OnRouteChange leaves the flags alone for a name the parser refuses; this keeps the price box
    // off for a market primary in that case too.
    priceEnabled = !m_primary.IsMarket() && priceEnabled;
    ShowButtons();
}

// Reads the boxes back from the keywords BuildOrderText writes. False when the parser refuses the
// route, which ends the fill at that point, or when the stop type is not in the list, which shows
// a message and lets the fill go on.
bool TriggerOrderForm::FillFromTrigger()
{
    const char* text = m_trigger.OrderText;
    Select(account, Token(text, "ACC:"));
    Select(action, Token(text, "ACT:"));
    symbol = Token(text, "SYM:");
    Select(shares, Token(text, "QTY:"));
    const std::string routeText = Token(text, "RT:");
    Select(route, routeText);
    const RouteKind kind = RouteKind::Of(routeText);
    if (!kind.valid)
        return false;
    priceEnabled = !kind.market;
    price = Token(text, "PX:");
    Select(tif, Token(text, "TIF:"));
    stopPrice.clear();
    trailPrice.clear();
    bool known = true;
    const std::string type = Token(text, "StopType:");
    Select(stopType, type);
    // No "StopType:" keyword means the order is not a stop order, so the empty selection is no
    // error.
    if (!type.empty())
    {
        if (stopType.selected < 0)
        {
            known = false;
            platform::MessageBox("Unsupported stop type!");
        }
        else if (type == "Market" || type == "Limit")
        {
            stopPrice = Token(text, "StopPrice:");
        }
        else if (type == "Trailing")
        {
            // The trailing amount travels under "StopPrice:" as well but belongs in the trail box.
            trailPrice = Token(text, "StopPrice:");
        }
        else
        {
            // A range keeps its low end in the stop box and its high end in the trail box, the
            // same pairing BuildOrderText uses.
            stopPrice = Token(text, "LowPrice:");
            trailPrice = Token(text, "HighPrice:");
        }
    }
    script = text;
    ShowButtons();
    // Called after the stop type is selected, because for the "STOP" route ApplyStopType derives
    // the boxes and labels from that selection.
    OnRouteChange();
    return known;
}

void TriggerOrderForm::ShowButtons()
{
    // sendEnabled is not touched here, so a Send button that Open or Send turned off stays off
    // when the form is refilled.
    const bool exists = m_trigger.ID > 0;
    sendText = exists ? "Modify Order" : "Send Order";
    deleteEnabled = exists;
}

void TriggerOrderForm::OnRouteChange()
{
    // A name the parser does not take, such as one still being typed, leaves all boxes and labels
    // as they are.
    const RouteKind kind = RouteKind::Of(route.Chosen());
    if (!kind.valid)
        return;
    priceEnabled = !kind.market;
    if (kind.stopEntry)
    {
        // The list has to be enabled first because ApplyStopType reads that flag. ApplyStopType
        // also replaces the priceEnabled set above with the value for the stop type.
        stopType.enabled = true;
        ApplyStopType();
        return;
    }
    stopType.enabled = stopEnabled = trailEnabled = false;
    triggerLabel = "Trigger Price";
    trailerLabel.clear();
}

void TriggerOrderForm::OnStopTypeChange()
{
    ApplyStopType();
}

// Looks up the chosen stop type in a table of the boxes and labels it needs. With the list
// enabled, "Range" turns the price box off and both other boxes on, labelled "Lo Range" and "Hi
// Range"; with the list disabled the labels remain but those two boxes are off.
void TriggerOrderForm::ApplyStopType()
{
    struct Row
    {
        const char* type;
        bool price, stop, trail;
        bool stopFollows, trailFollows; // enabled only with the stop-type list
        const char* stopLabel;
        const char* trailLabel;
    };
    static constexpr Row kRows[] = {
        {"Market", false, true, false, false, false, "Trigger Price", ""},
        {"Limit", true, true, false, true, false, "Trigger Price", ""},
        {"Trailing", false, false, true, false, false, "", "Trailer Price"},
        {"Range", false, true, true, true, true, "Lo Range", "Hi Range"},
    };
    const bool list = stopType.enabled;
    // Used when no type is chosen or the type is unknown: only the price box takes input. With the
    // list off, the labels equal those OnRouteChange sets for an ordinary route.
    Row row = list ? Row{"", true, false, false, false, false, "", ""}
                   : Row{"", true, false, false, false, false, "Trigger Price", ""};
    const std::string type = stopType.Chosen();
    for (const Row& candidate : kRows)
    {
        if (type == candidate.type)
            row = candidate;
    }
    priceEnabled = row.price;
    stopEnabled = row.stop && (!row.stopFollows || list);
    trailEnabled = row.trail && (!row.trailFollows || list);
    triggerLabel = row.stopLabel;
    trailerLabel = row.trailLabel;
}

// Puts the account's net position in the symbol into the share box. An unknown account or a flat
// position gives "0", which BuildOrderText refuses, so a share count must then be entered before
// sending.
void TriggerOrderForm::OnPosition()
{
    const st_Account* holder = GetAccountByName(account.Chosen().c_str());
    const int position = holder != nullptr ? GetNetPosition(holder->AccountId, symbol.c_str()) : 0;
    Select(shares, std::to_string(position));
}

void TriggerOrderForm::Say(const char* text, int kind)
{
    message = text;
    messageKind = kind;
}

// Returns false so that a failed check can set the message and leave in one statement.
bool TriggerOrderForm::Fail(const char* text, int kind)
{
    Say(text, kind);
    return false;
}

// Builds two things side by side: the keyword text for the server and a scratch st_Order that
// exists only so that PreCheck can judge it. The first failed check sets the message and ends the
// method, possibly after record.Symbol was written, so the caller passes a record it can throw
// away. The script box and the message are updated only on success.
bool TriggerOrderForm::BuildOrderText(st_TriggerOrder& record)
{
    std::string text = "NEWORDER";
    st_Order order{};

    const std::string accountName = account.Chosen();
    if (accountName.empty())
        return Fail("Please choose an account!");
    st_Account* holder = IsWord(accountName) ? GetAccountByName(accountName.c_str()) : nullptr;
    if (holder == nullptr)
    {
        char line[96];
        // The name is cut to 60 characters, which with the 23 of the fixed text fits the 96-byte
        // line.
        std::snprintf(line, sizeof line, "%.60s is not a valid account", accountName.c_str());
        return Fail(line);
    }
    order.Account = holder->AccountId;
    order.SetCash(!holder->IsMargin());
    text += " ACC:" + accountName;

    const std::string side = action.Chosen();
    if (side.empty())
        return Fail("Please choose an action!");
    // "SELL" sets no bit: a sale is an order with neither kBuy nor kShort. The comparison is
    // case-sensitive, so a typed "buy" is refused.
    if (side == "BUY")
        order.StatusBit |= st_Order::kBuy;
    else if (side == "SHORT")
        order.StatusBit |= st_Order::kShort;
    else if (side != "SELL")
        return Fail("Wrong action!");
    text += " ACT:" + side;

    if (symbol.empty())
        return Fail("Please input a symbol!");
    // The size check leaves room for the terminator in order.symb, so the copy below cannot cut
    // the symbol.
    const CSymbolData* quote = IsWord(symbol) && symbol.size() < sizeof order.symb
                                   ? GetSymbol(symbol.c_str(), 0)
                                   : nullptr;
    if (quote == nullptr)
        return Fail("No Quote for this symbol!");
    std::snprintf(order.symb, sizeof order.symb, "%s", symbol.c_str());
    std::snprintf(record.Symbol, sizeof record.Symbol, "%s", symbol.c_str());
    // A zero type is written as '?', because a zero character inside the text would end it there
    // when it is copied into the record.
    text += " SYM:" + symbol + " EXH:" + std::string(1, quote->m_type ? quote->m_type : '?');

    const std::string shareText = shares.Chosen();
    if (StartsWithPos(shareText))
    {
        if (!IsPositionShares(shareText))
            return Fail("Unsupported Position format!");
        // The count is only for PreCheck; the text below carries the typed form, such as "Pos*2".
        order.qty = PositionShares(shareText, GetNetPosition(holder->AccountId, order.symb));
    }
    else if (!ParseShares(shareText, order.qty))
    {
        return Fail("Please input a valid share number!");
    }
    text += " QTY:" + shareText;

    const std::string routeText = route.Chosen();
    if (routeText.empty())
        return Fail("Please choose an route!");
    // SetRoute also marks the order as market or limit, so it has to run before the IsMarket test
    // of the price.
    if (!IsWord(routeText) || !order.SetRoute(routeText.c_str()))
        return Fail("Invalid Route!");
    text += " RT:" + routeText;

    double limit = 0;
    // A price box that the route or stop type turned off is not read. limit then stays 0 and no
    // "PX:" is written.
    if (!order.IsMarket() && priceEnabled)
    {
        if (!ParseNumber(price, limit) || limit <= 0.0001)
            return Fail("Please input a valid price!");
        order.price = limit;
        text += " PX:" + price;
    }

    if (routeText == RouteKind::kStopEntry)
    {
        const std::string type = stopType.Chosen();
        text += " StopType:" + type;
        double low = 0;
        double high = 0;
        if (type == "Market" || type == "Limit")
        {
            if (!ParseNumber(stopPrice, low) || low <= 0)
                return Fail("Stop price is invalid", kError);
            // limit is above 0 only if the price box was read above; a stop limit order needs that
            // price besides its trigger.
            if (type == "Limit" && !(limit > 0))
                return Fail("Stop Limit price is invalid", kError);
            order.stopprice = low;
            order.SetFlag(9, type == "Market");
            text += " StopPrice:" + stopPrice;
        }
        else if (type == "Trailing")
        {
            // "2%" puts 2 into stopprice and "0.5" puts 0.5 into trailprice; the text carries
            // either one as typed.
            bool percent = false;
            if (!ParseNumber(trailPrice, high, &percent) || high <= 0.0000000001)
                return Fail("Trail price is invalid", kError);
            (percent ? order.stopprice : order.trailprice) = high;
            order.StatusBit |= st_Order::kMarket | st_Order::kTrailing;
            text += " StopPrice:" + trailPrice;
        }
        else if (type == "Range")
        {
            if (!ParseNumber(stopPrice, low) || low <= 0)
                return Fail("Low Rang price is invalid", kError);
            if (!ParseNumber(trailPrice, high) || high <= 0)
                return Fail("Hi Range price is invalid", kError);
            // Equal ends are refused too, although the message speaks of less.
            if (high <= low)
                return Fail("Hi range less than low range", kError);
            // Which end goes where depends on the side. For a range of 10 to 12 a buy gets
            // stopprice 12 and price 10, and a sale or short gets stopprice 10 and price 12. The
            // text names both ends, so it does not depend on the side.
            order.stopprice = order.IsBuy() ? high : low;
            order.price = order.IsBuy() ? low : high;
            order.StatusBit = (order.StatusBit | st_Order::kRange) & ~st_Order::kMarket;
            text += " LowPrice:" + stopPrice + " HighPrice:" + trailPrice;
        }
        else
        {
            return Fail("Invalid Stop order type", kError);
        }
    }

    const std::string tifText = tif.Chosen();
    if (tifText.empty())
        return Fail("Please choose TIF!");
    if (!IsWord(tifText) || !order.SetTif(tifText.c_str()))
        return Fail("Invalid TIF!");
    text += " TIF:" + tifText;

    const int options = st_Order::SettingsCheckOptions(GetSystem().GetSettings().defOrdFlag);
    std::string refusal;
    double held = 0;
    const int checked = order.PreCheck(refusal, options, quote->GetPrice(15), 0, &held);
    // Nothing goes to the market now: the buying power the check held is given back.
    if (st_Account* checkedAccount = GetAccount(order.Account); checkedAccount && held != 0)
        checkedAccount->Balance.HeldBP -= held;
    // Tested after the release above, so a refused order gives its held buying power back as well.
    if (!checked)
        return Fail(refusal.c_str());
    // The ask for a buy, otherwise the bid, with four decimals: 10.5 becomes "10.5000". No line
    // here sets these prices, so they are what the calls on order left in it.
    text += " BAP:" + Format("%.4f", order.IsBuy() ? order.askprice : order.bidprice);

    // An exact fit is refused too, as the terminator needs a byte. Cutting the text instead would
    // drop its last keywords.
    if (text.size() >= sizeof record.OrderText)
        return Fail("The order text is too long!");
    std::snprintf(record.OrderText, sizeof record.OrderText, "%s", text.c_str());
    script = text;
    message.clear();
    messageKind = kNormal;
    return true;
}

// Sends a new trigger order, or the modification of the existing one. kSent only means that the
// request was handed to the session; acceptance arrives through OnTriggerOrderEvent.
int TriggerOrderForm::Send()
{
    const bool modify = m_trigger.ID > 0;
    if (!modify)
    {
        // The order is looked up again by its id, so the decision rests on its present state. Only
        // a new trigger order needs an open primary; a modification skips this test.
        const st_Order* stored = GetOrder(m_primary.OrderID);
        if (stored == nullptr || !stored->IsOpen())
        {
            sendEnabled = false;
            Say("Error: The trigger order is disabled because the primary order is closed!");
            return kRefused;
        }
    }
    // A separate record, so a refusal or a lost connection leaves m_trigger as it was.
    st_TriggerOrder record{};
    if (!BuildOrderText(record))
        return kRefused;
    if (!modify)
    {
        std::snprintf(record.PrimaryText, sizeof record.PrimaryText, "F=%d", m_primary.OrderID);
        record.Status = st_TriggerOrder::kNewStatus;
        record.TraderID = GetSystem().GetTraderID();
    }
    // 0 for a new order; for a modification the ID names the order to change, while PrimaryText,
    // Status and TraderID stay zero.
    record.ID = m_trigger.ID;
    if (!COrderSession().SendTriggerOrder(record, modify ? st_TriggerOrder::kUpdate
                                                         : st_TriggerOrder::kAccept))
    {
        platform::MessageBox(kDisconnectedText);
        return kDisconnected;
    }
    Say(modify ? "The modification request is sending to the server"
               : "The trigger order is sending to the server");
    return kSent;
}

// Only asks the server. m_trigger and the boxes stay until the kDelete event arrives. False when
// there is nothing to delete or the link is down.
bool TriggerOrderForm::Delete()
{
    if (m_trigger.ID == 0)
        return false;
    if (!COrderSession().DeleteTriggerOrder(m_trigger.ID))
    {
        platform::MessageBox(kDisconnectedText);
        return false;
    }
    Say("The delete request is sending to the server");
    return true;
}

// Takes over what the server reports. True when the event concerned this form and changed it,
// false for events of other orders and other types.
bool TriggerOrderForm::OnTriggerOrderEvent(int type, int id, const st_TriggerOrder& record,
                                           std::uint32_t mask)
{
    // Only the low byte of type names the event.
    switch (type & 0xFF)
    {
    case st_TriggerOrder::kAccept:
        // The new ID is not known before this event, so the record is recognised by its primary
        // order. A form that already has a trigger order ignores further ones.
        if (m_trigger.ID > 0 || !record.HasPrimary() ||
            triggers::TriggerPrimaryId(record) != m_primary.OrderID)
            return false;
        m_trigger = record;
        FillFromTrigger();
        Say("The trigger order has been accepted by the server");
        return true;
    case st_TriggerOrder::kUpdate:
        if (m_trigger.ID <= 0 || id != m_trigger.ID)
            return false;
        m_trigger = record;
        FillFromTrigger();
        // Without the status bit in the mask the update is the answer to a modification. With it,
        // only a triggered order gets a message; other status changes just refill the boxes.
        if (!(mask & st_TriggerOrder::kMaskStatus))
            Say("The modification has been accepted by the server");
        else if (m_trigger.IsTriggered())
            Say("The order has been triggered");
        return true;
    case st_TriggerOrder::kDelete:
        if (m_trigger.ID <= 0 || id != m_trigger.ID)
            return false;
        // Cleared before the refill, because ShowButtons reads the ID to bring back "Send Order"
        // and turn Delete off.
        m_trigger = st_TriggerOrder{};
        FillFromPrimary();
        Say("The trigger order has been removed from the server");
        return true;
    default:
        return false;
    }
}

// Runs one "FPRICE=..." or "FSHARE=..." statement on the box that has the focus. 0 means the
// statement is not one of these. 1 means it was recognised, even if the focus is on another box or
// the expression was refused.
int TriggerOrderForm::RunScript(const char* statement, Focus focus)
{
    if (statement == nullptr)
        return 0;
    // The tokenizer gets a writable copy, so the caller's statement is left alone.
    std::string copy = statement;
    CTokenizer tokens(copy.data());
    std::string word;
    if (tokens.NextToken(word) != CTokenizer::kWord)
        return 0;
    const std::string command = Upper(word);
    if (command != "FPRICE" && command != "FSHARE")
        return 0;
    std::string equals;
    if (tokens.NextToken(equals) != CTokenizer::kSymbol || equals != "=")
        return 0;
    if (command == "FPRICE")
        ScriptPrice(tokens, focus);
    else if (focus == Focus::Shares)
        ScriptShares(tokens);
    return 1;
}

// Works out the expression and writes it into the focused price box. PRICE stands for that same
// box, whichever of the three it is. With "10" in it, "PRICE+0.05" gives 10.05. With an empty box,
// a bid of 10 and an ask of 10.02, "PRICE+0.05" starts from the bid and gives 10.05, while
// "PRICE-0.05" starts from the ask and gives 9.97.
void TriggerOrderForm::ScriptPrice(CTokenizer& tokens, Focus focus)
{
    std::string* box = focus == Focus::Price   ? &price
                       : focus == Focus::Stop  ? &stopPrice
                       : focus == Focus::Trail ? &trailPrice
                                               : nullptr;
    if (box == nullptr)
        return;
    const CSymbolData* quote = GetSymbol(symbol.c_str(), 0);
    double value = 0;
    double addend = 0;
    char op = '+';
    bool priceUsed = false;
    std::string token;
    for (int type = tokens.NextToken(token); type != CTokenizer::kEnd;
         type = tokens.NextToken(token))
    {
        if (type == CTokenizer::kSymbol)
        {
            if (token != "+" && token != "-" && token != "*" && token != "/")
            {
                platform::MessageBox(kBadOperator);
                // Leaves the loop but not the method: what was worked out so far is still written.
                // The bad number and division by zero cases return and keep the box as it was.
                break;
            }
            op = token[0];
            continue;
        }
        if (type == CTokenizer::kWord)
        {
            const std::string name = Upper(token);
            double operand = 0;
            if (name == "PRICE")
            {
                // An empty box is no price yet: the quote prices it below.
                if (!core::ReadNumberOrNone(*box, 0, core::kMaxAmount, operand))
                {
                    platform::MessageBox(std::string(kBadBox) + *box);
                    return;
                }
                priceUsed = true;
            }
            else if (name != "STOPPRICE" && name != "TRAILPRICE")
            {
                break;
            }
            if (op == '/' && operand == 0)
            {
                platform::MessageBox(kBadOperator);
                return;
            }
            value = op == '-'   ? value - operand
                    : op == '*' ? value * operand
                    : op == '/' ? value / operand
                                : value + operand;
            continue;
        }
        double n = 0;
        if (!core::ReadNumber(token, 0, core::kMaxAmount, n))
        {
            platform::MessageBox(std::string(kBadNumber) + token);
            return;
        }
        // A number after an empty price box prices from the quote: the bid going up, the ask
        // going down.
        if (priceUsed && value <= 0.0001 && quote != nullptr)
            value = op == '-' ? quote->m_ask : quote->m_bid;
        if (op == '/' && n == 0)
        {
            platform::MessageBox(kBadOperator);
            return;
        }
        // Products and quotients change value at once; a number after '+' or '-' waits in addend
        // until the loop is done.
        switch (op)
        {
        case '-':
            addend = -n;
            break;
        case '*':
            value *= n;
            break;
        case '/':
            value /= n;
            break;
        default:
            addend = n;
            break;
        }
    }
    // A result below 0.001, zero and negative ones included, empties the box.
    const double result = value + addend;
    // A product that grew to infinity leaves the box unchanged.
    if (!std::isfinite(result))
        return;
    *box = result >= 0.001 ? Format("%g", result) : "";
}

// Works out the expression in whole shares and writes it into the share box. With "200" in the
// box, "SHARE+100" gives "300" and "SHARE-300" gives "100-".
void TriggerOrderForm::ScriptShares(CTokenizer& tokens)
{
    constexpr long long kLimit = std::numeric_limits<int>::max();
    // Nothing is written until a token was read.
    bool read = false;
    long long value = 0;
    long long addend = 0;
    char op = '+';
    std::string token;
    for (int type = tokens.NextToken(token); type != CTokenizer::kEnd;
         type = tokens.NextToken(token))
    {
        read = true;
        if (type == CTokenizer::kSymbol)
        {
            if (token != "+" && token != "-" && token != "*" && token != "/")
            {
                platform::MessageBox(kBadOperator);
                break;
            }
            op = token[0];
            continue;
        }
        std::int32_t operand = 0;
        // A word other than SHARE counts as 0.
        const bool isShare = type == CTokenizer::kWord && Upper(token) == "SHARE";
        if (isShare && !ShareBoxNumber(shares.Chosen(), operand))
        {
            platform::MessageBox(std::string(kBadBox) + shares.Chosen());
            return;
        }
        if (type != CTokenizer::kWord && !core::ReadWhole(token, 0, core::kMaxWhole, operand))
        {
            platform::MessageBox(std::string(kBadNumber) + token);
            return;
        }
        if (op == '/' && operand == 0)
        {
            platform::MessageBox(kBadOperator);
            return;
        }
        if (type == CTokenizer::kWord)
        {
            value = op == '-'   ? value - operand
                    : op == '*' ? value * operand
                    : op == '/' ? value / operand
                                : value + operand;
        }
        else if (op == '+' || op == '-')
        {
            addend = op == '+' ? operand : -operand;
        }
        else
        {
            // Whole-number division: 350 / 100 gives 3. A zero divisor was refused above.
            value = op == '*' ? value * operand : value / operand;
        }
        // Held to the int range so no product can overflow.
        value = std::clamp(value, -kLimit, kLimit);
        // An operator serves one operand; the next one without its own operator counts as '+'.
        op = '+';
    }
    if (!read)
        return;
    const long long result = std::clamp(value + addend, -kLimit, kLimit);
    // A negative result gets its minus at the end, the form ShareBoxNumber reads, and zero empties
    // the box.
    std::string text;
    if (result > 0)
        text = std::to_string(result);
    else if (result < 0)
        text = std::to_string(-result) + "-";
    Select(shares, text);
}
