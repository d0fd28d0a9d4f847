#include "RiskLimitsEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "st_Account.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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

std::string Time(std::int32_t seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d:%d:%d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::int32_t Int(const std::string& text)
{
    return std::atoi(text.c_str());
}

double Double(const std::string& text)
{
    return std::atof(text.c_str());
}

} // namespace

RiskLimitsEditor::RiskLimitsEditor(std::int32_t accountId)
{
    m_risk.AccountId = accountId;
}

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

std::vector<RiskForm::SymbolRow> RiskLimitsEditor::SymbolRows(const st_Account& account)
{
    std::vector<RiskForm::SymbolRow> rows;
    if (account.SymRisk == nullptr)
        return rows;
    // The map has no order of its own: the rows go by symbol.
    std::map<std::string, st_SymRisk> sorted;
    {
        ScopedLock<SymRiskMap> hold(*account.SymRisk);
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
        for (int k = 0; k < 7; ++k)
            row[k + 1] = (route->Flags & (1 << k)) ? "Y" : "";
        rows.insert(rows.begin(), row); // the list keeps the newest first
    }
    return rows;
}

std::int32_t RiskLimitsEditor::ParseTime(const std::string& text)
{
    int hours = 0, minutes = 0, seconds = 0;
    std::sscanf(text.c_str(), "%02d:%02d:%02d", &hours, &minutes, &seconds);
    return hours * 3600 + minutes * 60 + seconds;
}

bool RiskLimitsEditor::MayUpdate()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

int RiskLimitsEditor::Update(const RiskForm& form, std::vector<std::string>& messages) const
{
    messages.clear();
    if (!MayUpdate())
    {
        messages.push_back("No Authority!");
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
    for (const auto& [on, bit] : boxes)
        r.Flags = on ? (r.Flags | bit) : (r.Flags & ~bit);
    r.MaxNetLoss = Double(form.Text(RiskForm::IDC_MAX_LOSS));
    r.MaxDayShares = Int(form.Text(RiskForm::IDC_MAX_SHARE));
    r.MaxTotalPos = Int(form.Text(RiskForm::IDC_TOTAL_SHARE));
    r.MaxSymbolPos = Int(form.Text(RiskForm::IDC_SHARE_SYMB));
    r.MaxSymbols = Int(form.Text(RiskForm::IDC_TOTAL_SYMBOLS));
    r.MaxUnrealized = Double(form.Text(RiskForm::IDC_MAX_UNREAL));
    r.StartTime = ParseTime(form.Text(RiskForm::IDC_START_TIME));
    r.EndTime = ParseTime(form.Text(RiskForm::IDC_STOP_TIME));
    r.MaxMktOrder = Int(form.Text(RiskForm::IDC_MAX_MKT));
    r.MaxLmtOrder = Int(form.Text(RiskForm::IDC_MAX_LMT));

    std::vector<st_SymRisk> symbols;
    for (const RiskForm::SymbolRow& row : form.symbols)
    {
        const std::string symbol = Trim(row[0]);
        if (symbol.size() > 9)
        {
            messages.push_back("Symbol too long, ignore");
            continue;
        }
        if (symbol.empty())
            continue;
        st_SymRisk entry{};
        std::memcpy(entry.Symbol, symbol.data(), symbol.size());
        entry.MaxPos = Int(row[1]);
        entry.MaxLoss = Double(row[2]);
        entry.MaxOutstanding = Int(row[3]);
        symbols.push_back(entry);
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
        for (int k = 0; k < 7; ++k)
        {
            if (!row[k + 1].empty() && row[k + 1][0] == 'Y')
                entry.Flags |= 1 << k;
        }
        routes.push_back(entry);
    }

    COrderSession session;
    const int sent = session.SendAccRisk(r, symbols, routes);
    if (sent == COrderSession::kTooManySymbols)
        messages.push_back("Too many symbols for one update");
    else if (sent == COrderSession::kTooManyRoutes)
        messages.push_back("Too many routes for one update");
    return sent;
}
