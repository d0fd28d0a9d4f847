#pragma once
// The working state of the allocation dialog: executed trades of a master account split over
// sub-accounts by percent, the split sent to the order server, the chain of an allocation and
// its cancel. It keeps TradeIDs and copies, never pointers into the trade store: the dialog's
// message boxes run nested event loops in which trade notices replace stored records, so
// every step that changes a trade looks it up again. Each step returns "" when done, else the
// message the dialog shows. GUI thread.

#include "st_Trade.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class TradeAllocation
{
public:
    // A field mask of the TradeID and the flag word.
    static constexpr std::uint32_t kStatusMask = 0x1001;
    static constexpr std::uint32_t kAllFields = 0xFFFFFFFF;

    // One row of the sub-account grid as typed.
    struct SubRow
    {
        std::string name;
        std::string percent;
    };
    struct SubAccount
    {
        std::string name;
        int accountId = 0;
        double percent = 0;
        double fraction = 0;
    };
    // Where a refusal points in the sub-account grid: the data row (from 1) and the column;
    // row 0 when it points nowhere.
    struct Cell
    {
        int row = 0;
        int column = 0;
    };

    // Checks the sub-accounts, then the selected trades (by TradeID), merges them per
    // OrderID and splits each merged trade over the sub-accounts. A refusal empties every
    // working list.
    std::string Allocate(const std::vector<SubRow>& rows, const std::vector<int>& tradeIds,
                         Cell* bad = nullptr);
    // Marks the selected trades allocated and sends them, then sends the new sub trades. The
    // ids of the trades marked are added to marked. A commit that loses the connection midway
    // says which masters were sent and which were not; the next commit sends the rest, none of
    // them twice. A finished commit empties the working lists.
    std::string Commit(std::vector<int>* marked = nullptr);
    // The trades of the orders of the selected trades.
    void Chain(const std::vector<int>& tradeIds);
    // Closes the sub trades and unallocates the masters of the chain; the copies sent are
    // added to sent (the dialog shows their state).
    std::string Cancel(std::vector<st_Trade>* sent = nullptr);
    void Clear();

    const std::vector<SubAccount>& GetSubAccounts() const { return m_subs; }
    const std::vector<int>& GetSelected() const { return m_selected; }
    const std::map<int, st_Trade>& GetMerged() const { return m_merged; }
    const std::vector<st_Trade>& GetSubTrades() const { return m_subTrades; }
    const std::vector<int>& GetChain() const { return m_chain; }

private:
    std::string CheckSubAccounts(const std::vector<SubRow>& rows, Cell* bad);
    std::string MergeTrades(const std::vector<int>& tradeIds);
    void Split();

    // What a commit stopped midway leaves: the masters sent and the sub trades sent.
    std::string StoppedReport() const;

    std::vector<int> m_selected;
    std::map<int, st_Trade> m_merged;
    std::vector<SubAccount> m_subs;
    std::vector<st_Trade> m_subTrades;
    std::vector<int> m_chain;
    std::set<int> m_sentMasters;
    std::size_t m_sentSubs = 0;
};
