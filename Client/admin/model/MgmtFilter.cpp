/*
 * Resolves the typed branch, trader and account to ids, which the inline tests then compare with a
 * record's fields.
 */
#include "MgmtFilter.h"

#include "MgmtCells.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

MgmtFilter::Names MgmtFilter::ReadNames(const std::string& branchText,
                                        const std::string& traderName,
                                        const std::string& accountName)
{
    // Only leading blanks are skipped; trailing ones reach the lookup with the code.
    const std::size_t code = branchText.find_first_not_of(' ');
    if (code != std::string::npos)
    {
        const st_Branch* found = GetBranchByCode(branchText.c_str() + code);
        // An unknown code gives 0 and not kAnyId, so the filter then passes only records whose
        // branch id is 0.
        branch = found != nullptr ? found->BranchId : 0;
    }
    const std::string traderText = Trimmed(traderName);
    if (!traderText.empty())
    {
        const st_Trader* found = GetTraderByName(traderText.c_str());
        // A branch already read stays set on this return, and the account is not looked at.
        if (found == nullptr)
            return Names::NoTrader;
        trader = found->TraderId;
    }
    const std::string accountText = Trimmed(accountName);
    if (!accountText.empty())
    {
        const st_Account* found = GetAccountByName(accountText.c_str());
        if (found == nullptr)
            return Names::NoAccount;
        account = found->AccountId;
    }
    return Names::Found;
}

int MgmtFilter::CategoryOf(int index)
{
    // No selection, -1, counts as Both.
    return index == kReal || index == kTraining ? index : kBoth;
}

bool MgmtFilter::Matches(const std::string& wanted, const char* field, std::size_t size)
{
    return wanted.empty() || wanted == MgmtCells::Text(field, size);
}
