/*
 * Keeps a working copy of one branch for the editor and maintains the rows of the branch list.
 * Commit checks the form, writes it into the working copy while collecting change bits, and sends
 * the result with the person and address; Take later replaces the copy with a matching record.
 * BranchList holds one entry per data row beside the grid behind m_sink, and both must be changed
 * in step, because a row is found by its position.
 */
#include "BranchEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "MgmtRowSink.h"
#include "OwnerParts.h"
#include "TextHelpers.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies text into a fixed field of limit characters; true when the field changed.
template <std::size_t N> bool SetText(char (&field)[N], const std::string& text, std::size_t limit)
{
    // The text is cut before it is compared, so characters beyond the limit do not count as a
    // change. N - 1 leaves room for the terminator.
    const std::string cut = text.substr(0, std::min(limit, N - 1));
    if (cut == std::string(field, strnlen(field, N)))
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, cut.data(), cut.size());
    return true;
}

template <std::size_t N> std::string Text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

void BranchEditor::Clear()
{
    m_branch = st_Branch{};
    // Marks an entry started from blank, which makes Take match by code while the id is still 0.
    m_typed = true;
}

void BranchEditor::Select(std::int32_t branchId)
{
    m_branch.Load(branchId);
    m_typed = false;
}

// A copy with an id accepts only the record of that id. With id 0 after Clear it accepts the
// record whose code equals the one Commit stored in the copy; with id 0 and m_typed false it
// accepts any record.
bool BranchEditor::Take(const st_Branch& branch)
{
    if (m_branch.BranchId != 0 ? m_branch.BranchId != branch.BranchId
                               : m_typed && Text(m_branch.BranchCode) != Text(branch.BranchCode))
        return false;
    m_branch = branch;
    m_typed = false;
    return true;
}

bool BranchEditor::MayCommit()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

BranchForm BranchEditor::FillForm() const
{
    BranchForm form;
    form.id = m_branch.BranchId ? std::to_string(m_branch.BranchId) : "New";
    form.code = Text(m_branch.BranchCode).substr(0, BranchForm::kMaxCode);
    form.name = Text(m_branch.BranchName).substr(0, BranchForm::kMaxName);
    form.status = m_branch.GetStatusText();
    form.note = Text(m_branch.BranchNote).substr(0, BranchForm::kMaxNote);
    return form;
}

st_Person BranchEditor::LoadPerson() const
{
    st_Person person{};
    person.Load(m_branch.BrInt4);
    // The panel's edits gather in the mask.
    person.RecvMask = 0;
    return person;
}

// As with the person, the mask starts at 0 so that PartEdited in Commit reacts only to edits made
// in the panel.
st_Address BranchEditor::LoadAddress() const
{
    st_Address address{};
    address.Load(m_branch.BrInt5);
    address.RecvMask = 0;
    return address;
}

BranchEditor::CommitResult BranchEditor::Commit(const BranchForm& form, st_Person person,
                                                st_Address address, std::string& message)
{
    message.clear();
    if (!MayCommit())
    {
        message = core::kNoAuthorityAdmin;
        return CommitResult::Refused;
    }
    // A new branch is its code and its name: say which is missing before anything else.
    if (IsNew())
    {
        // Trimming makes a code or name of blanks count as missing.
        const bool noCode = Trimmed(form.code).empty();
        const bool noName = Trimmed(form.name).empty();
        if (noCode || noName)
        {
            message = std::string("A new branch needs its ") + (noCode && noName
                                                                    ? "Short code and its Name."
                                                                : noCode ? "Short code."
                                                                         : "Name.");
            return CommitResult::Refused;
        }
    }
    // A branch is chosen by its code everywhere: it must have one, and no other branch may.
    core::FieldReader read;
    // The later checks run only if the code was read, because of the &&, so the refusal names the
    // first problem and the store is not searched for a bad code.
    std::string code;
    // The branch boxes show "code:name": a colon would end the code early.
    if (read.Code("Short", form.code, code, BranchForm::kMaxCode) &&
        read.Check(code.find(':') == std::string::npos, "Short: a code without a colon"))
    {
        // A branch may keep its own code, so a holder with the same id is no clash.
        const st_Branch* holder = GetBranchByCode(code.c_str());
        read.Check(holder == nullptr || holder->BranchId == m_branch.BranchId,
                   "Short: " + code + " is the code of another branch");
    }
    if (!read.Ok())
    {
        message = read.Refusal();
        return CommitResult::Refused;
    }
    // The working copy's mask keeps what it was loaded with and gathers what is edited here.
    std::uint32_t& mask = m_branch.RecvMask;
    // The mask may already hold bits from loading, so comparing it before and after would miss a
    // new edit to a field whose bit was set. The changed flag records that case.
    const std::uint32_t before = mask;
    bool changed = false;
    auto change = [&](bool differs, std::uint32_t bit) {
        if (differs)
        {
            mask |= bit;
            changed = true;
        }
    };
    // From here on the working copy itself is modified, so every check that can refuse the form
    // has to come before this line.
    change(SetText(m_branch.BranchCode, code, BranchForm::kMaxCode), kCodeBit);
    change(SetText(m_branch.BranchName, form.name, BranchForm::kMaxName), kNameBit);
    change(m_branch.SetStatusText(form.status.c_str()) != 0, kStatusBit);
    change(SetText(m_branch.BranchNote, form.note, BranchForm::kMaxNote), kNoteBit);
    // A different OwnerId means the branch now points to another person, which is a change of the
    // branch itself; edits to the person's own fields are picked up below through its RecvMask.
    if (person.OwnerId != m_branch.BrInt4)
    {
        m_branch.BrInt4 = person.OwnerId;
        change(true, kPersonBit);
    }
    if (address.OwnerId != m_branch.BrInt5)
    {
        m_branch.BrInt5 = address.OwnerId;
        change(true, kAddressBit);
    }
    // Bit 0 goes out with every send, so the test for no change adds it to before as well. With
    // before at 0 and nothing edited, both sides are 1 and nothing is sent; an edited person adds
    // its bit and the send goes ahead.
    std::uint32_t send = mask | 1u;
    if (PartEdited(person.RecvMask))
        send |= COrderSession::kBranchPersonBit;
    if (PartEdited(address.RecvMask))
        send |= COrderSession::kBranchAddressBit;
    if (!changed && send == (before | 1u))
        return CommitResult::Unchanged;
    // The person and address belong to the branch; the link is sent with them.
    TakeOwnerBranch(m_branch.BranchId, person, {&address});
    const int sent = COrderSession().SendBranch(m_branch, send, person, address);
    if (sent == COrderSession::kSent)
        return CommitResult::Sent;
    message = sent == COrderSession::kTooLong ? "The branch change is too long to send."
                                              : "Not connected to the order server.";
    return CommitResult::NotSent;
}

// ---- the list ----

void BranchList::Fill()
{
    // Rows of branches the store no longer holds (a new session's) go first.
    if (!m_rows.empty())
    {
        // The grid rows and m_rows are emptied together, before the sink is told, so row numbers
        // and entries still agree when it reacts.
        m_sink.DeleteDataRows();
        m_rows.clear();
        m_sink.RowsChanged(1, true);
    }
    // Each stored branch takes the same path as a live update, which also leaves deleted branches
    // out.
    ForEachBranch([this](const st_Branch& branch) { OnBranchChanged(branch); });
}

// Grid row 0 is the heading, so entry i of m_rows stands at grid row i + 1, and 0 can serve as
// "not found".
int BranchList::FindRow(std::int32_t branchId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_rows[i].branch == branchId)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::int32_t BranchList::BranchAt(int row) const
{
    // The heading and rows past the end give 0, so a click outside the data selects no branch.
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<std::size_t>(row - 1)].branch;
}

void BranchList::OnBranchChanged(const st_Branch& branch)
{
    int row = FindRow(branch.BranchId);
    if (row == 0)
    {
        // A deleted branch that was never listed needs no row.
        if (branch.IsDeleted())
            return;
        row = m_sink.InsertRow(-1);
        // The grid row and the entry are both added at the end, which keeps the i + 1 relation.
        // The two owner ids start at 0 and are filled in below.
        m_rows.push_back(Row{branch.BranchId, 0, 0});
        m_sink.SetText(row, kColId, std::to_string(branch.BranchId));
        m_sink.SetRowKey(row, branch.BranchId);
        m_sink.RowsChanged(row, true);
    }
    else if (branch.IsDeleted())
    {
        m_sink.DeleteRow(row);
        // Erasing entry row - 1 moves the later entries up just as the grid moves its rows:
        // removing grid row 3 erases entry 2, and the old row 4 becomes row 3 in both.
        m_rows.erase(m_rows.begin() + (row - 1));
        m_sink.RowsChanged(row, true);
        return;
    }
    // The reference is taken after push_back, which may move the entries and would leave an
    // earlier one dangling.
    Row& ids = m_rows[static_cast<std::size_t>(row - 1)];
    // The ids are remembered so that OnPersonChanged and OnAddressChanged can find the rows to
    // refresh when a person or address arrives later.
    ids.person = branch.BrInt4;
    ids.address = branch.BrInt5;
    m_sink.SetText(row, kColCode, Text(branch.BranchCode));
    m_sink.SetText(row, kColName, Text(branch.BranchName));
    m_sink.SetText(row, kColStatus, branch.GetStatusText());
    m_sink.SetText(row, kColPerson, PersonText(branch.BrInt4, true));
    m_sink.SetText(row, kColAddress, AddressText(branch.BrInt5, true));
    const CServerClock& clock = GetSystem().GetServerClock();
    m_sink.SetText(row, kColCreate, clock.FmtDateTime(branch.BrInt6));
    m_sink.SetText(row, kColModify, clock.FmtDateTime(branch.BrInt7));
    m_sink.SetText(row, kColNote, Text(branch.BranchNote));
    // The false marks a change of texts only; true is passed where rows were added or removed.
    m_sink.RowsChanged(row, false);
}

void BranchList::OnPersonChanged(const st_Person& person)
{
    // The loop goes on after a match, since several branches may refer to the same person and each
    // row shows the text.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_rows[i].person != person.OwnerId)
            continue;
        const int row = static_cast<int>(i) + 1;
        m_sink.SetText(row, kColPerson, person.GetText());
        m_sink.RowsChanged(row, false);
    }
}

void BranchList::OnAddressChanged(const st_Address& address)
{
    // Compares the stored ids, not the cell texts, so a row whose address text was still
    // incomplete is found too.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_rows[i].address != address.OwnerId)
            continue;
        const int row = static_cast<int>(i) + 1;
        m_sink.SetText(row, kColAddress, address.GetText());
        m_sink.RowsChanged(row, false);
    }
}
