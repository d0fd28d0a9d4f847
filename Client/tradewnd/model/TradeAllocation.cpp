/*
 * Splits executed trades over sub-accounts in memory, sends the result to the order server, and
 * can undo an allocation through its chain. Allocate must succeed before Commit, which sends the
 * masters first and the sub trades after them. Chain must run before Cancel. Allocate and Chain
 * both start by emptying the shared working lists, so each discards what the other prepared. The
 * set of sent masters and the count of sent sub trades let a stopped Commit go on from where it
 * ended.
 */
#include "TradeAllocation.h"

#include "COrderSession.h"
#include "FieldReader.h"
#include "OrderServerLink.h"
#include "st_Account.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr const char* kNotConnected = "Not connected to Orderserver.";
constexpr const char* kChanged = "Some trade status has been changed!";
// Of these bits a master may have only the open one set when it is sent; Commit compares all three
// at once.
constexpr std::int32_t kStateBits =
    st_Trade::kOpen | st_Trade::kSubAllocated | st_Trade::kAllocated;

} // namespace

void TradeAllocation::Clear()
{
    // This drops the resume state of Commit too, so a half-sent commit cannot be continued
    // afterwards.
    m_selected.clear();
    m_merged.clear();
    m_subs.clear();
    m_subTrades.clear();
    m_chain.clear();
    m_sentMasters.clear();
    m_sentSubs = 0;
}

std::string TradeAllocation::Allocate(const std::vector<SubRow>& rows,
                                      const std::vector<int>& tradeIds, Cell* bad)
{
    Clear();
    std::string refusal = CheckSubAccounts(rows, bad);
    if (refusal.empty())
        refusal = MergeTrades(tradeIds);
    // Either check may have filled its lists part way before refusing, so they are emptied again.
    // Split runs only after both passed, as it needs the fractions and the merged trades.
    if (!refusal.empty())
    {
        Clear();
        return refusal;
    }
    Split();
    return {};
}

std::string TradeAllocation::CheckSubAccounts(const std::vector<SubRow>& rows, Cell* bad)
{
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        std::string name = rows[i].name;
        // For a name of blanks alone the search gives npos, which erases the whole text and leads
        // to the account refusal below.
        name.erase(0, name.find_first_not_of(" \t"));
        const st_Account* account = name.empty() ? nullptr : GetAccountByName(name.c_str());
        if (account == nullptr)
        {
            if (bad)
                *bad = {row, 0};
            return "Invalid Account!";
        }
        // A percent that is no finite number would make every share count undefined.
        double percent = 0;
        if (!core::ReadNumber(rows[i].percent, 0, core::kMaxAmount, percent) || percent <= 0.00001)
        {
            if (bad)
                *bad = {row, 1};
            return "Invalid Allocation percent!";
        }
        m_subs.push_back({name.substr(0, 19), account->AccountId, percent, 0});
        total += percent;
    }
    if (m_subs.empty())
        return "No SubAllocation account";
    if (!std::isfinite(total))
        return "Invalid Allocation percent!";
    // Percents act as weights and need not add up to 100: 30 and 30 give a fraction of 0.5 each.
    // Each accepted percent is above zero, so the total is too.
    for (SubAccount& sub : m_subs)
        sub.fraction = sub.percent / total;
    return {};
}

std::string TradeAllocation::MergeTrades(const std::vector<int>& tradeIds)
{
    for (int id : tradeIds)
    {
        const st_Trade* trade = GetTrade(id);
        if (trade == nullptr)
            return "Invalid Trade";
        if ((trade->StatusBit & st_Trade::kOpen) == 0)
            return "Can not alloc closed trade";
        if ((trade->StatusBit & st_Trade::kSubAllocated) != 0)
            return "can not alloc sub alloc trades";
        if ((trade->StatusBit & st_Trade::kAllocated) != 0)
            return "trade already alloced!";
        m_selected.push_back(id);
        // The first trade of an order is copied whole. Later ones add only to its shares, price
        // and fee, so the other fields stay those of the first.
        auto [it, added] = m_merged.emplace(trade->OrderID, *trade);
        if (added)
            continue;
        st_Trade& merged = it->second;
        if (std::strncmp(merged.symb, trade->symb, sizeof merged.symb) != 0)
            return "Error: same order has different symbol";
        // The price becomes the average weighted by shares: 100 at 10.00 and 300 at 12.00 give 400
        // at 11.50. It has to be worked out before merged.qty takes the new sum.
        const int qty = merged.qty + trade->qty;
        // Without shares the first price stays.
        if (qty != 0)
            merged.price = (merged.qty * merged.price + trade->qty * trade->price) / qty;
        merged.qty = qty;
        merged.SetEcnFee(merged.GetEcnFee() + trade->GetEcnFee());
    }
    return {};
}

void TradeAllocation::Split()
{
    for (const auto& [orderId, merged] : m_merged)
    {
        // The last sub-account takes whatever is left, so the parts add up to the merged quantity
        // although the others are truncated: 100 shares over three equal fractions give 33, 33 and
        // 34. The fee is shared out the same way.
        int sharesLeft = merged.qty;
        double feeLeft = merged.GetEcnFee();
        for (size_t i = 0; i < m_subs.size(); ++i)
        {
            st_Trade sub = merged;
            if (i + 1 < m_subs.size())
            {
                sub.qty = static_cast<int>(std::trunc(merged.qty * m_subs[i].fraction));
                sub.SetEcnFee(merged.GetEcnFee() * m_subs[i].fraction);
                sharesLeft -= sub.qty;
                feeLeft -= sub.GetEcnFee();
            }
            else
            {
                sub.qty = sharesLeft;
                sub.SetEcnFee(feeLeft);
            }
            // Symbol, price, OrderID and the open bit stay as copied from the merged trade. Chain
            // matches on OrderID, so a sub trade must keep its master's.
            sub.TradeID = 0;
            sub.storigacc = merged.Account;
            sub.Account = m_subs[i].accountId;
            sub.StatusBit |= st_Trade::kSubAllocated;
            m_subTrades.push_back(sub);
        }
    }
}

std::string TradeAllocation::Commit(std::vector<int>* marked)
{
    if (!net::GetOrderServerLink().IsLoggedOn())
        return StoppedReport();
    if (m_selected.empty())
        return "Please do allocate first.";
    // The masters a stopped commit sent are allocated now: only the others must be as they
    // were allocated.
    for (int id : m_selected)
    {
        // This pass only reads, so a trade changed since Allocate stops the commit before this
        // call has sent anything.
        const st_Trade* trade = GetTrade(id);
        if (m_sentMasters.count(id) == 0 &&
            (trade == nullptr || (trade->StatusBit & kStateBits) != st_Trade::kOpen))
            return kChanged;
    }
    COrderSession session;
    for (int id : m_selected)
    {
        if (m_sentMasters.count(id) != 0)
            continue;
        st_Trade* trade = GetTrade(id);
        if (trade == nullptr)
            return kChanged;
        // The bit is set on a copy. When the send fails, the stored trade and the set of sent
        // masters are untouched, and the next Commit tries this master again.
        st_Trade copy = *trade;
        copy.StatusBit |= st_Trade::kAllocated;
        // The trade is marked only once the server has been sent the change.
        if (session.SendTrade(copy, kStatusMask) != 1)
            return StoppedReport();
        trade->StatusBit |= st_Trade::kAllocated;
        m_sentMasters.insert(id);
        if (marked)
            marked->push_back(id);
    }
    // The counter is a member and moves on only after a successful send, so the sub trade that
    // failed is the first one the next Commit sends.
    for (; m_sentSubs < m_subTrades.size(); ++m_sentSubs)
    {
        if (session.SendTrade(m_subTrades[m_sentSubs], kAllFields) != 1)
            return StoppedReport();
    }
    // With the lists empty, a second Commit asks for a new allocation instead of sending
    // everything again.
    Clear();
    return {};
}

std::string TradeAllocation::StoppedReport() const
{
    // Nothing sent yet: the plain refusal, as before any send.
    if (m_sentMasters.empty() && m_sentSubs == 0)
        return kNotConnected;
    std::string sent;
    std::string unsent;
    for (int id : m_selected)
    {
        std::string& list = m_sentMasters.count(id) != 0 ? sent : unsent;
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    return std::string(kNotConnected) +
           "\r\nTrades marked allocated: " + (sent.empty() ? "none" : sent) +
           "\r\nTrades not sent: " + (unsent.empty() ? "none" : unsent) +
           "\r\nSub trades sent: " + std::to_string(m_sentSubs) + " of " +
           std::to_string(m_subTrades.size()) + "\r\nCommit Allocation again to send the rest.";
}

void TradeAllocation::Chain(const std::vector<int>& tradeIds)
{
    Clear();
    // A set, since several selected trades may belong to one order. OrderID 0 is left out, as it
    // would tie together all trades that have 0 there.
    std::set<int> orders;
    for (int id : tradeIds)
    {
        if (const st_Trade* trade = GetTrade(id); trade != nullptr && trade->OrderID != 0)
            orders.insert(trade->OrderID);
    }
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        // Every stored trade of these orders is taken, selected or not; Cancel decides which of
        // them need a change.
        if (node->value != nullptr && orders.count(node->value->OrderID) != 0)
            m_chain.push_back(node->value->TradeID);
    }
}

std::string TradeAllocation::Cancel(std::vector<st_Trade>* sent)
{
    if (m_chain.empty())
        return "No allocated trades need to be cancel!";
    if (!net::GetOrderServerLink().IsLoggedOn())
        return kNotConnected;
    // All ids are looked up before the first send, so a trade already gone stops the cancel while
    // nothing has been sent.
    for (int id : m_chain)
    {
        if (GetTrade(id) == nullptr)
            return kChanged;
    }
    COrderSession session;
    for (int id : m_chain)
    {
        const st_Trade* trade = GetTrade(id);
        if (trade == nullptr)
            return kChanged;
        st_Trade copy = *trade;
        const std::int32_t flags = copy.StatusBit;
        if ((flags & st_Trade::kOpen) == 0)
            continue;
        // The sub-allocated bit decides first: such a trade is closed, while a master loses only
        // its allocated bit and stays open. An open trade with neither bit needs no change and is
        // not sent.
        if ((flags & st_Trade::kSubAllocated) != 0)
            copy.StatusBit &= ~st_Trade::kOpen;
        else if ((flags & st_Trade::kAllocated) != 0)
            copy.StatusBit &= ~st_Trade::kAllocated;
        else
            continue;
        if (session.SendTrade(copy, kStatusMask) != 1)
            return kNotConnected;
        // The new flags are in the copy alone; unlike Commit, this loop does not write to the
        // stored trade.
        if (sent)
            sent->push_back(copy);
    }
    m_chain.clear();
    return {};
}
