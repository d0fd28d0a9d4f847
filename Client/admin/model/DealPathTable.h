#pragma once
// The rows of the commission deal editor's path grid and the rules that turn an edited cell
// into a change of the working deal: own paths, one empty row, then the paths inherited from
// the parent chain. The grid shows what this builds and hands every edit back here; the grid
// may be sorted, so a rule reads the edited row's texts rather than its position. GUI thread;
// works on a deal its owner keeps.

#include "COLORREF.h"

#include <array>
#include <string>
#include <vector>

struct st_Deal;
struct st_DealPath;

// How one cell is shown.
struct DealPathCell
{
    std::string text;
    COLORREF back = RGB(255, 255, 255);
    bool defaultText = false; // the grid's own text colour (inherited rows), else black
    bool readOnly = false;
};

struct DealPathRow
{
    enum Kind
    {
        kOwn = 1,
        kEmpty = 2,
        kInherited = 3,
    };
    Kind kind = kEmpty;
    std::array<DealPathCell, 7> cells;
};

class DealPathTable
{
public:
    static constexpr int kColumnCount = 7;
    static constexpr int kColName = 0;
    static constexpr int kColFlag = 6;
    static constexpr int kMaxAncestors = 101;
    static constexpr COLORREF kGrey = RGB(200, 200, 200);
    static constexpr COLORREF kNewName = RGB(0, 255, 0);
    static const char* const kHeadings[kColumnCount];

    explicit DealPathTable(st_Deal& deal) : m_deal(deal) {}

    // Own paths in list order, the empty row, then the inherited paths.
    std::vector<DealPathRow> Rows() const;
    // The row of an own path: its costs or, where it sets none, the inherited ones in grey.
    DealPathRow OwnRow(const st_DealPath& path) const;

    // What the grid does after an edit ended.
    enum class Edit
    {
        kKeep,      // the cell keeps the typed text
        kPutBack,   // the text the cell had before the edit comes back
        kSetText,   // the cell shows EditResult::text
        kRewrite,   // the row becomes EditResult::row
        kRebuild,   // the whole grid is rebuilt from Rows()
        kRemovedRow // a path was removed while refills were held back
    };
    struct EditResult
    {
        Edit action = Edit::kKeep;
        std::string text;
        DealPathRow row;
        std::string message; // a typed cost that is no number: why it was put back
    };

    // The text the cell had when its edit began, blanks removed at both ends.
    void BeginEdit(const std::string& text);
    const std::string& OldText() const { return m_oldText; }
    // The edit of column col ended with text; row holds the texts of the edited row (name in
    // column 0, costs in 1-5, flag in 6) as the grid has them before the edit.
    EditResult EndEdit(const std::array<std::string, kColumnCount>& row, int col,
                       const std::string& text);

    // "New Path" below a row whose nearest own path at or above it is afterName ("" none):
    // the new path's row, its name cell green and editable.
    DealPathRow NewPath(const std::string& afterName);
    // Removes the own paths of these names; true when one was removed.
    bool DeletePaths(const std::vector<std::string>& names);

    // Whether the paths were changed since the deal was loaded: edits not committed yet.
    bool Changed() const { return m_changed; }
    void ResetChanged() { m_changed = false; }

    // Held back around a cut or delete of many cells, so the grid is rebuilt once at the end.
    void BeginBulkEdit();
    // Ends the bulk edit; true when a path was removed and the grid must be rebuilt.
    bool EndBulkEdit();

private:
    EditResult EndEditName(const std::string& name, const std::array<std::string, 7>& row);
    EditResult EndEditValue(const std::string& name, int col, const std::string& text);
    std::string Format(double value) const;

    st_Deal& m_deal;
    std::string m_oldText;
    bool m_suppressRefill = false;
    bool m_changed = false;
    bool m_pathRemoved = false;
};
