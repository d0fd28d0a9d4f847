#pragma once
// What the administrator's account editor decides: the form one account is shown in, the
// checks that turn the form back into an account, what "Commit" sends, which accounts the
// list's filter passes, and the list's and the export's row texts. It keeps the working copy
// of the account and its balance block; the order server's stored record comes back through
// the order session. GUI thread.

#include "OwnerParts.h"
#include "RecordRows.h"
#include "st_Account.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The form's texts as the controls show them or as they were typed.
struct AccountForm
{
    static constexpr int IDC_ID = 1124;
    static constexpr int IDC_NAME = 1125;
    static constexpr int IDC_STATUS = 1112;
    static constexpr int IDC_BRANCH = 1115;
    static constexpr int IDC_RRNO = 1128;
    static constexpr int IDC_MASTER = 1682;
    static constexpr int IDC_TYPE = 1321;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int IDC_BP = 1206;

    // The type box's entries; bits 8-10 of the flag word hold the index less one.
    static constexpr const char* kTypes[] = {"",    "Individual", "Joint",
                                             "IRA", "Corporate",  "Custodial"};
    static constexpr const char* kStatuses[] = {"", "Close", "Open", "Deleted"};

    std::string id;
    std::string name;
    std::string status;
    std::string branch; // "code:name", or " " / "In House" as the branch box lists them
    std::string rrno;
    std::string master;
    std::string type;
    std::string note;
    std::string buyingPower;
};

// The account list's filter: the branch (-1 any), the status (0 any, 1 Open, 2 Close,
// 3 Deleted) and a name prefix.
struct AccountFilter
{
    std::int32_t branch = -1;
    int status = 0;
    std::string prefix;

    // From the branch box, the name field and the status box.
    static AccountFilter FromTexts(const std::string& branchText, const std::string& name,
                                   const std::string& statusText);
    // traderFlags: the logged-on trader's flag word, whose bits 2-3 let it see "MTS Sub"
    // accounts without "MTS Master".
    bool Match(const st_Account& account, std::int32_t traderFlags) const;
};

class AccountEditor
{
public:
    // The list's columns.
    enum Column
    {
        kColId,
        kColAccount,
        kColBranch,
        kColStatus,
        kColRrno,
        kColOwner,
        kColAddr1,
        kColAddr2,
        kColNote,
        kColCreate,
        kColModify,
        kColumnCount
    };
    static constexpr const char* kHeadings[kColumnCount] = {"ID",   "Account", "Branch", "Status",
                                                            "RRNO", "Owner",   "Addr 1", "Addr 2",
                                                            "Note", "Create",  "Modify"};
    // The account flag bits shown as permissions.
    static constexpr std::int32_t kTypeShift = 8;
    static constexpr std::int32_t kTypeMask = 7 << kTypeShift;

    // The working account's person and addresses as the panels hold them.
    using Parts = OwnerParts;

    // A question with OK and Cancel (exclamation when warn, else question); true for OK.
    using Confirm = std::function<bool(const std::string& text, bool warn)>;

    enum class SaveResult
    {
        Refused,  // a check failed or the user cancelled; message says why when not empty
        NoChange, // nothing to send
        Sent,
        NotSent, // the order server did not take it; message says why
    };

    st_Account& Working() { return m_account; }
    st_AccBalance& Balance() { return m_balance; }
    const st_Account& Working() const { return m_account; }
    const st_AccBalance& Balance() const { return m_balance; }

    // "Clr": an empty new account.
    void Clear();
    // The stored account of that id with its balance, or cleared when it is gone.
    void Select(std::int32_t accountId);

    // May the logged-on trader commit?
    static bool MayCommit();
    // The form of the working account; a new account gets the logged-on trader's branch.
    AccountForm FillForm() const;
    // The branch the branch box selects.
    std::int32_t FormBranch() const;
    // The person and addresses the panels show, with nothing marked as edited.
    Parts LoadParts() const;

    // The form read into a copy of the working account. permissions: the working flag word
    // with the permission grid's bits written in. False with the message when a check fails.
    bool CheckAccount(const AccountForm& form, std::int32_t permissions, const Parts& parts,
                      st_Account& copy, std::string& message) const;
    // "Commit": checks, asks, and sends what changed.
    SaveResult Save(const AccountForm& form, std::int32_t permissions, Parts parts,
                    const Confirm& confirm, std::string& message) const;

    // The server's record: does the editor take it (the shown account, or, while a new one
    // is shown, the record of the name in the form)? Takes it when so.
    bool TakeAccount(const st_Account& account, const std::string& formName);
    bool TakeBalance(const st_AccBalance& balance);

    // The texts of a list row; only the columns of mask's fields are filled (ask: the
    // person and address lookups may ask the server for what is missing).
    static std::array<std::string, kColumnCount> RowTexts(const st_Account& account,
                                                          std::uint32_t mask, bool ask);
    // Which columns mask writes; the "ID" column is always known.
    static bool ColumnInMask(int column, std::uint32_t mask);
    // An export line of a row's texts, CR LF ended; tabs and line ends inside a text become
    // blanks so the columns and lines hold.
    static std::string ExportLine(const std::array<std::string, kColumnCount>& row);

    // The divisor of a cash account's buying power as the logon reply sets it; one for a
    // multiplier that is not positive.
    static double BpDivisor();

private:
    void Load(const st_Account& account);

    st_Account m_account{};
    st_AccBalance m_balance{};
};
