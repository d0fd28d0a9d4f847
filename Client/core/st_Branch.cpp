/*
 * Keeps the branch records in one list, finds them by id or code and renders them as text for
 * labels and combo boxes. StoreBranch takes a decoded record, finds or makes the stored one and
 * copies just the fields of the mask. Id 0 stands for no branch, so it is neither looked up nor
 * stored.
 */
#include "st_Branch.h"

#include "RecordStatus.h"
#include "RecordStore.h"

#include <cstring>
#include <iterator>

namespace {

// The order fixes the mask bits: entry i answers to bit i, so BranchId is bit 0 and BranchNote bit
// 8. Moving or inserting an entry changes what a mask means.
constexpr core::Field kBranchFields[] = {
    RECORD_FIELD(st_Branch, BranchId),   RECORD_FIELD(st_Branch, BranchCode),
    RECORD_FIELD(st_Branch, BranchName), RECORD_FIELD(st_Branch, BranchFlags),
    RECORD_FIELD(st_Branch, BrInt4),     RECORD_FIELD(st_Branch, BrInt5),
    RECORD_FIELD(st_Branch, BrInt6),     RECORD_FIELD(st_Branch, BrInt7),
    RECORD_FIELD(st_Branch, BranchNote),
};
static_assert(std::size(kBranchFields) == 9);
constexpr core::RecordFields kBranchTable(kBranchFields, 16);

core::RecordChain<st_Branch> g_branches;

} // namespace

const core::RecordFields& st_Branch::Fields()
{
    return kBranchTable;
}

void st_Branch::CopyFields(const st_Branch& other, std::uint32_t mask)
{
    kBranchTable.CopyFields(this, &other, mask);
    // Bit 15 is not one of the nine fields; without it this record keeps its own RecvMask.
    if (mask & 0x8000)
        RecvMask = other.RecvMask;
}

void st_Branch::Load(std::int32_t branchId)
{
    if (const st_Branch* stored = GetBranch(branchId))
        *this = *stored;
    else
        Clear();
}

const char* st_Branch::GetStatusText() const
{
    return core::StatusText(BranchFlags);
}

int st_Branch::SetStatusText(const char* text)
{
    return core::SetStatusText(BranchFlags, text);
}

std::string st_Branch::GetText() const
{
    return std::string(BranchCode) + ':' + BranchName;
}

st_Branch* GetBranch(std::int32_t branchId)
{
    if (branchId == 0)
        return nullptr;
    return g_branches.Find([branchId](const st_Branch& b) { return b.BranchId == branchId; });
}

st_Branch* GetBranchOrNew(std::int32_t branchId)
{
    if (branchId == 0)
        return nullptr;
    if (st_Branch* branch = GetBranch(branchId))
        return branch;
    st_Branch* branch = g_branches.AddHead();
    branch->BranchId = branchId;
    // Bit 0 is the id, the one field known so far.
    branch->RecvMask = 1;
    return branch;
}

st_Branch* GetBranchByCode(const char* text)
{
    char code[11];
    std::size_t n = 0;
    // Stops after 10 characters, at the end or at the ':', so a combo entry such as "NY:New York"
    // is looked up as "NY".
    while (n < sizeof code - 1 && text[n] && text[n] != ':')
    {
        code[n] = text[n];
        ++n;
    }
    code[n] = '\0';
    return g_branches.Find([&code](const st_Branch& b) {
        return !b.IsDeleted() && std::strcmp(b.BranchCode, code) == 0;
    });
}

std::string GetBranchText(std::int32_t branchId, bool codeOnly)
{
    if (branchId == 0)
        return {};
    const st_Branch* branch = GetBranch(branchId);
    if (!branch)
        return std::to_string(branchId);
    return codeOnly ? std::string(branch->BranchCode) : branch->GetText();
}

int GetBranchComboItems(std::int32_t branchId, std::vector<std::string>& items)
{
    items = {" ", "In House"};
    int selected = 0;
    g_branches.ForEach([&](const st_Branch& b) {
        if (!b.IsOpen())
            return;
        // The index is taken before the push, so the first open branch gets 2, after the two fixed
        // entries. A branch that is not open leaves the selection at 0.
        if (b.BranchId == branchId && branchId != 0)
            selected = static_cast<int>(items.size());
        items.push_back(b.GetText());
    });
    return selected;
}

std::vector<std::string> GetBranchCodes()
{
    std::vector<std::string> codes;
    g_branches.ForEach([&](const st_Branch& b) {
        codes.emplace_back(b.BranchCode, strnlen(b.BranchCode, sizeof b.BranchCode));
    });
    return codes;
}

void ForEachBranch(const std::function<void(const st_Branch&)>& visit)
{
    g_branches.ForEach(visit);
}

st_Branch* StoreBranch(const st_Branch& decoded, std::uint32_t mask)
{
    // Decode returns 0 for a packet that ran short, so such a record is not filed.
    if (mask == 0)
        return nullptr;
    st_Branch* stored = GetBranchOrNew(decoded.BranchId);
    if (stored)
        stored->CopyFields(decoded, mask);
    return stored;
}

int FreeBranches()
{
    g_branches.FreeAll();
    return 1;
}
