/*
 * Turns an account's risk limits into dialog text and turns the edited dialog back into one risk
 * update. The editor holds a single copy of the limits, tied to an account id when it is built;
 * TakeLimits replaces that copy and FillLimits prints it. Update works on a local copy, adds the
 * symbol and route rows of the form and sends the three together, so the held limits change only
 * through TakeLimits. The two row builders are static and read the account record directly.
 */
#include "RiskLimitsEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Strips blanks only; a tab stays part of the text. Text made of blanks alone has to return early,
// since substr from npos would throw.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The format must take exactly one double. A result longer than 63 characters is cut by snprintf.
std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Number(std::int32_t value)
{
    return std::to_string(value);
}

// The parts are not padded with zeros: 34205 seconds gives "9:30:5".
std::string Time(std::int32_t seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d:%d:%d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The longest symbol a symbol limit holds.
constexpr std::size_t kMaxRiskSymbol = 9;

} // namespace

RiskLimitsEditor::RiskLimitsEditor(std::int32_t accountId)
{
    m_risk.AccountId = accountId;
}

// A record for another account is dropped, so the id set at construction holds for the editor's
// whole life.
bool RiskLimitsEditor::TakeLimits(const st_AccRisk& risk)
{
    if (risk.AccountId != m_risk.AccountId)
        return false;
    m_risk = risk;
    return true;
}

void RiskLimitsEditor::FillLimits(RiskForm& form) const
{
    const st_AccRisk& r = m_risk;
    form.Text(RiskForm::IDC_MAX_LOSS) = Printf("%.2f", r.MaxNetLoss);
    form.Text(RiskForm::IDC_MAX_SHARE) = Number(r.MaxDayShares);
    form.Text(RiskForm::IDC_TOTAL_SHARE) = Number(r.MaxTotalPos);
    form.Text(RiskForm::IDC_SHARE_SYMB) = Number(r.MaxSymbolPos);
    form.Text(RiskForm::IDC_TOTAL_SYMBOLS) = Number(r.MaxSymbols);
    form.Text(RiskForm::IDC_MAX_UNREAL) = Printf("%g", r.MaxUnrealized);
    form.Text(RiskForm::IDC_START_TIME) = Time(r.StartTime);
    form.Text(RiskForm::IDC_STOP_TIME) = Time(r.EndTime);
    form.Text(RiskForm::IDC_MAX_MKT) = Number(r.MaxMktOrder);
    form.Text(RiskForm::IDC_MAX_LMT) = Number(r.MaxLmtOrder);
    form.enable = (r.Flags & RiskForm::kEnableBit) != 0;
    form.unwind = (r.Flags & RiskForm::kUnwindBit) != 0;
    form.discretionary = (r.Flags & RiskForm::kDiscretionaryBit) != 0;
    form.noBranchCross = (r.Flags & RiskForm::kNoBranchCrossBit) != 0;
}

// Entries are copied while the table is locked and turned into text after the lock is released, so
// formatting does not hold up other users of the table. An account without a table gives no rows.
std::vector<RiskForm::SymbolRow> RiskLimitsEditor::SymbolRows(const st_Account& account)
{
    std::vector<RiskForm::SymbolRow> rows;
    if (account.SymRisk == nullptr)
        return rows;
    // The map has no order of its own: the rows go by symbol.
    std::map<std::string, st_SymRisk> sorted;
    {
        ScopedLock<SymRiskMap> hold(*account.SymRisk);
        // If two nodes carry the same symbol, emplace keeps the first one met.
        for (auto* node = account.SymRisk->GetFirst(); node; node = account.SymRisk->GetNext(node))
            sorted.emplace(node->value->Symbol, *node->value);
    }
    for (const auto& [symbol, entry] : sorted)
        rows.push_back({symbol, Number(entry.MaxPos), Printf("%g", entry.MaxLoss),
                        Number(entry.MaxOutstanding)});
    return rows;
}

std::vector<RiskForm::RouteRow> RiskLimitsEditor::RouteRows(const st_Account& account)
{
    std::vector<RiskForm::RouteRow> rows;
    for (const st_RoutePerm* route = account.RoutePerms; route; route = route->next)
    {
        RiskForm::RouteRow row;
        row[0] = route->Route;
        // Column 0 is the route, so bit k goes to column k + 1: Flags of 0x5 puts a Y under "N"
        // and "Q".
        for (int k = 0; k < 7; ++k)
            row[k + 1] = (route->Flags & (1 << k)) ? "Y" : "";
        rows.insert(rows.begin(), row); // the list keeps the newest first
    }
    return rows;
}

bool RiskLimitsEditor::MayUpdate()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

// Runs in stages: authority, account, limits, symbol rows, route rows, then one send. A bad limit
// or symbol row number stops everything with 0, while an overlong symbol or route only drops its
// own row with a message and the rest still goes out.
int RiskLimitsEditor::Update(const RiskForm& form, std::vector<std::string>& messages) const
{
    messages.clear();
    if (!MayUpdate())
    {
        messages.push_back(core::kNoAuthorityAdmin);
        return 0;
    }
    if (m_risk.AccountId == 0)
    {
        messages.push_back("No Account selected!");
        return 0;
    }
    st_AccRisk r = m_risk;
    const std::pair<bool, std::int32_t> boxes[] = {
        {form.enable, RiskForm::kEnableBit},
        {form.unwind, RiskForm::kUnwindBit},
        {form.discretionary, RiskForm::kDiscretionaryBit},
        {form.noBranchCross, RiskForm::kNoBranchCrossBit}};
    // Bits without a check box keep their held value: Flags of 0x11 with only enable ticked
    // becomes 0x13.
    for (const auto& [on, bit] : boxes)
        r.Flags = on ? (r.Flags | bit) : (r.Flags & ~bit);
    // A limit that is no number, or a loss of NaN that no comparison trips, is refused with
    // its field's label; nothing is sent.
    core::FieldReader read;
    // One reader serves these limits and the symbol rows below, and its outcome is tested once,
    // after the loop. By then r may be partly filled, which does no harm because it is a local
    // copy.
    read.Number("MaxLoss", form.Text(RiskForm::IDC_MAX_LOSS), r.MaxNetLoss);
    read.Whole("MaxShare", form.Text(RiskForm::IDC_MAX_SHARE), r.MaxDayShares);
    read.Whole("TotalShare", form.Text(RiskForm::IDC_TOTAL_SHARE), r.MaxTotalPos);
    read.Whole("Share/Symb", form.Text(RiskForm::IDC_SHARE_SYMB), r.MaxSymbolPos);
    read.Whole("TotalSymbols", form.Text(RiskForm::IDC_TOTAL_SYMBOLS), r.MaxSymbols);
    read.Number("Max UnReal", form.Text(RiskForm::IDC_MAX_UNREAL), r.MaxUnrealized);
    read.Time("StartTime", form.Text(RiskForm::IDC_START_TIME), r.StartTime);
    read.Time("StopTime", form.Text(RiskForm::IDC_STOP_TIME), r.EndTime);
    read.Whole("Max Mkt Ord", form.Text(RiskForm::IDC_MAX_MKT), r.MaxMktOrder);
    read.Whole("Max Lmt Ord", form.Text(RiskForm::IDC_MAX_LMT), r.MaxLmtOrder);

    std::vector<st_SymRisk> symbols;
    for (const RiskForm::SymbolRow& row : form.symbols)
    {
        const std::string typed = Trim(row[0]);
        if (typed.size() > kMaxRiskSymbol)
        {
            messages.push_back("Symbol too long, ignore");
            continue;
        }
        if (typed.empty())
            continue;
        std::string symbol;
        // A refused symbol ends the loop, as the refusal stops the whole update anyway.
        if (!read.Symbol("Symbol", typed, symbol, kMaxRiskSymbol))
            break;
        st_SymRisk entry{};
        // The copy brings no terminator. The entry starts zeroed, so the bytes after the symbol
        // are already 0.
        std::memcpy(entry.Symbol, symbol.data(), symbol.size());
        const std::string of = " of " + symbol;
        // A limit cell of a new row left empty is 0, as it always was; only text that is no
        // number is refused.
        const auto cell = [&row](int col) {
            const std::string text = Trim(row[static_cast<std::size_t>(col)]);
            return text.empty() ? std::string("0") : text;
        };
        read.Whole(("Max Sh Position" + of).c_str(), cell(1), entry.MaxPos);
        read.Number(("Max Loss" + of).c_str(), cell(2), entry.MaxLoss);
        read.Whole(("Max Outst Sh" + of).c_str(), cell(3), entry.MaxOutstanding);
        symbols.push_back(entry);
    }

    if (!read.Ok())
    {
        // Replaces the notes on skipped rows too, so the refusal is the only line shown.
        messages.assign(1, read.Refusal());
        return 0;
    }

    std::vector<st_RoutePerm> routes;
    for (const RiskForm::RouteRow& row : form.routes)
    {
        const std::string route = Trim(row[0]);
        if (route.size() > 8)
        {
            messages.push_back("Invalid Route");
            continue;
        }
        if (route.empty())
            continue;
        st_RoutePerm entry{};
        std::memcpy(entry.Route, route.data(), route.size());
        // The reverse of RouteRows: a cell sets its bit only when it starts with a capital Y, so
        // "y" or a blank leaves the bit clear.
        for (int k = 0; k < 7; ++k)
        {
            if (!row[k + 1].empty() && row[k + 1][0] == 'Y')
                entry.Flags |= 1 << k;
        }
        routes.push_back(entry);
    }

    COrderSession session;
    // The two "too many" answers get a message here; any other answer goes back to the caller
    // without one.
    const int sent = session.SendAccRisk(r, symbols, routes);
    if (sent == COrderSession::kTooManySymbols)
        messages.push_back("Too many symbols for one update");
    else if (sent == COrderSession::kTooManyRoutes)
        messages.push_back("Too many routes for one update");
    return sent;
}
