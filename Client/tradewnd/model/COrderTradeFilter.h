#pragma once
// The script filter of the order blotter, the trade blotter and the P/L report's trade list:
// the criteria that scripts set with "ClearFilter" and "SetFilter <field> <value>", and the
// tests of an order or a trade against them, the logged-on trader's visibility included.
// Embedded in each of those windows; starts cleared. GUI thread.

#include <cstdint>
#include <string>

struct st_Order;
struct st_Trade;

class COrderTradeFilter
{
public:
    static constexpr size_t kMaxStatus = 19;
    static constexpr size_t kMaxSymbol = 19;
    static constexpr size_t kMaxRoute = 9;
    static constexpr size_t kMaxToken = 19;
    // The account id a "SetFilter Account" with an unknown name leaves: no record has it.
    static constexpr int kNoAccount = -2;

    COrderTradeFilter();
    virtual ~COrderTradeFilter() = default;
    COrderTradeFilter(const COrderTradeFilter&) = default;
    COrderTradeFilter& operator=(const COrderTradeFilter&) = default;

    // 1 when the statement was "SetFilter" with a field word (known or not); 0 for
    // "ClearFilter", "SetFilter" alone, any other statement and an empty one, so that the
    // window goes on with its own handling. Words compare in any letter case.
    int DoCommand(const char* statement);
    // 1 when the order passes (0 for null).
    int MatchOrder(const st_Order* order) const;
    int MatchTrade(const st_Trade* trade) const;

    // Trades pass without the visibility test (the P/L report's trade list).
    void SetAllAccounts(int on) { m_allAccounts = on; }
    int GetAllAccounts() const { return m_allAccounts; }
    // The symbol ("" any) and the account id (-1 any) of the P/L report's trade list.
    void SetSymbol(const std::string& symbol) { m_symbol = symbol.substr(0, kMaxSymbol); }
    void SetAccountId(int accountId) { m_accountId = accountId; }

    // The logged-on trader may see a record of the account entered by enteredBy: an access
    // entry of the trader for the account, or the trader entered it.
    static bool IsVisible(std::int32_t accountId, std::int32_t enteredBy);

    // The criteria, for the windows' dumps and tests.
    const std::string& GetStatus() const { return m_status; }
    const std::string& GetSymbol() const { return m_symbol; }
    const std::string& GetRoute() const { return m_route; }
    const std::string& GetToken() const { return m_token; }
    int GetBranchId() const { return m_branchId; }
    int GetTraderId() const { return m_traderId; }
    int GetAccountId() const { return m_accountId; }
    int GetCategory() const { return m_category; }
    int GetSide() const { return m_side; }

private:
    void Clear();
    void SetField(const std::string& field, const std::string& value);

    std::string m_status;
    int m_branchId = -1;
    std::string m_symbol;
    std::string m_route;
    int m_traderId = -1;
    int m_accountId = -1;
    std::string m_token;
    int m_category = 0; // 1 no training records, 2 training records only
    int m_side = 0;     // 1 buys, 2 all but buys
    int m_allAccounts = 0;
};
