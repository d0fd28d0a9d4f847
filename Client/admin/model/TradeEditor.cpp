/*
 * Moves a trade between its record and the edit form and sends the edited result to the order
 * server. The editor keeps a loaded copy: FillForm prints it, ReadForm checks the form into a
 * second copy, and Commit sends that copy with a mask of the fields that differ. A TradeID of 0
 * marks a new trade throughout, and the prefilled flag tells a fill booked for an order from a
 * blank form. New and NewCopy both clear the loaded trade, but only New rewrites the form.
 */
#include "TradeEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kNewCaption = "New Trade";
constexpr const char* kModifyCaption = "Modify Trade";
constexpr const char* kNewCopyCaption = "New Trade!";

// A record's text may fill its array with no NUL at the end; strnlen then stops at size instead of
// reading on.
std::string Field(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Taking the array by reference lets the compiler supply its size, so the limit passed to CopyText
// always matches the field.
template <std::size_t N> void Store(char (&field)[N], const std::string& text)
{
    CopyText(field, N, text.c_str());
}

std::string TraderName(std::int32_t id)
{
    char name[16];
    GetTraderName(id, name);
    return name;
}

std::string AccountName(std::int32_t id)
{
    char name[16];
    GetAccountName(id, name);
    return name;
}

void SetBit(std::int32_t& flags, std::int32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

// Splits a time into the form's date and time boxes by the server's clock. The tm year counts from
// 1900 and the month from 0, so 125 and 0 become 2025 and 1. If the clock gives no result, the
// boxes keep what they had.
void SetPickers(TradeForm& form, std::time_t t)
{
    const auto wall = GetSystem().GetServerClock().GetServerTm(t);
    if (!wall)
        return;
    form.year = wall->tm_year + 1900;
    form.month = wall->tm_mon + 1;
    form.day = wall->tm_mday;
    form.hour = wall->tm_hour;
    form.minute = wall->tm_min;
    form.second = wall->tm_sec;
}

// Returns false every time, so a check can fill in the refusal and leave ReadForm in one
// statement. A focus of 0 names no field.
bool Refuse(TradeEditor::Refusal& refusal, const char* message, int focus)
{
    refusal.message = message;
    refusal.focus = focus;
    return false;
}

} // namespace

// The admin right is read once, here; a later change of the trader's flags does not reach an
// editor that is already open.
TradeEditor::TradeEditor(const st_Trade& trade, bool prefilled)
    : m_loaded(trade), m_prefilled(prefilled),
      m_editable((GetSystem().GetLogonTrader().TraderFlags & st_Trader::kAdmin) != 0)
{
}

std::string TradeEditor::Properties(const st_Trade& t)
{
    const CServerClock& clock = GetSystem().GetServerClock();
    const std::string type =
        t.TradeByte11 != 0 ? std::string(1, static_cast<char>(t.TradeByte11)) : std::string();
    char text[400];
    // The temporary strings behind these c_str calls live until the call ends, so the pointers
    // stay valid while snprintf reads them. Text beyond 399 characters is cut.
    std::snprintf(text, sizeof text,
                  "Other Trade Properties:\r\nBranch:%s ;ExeSeq:%d\r\nP/L:%s,EcnFee:%s\r\nEx "
                  "TradeType: %s \r\nCreate:%s; Modify:%s",
                  GetBranchText(t.Branch, false).c_str(), t.execnum,
                  core::FormatDouble(t.GetRealizedPL(), 'g', 6).c_str(),
                  core::FormatDouble(t.GetEcnFee(), 'g', 6).c_str(), type.c_str(),
                  clock.FmtDateTime(t.c_date).c_str(), clock.FmtDateTime(t.TradeInt26).c_str());
    return text;
}

void TradeEditor::FillForm(TradeForm& form)
{
    const st_Trade& t = m_loaded;
    // Only a trade with no id and no prefill gets the blank defaults. A prefilled one also has id
    // 0 but must go on below, so that the values it brought are shown.
    if (t.TradeID == 0 && !m_prefilled)
    {
        form.side.clear();
        form.route.clear();
        form.type.clear();
        for (std::string* text : {&form.qty, &form.symbol, &form.price, &form.broker, &form.rrno,
                                  &form.commission, &form.account, &form.trader, &form.origAccount,
                                  &form.origTrader, &form.execId, &form.orderId})
            text->clear();
        SetPickers(form, GetSystem().GetServerClock().GetNow());
        form.solicit = "UnSolicited";
        form.capacity = "Agent";
        form.enterTrader = Field(GetSystem().GetLogonTrader().LoginName,
                                 sizeof GetSystem().GetLogonTrader().LoginName);
        form.phone = "NO";
        form.status = "Open";
        form.liquidity = false;
        form.routeOut = false;
        m_caption = kNewCaption;
        form.properties = m_caption;
        return;
    }
    // Buy is tested first and wins if both bits are set; with neither bit set the trade is a sale.
    form.side = (t.StatusBit & st_Trade::kBuy)     ? "BUY"
                : (t.StatusBit & st_Trade::kShort) ? "SHORT"
                                                   : "SELL";
    form.status = (t.StatusBit & st_Trade::kOpen) ? "Open" : "Canceled";
    form.qty = std::to_string(t.qty);
    form.symbol = Field(t.symb, sizeof t.symb);
    form.price = PriceToStrS(t.price);
    form.route = Field(t.route, sizeof t.route);
    form.broker = Field(t.bkrsym, sizeof t.bkrsym);
    form.type = (t.StatusBit & st_Trade::kCash) ? "CASH" : "MARGIN";
    // A fill booked for an order has no time of its own yet: it happens now.
    SetPickers(form,
               t.e_date == 0 && m_prefilled ? GetSystem().GetServerClock().GetNow() : t.e_date);
    form.rrno = Field(t.rrno, sizeof t.rrno);
    form.solicit = (t.StatusBit & st_Trade::kSolicited) ? "Discretionary" : "UnSolicited";
    form.capacity = "Agent";
    // A commission below 0 is none (a fill booked for an order comes with -1).
    form.commission = t.Commision <= 0 ? std::string() : core::FormatDouble(t.Commision, 'g', 6);
    form.account = AccountName(t.Account);
    form.origAccount = AccountName(t.storigacc);
    form.trader = TraderName(t.Trader);
    form.origTrader = TraderName(t.storigtrid);
    form.enterTrader = TraderName(t.stentrid);
    form.phone = (t.StatusBit & kPhone) ? "YES" : "NO";
    form.execId = Field(t.TradeText, sizeof t.TradeText);
    form.liquidity = (t.StatusBit & st_Trade::kAddedLiquidity) != 0;
    form.routeOut = (t.StatusBit & kRouteOut) != 0;
    form.boxPosition = (t.StatusBit & kBoxPosition) != 0;
    form.cover = (t.StatusBit & kCover) != 0;
    form.orderId = std::to_string(t.OrderID);
    form.exch = t.exchange != 0 ? std::string(1, static_cast<char>(t.exchange)) : std::string();
    form.properties = Properties(t);
    // A prefilled fill has no TradeID yet, so it is captioned as a new trade although its fields
    // are filled.
    m_caption = t.TradeID != 0 ? kModifyCaption : kNewCaption;
}

// Stops at the first check that fails, with the earlier fields already written to target. The
// caller must therefore pass a scratch copy and drop it when this returns false.
bool TradeEditor::ReadForm(const TradeForm& form, st_Trade& target, Refusal& refusal) const
{
    // This is a reference, so each flag change below lands in target.StatusBit at once.
    std::int32_t& flags = target.StatusBit;
    if (form.side == "BUY")
        flags |= st_Trade::kBuy;
    else if (form.side == "SELL")
        flags &= ~(st_Trade::kBuy | st_Trade::kShort);
    else if (form.side == "SHORT")
        flags = (flags & ~st_Trade::kBuy) | st_Trade::kShort;
    else
        return Refuse(refusal, "How can I know this trade is Buy or Sell?", TradeForm::IDC_SIDE);
    // Any status other than "Open" clears the bit, which FillForm shows as "Canceled".
    SetBit(flags, st_Trade::kOpen, form.status == "Open");

    if (!core::ReadWhole(form.qty, 1, core::kMaxWhole, target.qty))
        return Refuse(refusal, "How many shares?", TradeForm::IDC_QTY);
    if (form.symbol.empty())
        return Refuse(refusal, "Give the Security Symbol!", TradeForm::IDC_SYMBOL);
    std::string symbol;
    core::FieldReader read;
    // One byte of the field is kept back for the terminator.
    if (!read.Symbol("Secsym", form.symbol, symbol, sizeof target.symb - 1))
        return Refuse(refusal, read.Refusal().c_str(), TradeForm::IDC_SYMBOL);
    Store(target.symb, symbol);
    // A text that is no price is as broken as 0.
    if (!core::ReadPrice(form.price, 0, core::kMaxAmount, target.price) || target.price <= 0)
        return Refuse(refusal, "Is this Security broken?", TradeForm::IDC_PRICE);
    if (form.route.empty())
        return Refuse(refusal, "Please select an Route!", TradeForm::IDC_ROUTE);
    Store(target.route, form.route);
    Store(target.bkrsym, form.broker);

    if (form.type == "CASH")
    {
        // Relies on the short bit settled by the side above, so the side has to be read before the
        // type.
        if (flags & st_Trade::kShort)
            return Refuse(refusal, "I think the Short can't be cash trade, am I right?", 0);
        flags |= st_Trade::kCash;
    }
    else if (form.type == "MARGIN")
        flags &= ~st_Trade::kCash;
    else
        return Refuse(refusal, "CASH ? MARGIN", TradeForm::IDC_TYPE);

    // The reverse of SetPickers: the boxes hold the server's wall time, not that of this machine.
    target.e_date = static_cast<std::int32_t>(GetSystem().GetServerClock().MakeTime(
        form.year, form.month, form.day, form.hour, form.minute, form.second));
    Store(target.rrno, form.rrno);
    SetBit(flags, st_Trade::kSolicited, form.solicit == "Discretionary");
    // A correction keeps the trade's capacity; a new trade is booked as agency.
    if (m_loaded.TradeID == 0)
        flags = (flags & ~kCapacityMask) | kAgency;

    // An empty commission is none (a fill booked for an order keeps the -1 it came with); a
    // typed one is a number other than 0.
    target.Commision = m_loaded.Commision < 0 ? m_loaded.Commision : 0;
    // With the box left empty, a loaded -1 stays -1 and a loaded 2.5 becomes 0. A typed 0 is
    // refused, and a typed negative number is accepted within the amount limit.
    if (!form.commission.empty() && (!core::ReadNumber(form.commission, -core::kMaxAmount,
                                                       core::kMaxAmount, target.Commision) ||
                                     target.Commision == 0))
        return Refuse(refusal, "Commision should be number!", TradeForm::IDC_COMMISSION);

    const st_Account* account = GetAccountByName(form.account.c_str());
    if (account == nullptr)
        return Refuse(refusal, "TheAccount is not exist!", TradeForm::IDC_ACCOUNT);
    target.Account = account->AccountId;
    const st_Trader* trader = GetTraderByName(form.trader.c_str());
    if (trader == nullptr)
        return Refuse(refusal, "The Trader Does Not Exist!", TradeForm::IDC_TRADER);
    target.Trader = trader->TraderId;
    // The branch follows from the trader; the form's own texts are not asked for it.
    target.Branch = trader->BranchId;

    // The original account, original trader and entering trader are optional. An unknown or empty
    // name falls back to the account or trader found above without a refusal, so those two must be
    // resolved first.
    const st_Account* origAccount = GetAccountByName(form.origAccount.c_str());
    target.storigacc = origAccount != nullptr ? origAccount->AccountId : target.Account;
    const st_Trader* origTrader = GetTraderByName(form.origTrader.c_str());
    target.storigtrid = origTrader != nullptr ? origTrader->TraderId : target.Trader;
    const st_Trader* enterTrader = GetTraderByName(form.enterTrader.c_str());
    target.stentrid = enterTrader != nullptr ? enterTrader->TraderId : target.Trader;

    SetBit(flags, kPhone, form.phone == "YES");
    // An empty box keeps the exchange the trade came with; otherwise only the first character
    // counts.
    if (!form.exch.empty())
        target.exchange = static_cast<std::uint8_t>(form.exch[0]);
    Store(target.TradeText, form.execId);
    SetBit(flags, st_Trade::kAddedLiquidity, form.liquidity);
    SetBit(flags, kRouteOut, form.routeOut);
    SetBit(flags, kBoxPosition, form.boxPosition);
    SetBit(flags, kCover, form.cover);
    // No order id is 0: the trade was booked by hand.
    target.OrderID = 0;
    // Blanks alone count as no order id and leave the 0 set above; any other text must be a whole
    // number.
    if (!Trimmed(form.orderId).empty() && !read.Whole("Order ID", form.orderId, target.OrderID))
        return Refuse(refusal, read.Refusal().c_str(), TradeForm::IDC_ORDER_ID);
    return true;
}

TradeEditor::CommitResult TradeEditor::Commit(const TradeForm& form, Refusal& refusal,
                                              std::uint32_t* sentMask)
{
    if (!CommitEnabled())
        return CommitResult::Locked;
    // Reading into a copy keeps m_loaded intact when the form is refused halfway, so the next
    // attempt still compares against the trade as loaded.
    st_Trade copy = m_loaded;
    if (!ReadForm(form, copy, refusal))
        return CommitResult::Refused;
    // A new trade carries every field it has, the ones a fill took from its order too.
    const st_Trade base = m_loaded.TradeID == 0 ? st_Trade{} : m_loaded;
    std::uint32_t mask = copy.Compare(base);
    if (mask == 0)
        return CommitResult::NoChange;
    // A trade with an id goes out with bit 0 set, changed or not. The bit is added after the
    // NoChange test, since before it an untouched form would look like a change.
    if (copy.TradeID != 0)
        mask |= 1;
    // A 0 means the trade was not sent. The caller's sentMask is then left unwritten and m_sentNew
    // stays clear, so the same form can be committed again.
    if (COrderSession().SendTrade(copy, mask) == 0)
    {
        refusal = {"Not connected to the order server: the trade was not sent.", 0};
        return CommitResult::NotSent;
    }
    if (sentMask != nullptr)
        *sentMask = mask;
    // A new trade is booked once: the same form committed again would book a second trade.
    if (m_loaded.TradeID == 0)
        m_sentNew = true;
    return CommitResult::Sent;
}

// The trade and both flags are reset before FillForm, which picks the blank form by TradeID and
// m_prefilled; a prefill flag left on would print the cleared record instead of the defaults.
void TradeEditor::New(TradeForm& form)
{
    m_loaded.Clear();
    m_prefilled = false;
    m_sentNew = false;
    FillForm(form);
}

// Leaves the form as it stands. With the loaded trade cleared, the next Commit compares the shown
// values with an empty record and books them as a new trade, with agency capacity.
void TradeEditor::NewCopy()
{
    m_loaded.Clear();
    m_prefilled = false;
    m_sentNew = false;
    m_caption = kNewCopyCaption;
}
