#pragma once
// What the account risk limits dialog decides: the limits it shows for one account, the rows
// of the symbol and route grids, and the three messages "Update" reads from the form. It keeps
// its own copy of the limits; the server's stored limits come back through the risk channel.
// GUI thread.

#include "st_AccRisk.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct st_Account;

// The dialog's texts and check boxes, and the grids' cells below their heading rows.
struct RiskForm
{
    static constexpr int IDC_ACCOUNT_ID = 1645;
    static constexpr int IDC_MAX_LOSS = 1646;
    static constexpr int IDC_MAX_SHARE = 1647;
    static constexpr int IDC_TOTAL_SHARE = 1648;
    static constexpr int IDC_SHARE_SYMB = 1649;
    static constexpr int IDC_TOTAL_SYMBOLS = 1650;
    static constexpr int IDC_START_TIME = 1651;
    static constexpr int IDC_MAX_UNREAL = 1652;
    static constexpr int IDC_STOP_TIME = 1653;
    static constexpr int IDC_MAX_MKT = 1654;
    static constexpr int IDC_MAX_LMT = 1655;
    static constexpr int IDC_ACCOUNT_NAME = 1830;
    static constexpr int IDC_ENABLE = 1833;
    static constexpr int IDC_UNWIND = 1079;
    static constexpr int IDC_DISCRETIONARY = 1081;
    static constexpr int IDC_NO_BRANCH_CROSS = 1082;
    static constexpr int kFirstText = IDC_MAX_LOSS;
    static constexpr int kLastText = IDC_MAX_LMT;

    // The option flag bit of each check box.
    static constexpr std::int32_t kEnableBit = 0x2;
    static constexpr std::int32_t kUnwindBit = 0x8;
    static constexpr std::int32_t kDiscretionaryBit = 0x20;
    static constexpr std::int32_t kNoBranchCrossBit = 0x40;

    static constexpr const char* kSymbolHeadings[] = {"Symbol", "Max Sh Position", "Max Loss",
                                                      "Max Outst Sh"};
    static constexpr const char* kRouteHeadings[] = {"Route", "N", "A", "Q", "U", "u", "O", "F"};

    using SymbolRow = std::array<std::string, 4>;
    using RouteRow = std::array<std::string, 8>;

    // Texts of items 1646 to 1655, by item id less kFirstText.
    std::array<std::string, kLastText - kFirstText + 1> texts;
    bool enable = false;
    bool unwind = false;
    bool discretionary = false;
    bool noBranchCross = false;
    std::vector<SymbolRow> symbols;
    std::vector<RouteRow> routes;

    std::string& Text(int id) { return texts[id - kFirstText]; }
    const std::string& Text(int id) const { return texts[id - kFirstText]; }
};

class RiskLimitsEditor
{
public:
    explicit RiskLimitsEditor(std::int32_t accountId);

    std::int32_t AccountId() const { return m_risk.AccountId; }
    const st_AccRisk& Limits() const { return m_risk; }

    // Takes limits of the editor's account only; true when taken.
    bool TakeLimits(const st_AccRisk& risk);
    // Writes the copy's limits and option boxes into form.
    void FillLimits(RiskForm& form) const;
    // The grid rows of the account's symbol table, and of its route list in the order the
    // server sent it.
    static std::vector<RiskForm::SymbolRow> SymbolRows(const st_Account& account);
    static std::vector<RiskForm::RouteRow> RouteRows(const st_Account& account);

    // Only an administrator sets an account's limits.
    static bool MayUpdate();
    // "Update": the form read into a copy of the limits and sent with the grids' rows.
    // messages gets one line per refused row, or why nothing was sent. The order session's
    // answer (COrderSession::kSent ...), or 0 without an account or when a limit, a time or a
    // symbol row's number is not what its field takes (messages then holds that refusal).
    int Update(const RiskForm& form, std::vector<std::string>& messages) const;

private:
    st_AccRisk m_risk{};
};
