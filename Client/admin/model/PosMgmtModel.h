#pragma once
// What the administrator position window decides: the twelve columns and their texts and
// colours, which positions its grid shows (a flat one only with "Closed position", none of a
// missing or deleted account), and what a click on a row puts into the filter band. Each row
// is kept under its position's key (account, symbol, type) whatever columns are shown, so an
// event finds its row even when the key columns are left out. GUI thread.

#include "MgmtColumn.h"
#include "MgmtRowIndex.h"
#include "MgmtSettings.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class MgmtRowSink;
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

struct PosMgmtFilter
{
    static constexpr int kAnyId = -1;

    int type = 0;
    int branch = kAnyId;
    std::string symbol;
    int trader = kAnyId;
    int account = kAnyId;
    bool showFlat = false;

    // False, with the filter unchanged, when a trader or account name matches no record.
    bool Read(const PosFilterInput& input);
    // A trader is matched through an access entry on the position's account with rights.
    bool PassesFilter(const st_Position& position) const;
};

class PosMgmtModel
{
public:
    static constexpr const char* kSection = "POSMGMT";
    static constexpr int kColumnCount = 12;
    // Text colours of the rows by type 1 to 3; type 4 keeps the grid's.
    static constexpr COLORREF kCashColour = 0x000000;
    static constexpr COLORREF kMarginColour = 0x800000;
    static constexpr COLORREF kShortColour = 0x000080;

    explicit PosMgmtModel(MgmtRowSink& sink);

    static std::span<const MgmtColumn<st_Position>> Table();
    static std::vector<std::string> Titles();

    MgmtSettings& Settings() { return m_settings; }
    const MgmtSettings& Settings() const { return m_settings; }
    PosMgmtFilter& Filter() { return m_filter; }
    const MgmtRowIndex<PosKey>& Rows() const { return m_rows; }

    // The position channel's listener: SetRow when the position passes the filter; a shown
    // position that stopped passing keeps its row as it was.
    void OnPositionChanged(const st_Position& position);
    // The position's row: a new one at the end (not for a flat position without "Closed
    // position", nor for a missing or deleted account, which also take a shown row out),
    // else rewritten.
    void SetRow(const st_Position& position);
    void ClearRows();
    void FillGrid();
    // The rows were sorted: the row tags (what each row's column 0 keeps) in the new order.
    void Reorder(const std::vector<std::intptr_t>& tags);
    bool IsNumericColumn(int col) const;
    // The key of a data row; null for any other row.
    const PosKey* KeyAt(int row) const;

    // What a click on a row puts into the band: type, branch code, symbol, account name; the
    // trader emptied. From the row's key, false for a row that is no data row.
    bool RowClickValues(int row, PosFilterInput& values) const;

private:
    MgmtRowSink& m_sink;
    MgmtSettings m_settings;
    PosMgmtFilter m_filter;
    MgmtRowIndex<PosKey> m_rows;
    // Each row's column 0 keeps a tag of its key, so a sort of the grid can be followed.
    std::unordered_map<PosKey, std::intptr_t> m_tagOf;
    std::unordered_map<std::intptr_t, PosKey> m_keyOf;
    std::intptr_t m_nextTag = 1;
};
