/*
 * Parses filter statements into criteria and tests records against them. DoCommand splits the
 * statement and leaves the value to SetField; MatchOrder and MatchTrade read the stored criteria,
 * reject at the first one that fails and ask for visibility last. An unset criterion is an empty
 * text, -1 for an id or 0 for category and side, and lets records through.
 */
#include "COrderTradeFilter.h"

#include "CSystem.h"
#include "CTokenizer.h"
#include "TextHelpers.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <strings.h>

namespace {

bool IsWord(const std::string& word, const char* name)
{
    return strcasecmp(word.c_str(), name) == 0;
}

// The category and side tests read the same flag bits of orders and trades.
constexpr int kBuyBit = 0x40;
constexpr int kTrainingBit = 0x1000000;

// Only 1 and 2 restrict: with category 1 flags of 0x1000040 fail and 0x40 pass, with 2 the
// reverse.
bool PassCategory(int category, int flags)
{
    const bool training = (flags & kTrainingBit) != 0;
    return !(category == 1 && training) && !(category == 2 && !training);
}

// Side 2 takes whatever lacks the buy bit, so short sales pass along with plain sales.
bool PassSide(int side, int flags)
{
    const bool buy = (flags & kBuyBit) != 0;
    return !(side == 1 && !buy) && !(side == 2 && buy);
}

// The comparison is exact and case-sensitive, unlike that of the command words.
bool PassText(const std::string& wanted, std::string_view text)
{
    return wanted.empty() || wanted == text;
}

} // namespace

COrderTradeFilter::COrderTradeFilter()
{
    Clear();
}

// m_allAccounts is left alone, so a "ClearFilter" from a script does not bring the visibility test
// back for trades.
void COrderTradeFilter::Clear()
{
    m_status.clear();
    m_symbol.clear();
    m_route.clear();
    m_token.clear();
    m_branchId = -1;
    m_traderId = -1;
    m_accountId = -1;
    m_category = 0;
    m_side = 0;
}

int COrderTradeFilter::DoCommand(const char* statement)
{
    // The tokenizer writes into what it reads.
    std::string text = statement ? statement : "";
    CTokenizer tokens(text.data());
    std::string word;
    if (tokens.NextToken(word) == CTokenizer::kEnd)
        return 0;
    if (IsWord(word, "ClearFilter"))
    {
        Clear();
        return 0;
    }
    if (!IsWord(word, "SetFilter"))
        return 0;
    std::string field;
    if (tokens.NextToken(field) == CTokenizer::kEnd)
        return 0;
    std::string value;
    // A missing value stays empty, so "SetFilter Symbol" alone lifts the symbol criterion.
    tokens.NextToken(value);
    SetField(field, value);
    return 1;
}

void COrderTradeFilter::SetField(const std::string& field, const std::string& value)
{
    if (IsWord(field, "Symbol"))
    {
        m_symbol = value.substr(0, kMaxSymbol);
    }
    else if (IsWord(field, "Status"))
    {
        m_status = value.substr(0, kMaxStatus);
    }
    else if (IsWord(field, "Route"))
    {
        m_route = value.substr(0, kMaxRoute);
    }
    else if (IsWord(field, "Token"))
    {
        m_token = value.substr(0, kMaxToken);
    }
    else if (IsWord(field, "Branch"))
    {
        const st_Branch* branch = value.empty() ? nullptr : GetBranchByCode(value.c_str());
        // An unknown code gives 0 rather than -1, so the branch test stays on instead of admitting
        // all branches.
        m_branchId = value.empty() ? -1 : branch ? branch->BranchId : 0;
    }
    else if (IsWord(field, "Account"))
    {
        const st_Account* account = value.empty() ? nullptr : GetAccountByName(value.c_str());
        m_accountId = value.empty() ? -1 : account ? account->AccountId : kNoAccount;
    }
    else if (IsWord(field, "Trader"))
    {
        if (value.empty())
            m_traderId = -1;
        else if (const st_Trader* trader = GetTraderByName(value.c_str()))
            m_traderId = trader->TraderId;
    }
    else if (IsWord(field, "Category"))
    {
        // Only the first letter counts, in upper case; another letter leaves the category as it
        // was.
        if (value.empty())
            m_category = 0;
        else if (value[0] == 'T')
            m_category = 1;
        else if (value[0] == 'R')
            m_category = 2;
    }
    else if (IsWord(field, "Side"))
    {
        if (value.empty())
            m_side = 0;
        else if (value[0] == 'B')
            m_side = 1;
        else if (value[0] == 'S')
            m_side = 2;
    }
}

bool COrderTradeFilter::IsVisible(std::int32_t accountId, std::int32_t enteredBy)
{
    const std::int32_t trader = GetSystem().GetTraderID();
    return GetAccAccess(trader, accountId) != nullptr || enteredBy == trader;
}

int COrderTradeFilter::MatchOrder(const st_Order* order) const
{
    if (order == nullptr)
        return 0;
    const st_Order& o = *order;
    if (!PassCategory(m_category, o.StatusBit) || !PassSide(m_side, o.StatusBit))
        return 0;
    if ((m_traderId != -1 && m_traderId != o.Trader) ||
        (m_accountId != -1 && m_accountId != o.Account) ||
        (m_branchId != -1 && m_branchId != o.Branch))
        return 0;
    // "Open" is matched by IsOpen() as well as by the status text, so an open order whose text
    // says something else still passes; other statuses need the exact text.
    if (!m_status.empty() && !(m_status == "Open" && o.IsOpen()) && m_status != o.GetStatusText())
        return 0;
    if (!PassText(m_symbol, FieldText(o.symb)) || !PassText(m_route, FieldText(o.route)) ||
        !PassText(m_token, FieldText(o.Cloid)))
        return 0;
    return IsVisible(o.Account, o.stentrid) ? 1 : 0;
}

int COrderTradeFilter::MatchTrade(const st_Trade* trade) const
{
    if (trade == nullptr)
        return 0;
    const st_Trade& t = *trade;
    if (!PassCategory(m_category, t.StatusBit) || !PassSide(m_side, t.StatusBit))
        return 0;
    if ((m_traderId != -1 && m_traderId != t.Trader) ||
        (m_accountId != -1 && m_accountId != t.Account) ||
        (m_branchId != -1 && m_branchId != t.Branch))
        return 0;
    // A trade has just these two statuses here, so a filter on another order status matches no
    // trade.
    const char* status = (t.StatusBit & st_Trade::kOpen) ? "Open" : "Canceled";
    if (!m_status.empty() && m_status != status)
        return 0;
    if (!PassText(m_symbol, FieldText(t.symb)) || !PassText(m_route, FieldText(t.route)) ||
        !PassText(m_token, FieldText(t.Cloid)))
        return 0;
    // The conditional operator binds loosest, so the result is 1 when either side of || holds.
    return m_allAccounts != 0 || IsVisible(t.Account, t.stentrid) ? 1 : 0;
}
