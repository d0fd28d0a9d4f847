/*
 * Turns trader and account records into six-cell text rows for two pick lists. Traders and
 * Accounts walk their stores the same way: they skip deleted records and copy the wanted fields
 * out as text, so a finished row no longer depends on the record. Both get the branch cell from
 * BranchText, which looks the branch up at the time of the call.
 */
#include "ChooserRows.h"

#include "CSystem.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <cstring>

namespace {

// A field that fills its whole array has no terminating zero, so the length is capped by the
// array's size.
std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string DateTime(std::int32_t t)
{
    return GetSystem().GetServerClock().FmtDateTime(t);
}

} // namespace

std::array<std::string, 6> ChooserRows::TraderHeadings()
{
    return {" ", "Name", "Branch", "status", "note", "m_date"};
}

std::array<std::string, 6> ChooserRows::AccountHeadings()
{
    return {" ", "Account", "Branch", "status", "note", "m_date"};
}

std::string ChooserRows::BranchText(std::int32_t branchId)
{
    const st_Branch* branch = GetBranch(branchId);
    // Id 12 with no such branch gives "12"; a branch with code NY and name Main gives "NY:Main".
    if (branch == nullptr)
        return std::to_string(branchId);
    return Text(branch->BranchCode, sizeof branch->BranchCode) + ":" +
           Text(branch->BranchName, sizeof branch->BranchName);
}

std::vector<ChooserRow> ChooserRows::Traders()
{
    std::vector<ChooserRow> rows;
    for (auto* node = TraderStore.GetFirst(); node; node = TraderStore.GetNext(node))
    {
        const st_Trader& t = *node->value;
        if (t.IsDeleted())
            continue;
        ChooserRow row;
        row.id = t.TraderId;
        // cells[0] is not set and stays empty, under the blank first heading.
        row.cells[1] = Text(t.LoginName, sizeof t.LoginName);
        row.cells[2] = BranchText(t.BranchId);
        row.cells[3] = std::string(t.GetRoleText()) + "," + t.GetStatusText();
        row.cells[4] = Text(t.TraderNote, sizeof t.TraderNote);
        row.cells[5] = DateTime(t.ModifyTime);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ChooserRow> ChooserRows::Accounts()
{
    std::vector<ChooserRow> rows;
    for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
    {
        const st_Account& a = *node->value;
        if (a.IsDeleted())
            continue;
        ChooserRow row;
        row.id = a.AccountId;
        row.cells[1] = Text(a.AccName, sizeof a.AccName);
        // AccInt2 is read as the account's branch id.
        row.cells[2] = BranchText(a.AccInt2);
        row.cells[3] = a.GetStatusText();
        row.cells[4] = Text(a.AccNote, sizeof a.AccNote);
        // Field 11: the modification time.
        row.cells[5] = DateTime(a.AccInt11);
        rows.push_back(std::move(row));
    }
    return rows;
}
