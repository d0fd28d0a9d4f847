#include "PosMgmtModel.h"

#include "CSymbolData.h"
#include "MgmtRowSink.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Column = MgmtColumn<st_Position>;
constexpr int kEvery = Column::kEveryEvent;
constexpr std::size_t kMaxSymbol = 19;
constexpr int kShortType = 3;

std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

std::string AccountName(const st_Position& p)
{
    char name[16];
    GetAccountName(p.AccountId, name);
    return name;
}

// The symbol's quote when the position has one to be valued at; null otherwise.
const CSymbolData* Quote(const st_Position& p)
{
    double unrealized = 0;
    if (p.CalcOpenPL(&unrealized, nullptr) == 0)
        return nullptr;
    const CSymbolData* data = GetSymbol(Text(p.Symbol, sizeof p.Symbol).c_str(), 0);
    if (data == nullptr || (data->m_bid == 0 && data->m_ask == 0))
        return nullptr;
    return data;
}

std::string Unrealized(const st_Position& p)
{
    double unrealized = 0;
    if (Quote(p) == nullptr)
        return "N/A";
    p.CalcOpenPL(&unrealized, nullptr);
    return G(unrealized);
}

std::string Bid(const st_Position& p)
{
    const CSymbolData* data = Quote(p);
    return data != nullptr ? std::string(PriceToStrS(data->m_bid)) : "N/A";
}

std::string Ask(const st_Position& p)
{
    const CSymbolData* data = Quote(p);
    return data != nullptr ? std::string(PriceToStrS(data->m_ask)) : "N/A";
}

std::string Signed(const st_Position& p, std::int32_t value)
{
    return std::to_string(p.PosType == kShortType ? -value : value);
}

constexpr Column kColumns[] = {
    {1, "Account", 0, &AccountName, false},
    {2, "Symbol", 1, [](const st_Position& p) { return Text(p.Symbol, sizeof p.Symbol); }, false},
    {3, "Type", 2, [](const st_Position& p) { return std::string(p.GetTypeText()); }, false},
    {4, "InitShare", 4, [](const st_Position& p) { return Signed(p, p.InitShare); }, true},
    {5, "Shares", 6, [](const st_Position& p) { return Signed(p, p.Shares); }, true},
    {6, "Branch", 3, [](const st_Position& p) { return GetBranchText(p.PosInt3, true); }, false},
    {7, "AvgCost", 7, [](const st_Position& p) { return G(p.Avgcost); }, true},
    {8, "Realized", 9, [](const st_Position& p) { return G(p.Realized); }, true},
    {9, "UnRealized", kEvery, &Unrealized, true},
    {10, "Bid", kEvery, &Bid, true},
    {11, "Ask", kEvery, &Ask, true},
    {12, "HoldBp", 8,
     [](const st_Position& p) {
         char text[64];
         std::snprintf(text, sizeof text, "%.2f", p.WithholdBP);
         return std::string(text);
     },
     false},
};
static_assert(std::size(kColumns) == PosMgmtModel::kColumnCount);

// The columns written only when a row comes in: symbol and type.
constexpr std::uint32_t kKeyCells = (1u << 1) | (1u << 2);
// Every column but those.
constexpr std::uint32_t kEventMask = 0xFFFF & ~kKeyCells;

bool AccountShown(std::int32_t accountId)
{
    const st_Account* account = GetAccount(accountId);
    return account != nullptr && !account->IsDeleted();
}

} // namespace

PosKey PosKey::Of(const st_Position& position)
{
    return {position.AccountId, Text(position.Symbol, sizeof position.Symbol), position.PosType};
}

bool PosMgmtFilter::Read(const PosFilterInput& input)
{
    PosMgmtFilter next;
    next.type = PosTypeFromText(input.type.c_str());
    const std::size_t code = input.branch.find_first_not_of(' ');
    if (code != std::string::npos)
    {
        const st_Branch* found = GetBranchByCode(input.branch.c_str() + code);
        next.branch = found != nullptr ? found->BranchId : 0;
    }
    next.symbol = input.symbol.substr(0, kMaxSymbol);
    const std::string traderName = Trimmed(input.trader);
    if (!traderName.empty())
    {
        const st_Trader* found = GetTraderByName(traderName.c_str());
        if (found == nullptr)
            return false;
        next.trader = found->TraderId;
    }
    const std::string accountName = Trimmed(input.account);
    if (!accountName.empty())
    {
        const st_Account* found = GetAccountByName(accountName.c_str());
        if (found == nullptr)
            return false;
        next.account = found->AccountId;
    }
    next.showFlat = input.showFlat;
    *this = next;
    return true;
}

bool PosMgmtFilter::PassesFilter(const st_Position& p) const
{
    if (trader != kAnyId)
    {
        const st_AccAccess* access = GetAccAccess(trader, p.AccountId);
        if (access == nullptr || access->AccFlags == 0)
            return false;
    }
    if ((account != kAnyId && account != p.AccountId) || (type != 0 && type != p.PosType))
        return false;
    if (branch != kAnyId && branch != p.PosInt3)
        return false;
    return symbol.empty() || symbol == Text(p.Symbol, sizeof p.Symbol);
}

PosMgmtModel::PosMgmtModel(MgmtRowSink& sink) : m_sink(sink) {}

std::span<const MgmtColumn<st_Position>> PosMgmtModel::Table()
{
    return kColumns;
}

std::vector<std::string> PosMgmtModel::Titles()
{
    return MgmtColumnTitles(Table());
}

void PosMgmtModel::OnPositionChanged(const st_Position& position)
{
    if (m_filter.PassesFilter(position))
        SetRow(position);
}

void PosMgmtModel::SetRow(const st_Position& position)
{
    const std::string symbol = Text(position.Symbol, sizeof position.Symbol);
    // The row's quote cells read the symbol's market data: make sure it is kept.
    GetSymbol(symbol.c_str(), 1);
    const PosKey key = PosKey::Of(position);
    int row = m_rows.Find(key);
    const bool hidden =
        (position.Shares == 0 && !m_filter.showFlat) || !AccountShown(position.AccountId);
    bool inserted = false;
    std::uint32_t mask = kEventMask;
    if (row < 0)
    {
        if (hidden)
            return;
        m_sink.InsertRow(-1);
        row = m_rows.Append(key);
        const std::intptr_t tag = m_nextTag++;
        m_tagOf[key] = tag;
        m_keyOf[tag] = key;
        m_sink.SetRowKey(row, tag);
        mask = 0xFFFF;
        inserted = true;
    }
    else if (hidden)
    {
        m_sink.DeleteRow(row);
        m_rows.Remove(row);
        m_keyOf.erase(m_tagOf[key]);
        m_tagOf.erase(key);
        m_sink.RowsChanged(row, true);
        return;
    }
    WriteMgmtColumns(m_sink, row, Table(), m_settings.columns, position, mask);
    switch (position.PosType)
    {
    case 1:
        m_sink.SetRowColours(row, kCashColour, m_settings.back);
        break;
    case 2:
        m_sink.SetRowColours(row, kMarginColour, m_settings.back);
        break;
    case kShortType:
        m_sink.SetRowColours(row, kShortColour, m_settings.back);
        break;
    default:
        break;
    }
    m_sink.RowsChanged(row, inserted);
}

void PosMgmtModel::ClearRows()
{
    m_sink.DeleteDataRows();
    m_rows.Clear();
    m_tagOf.clear();
    m_keyOf.clear();
}

void PosMgmtModel::Reorder(const std::vector<std::intptr_t>& tags)
{
    std::vector<PosKey> keys;
    keys.reserve(tags.size());
    for (std::intptr_t tag : tags)
        keys.push_back(m_keyOf.at(tag));
    m_rows.Reorder(std::move(keys));
}

void PosMgmtModel::FillGrid()
{
    ClearRows();
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        OnPositionChanged(*node->value);
}

bool PosMgmtModel::IsNumericColumn(int col) const
{
    return IsNumericMgmtColumn(Table(), m_settings.columns, col);
}

const PosKey* PosMgmtModel::KeyAt(int row) const
{
    return m_rows.HasRow(row) ? &m_rows.KeyAt(row) : nullptr;
}

bool PosMgmtModel::RowClickValues(int row, PosFilterInput& values) const
{
    const PosKey* key = KeyAt(row);
    if (key == nullptr)
        return false;
    values = PosFilterInput{};
    st_Position probe{};
    probe.PosType = static_cast<std::uint8_t>(key->type);
    values.type = probe.GetTypeText();
    if (const st_Position* stored = GetPosition(key->account, key->symbol.c_str(), key->type))
        values.branch = GetBranchText(stored->PosInt3, true);
    values.symbol = key->symbol;
    char name[16];
    GetAccountName(key->account, name);
    values.account = name;
    return true;
}
