/*
 * Holds a copy of one trader for the editing dialog, fills the form from it, and turns the edited
 * form back into a record to send. Select or Clear sets the copy, FillForm, FormWords and
 * LoadParts supply what the dialog shows, and Save checks the input, measures the change against
 * the copy and sends it through the order session. The copy itself is not changed by Save;
 * TakeTrader replaces it when a record with the same id arrives. The rest filters traders, formats
 * their list rows and converts branch lists to and from text.
 */
#include "TraderEditor.h"

#include "COrderSession.h"
#include "CPwdScrambler.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "RecordRows.h"
#include "st_Branch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The list column each trader field fills.
constexpr ColumnBit kColumnBits[] = {
    {TraderEditor::kColLogon, 1},  {TraderEditor::kColBranch, 3},  {TraderEditor::kColType, 4},
    {TraderEditor::kColStatus, 4}, {TraderEditor::kColOwner, 5},   {TraderEditor::kColAddr1, 6},
    {TraderEditor::kColAddr2, 7},  {TraderEditor::kColNote, 10},   {TraderEditor::kColCreate, 8},
    {TraderEditor::kColModify, 9}, {TraderEditor::kColExpire, 16},
};

// Reads at most size bytes, so a field filled to its last byte without a terminator is still read
// within its bounds.
std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Keeps at most size - 1 characters, so the last byte stays zero, and clears the whole field first
// so that nothing of a longer old text remains behind the new one.
void CopyText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // A non-blank character is known to exist here, so the search from the end finds one too.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

TraderFilter TraderFilter::FromTexts(const std::string& branchText, const std::string& login,
                                     const std::string& typeText, const std::string& statusText)
{
    TraderFilter filter;
    filter.branch = BranchOfText(branchText, -1);
    filter.prefix = login.substr(0, 19);
    // Roles 1 to 3 are the filter's own numbers, not flag bits; Match translates them. Any other
    // text leaves the role at its default.
    if (typeText == "Trader")
        filter.role = 1;
    else if (typeText == "Manager")
        filter.role = 2;
    else if (typeText == "Admin")
        filter.role = 3;
    filter.status = StatusOfFilterText(statusText);
    return filter;
}

bool TraderFilter::Match(const st_Trader& trader, std::int32_t logonFlags) const
{
    if (trader.IsDeleted())
        return false;
    const std::int32_t roleBits = trader.TraderFlags & st_Trader::kRoleMask;
    // A plain trader is one with no role bit at all, so role 1 asks for zero bits while 2 and 3
    // each test their own bit. Any other role value lets all traders through.
    if ((role == 1 && roleBits != 0) || (role == 2 && (roleBits & st_Trader::kManager) == 0) ||
        (role == 3 && (roleBits & st_Trader::kAdmin) == 0))
        return false;
    return MatchRecordFilter(branch, status, prefix, trader.TraderFlags, trader.BranchId,
                             trader.LoginName, logonFlags);
}

// A zeroed record has TraderId 0, which the other methods read as "a new trader".
void TraderEditor::Clear()
{
    m_trader = st_Trader{};
    m_trader.TraderFlags = kNewTraderFlags;
}

void TraderEditor::Select(std::int32_t traderId)
{
    // Clearing first means an id without a record leaves the editor on a new trader instead of the
    // one selected before.
    Clear();
    if (const st_Trader* stored = GetTrader(traderId))
        m_trader = *stored;
}

bool TraderEditor::MayCommit()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

bool TraderEditor::MayChangePassword()
{
    const st_Trader& logon = GetSystem().GetLogonTrader();
    // A logged-on trader of branch 0 needs no further right; one of another branch needs the bit
    // in the first rights word.
    return logon.BranchId == 0 || (logon.TraderRights[0] & kChangePassword) != 0;
}

std::int32_t TraderEditor::FormBranch() const
{
    // A new trader starts in the branch of whoever is logged on.
    return m_trader.TraderId ? m_trader.BranchId : GetSystem().GetLogonTrader().BranchId;
}

TraderForm TraderEditor::FillForm() const
{
    const st_Trader& t = m_trader;
    TraderForm form;
    form.id = t.TraderId ? std::to_string(t.TraderId) : "New";
    form.login = Text(t.LoginName, sizeof t.LoginName);
    // The stored password is not put into the form; the placeholder stands for it, and CheckMaster
    // keeps the old password when the text starts with '*'.
    form.password = TraderForm::kHiddenPassword;
    form.type = t.GetRoleText();
    form.status = t.GetStatusText();
    form.branch = GetBranchText(FormBranch(), false);
    form.note = Text(t.TraderNote, sizeof t.TraderNote);
    if (t.MasterTrader != 0)
    {
        if (const st_Trader* master = GetTrader(t.MasterTrader))
            form.master = Text(master->LoginName, sizeof master->LoginName);
    }
    form.expires = t.ExpireDate != 0;
    form.expireDate = t.ExpireDate;
    return form;
}

TraderEditor::Words TraderEditor::FormWords() const
{
    // The flag word comes first and the three rights words follow; CheckMaster reads them back by
    // these positions.
    return {m_trader.TraderFlags, m_trader.TraderRights[0], m_trader.TraderRights[1],
            m_trader.TraderRights[2]};
}

TraderEditor::Parts TraderEditor::LoadParts() const
{
    return OwnerParts::Load(m_trader.PersonId, m_trader.AddressId1, m_trader.AddressId2);
}

// Builds the full record to send in copy and stops at the first failed check with its message. On
// failure copy may be partly filled and must not be used.
bool TraderEditor::CheckMaster(const TraderForm& form, const Words& words, const Parts& parts,
                               st_Trader& copy, std::string& message) const
{
    // A trader without a login, or with another trader's, could never log on as himself;
    // both are refused before any question is asked.
    core::FieldReader read;
    std::string login;
    if (read.Code("Login", form.login, login, sizeof copy.LoginName - 1))
    {
        // Finding the name on the edited trader itself is fine, so an unchanged login passes. A
        // new trader has id 0, so a stored trader with a real id and that login causes a refusal.
        const st_Trader* owner = GetTraderByName(login.c_str());
        read.Check(owner == nullptr || owner->TraderId == m_trader.TraderId,
                   "The Trader " + login + " already exist");
    }
    if (!read.Ok())
    {
        message = read.Refusal();
        return false;
    }
    // Starting from the loaded record keeps the values of fields the form does not show.
    copy = m_trader;
    // The permission grid's words come first: the role and status boxes decide their bits.
    copy.TraderFlags = words[0];
    for (int n = 0; n < 3; ++n)
        copy.TraderRights[n] = words[static_cast<std::size_t>(n) + 1];
    CopyText(copy.LoginName, sizeof copy.LoginName, login);
    // An empty type or status box leaves the bits as the permission grid's words gave them.
    if (!form.type.empty())
        copy.SetRoleText(form.type.c_str());
    if (!form.status.empty())
        copy.SetStatusText(form.status.c_str());
    copy.BranchId = BranchOfText(form.branch, 0);
    // Only the first character decides: "*abc" keeps the loaded password, and any other text, an
    // empty one included, is scrambled as the new one.
    if (form.password.empty() || form.password[0] != '*')
    {
        // The scrambler keeps 18 characters: a longer password would be stored cut and the
        // trader could not log on with the one he was given.
        if (form.password.size() > kMaxPassword)
        {
            message = "Password can have at most 18 characters!";
            return false;
        }
        char plain[sizeof copy.TraderPassword] = {};
        std::memcpy(plain, form.password.data(), form.password.size());
        std::memset(copy.TraderPassword, 0, sizeof copy.TraderPassword);
        CPwdScrambler().Scramble(plain, copy.TraderPassword);
    }
    CopyText(copy.TraderNote, sizeof copy.TraderNote, form.note);
    copy.PersonId = parts.person.OwnerId;
    copy.AddressId1 = parts.address1.OwnerId;
    copy.AddressId2 = parts.address2.OwnerId;
    // Reset before the box is read, so emptying the box removes the master trader.
    copy.MasterTrader = 0;
    if (!form.master.empty())
    {
        const st_Trader* master = GetTraderByName(form.master.c_str());
        if (master == nullptr)
        {
            message = "Invalid Master Trader!";
            return false;
        }
        copy.MasterTrader = master->TraderId;
    }
    // An unticked box stores 0, which FillForm reads back as no expiry, whatever date the picker
    // still holds.
    copy.ExpireDate = form.expires ? static_cast<std::int32_t>(form.expireDate) : 0;
    return true;
}

std::uint32_t TraderEditor::ChangeMask(const st_Trader& copy, const Parts& parts) const
{
    // Bit 0 is set in every mask. Edits to the person and the two addresses set bits 11, 12 and
    // 13, and the expiry date is compared here separately. If the date is the sole difference
    // found, the mask is 1 | kExpireBit.
    std::uint32_t mask = copy.Compare(m_trader) | 1u;
    mask |= parts.EditedBits(1u << 11, 1u << 12, 1u << 13);
    if (copy.ExpireDate != m_trader.ExpireDate)
        mask |= st_Trader::kExpireBit;
    return mask;
}

// The steps depend on their order: authority, form checks, the check of the change, the question
// for a new trader, the password rule, the mask, then sending. The user is asked only about input
// that has already passed the checks.
TraderEditor::SaveResult TraderEditor::Save(const TraderForm& form, const Words& words, Parts parts,
                                            const Confirm& confirm, std::string& message) const
{
    // An empty message with Refused therefore means the user said no to the question, not that a
    // check failed.
    message.clear();
    const st_Trader& logon = GetSystem().GetLogonTrader();
    if (!logon.IsAdmin())
    {
        message = core::kNoAuthorityAdmin;
        return SaveResult::Refused;
    }
    st_Trader copy{};
    if (!CheckMaster(form, words, parts, copy, message))
        return SaveResult::Refused;
    char text[core::kTraderChangeTextSize];
    if (!CheckTraderChange(logon, m_trader, copy, text))
    {
        message = text;
        return SaveResult::Refused;
    }
    // The record the change is measured against.
    st_Trader base = m_trader;
    if (m_trader.TraderId == 0)
    {
        if (!confirm("This will add a new trader?"))
            return SaveResult::Refused;
        // A new trader always carries its flag word, even one equal to the defaults.
        base.TraderFlags = 0;
    }
    // Done before the mask is worked out, so a password typed without the right to change it is
    // neither sent nor counted as a change.
    if (!MayChangePassword())
        std::memcpy(copy.TraderPassword, m_trader.TraderPassword, sizeof copy.TraderPassword);
    // ChangeMask compares with the editor's own m_trader, so a temporary editor carries the
    // adjusted base; the loaded trader stays as it is.
    TraderEditor measured;
    measured.m_trader = base;
    const std::uint32_t mask = measured.ChangeMask(copy, parts);
    // The person and address records take the branch chosen in the form, not the one loaded.
    parts.TakeBranch(copy.BranchId);
    const int sent =
        COrderSession().SendTrader(copy, mask, parts.person, parts.address1, parts.address2);
    if (sent == COrderSession::kSent)
        return SaveResult::Sent;
    // Other failures to send return NotSent with an empty message.
    if (sent == COrderSession::kTooLong)
        message = "The trader change does not fit into one message; nothing was sent.";
    return SaveResult::NotSent;
}

bool TraderEditor::TakeTrader(const st_Trader& trader)
{
    // While a new trader is being entered nothing is taken over, so records arriving from
    // elsewhere cannot overwrite the form's base.
    if (m_trader.TraderId == 0 || trader.TraderId != m_trader.TraderId)
        return false;
    m_trader = trader;
    return true;
}

bool TraderEditor::ColumnInMask(int column, std::uint32_t mask)
{
    return ColumnInChangeMask(kColumnBits, kColId, column, mask);
}

// Only the id is filled whatever the mask; a column whose bit is missing stays empty. The bits
// tested here must agree with kColumnBits, as ColumnInMask uses that table to tell an empty text
// from a column that was not asked for.
std::array<std::string, TraderEditor::kColumnCount>
TraderEditor::RowTexts(const st_Trader& t, std::uint32_t mask, bool ask)
{
    std::array<std::string, kColumnCount> row;
    row[kColId] = std::to_string(t.TraderId);
    if (mask & (1u << 1))
        row[kColLogon] = Text(t.LoginName, sizeof t.LoginName);
    if (mask & (1u << 3))
    {
        const st_Branch* branch = GetBranch(t.BranchId);
        // A branch id without a record is shown as its number.
        row[kColBranch] = branch ? Text(branch->BranchCode, sizeof branch->BranchCode)
                                 : std::to_string(t.BranchId);
    }
    // Role and status are both derived from the trader's flags, so one bit fills two columns.
    if (mask & (1u << 4))
    {
        row[kColType] = t.GetRoleText();
        row[kColStatus] = t.GetStatusText();
    }
    if (mask & (1u << 5))
        row[kColOwner] = PersonText(t.PersonId, ask);
    if (mask & (1u << 6))
        row[kColAddr1] = AddressText(t.AddressId1, ask);
    if (mask & (1u << 7))
        row[kColAddr2] = AddressText(t.AddressId2, ask);
    if (mask & (1u << 10))
        row[kColNote] = Text(t.TraderNote, sizeof t.TraderNote);
    CServerClock& clock = GetSystem().GetServerClock();
    if (mask & (1u << 8))
        row[kColCreate] = clock.FmtDateTime(t.CreateTime);
    if (mask & (1u << 9))
        row[kColModify] = clock.FmtDateTime(t.ModifyTime);
    // With the bit set and a date of 0 the cell stays empty, which is how a removed expiry
    // appears.
    if ((mask & st_Trader::kExpireBit) && t.ExpireDate != 0)
        row[kColExpire] = clock.Format(t.ExpireDate, "%m/%d/%y");
    return row;
}

std::string TraderEditor::ExportLine(const std::array<std::string, kColumnCount>& row)
{
    // The id, the note and the expiry date are left out of the export.
    static constexpr int kExported[] = {kColLogon, kColBranch, kColType,   kColStatus, kColOwner,
                                        kColAddr1, kColAddr2,  kColCreate, kColModify};
    return ExportColumns(row, kExported, false);
}

std::string TraderBranchList::Lines(const st_TraderBranches& block)
{
    std::string text;
    for (int i = 0; i < kMaxBranches; ++i)
    {
        const st_Branch* branch = GetBranch(block.BranchIds[i]);
        // The first zero or unknown id ends the list, so ids stored behind it are not shown.
        if (block.BranchIds[i] == 0 || branch == nullptr)
            break;
        text += Text(branch->BranchCode, sizeof branch->BranchCode) + "\r\n";
    }
    return text;
}

// Reads one branch code per line, the form that Lines writes. Empty text gives an empty list and
// succeeds; an unknown code fails, with ids holding the codes read before it.
bool TraderBranchList::Read(const std::string& text, std::vector<std::int32_t>& ids,
                            std::string& message)
{
    ids.clear();
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The line is cut to 19 characters and then trimmed, which also removes the '\r' before
        // the line break.
        const std::string code = Trim(text.substr(start, std::min<std::size_t>(end - start, 19)));
        // Moving past the end stops the loop after a last line without a break. In "NY\r\nLA", 6
        // characters long, the second line starts at 4 and ends at 6, so start becomes 7.
        start = end + 1;
        // The first blank line ends the list; text below it is ignored and not checked.
        if (code.empty())
            break;
        const st_Branch* branch = GetBranchByCode(code.c_str());
        if (branch == nullptr)
        {
            message = "Invalid Branch: " + code;
            return false;
        }
        // Repeated branches and those beyond kMaxBranches are dropped without a message, but their
        // codes must still be valid.
        if (ids.size() < static_cast<std::size_t>(kMaxBranches) &&
            std::find(ids.begin(), ids.end(), branch->BranchId) == ids.end())
            ids.push_back(branch->BranchId);
    }
    return true;
}
