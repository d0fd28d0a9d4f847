#pragma once
// What the administrator's access-rights editor decides: the working (trader, account) entry
// and how typing, choosing and selecting change it, the form it is shown in, the checks that
// turn the form back into an entry, what "Commit" and "Delete" send, the list's filter and
// its row texts. The order server's stored entry comes back through the order session. GUI
// thread.

#include "st_AccAccess.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The form's state as the controls show it or as the user set it.
struct AccessForm
{
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_ENABLE = 1146;
    static constexpr int IDC_TRADE = 1145;
    static constexpr int IDC_FEE_BILL = 1147;
    static constexpr int IDC_SOLICIT = 1148;
    static constexpr int IDC_KIND = 1321;
    static constexpr int IDC_DEAL = 1229;
    static constexpr int IDC_DEAL_OP = 1230;
    static constexpr int IDC_DEAL_FT = 1231;

    static constexpr const char* kKinds[] = {"Owner", "LTA", "Discretion"};

    std::string trader;
    std::string account;
    bool enable = false;
    bool trade = false;
    bool feeBill = false;
    bool solicit = false;
    int kind = -1; // index into kKinds, -1 none
    // The deal ids the three deal boxes select; -1 none selected.
    std::int32_t deal = -1;
    std::int32_t dealOp = -1;
    std::int32_t dealFt = -1;
};

// One deal box item: "%d:%s" of the deal's id and name, carrying the id.
struct DealItem
{
    std::int32_t id;
    std::string text;
};

class AccessEditor
{
public:
    enum Column
    {
        kColTrader,
        kColAccount,
        kColStatus,
        kColDeal,
        kColDate,
        kColumnCount
    };
    static constexpr const char* kHeadings[kColumnCount] = {"Trader", "Account", "Status", "Deal",
                                                            "m_date"};

    const st_AccAccess& Working() const { return m_entry; }

    // "Clr": no trader, no account, nothing set.
    void Clear();
    // The stored entry of the pair becomes the working entry (cleared when there is none).
    void Select(std::int32_t traderId, std::int32_t accountId);
    // A new trader or account id: when it differs, the stored entry of the new pair is copied
    // in, or the flags, deal and modification time become 0. True when the id changed.
    bool SetTrader(std::int32_t traderId);
    bool SetAccount(std::int32_t accountId);
    // The id of a typed name; 0 when empty or unknown.
    static std::int32_t TraderIdOfName(const std::string& name);
    static std::int32_t AccountIdOfName(const std::string& name);

    // An entry the server has stored: both ids and a modification time.
    bool IsComplete() const;
    // May the logged-on trader commit or delete?
    static bool MayChange();
    // The form of the working entry; an incomplete entry shows nothing set and no deal.
    AccessForm FillForm() const;
    // Every deal of the deal store, read under its lock.
    static std::vector<DealItem> DealItems();

    // The form into the working entry; false with the message at the first failed check.
    bool CheckEntry(const AccessForm& form, std::string& message);
    // "Commit": checks and sends the entry as stored (action 2). False with the message when
    // a check failed; true also when nothing was sent for want of a logon or authority.
    bool Commit(const AccessForm& form, std::string& message);
    // "Delete": sends the removal (action 3) of an entry the server has stored (nothing goes
    // out without a logon). False when the entry is not one to remove.
    bool Delete() const;

    // "Filter": the working ids (or -1 for any) become the list's filter.
    void SetFilter();
    bool Match(const st_AccAccess& entry) const;
    std::int32_t TraderFilter() const { return m_traderFilter; }
    std::int32_t AccountFilter() const { return m_accountFilter; }

    static std::array<std::string, kColumnCount> RowTexts(const st_AccAccess& entry);

private:
    void LoadPair();

    st_AccAccess m_entry{};
    std::int32_t m_traderFilter = -1;
    std::int32_t m_accountFilter = -1;
};
