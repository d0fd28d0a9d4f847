#pragma once
// What the administrator's branch window decides: the working copy of the branch the form
// edits, what "Commit" sends, and the branch list's rows (written to a MgmtRowSink, with the
// person and address id of each row kept beside it). The order server's stored records come
// back through the order session. GUI thread.

#include "st_Branch.h"
#include "st_Person.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MgmtRowSink;

// The form's texts as the controls show them or as they were typed.
struct BranchForm
{
    static constexpr int kMaxCode = 4;
    static constexpr int kMaxName = 49;
    static constexpr int kMaxNote = 255;
    static constexpr const char* kStatuses[] = {"Close", "Open", "Deleted"};

    std::string id; // the branch id, or "New"
    std::string code;
    std::string name;
    std::string status;
    std::string note;
};

class BranchEditor
{
public:
    // Field-mask bits of the form's fields.
    static constexpr std::uint32_t kCodeBit = 0x2;
    static constexpr std::uint32_t kNameBit = 0x4;
    static constexpr std::uint32_t kStatusBit = 0x8;
    static constexpr std::uint32_t kPersonBit = 0x10;
    static constexpr std::uint32_t kAddressBit = 0x20;
    static constexpr std::uint32_t kNoteBit = 0x100;

    enum class CommitResult
    {
        Refused, // not an administrator, or no code or another branch's: message says so
        Unchanged,
        Sent,
        NotSent, // nothing took the request: message says why
    };

    const st_Branch& Working() const { return m_branch; }
    bool IsNew() const { return m_branch.BranchId == 0; }

    // "New": a cleared branch, which the administrator types.
    void Clear();
    // The stored branch of that id, or cleared when none.
    void Select(std::int32_t branchId);
    // The server's record: taken when the form shows it; by a new branch when the form has
    // just opened, or, after "New", when it is the branch of the code committed (how the
    // added branch gets its id).
    bool Take(const st_Branch& branch);

    static bool MayCommit();
    BranchForm FillForm() const;
    // The panels' records: the stored ones of the branch's person and address ids, or cleared
    // ones of those ids; their masks are empty, for the panels' edits.
    st_Person LoadPerson() const;
    st_Address LoadAddress() const;

    // "Commit": the form and the panels' records read into the working copy; sends what
    // changed.
    CommitResult Commit(const BranchForm& form, st_Person person, st_Address address,
                        std::string& message);

private:
    st_Branch m_branch{};
    bool m_typed = false; // a new branch after "New": the administrator's, not the list's
};

// The branch list: one row per branch that is not deleted, column 0 the id (also the row's
// key), columns 4 and 5 the person and address, shown as their texts when known.
class BranchList
{
public:
    enum Column
    {
        kColId,
        kColCode,
        kColName,
        kColStatus,
        kColPerson,
        kColAddress,
        kColNote,
        kColCreate,
        kColModify,
        kColSpare,
        kColumnCount
    };
    static constexpr const char* kHeadings[kColumnCount] = {
        "ID",      "Short", "Branch Name", "Statue", "person",
        "Address", "note",  "Create",      "Modify", ""};

    explicit BranchList(MgmtRowSink& sink) : m_sink(sink) {}

    // The list emptied, then every stored branch in list order.
    void Fill();
    // The branch's row follows the record: added, rewritten, or removed when deleted.
    void OnBranchChanged(const st_Branch& branch);
    // Rows showing that person or address take its text.
    void OnPersonChanged(const st_Person& person);
    void OnAddressChanged(const st_Address& address);
    // The branch id of a data row; 0 when there is none.
    std::int32_t BranchAt(int row) const;

private:
    struct Row
    {
        std::int32_t branch = 0;
        std::int32_t person = 0;
        std::int32_t address = 0;
    };
    int FindRow(std::int32_t branchId) const;

    MgmtRowSink& m_sink;
    std::vector<Row> m_rows; // data row r is m_rows[r - 1]
};
