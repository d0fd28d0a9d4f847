/*
 * Shows stored positions as rows keyed by account, symbol and type, and turns a clicked row back
 * into filter values. The initial fill and later events take the same path: the filter is asked
 * first, then SetRow adds, rewrites or removes the row. Bid, ask and unrealized profit are worked
 * out from current quotes when a row is written, and read "N/A" when there is no quote to value
 * the position at.
 */
#include "PosMgmtModel.h"

#include "CSymbolData.h"
#include "MgmtCells.h"
#include "MgmtRowSink.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Option.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Cell = MgmtCells;
using Column = MgmtColumn<st_Position>;
constexpr int kEvery = Column::kEveryEvent;
constexpr int kShortType = 3;

// The bid and ask the position is valued at: an option's own record for '+' symbols, the
// symbol store's otherwise. False when the position has no quote to be valued at.
bool Quote(const st_Position& p, double& bid, double& ask)
{
    // The amount is thrown away here; only the return value matters, 0 meaning there is nothing to
    // value.
    double unrealized = 0;
    if (p.CalcOpenPL(&unrealized, nullptr) == 0)
        return false;
    const std::string symbol = Cell::Text(p.Symbol, sizeof p.Symbol);
    // An empty symbol is no problem here: index 0 of an empty string reads as the null character,
    // which leads to the symbol store.
    if (symbol[0] == '+')
    {
        const st_Option* option = GetOption(symbol.c_str(), 0);
        if (option == nullptr)
            return false;
        bid = option->bid;
        ask = option->ask;
    }
    else
    {
        const CSymbolData* data = GetSymbol(symbol.c_str(), 0);
        if (data == nullptr)
            return false;
        bid = data->m_bid;
        ask = data->m_ask;
    }
    // One side is enough: a bid of 0 with an ask of 10.5 still counts as a quote.
    return bid != 0 || ask != 0;
}

std::string Unrealized(const st_Position& p)
{
    double bid = 0, ask = 0;
    if (!Quote(p, bid, ask))
        return "N/A";
    // Quote has already seen CalcOpenPL succeed, so its result is not tested a second time.
    double unrealized = 0;
    p.CalcOpenPL(&unrealized, nullptr);
    // To the cent: a cost averaged over fills leaves noise (a position at its cost showed
    // 5.32907e-13); adding 0 drops the sign of a zero.
    return Cell::G(std::round(unrealized * 100) / 100 + 0.0);
}

std::string Bid(const st_Position& p)
{
    double bid = 0, ask = 0;
    return Quote(p, bid, ask) ? std::string(PriceToStrS(bid)) : "N/A";
}

std::string Ask(const st_Position& p)
{
    double bid = 0, ask = 0;
    return Quote(p, bid, ask) ? std::string(PriceToStrS(ask)) : "N/A";
}

std::string Signed(const st_Position& p, std::int32_t value)
{
    // Share counts are shown negative for short positions: 200 shares of type 3 read "-200", of
    // type 1 "200".
    return std::to_string(p.PosType == kShortType ? -value : value);
}

// The third value of an entry is the bit number that the masks below refer to, or kEvery for the
// cells that depend on quotes. PosInt3 carries the position's branch.
constexpr Column kColumns[] = {
    {1, "Account", 0, [](const st_Position& p) { return Cell::AccountName(p.AccountId); }, false},
    {2, "Symbol", 1, [](const st_Position& p) { return Cell::Text(p.Symbol, sizeof p.Symbol); },
     false},
    {3, "Type", 2, [](const st_Position& p) { return std::string(p.GetTypeText()); }, false},
    {4, "InitShare", 4, [](const st_Position& p) { return Signed(p, p.InitShare); }, true},
    {5, "Shares", 6, [](const st_Position& p) { return Signed(p, p.Shares); }, true},
    {6, "Branch", 3, [](const st_Position& p) { return GetBranchText(p.PosInt3, true); }, false},
    {7, "AvgCost", 7, [](const st_Position& p) { return Cell::G(p.Avgcost); }, true},
    {8, "Realized", 9, [](const st_Position& p) { return Cell::G(p.Realized); }, true},
    {9, "UnRealized", kEvery, &Unrealized, true},
    {10, "Bid", kEvery, &Bid, true},
    {11, "Ask", kEvery, &Ask, true},
    {12, "HoldBp", 8, [](const st_Position& p) { return Cell::Fixed2(p.WithholdBP); }, false},
};
// Ties the table to the count in the header, so adding a column without raising kColumnCount does
// not compile.
static_assert(std::size(kColumns) == PosMgmtModel::kColumnCount);

// The columns written only when a row comes in: symbol and type.
constexpr std::uint32_t kKeyCells = (1u << 1) | (1u << 2);
// Every column but those.
constexpr std::uint32_t kEventMask = 0xFFFF & ~kKeyCells;

bool AccountShown(std::int32_t accountId)
{
    // A position whose account is unknown is treated like one of a deleted account.
    const st_Account* account = GetAccount(accountId);
    return account != nullptr && !account->IsDeleted();
}

} // namespace

PosKey PosKey::Of(const st_Position& position)
{
    // The key owns a copy of the symbol, so it stays usable for Find after the position record is
    // gone.
    return {position.AccountId, Cell::Text(position.Symbol, sizeof position.Symbol),
            position.PosType};
}

bool PosMgmtFilter::Read(const PosFilterInput& input)
{
    // Filled on the side and assigned at the end, so an unknown name leaves the filter in use
    // unchanged.
    PosMgmtFilter next;
    if (next.ReadNames(input.branch, input.trader, input.account) != Names::Found)
        return false;
    next.type = PosTypeFromText(input.type.c_str());
    next.symbol = input.symbol.substr(0, kMaxSymbol);
    next.showFlat = input.showFlat;
    *this = next;
    return true;
}

bool PosMgmtFilter::PassesFilter(const st_Position& p) const
{
    if (trader != kAnyId)
    {
        // Positions carry no trader, so the trader's access entry for the account decides; an
        // entry whose flags are 0 grants nothing and fails as well.
        const st_AccAccess* access = GetAccAccess(trader, p.AccountId);
        if (access == nullptr || access->AccFlags == 0)
            return false;
    }
    if ((account != kAnyId && account != p.AccountId) || (type != 0 && type != p.PosType))
        return false;
    return PassesBranch(p.PosInt3) && Matches(symbol, p.Symbol, sizeof p.Symbol);
}

PosMgmtModel::PosMgmtModel(MgmtRowSink& sink) : MgmtModelOf(sink, Table()) {}

MgmtColumnTable<st_Position> PosMgmtModel::Table()
{
    return kColumns;
}

st_Position* PosMgmtModel::Find(const PosKey& key) const
{
    return GetPosition(key.account, key.symbol.c_str(), key.type);
}

void PosMgmtModel::OnPositionChanged(const st_Position& position)
{
    // Only the filter is asked here; flat positions and deleted accounts are dealt with in SetRow,
    // which can also take a shown row out.
    if (m_filter.PassesFilter(position))
        SetRow(position);
}

void PosMgmtModel::SetRow(const st_Position& position)
{
    const std::string symbol = Cell::Text(position.Symbol, sizeof position.Symbol);
    // The row's quote cells read the symbol's market data: make sure it is kept.
    GetSymbol(symbol.c_str(), 1);
    const PosKey key = PosKey::Of(position);
    int row = m_rows.Find(key);
    // With showFlat off, a position sold down to 0 shares is hidden, so its next event removes the
    // row.
    const bool hidden =
        (position.Shares == 0 && !m_filter.showFlat) || !AccountShown(position.AccountId);
    bool inserted = false;
    // Symbol and type belong to the row's key and cannot change while the row exists, so a rewrite
    // leaves them out: 0xFFFF without bits 1 and 2 is 0xFFF9. A new row gets the full mask.
    std::uint32_t mask = kEventMask;
    if (row < 0)
    {
        if (hidden)
            return;
        row = AddRow(key, false);
        mask = 0xFFFF;
        inserted = true;
    }
    else if (hidden)
    {
        RemoveRow(row);
        return;
    }
    WriteColumns(row, position, mask);
    switch (position.PosType)
    {
    case 1:
        m_sink.SetRowColours(row, kCashColour, m_settings.back);
        break;
    // A COLORREF has red in its lowest byte, so 0x800000 is a dark blue and the short colour
    // 0x000080 a dark red.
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

int PosMgmtModel::FillFromStore()
{
    // The store's count is an upper limit, as filtered or hidden positions take no row.
    ReserveRows(static_cast<std::size_t>(PositionStore.GetCount()));
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        OnPositionChanged(*node->value);
    // Counts the rows really shown, which can be fewer than the positions that passed the filter.
    return m_rows.Count();
}

const PosKey* PosMgmtModel::KeyAt(int row) const
{
    // Points at the key held in m_rows, not at a copy, so use it before the rows change.
    return m_rows.HasRow(row) ? &m_rows.KeyAt(row) : nullptr;
}

bool PosMgmtModel::RowClickValues(int row, PosFilterInput& values) const
{
    const PosKey* key = KeyAt(row);
    if (key == nullptr)
        return false;
    // Starting from an empty input also clears the trader and sets showFlat to false.
    values = PosFilterInput{};
    // A scratch position carrying just the type number yields the type's text without the stored
    // record.
    st_Position probe{};
    probe.PosType = static_cast<std::uint8_t>(key->type);
    values.type = probe.GetTypeText();
    // A position that has left the store still gives its key values; only the branch stays empty.
    if (const st_Position* stored = GetPosition(key->account, key->symbol.c_str(), key->type))
        values.branch = GetBranchText(stored->PosInt3, true);
    values.symbol = key->symbol;
    char name[16];
    GetAccountName(key->account, name);
    values.account = name;
    return true;
}
