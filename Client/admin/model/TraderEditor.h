#pragma once
// What the administrator's trader editor decides: the form one trader is shown in, the checks
// that turn the form back into a trader, what "Commit" sends, which traders the list's filter
// passes, the list's and the export's row texts, and the extra-branch list of a trader. It
// keeps the working copy of the trader; the order server's stored record comes back through
// the order session. GUI thread.

#include "OwnerParts.h"
#include "st_AccRisk.h"
#include "st_Trader.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The form's texts as the controls show them or as they were typed.
struct TraderForm
{
    static constexpr int IDC_ID = 1111;
    static constexpr int IDC_LOGIN = 1110;
    static constexpr int IDC_PASSWORD = 1116;
    static constexpr int IDC_TYPE = 1052;
    static constexpr int IDC_STATUS = 1112;
    static constexpr int IDC_BRANCH = 1115;
    static constexpr int IDC_MASTER = 1684;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int IDC_SET_EXPIRE = 1911;
    static constexpr int IDC_EXPIRE = 1910;

    static constexpr const char* kTypes[] = {"", "Trader", "Manager", "Admin"};
    static constexpr const char* kStatuses[] = {"", "Close", "Open", "Deleted"};
    // What "Pwd" shows for the stored password.
    static constexpr const char* kHiddenPassword = "******";

    std::string id;
    std::string login;
    std::string password;
    std::string type;
    std::string status;
    std::string branch; // "code:name", or " " / "In House" as the branch box lists them
    std::string master;
    std::string note;
    bool expires = false;
    std::time_t expireDate = 0;
};

// The trader list's filter: the branch (-1 any), the role (0 any, 1 Trader, 2 Manager,
// 3 Admin), the status (0 any, 1 Open, 2 Close, 3 Deleted) and a login prefix.
struct TraderFilter
{
    std::int32_t branch = -1;
    int role = 0;
    int status = 0;
    std::string prefix;

    static TraderFilter FromTexts(const std::string& branchText, const std::string& login,
                                  const std::string& typeText, const std::string& statusText);
    // logonFlags: the logged-on trader's flag word. Deleted traders never pass.
    bool Match(const st_Trader& trader, std::int32_t logonFlags) const;
};

class TraderEditor
{
public:
    enum Column
    {
        kColId,
        kColLogon,
        kColBranch,
        kColType,
        kColStatus,
        kColOwner,
        kColAddr1,
        kColAddr2,
        kColNote,
        kColCreate,
        kColModify,
        kColExpire,
        kColumnCount
    };
    static constexpr const char* kHeadings[kColumnCount] = {
        "ID",     "Logon",  "Brid", "Type",       "Status",     "Owner",
        "Addr 1", "Addr 2", "Note", "CreateDate", "ModifyDate", "ExpireDate"};
    // The flag word of a new trader: status Close, role Trader, bits 8, 9, 16, 17 and 18.
    static constexpr std::int32_t kNewTraderFlags = 0x70300;
    // "Admin can change password" in the first rights word.
    static constexpr std::int32_t kChangePassword = 0x4000;
    // The password scrambler keeps this many characters.
    static constexpr std::size_t kMaxPassword = 18;
    // The permission grid's words: the flag word and the three rights words.
    using Words = std::array<std::int32_t, 4>;

    using Parts = OwnerParts;

    // A question with OK and Cancel; true for OK.
    using Confirm = std::function<bool(const std::string& text)>;

    enum class SaveResult
    {
        Refused, // a check failed or the user cancelled; message says why when not empty
        Sent,
        NotSent, // nothing took the request; message says why when known
    };

    const st_Trader& Working() const { return m_trader; }

    // "Clr": a new trader with the default flag word.
    void Clear();
    // The stored trader of that id, or cleared when it is gone.
    void Select(std::int32_t traderId);

    static bool MayCommit();
    // "Pwd" may be changed: the logged-on trader is of the head office or has the right.
    static bool MayChangePassword();
    TraderForm FillForm() const;
    // The branch the branch box selects: a new trader gets the logged-on trader's.
    std::int32_t FormBranch() const;
    Words FormWords() const;
    Parts LoadParts() const;

    // The form read into a copy of the working trader; false with the message when a check
    // fails.
    bool CheckMaster(const TraderForm& form, const Words& words, const Parts& parts,
                     st_Trader& copy, std::string& message) const;
    // "Commit": checks, asks, and sends what changed with the edited parts.
    SaveResult Save(const TraderForm& form, const Words& words, Parts parts, const Confirm& confirm,
                    std::string& message) const;
    // The mask of what Save sends for copy against the working trader (bit 0 set).
    std::uint32_t ChangeMask(const st_Trader& copy, const Parts& parts) const;

    // The server's record: taken when it is the shown trader.
    bool TakeTrader(const st_Trader& trader);

    // The texts of a list row; only the columns of mask's fields are filled (ask: the person
    // and address lookups may ask the server for what is missing).
    static std::array<std::string, kColumnCount> RowTexts(const st_Trader& trader,
                                                          std::uint32_t mask, bool ask);
    static bool ColumnInMask(int column, std::uint32_t mask);
    // An export line: login, branch, role, status, owner, addresses, creation and
    // modification, tab-separated and CR LF ended.
    static std::string ExportLine(const std::array<std::string, kColumnCount>& row);

private:
    st_Trader m_trader{};
};

// The extra branches a trader may work for, as the branch dialog edits them.
struct TraderBranchList
{
    static constexpr int kMaxBranches = st_TraderBranches::kMaxBranches;

    // One "%s\r\n" line per branch code, up to the first id that names no branch.
    static std::string Lines(const st_TraderBranches& block);
    // The lines up to the first empty one, each a branch code; up to ten distinct branch ids,
    // repeats and further ones ignored. False with "Invalid Branch: %s" for an unknown code.
    static bool Read(const std::string& text, std::vector<std::int32_t>& ids, std::string& message);
};
