#pragma once
// What the administrator position window decides: the twelve columns and their texts and
// colours, which positions its grid shows (a flat one only with "Closed position", none of a
// missing or deleted account), and what a click on a row puts into the filter band. Each row
// is kept under its position's key (account, symbol, type) whatever columns are shown, so an
// event finds its row even when the key columns are left out. GUI thread.

#include "MgmtFilter.h"
#include "MgmtModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct st_Position;

// The key of a position: account id, symbol and type.
struct PosKey
{
    std::int32_t account = 0;
    std::string symbol;
    int type = 0;

    static PosKey Of(const st_Position& position);
    bool operator==(const PosKey&) const = default;
};

template <> struct std::hash<PosKey>
{
    std::size_t operator()(const PosKey& key) const noexcept
    {
        return std::hash<std::string>()(key.symbol) ^
               (static_cast<std::size_t>(key.account) * 31u + static_cast<std::size_t>(key.type));
    }
};

// The filter band of the position window, as typed or selected.
struct PosFilterInput
{
    std::string type;
    std::string branch;
    std::string symbol;
    std::string trader;
    std::string account;
    bool showFlat = false;
};

struct PosMgmtFilter : MgmtFilter
{
    int type = 0;
    bool showFlat = false;

    // False, with the filter unchanged, when a trader or account name matches no record.
    bool Read(const PosFilterInput& input);
    // A trader is matched through an access entry on the position's account with rights.
    bool PassesFilter(const st_Position& position) const;
};

class PosMgmtModel : public MgmtModelOf<st_Position, PosKey>
{
public:
    static constexpr const char* kSection = "POSMGMT";
    static constexpr int kColumnCount = 12;
    // Text colours of the rows by type 1 to 3; type 4 keeps the grid's.
    static constexpr COLORREF kCashColour = 0x000000;
    static constexpr COLORREF kMarginColour = 0x800000;
    static constexpr COLORREF kShortColour = 0x000080;

    explicit PosMgmtModel(MgmtRowSink& sink);

    static MgmtColumnTable<st_Position> Table();
    static std::vector<std::string> Titles() { return MgmtColumnTitles(Table()); }

    PosMgmtFilter& Filter() { return m_filter; }

    // The position channel's listener: SetRow when the position passes the filter; a shown
    // position that stopped passing keeps its row as it was.
    void OnPositionChanged(const st_Position& position);
    void OnRecordChanged(const st_Position& position) override { OnPositionChanged(position); }
    // The position's row: a new one at the end (not for a flat position without "Closed
    // position", nor for a missing or deleted account, which also take a shown row out),
    // else rewritten.
    void SetRow(const st_Position& position);
    // The key of a data row; null for any other row.
    const PosKey* KeyAt(int row) const;

    // What a click on a row puts into the band: type, branch code, symbol, account name; the
    // trader emptied. From the row's key, false for a row that is no data row.
    bool RowClickValues(int row, PosFilterInput& values) const;

protected:
    int FillFromStore() override;
    st_Position* Find(const PosKey& key) const override;

private:
    PosMgmtFilter m_filter;
};
