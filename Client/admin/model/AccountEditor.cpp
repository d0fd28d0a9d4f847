/*
 * Turns an account into form texts and list rows, and checks an edited form before sending the
 * difference to the order server. Select loads the working account and its balance; Save has
 * CheckAccount build a separate copy, compares that with the working account and sends the changed
 * fields together with edited person and address parts. The working account is not altered by a
 * save: it changes when TakeAccount accepts a record. Change masks tie the pieces together, as the
 * same field bits select what is sent and which list columns are written.
 */
#include "AccountEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>

namespace {

// The list column each account field fills.
constexpr ColumnBit kColumnBits[] = {
    {AccountEditor::kColAccount, 1}, {AccountEditor::kColBranch, 2},
    {AccountEditor::kColStatus, 3},  {AccountEditor::kColRrno, 4},
    {AccountEditor::kColOwner, 7},   {AccountEditor::kColAddr1, 8},
    {AccountEditor::kColAddr2, 9},   {AccountEditor::kColCreate, 10},
    {AccountEditor::kColModify, 11}, {AccountEditor::kColNote, 12},
};

// Fixed record fields may fill their whole array without a terminator, so the length is bounded by
// the field size.
std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Zeroing the whole field first leaves no tail of a longer old text behind and guarantees a
// terminator, as at most size - 1 characters are copied.
void CopyText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string Format(const char* format, double a, double b)
{
    char text[80];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Number(std::int32_t value)
{
    return std::to_string(value);
}

bool StartsWithTr(const char* name)
{
    return std::strncmp(name, "TR", 2) == 0;
}

// The type number of a type box text; 0 for any other text.
std::int32_t TypeFromText(const std::string& text)
{
    // The result is the index less one, so "IRA" at index 3 gives 2. The loop can start at 2
    // because "Individual" at index 1 would give 0, the same as the fallback for an empty or
    // unknown text.
    for (std::int32_t n = 2; n < static_cast<std::int32_t>(std::size(AccountForm::kTypes)); ++n)
    {
        if (text == AccountForm::kTypes[n])
            return n - 1;
    }
    return 0;
}

} // namespace

AccountFilter AccountFilter::FromTexts(const std::string& branchText, const std::string& name,
                                       const std::string& statusText)
{
    AccountFilter filter;
    // The -1 is the fallback that leaves the branch open to any, where CheckAccount uses 0 for the
    // same kind of text.
    filter.branch = BranchOfText(branchText, -1);
    filter.prefix = name.substr(0, 19);
    filter.status = StatusOfFilterText(statusText);
    return filter;
}

bool AccountFilter::Match(const st_Account& account, std::int32_t traderFlags) const
{
    return MatchRecordFilter(branch, status, prefix, account.AccFlags, account.AccInt2,
                             account.AccName, traderFlags);
}

void AccountEditor::Clear()
{
    m_account.ResetObject();
    m_balance.Clear();
}

// Clearing first means an id that is no longer stored leaves an empty new account, not the
// previous one.
void AccountEditor::Select(std::int32_t accountId)
{
    Clear();
    if (const st_Account* stored = GetAccount(accountId))
    {
        // The balance must be set before Load, which writes m_balance over the Balance block of
        // the account it copies.
        m_balance = stored->Balance;
        Load(*stored);
    }
}

bool AccountEditor::MayCommit()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

double AccountEditor::BpDivisor()
{
    // A logon reply may carry 0; a divisor of 0 would show infinities and send 0.
    return LogonPriceMult > 0 ? LogonPriceMult : 1;
}

AccountForm AccountEditor::FillForm() const
{
    const st_Account& a = m_account;
    AccountForm form;
    form.id = a.AccountId ? Number(a.AccountId) : "New";
    form.name = Text(a.AccName, sizeof a.AccName);
    form.status = a.GetStatusText();
    if (a.MasterAcc > 0)
    {
        char name[24];
        GetAccountName(a.MasterAcc, name);
        form.master = name;
    }
    // Undoes the shift made in CheckAccount: type 2 shows kTypes[3], "IRA". The three bits can
    // hold up to 7 but the table ends at type 4, so higher values show an empty text instead of
    // reading past it.
    const std::int32_t type = (a.AccFlags & kTypeMask) >> kTypeShift;
    form.type = type <= 4 ? AccountForm::kTypes[type + 1] : "";
    form.rrno = Text(a.rrno, sizeof a.rrno);
    form.branch = GetBranchText(FormBranch(), false);
    form.note = Text(a.AccNote, sizeof a.AccNote);
    // A cash account shows its buying power in brackets, divided by BpDivisor: 100000 with a
    // multiplier of 4 and equity 25000 reads "(25000)/25000".
    if (a.IsMargin())
        form.buyingPower = Format("%.10g/%.10g", m_balance.BuyingPower, m_balance.Equity);
    else
        form.buyingPower =
            Format("(%.10g)/%.10g", m_balance.BuyingPower / BpDivisor(), m_balance.Equity);
    return form;
}

// A new account has no branch of its own yet, so the box starts at the logged-on trader's.
std::int32_t AccountEditor::FormBranch() const
{
    return m_account.AccountId ? m_account.AccInt2 : GetSystem().GetLogonTrader().BranchId;
}

AccountEditor::Parts AccountEditor::LoadParts() const
{
    return OwnerParts::Load(m_account.AccInt7, m_account.AccInt8, m_account.AccInt9);
}

// Builds the result in copy and leaves the working account alone, so a refused form loses nothing.
// Callers may use copy only when this returns true, since a late check can fail after most fields
// have been written.
bool AccountEditor::CheckAccount(const AccountForm& form, std::int32_t permissions,
                                 const Parts& parts, st_Account& copy, std::string& message) const
{
    // The name first: an account without one could never be found again, and a name in use
    // would make two accounts of one name. Both are refused before any question is asked.
    core::FieldReader read;
    std::string name;
    if (read.Code("Account", form.name, name, sizeof copy.AccName - 1))
    {
        const st_Account* holder = GetAccountByName(name.c_str());
        char text[120];
        if (m_account.AccountId == 0)
            std::snprintf(text, sizeof text, "The account %s already exist", name.c_str());
        else
            std::snprintf(text, sizeof text, "The new account name %s already exist!",
                          name.c_str());
        // An account may keep its own name, so the holder is compared by id. A new account has id
        // 0 and therefore clashes with any stored holder.
        read.Check(holder == nullptr || holder->AccountId == m_account.AccountId, text);
    }
    if (!read.Ok())
    {
        message = read.Refusal();
        return false;
    }
    // Starting from the working account keeps the fields the form does not show, so the comparison
    // in Save does not see them as edits.
    copy = m_account;
    copy.Risk = nullptr;
    copy.SymRisk = nullptr;
    copy.RoutePerms = nullptr;
    CopyText(copy.AccName, sizeof copy.AccName, name);
    // The order matters: the permission word replaces all flags, then the status text and the type
    // bits are written over it. Assigning it later would undo both.
    copy.AccFlags = permissions;
    if (!form.status.empty())
        copy.SetStatusText(form.status.c_str());
    // An empty master box removes the link; a name that is not found is refused instead of being
    // dropped silently.
    copy.MasterAcc = 0;
    if (!form.master.empty())
    {
        const st_Account* master = GetAccountByName(form.master.c_str());
        if (master == nullptr)
        {
            message = "Invalid Master account";
            return false;
        }
        copy.MasterAcc = master->AccountId;
    }
    // Clears the three type bits before setting the new ones, as a plain OR would mix the old and
    // new type. "Joint" is type 1 and sets 1 << 8 = 0x100.
    copy.AccFlags = (copy.AccFlags & ~kTypeMask) | (TypeFromText(form.type) << kTypeShift);
    copy.AccInt2 = BranchOfText(form.branch, 0);
    CopyText(copy.rrno, sizeof copy.rrno, form.rrno);
    CopyText(copy.AccNote, sizeof copy.AccNote, form.note);
    copy.AccInt7 = parts.person.OwnerId;
    copy.AccInt8 = parts.address1.OwnerId;
    copy.AccInt9 = parts.address2.OwnerId;
    // Tested on the finished copy, because the training state must reflect the status and flags
    // just written. The two checks together make the "TR" prefix and training accounts imply each
    // other; the prefix is case-sensitive.
    if (copy.IsTraining() && !StartsWithTr(copy.AccName))
    {
        message = "Training Account should be Begin with 'TR'!";
        return false;
    }
    if (!copy.IsTraining() && StartsWithTr(copy.AccName))
    {
        message = "Account Begin with 'TR' should be Training Account!";
        return false;
    }
    return true;
}

// Takes parts by value, so the branch written into them before sending does not reach the caller's
// panels. Refused with an empty message means that the trader may not commit or the user
// cancelled.
AccountEditor::SaveResult AccountEditor::Save(const AccountForm& form, std::int32_t permissions,
                                              Parts parts, const Confirm& confirm,
                                              std::string& message) const
{
    message.clear();
    st_Account copy{};
    if (!MayCommit() || !CheckAccount(form, permissions, parts, copy, message))
        return SaveResult::Refused;
    // Questions come only after all checks have passed, so the user never confirms a form that is
    // then refused. An edit that keeps the name goes through without a question.
    if (m_account.AccountId == 0)
    {
        if (!confirm("This will add a new account?", false))
            return SaveResult::Refused;
    }
    else if (std::strcmp(copy.AccName, m_account.AccName) != 0)
    {
        if (!confirm("This will change the Account Name!\n Are you sure!!!", true))
            return SaveResult::Refused;
    }
    const std::uint32_t mask = copy.Compare(m_account);
    const int partFlags = static_cast<int>(parts.EditedBits(
        COrderSession::kPartPerson, COrderSession::kPartAddress1, COrderSession::kPartAddress2));
    // An edit to a person or address alone leaves the account mask at 0 but must still be sent, so
    // both have to be empty.
    if (mask == 0 && partFlags == 0)
        return SaveResult::NoChange;
    parts.TakeBranch(copy.AccInt2);
    COrderSession session;
    const int sent =
        session.SendAccount(copy, mask, partFlags, parts.person, parts.address1, parts.address2);
    if (sent == COrderSession::kSent)
        return SaveResult::Sent;
    if (sent == COrderSession::kTooLong)
        message = "The account change does not fit into one message; nothing was sent.";
    return SaveResult::NotSent;
}

// Returns false for records of other accounts, so updates about them do not replace what is being
// edited. While a new account is shown, the name in the form is the only link to its record,
// because the working id is still 0.
bool AccountEditor::TakeAccount(const st_Account& account, const std::string& formName)
{
    const bool same = m_account.AccountId != 0 && account.AccountId == m_account.AccountId;
    // A new account learns its id from the record of its name.
    const bool added = m_account.AccountId == 0 && !formName.empty() &&
                       Text(account.AccName, sizeof account.AccName) == formName;
    if (!same && !added)
        return false;
    Load(account);
    return true;
}

void AccountEditor::Load(const st_Account& account)
{
    // The balance is kept apart from the account record: it is saved here and put back after the
    // assignment, so an account update cannot replace it with the balance the incoming record
    // carries.
    const st_AccBalance balance = m_balance;
    m_account = account;
    // The working copy never reaches the stored account's risk tables.
    m_account.Risk = nullptr;
    m_account.SymRisk = nullptr;
    m_account.RoutePerms = nullptr;
    m_account.Balance = balance;
}

// Balances that arrive while a new account is shown are ignored, as id 0 must not match anything.
bool AccountEditor::TakeBalance(const st_AccBalance& balance)
{
    if (m_account.AccountId == 0 || balance.AccountId != m_account.AccountId)
        return false;
    m_balance = balance;
    return true;
}

// The bits in kColumnBits must agree with the shifts tested in RowTexts; otherwise a column would
// be written with an empty text or left out of date.
bool AccountEditor::ColumnInMask(int column, std::uint32_t mask)
{
    return ColumnInChangeMask(kColumnBits, kColId, column, mask);
}

std::array<std::string, AccountEditor::kColumnCount>
AccountEditor::RowTexts(const st_Account& a, std::uint32_t mask, bool ask)
{
    // Columns outside the mask stay empty, so a caller must consult ColumnInMask before writing
    // them. A mask of 0xA, bits 1 and 3, fills the id, name and status.
    std::array<std::string, kColumnCount> row;
    row[kColId] = Number(a.AccountId);
    if (mask & (1u << 1))
        row[kColAccount] = Text(a.AccName, sizeof a.AccName);
    if (mask & (1u << 2))
    {
        // A branch that is not in the store is shown by its number, so the column still tells
        // which one it is.
        const st_Branch* branch = GetBranch(a.AccInt2);
        row[kColBranch] =
            branch ? Text(branch->BranchCode, sizeof branch->BranchCode) : Number(a.AccInt2);
    }
    if (mask & (1u << 3))
        row[kColStatus] = a.GetStatusText();
    if (mask & (1u << 4))
        row[kColRrno] = Text(a.rrno, sizeof a.rrno);
    if (mask & (1u << 7))
        row[kColOwner] = PersonText(a.AccInt7, ask);
    if (mask & (1u << 8))
        row[kColAddr1] = AddressText(a.AccInt8, ask);
    if (mask & (1u << 9))
        row[kColAddr2] = AddressText(a.AccInt9, ask);
    if (mask & (1u << 12))
        row[kColNote] = Text(a.AccNote, sizeof a.AccNote);
    CServerClock& clock = GetSystem().GetServerClock();
    if (mask & (1u << 10))
        row[kColCreate] = clock.FmtDateTime(a.AccInt10);
    if (mask & (1u << 11))
        row[kColModify] = clock.FmtDateTime(a.AccInt11);
    return row;
}

std::string AccountEditor::ExportLine(const std::array<std::string, kColumnCount>& row)
{
    // This order is the column order of the exported line and differs from the list: Note comes
    // before Modify, and the ID and Create columns are left out.
    static constexpr int kExported[] = {kColAccount, kColBranch, kColStatus, kColRrno,  kColOwner,
                                        kColAddr1,   kColAddr2,  kColNote,   kColModify};
    return ExportColumns(row, kExported, true);
}
