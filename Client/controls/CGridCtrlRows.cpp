// Contents of CGridCtrl: counts and fixed rows and columns, cell creation, insertion and
// removal, per-cell access, sizes and modified marks.
#include "CGridCell.h"
#include "CGridCtrl.h"
#include "CellTextWidths.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

using namespace controls;

// The heights of the cells of many rows, for sizing the rows: a cell of the ordinary class
// that leaves its font, margin and image to its default cell and shows one line is as high as
// any other such cell of the same default cell with text (or without), so each kind is
// measured once per pass instead of once per cell.
class CellHeights
{
public:
    // Looks up the pair of default cell and emptiness before measuring. A thousand rows of ten
    // plain one-line body cells with text cost one measurement, and empty ones among them a
    // second. The entries hold bare pointers and heights taken once, so an object of this class
    // must not be used past a change to a default cell's looks. Cells that wrap or are of another
    // class go straight to GetCellHeight.
    int Height(CGridCellBase& cell)
    {
        const unsigned format = cell.GetFormat();
        if (CGridCell::AsPlain(cell) == nullptr ||
            ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)))
        {
            return cell.GetCellHeight();
        }
        const CGridDefaultCell* def = cell.GetDefaultCell();
        const bool empty = *cell.GetText() == '\0';
        for (const Known& known : m_known)
        {
            if (known.def == def && known.empty == empty)
            {
                return known.height;
            }
        }
        const int height = cell.GetCellHeight();
        // A sideways font's height depends on the text: such cells are measured one by one.
        const LOGFONT* font = def != nullptr ? def->GetFont() : nullptr;
        // lfEscapement counts tenths of a degree, so 900 and -900 are quarter turns. A cell
        // without a default cell or font is not remembered either, as nothing then shows that its
        // height holds for others.
        if (font == nullptr || (font->lfEscapement != 900 && font->lfEscapement != -900))
        {
            m_known.push_back({def, empty, height});
        }
        return height;
    }
    // Height for a cell that Height would find of the plain class, in one line, with def as
    // its default cell and text as empty says.
    int PlainHeight(CGridCellBase& cell, const CGridDefaultCell* def, bool empty)
    {
        for (const Known& known : m_known)
        {
            if (known.def == def && known.empty == empty)
            {
                return known.height;
            }
        }
        // Reached for the first cell of a kind, and each time for kinds that Height declines to
        // remember, such as those in a sideways font. Height repeats the full checks, so the
        // shortcut only saves work on a hit.
        return Height(cell);
    }

private:
    struct Known
    {
        const CGridDefaultCell* def;
        bool empty;
        int height;
    };
    std::vector<Known> m_known;
};

// Gathers column widths and row heights while appended rows are being written, so that the sizing
// afterwards need not read them again. MeasureAppendedRows opens it, AppendRows moves endRow,
// CellFilled feeds it cell by cell, and SizeColumnsToCells uses it up. Cells are taken in reading
// order, and nextRow and nextCol mark the first one not yet measured. rowHeights holds one entry
// for each finished row, so row r is found at r - firstRow.
struct CGridCtrl::FillMeasure
{
    FillMeasure(const CGridDefaultCell& body, int cols, int rows, const DefaultLooks& now,
                const std::vector<int>& sizes)
        : columns(cols), firstRow(rows), endRow(rows), nextRow(rows), looks(now),
          defaultSizes(sizes), wanted(static_cast<std::size_t>(cols), 0),
          sizedLater(static_cast<std::size_t>(cols), 0)
    {
        widths.reserve(static_cast<std::size_t>(cols));
        for (int col = 0; col < cols; ++col)
        {
            widths.push_back(std::make_unique<CellTextWidths>(body));
        }
    }

    // All rows are closed and none is half done. A fresh object, whose three row numbers are
    // equal, is complete at once.
    bool Complete() const { return nextRow == endRow && nextCol == 0; }
    // On to the next cell, closing the row after its last.
    void Advance()
    {
        // With three columns, finishing column 2 makes nextCol 3: the row's height is stored, the
        // running height cleared and the next row begun at column 0. If the push fails for lack of
        // memory the position is left inconsistent, so callers must give the measures up.
        if (++nextCol == columns)
        {
            rowHeights.push_back(static_cast<std::uint32_t>(rowHeight));
            rowHeight = 0;
            nextCol = 0;
            ++nextRow;
        }
    }

    int columns;
    // The rows appended while measuring: firstRow up to endRow.
    int firstRow;
    int endRow;
    // The cell the fill writes next.
    int nextRow;
    int nextCol = 0;
    // The looks and default sizes are those in force when measuring began. FillMeasureInUse
    // compares them with the present ones, and any difference makes the measures unusable.
    DefaultLooks looks;
    // The default cells' widths and heights, which an empty cell measures as.
    std::vector<int> defaultSizes;
    std::vector<std::unique_ptr<CellTextWidths>> widths;
    // Per column, the widest of its measured cells.
    std::vector<int> wanted;
    CellHeights heights;
    // The height of each measured row, and of the one being written so far.
    std::vector<std::uint32_t> rowHeights;
    int rowHeight = 0;
    // The columns the sizing after the fill sizes to all their cells: their figures are not
    // fitted as they are written. fitsLeft: some figure was left so.
    std::vector<unsigned char> sizedLater;
    bool fitsLeft = false;
};

// Called wherever something may change a size behind the measures. If figures were left unfitted
// in the expectation of a later sizing, that sizing can no longer be relied on, so the grid stops
// claiming that its figures fit. It is const because look-ups such as CellAt drop the measures
// too.
void CGridCtrl::DropFillMeasure() const
{
    if (!m_fillMeasure)
    {
        return;
    }
    if (m_fillMeasure->fitsLeft)
    {
        m_figuresFit = false;
    }
    m_fillMeasure.reset();
}

// The delete stands here because FillMeasure is defined in this file: deleting through a pointer
// to an incomplete type would not run the destructor properly, and the width objects it owns would
// not be freed.
void CGridCtrl::FillMeasureDrop::operator()(FillMeasure* measure) const
{
    delete measure;
}

// Width and height of the four default cells in a fixed order, eight numbers in all. Only equality
// with an earlier list matters, so the order has to be the same on each call.
std::vector<int> CGridCtrl::DefaultSizes() const
{
    std::vector<int> sizes;
    for (const CGridDefaultCell* def :
         {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
    {
        sizes.push_back(def->GetWidth());
        sizes.push_back(def->GetHeight());
    }
    return sizes;
}

// Call before appending and filling: measuring starts at the present row count, and only rows
// added by AppendRows after this are covered. sizedCols names the columns the caller will size
// once the fill is done; CellFilled then skips fitting their figures one by one. Indexes outside
// the grid are ignored and repeated ones do no harm.
void CGridCtrl::MeasureAppendedRows(const std::vector<int>& sizedCols)
{
    DropFillMeasure();
    try
    {
        m_fillMeasure.reset(new FillMeasure(m_cellDefault, GetColumnCount(), GetRowCount(),
                                            LooksNow(), DefaultSizes()));
        for (const int col : sizedCols)
        {
            if (col >= 0 && col < GetColumnCount())
            {
                m_fillMeasure->sizedLater[static_cast<std::size_t>(col)] = 1;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Without measures the sizing reads the cells.
        m_fillMeasure.reset();
    }
}

// Needs m_fillMeasure to be set. Writing may skip ahead but not go back. If cell (10, 2) is next,
// a write to (10, 5) first measures columns 2 to 4 as they stand, while a write to (10, 1) drops
// everything, since the old size of that cell is already part of the maxima and cannot be taken
// out.
void CGridCtrl::MeasureFilled(int row, int col, CGridCellBase& cell)
{
    FillMeasure& measure = *m_fillMeasure;
    try
    {
        if (row != measure.nextRow || col != measure.nextCol)
        {
            if (row >= measure.endRow || col >= measure.columns || row < measure.nextRow ||
                (row == measure.nextRow && col < measure.nextCol))
            {
                // Written again, or outside the measured rows.
                DropFillMeasure();
                // The drop has freed what the local reference points to, so nothing may touch
                // measure after it.
                return;
            }
            MeasureUpTo(row, col);
        }
        MeasureNext(cell);
    }
    catch (const std::bad_alloc&)
    {
        DropFillMeasure();
    }
}

void CGridCtrl::MeasureUpTo(int row, int col) const
{
    // Cells the fill passed by (given colours alone, say) are measured as they are now: what
    // could change their size later drops the measures.
    FillMeasure& measure = *m_fillMeasure;
    // The target cell itself is not included. A call with the end row and column 0 thus measures
    // everything that is left. A position without a cell only moves the place on and adds nothing
    // to the maxima.
    while (measure.nextRow < row || (measure.nextRow == row && measure.nextCol < col))
    {
        if (CGridCellBase* passed = CellIn(measure.nextRow, measure.nextCol))
        {
            MeasureNext(*passed);
        }
        else
        {
            measure.Advance();
        }
    }
}

// The cell passed must be the one at nextRow and nextCol, because its width is booked under that
// column and its height under the row in progress. The fast path and the general one must agree on
// the result; the fast one only skips questions whose answers are already known for a plain
// one-line body cell.
void CGridCtrl::MeasureNext(CGridCellBase& cell) const
{
    FillMeasure& measure = *m_fillMeasure;
    const auto at = static_cast<std::size_t>(measure.nextCol);
    CellTextWidths& widths = *measure.widths[at];
    int width = 0;
    int height = 0;
    // A body cell of the plain class in the body's looks, in one line, as the fill leaves
    // most: measured from its text alone, without asking the cell what it is each time.
    const CGridCell* plain = CGridCell::AsPlain(cell);
    // A cell with a fixed bit has another default cell than the body's, and one that belongs to
    // another grid may have other defaults altogether. Both are sent down the general path by
    // clearing plain.
    if (plain != nullptr &&
        (plain->CGridCellBase::GetState() & (kCellFixedRow | kCellFixedCol)) != 0)
    {
        plain = nullptr;
    }
    if (plain != nullptr && plain->CGridCell::GetGrid() != this)
    {
        plain = nullptr;
    }
    // Such a cell's default cell is the body's.
    const unsigned own = plain != nullptr ? plain->OwnFormat() : 0;
    // A cell that stores kFormatDefault has no format of its own and follows the body's default
    // cell. The class-qualified calls go straight to the named class without virtual dispatch,
    // which is why plain must be of that very class.
    const unsigned format =
        own != kFormatDefault ? own : m_cellDefault.CGridDefaultCell::GetFormat();
    if (plain != nullptr && (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)))
    {
        const char* text = plain->CGridCell::GetText();
        width = widths.PlainWidth(cell, text);
        height = measure.heights.PlainHeight(cell, &m_cellDefault, *text == '\0');
    }
    else
    {
        width = widths.Width(cell);
        height = measure.heights.Height(cell);
    }
    measure.wanted[at] = std::max(measure.wanted[at], width);
    measure.rowHeight = std::max(measure.rowHeight, height);
    measure.Advance();
}

// Answers the measures only if they still describe the grid: they must reach to the last row, lie
// wholly below the heading rows and match the present columns and looks. Cells the fill left
// unwritten are measured now: if it stopped at (149, 3) of six columns with endRow 150, columns 4
// and 5 are added. Null tells the caller to read the cells instead. The pointer remains the grid's
// and ends with the next drop.
const CGridCtrl::FillMeasure* CGridCtrl::FillMeasureInUse()
{
    const FillMeasure* measure = m_fillMeasure.get();
    if (measure == nullptr || measure->endRow != GetRowCount() ||
        measure->firstRow < GetFixedRowCount() || measure->columns != GetColumnCount() ||
        !(measure->looks == LooksNow()) || measure->defaultSizes != DefaultSizes())
    {
        return nullptr;
    }
    try
    {
        MeasureUpTo(measure->endRow, 0);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return measure->Complete() ? measure : nullptr;
}

void CGridCtrl::NoteMadeCell(const CGridCellBase* cell)
{
    // A cell class of its own may show a text the grid never wrote.
    if (cell != nullptr && typeid(*cell) != typeid(CGridCell))
    {
        m_figuresFit = false;
    }
}

// Makes one cell per column for a row that is not in the grid yet; the cells belong to the caller
// until stored. Reserving first matters: with the room in hand, push_back cannot fail between
// making a cell and recording it. When memory runs out, unused slots go back, the cells made so
// far are deleted and the exception goes on to the caller.
std::vector<CGridCellBase*> CGridCtrl::MakeRow(int row)
{
    std::vector<CGridCellBase*> cells;
    const auto count = static_cast<std::size_t>(GetColumnCount());
    cells.reserve(count);
    try
    {
        // The row's cells take their slots from the pool in one go rather than one by one.
        if (m_pfnCellFactory == &MakeCell<CGridCell>)
        {
            m_cellSlots = CGridCell::TakeSlots(count);
        }
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            // The slot's address is noted before CreateCell uses it up. If the new cell stands at
            // that address it came from the pool and needs no type check; otherwise a derived grid
            // or another factory may have made it, and NoteMadeCell looks at its type.
            const char* slot = m_cellSlots.next;
            cells.push_back(CreateCell(row, col));
            // A cell made in the row's next slot is of the plain class.
            if (slot == nullptr || reinterpret_cast<const char*>(cells.back()) != slot)
            {
                NoteMadeCell(cells.back());
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        CGridCell::GiveSlots(m_cellSlots);
        for (CGridCellBase* cell : cells)
        {
            delete cell;
        }
        throw;
    }
    // Slots a CreateCell of a derived grid left.
    CGridCell::GiveSlots(m_cellSlots);
    return cells;
}

// Grows or shrinks at the end. Fixed rows are cut down to the new count, and a current cell that
// falls off is cleared. If memory runs out the answer is false but the grid keeps what it has:
// growing from 10 to 20 and failing on the row with index 14 leaves 14 usable rows.
bool CGridCtrl::SetRowCount(int rows)
{
    DropFillMeasure();
    if (rows == GetRowCount())
    {
        return true;
    }
    EndEditBeforeChange();
    if (rows < 0)
    {
        return false;
    }
    m_geom.InvalidateTopLeft();
    if (GetFixedRowCount() > rows)
    {
        m_geom.SetFixedRowCount(rows);
    }
    if (m_idCurrentCell.row >= rows)
    {
        m_idCurrentCell = {};
    }
    bool ok = true;
    if (rows < GetRowCount())
    {
        for (int row = rows; row < GetRowCount(); ++row)
        {
            // The rows hold bare pointers, so the cells have to be deleted before the arrays are
            // cut; resizing alone would leave them allocated.
            DestroyRowCells(row);
        }
        m_RowData.resize(static_cast<std::size_t>(rows));
        m_geom.rowHeights.resize(static_cast<std::size_t>(rows));
    }
    else
    {
        try
        {
            for (int row = GetRowCount(); row < rows; ++row)
            {
                m_RowData.push_back(MakeRow(row));
                m_geom.rowHeights.push_back(static_cast<std::uint32_t>(m_cellDefault.GetHeight()));
            }
        }
        catch (const std::bad_alloc&)
        {
            // Rows completed so far stay; the two arrays always match.
            m_RowData.resize(m_geom.rowHeights.size());
            qWarning("Out of memory growing a grid to %d rows", rows);
            ok = false;
        }
    }
    SetModified(true, -1, -1);
    ResetScrollBars();
    Refresh();
    return ok;
}

// Works like SetRowCount, but a failed growth keeps the new column count: all rows are brought to
// that length, with null where no cell could be made. Code that reads cells must therefore accept
// a missing one inside the grid's bounds.
bool CGridCtrl::SetColumnCount(int cols)
{
    DropFillMeasure();
    if (cols == GetColumnCount())
    {
        return true;
    }
    EndEditBeforeChange();
    if (cols < 0)
    {
        return false;
    }
    m_geom.InvalidateTopLeft();
    if (GetFixedColumnCount() > cols)
    {
        m_geom.SetFixedColumnCount(cols);
    }
    if (m_idCurrentCell.col >= cols)
    {
        m_idCurrentCell = {};
    }
    int oldCols = GetColumnCount();
    bool ok = true;
    if (cols < oldCols)
    {
        for (int row = 0; row < GetRowCount(); ++row)
        {
            for (int col = cols; col < oldCols; ++col)
            {
                DestroyCell(row, col);
            }
            m_RowData[static_cast<std::size_t>(row)].resize(static_cast<std::size_t>(cols));
        }
        m_geom.colWidths.resize(static_cast<std::size_t>(cols));
        // This list may be shorter than the number of columns, so it is cut with the smaller of
        // the two sizes. A plain resize to cols could lengthen it instead.
        m_colSizedByHand.resize(std::min(m_colSizedByHand.size(), static_cast<std::size_t>(cols)));
    }
    else
    {
        m_geom.colWidths.resize(static_cast<std::size_t>(cols),
                                static_cast<std::uint32_t>(m_cellFixedColDef.GetWidth()));
        try
        {
            for (int row = 0; row < GetRowCount(); ++row)
            {
                auto& cells = m_RowData[static_cast<std::size_t>(row)];
                cells.reserve(static_cast<std::size_t>(cols));
                for (int col = static_cast<int>(cells.size()); col < cols; ++col)
                {
                    cells.push_back(CreateCell(row, col));
                    NoteMadeCell(cells.back());
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            // Rows that could not grow get empty positions: GetCell answers none there.
            for (auto& cells : m_RowData)
            {
                cells.resize(static_cast<std::size_t>(cols), nullptr);
            }
            qWarning("Out of memory growing a grid to %d columns", cols);
            ok = false;
        }
    }
    SetModified(true, -1, -1);
    ResetScrollBars();
    Refresh();
    return ok;
}

// The ranges leave out toRow and toCol, so equal bounds mark nothing. Bits are added before others
// are removed, and a bit in both sets ends up cleared. With defaultColours the cell's own colours
// give way to CLR_DEFAULT, so it takes on the look of the area it now belongs to.
void CGridCtrl::MarkFixed(int fromRow, int toRow, int fromCol, int toCol, unsigned add,
                          unsigned remove, bool defaultColours)
{
    for (int row = fromRow; row < toRow; ++row)
    {
        for (int col = fromCol; col < toCol; ++col)
        {
            CGridCellBase* cell = GetCell(row, col);
            if (cell == nullptr)
            {
                continue;
            }
            cell->SetState((cell->GetState() | add) & ~remove);
            if (defaultColours)
            {
                cell->SetTextColour(CLR_DEFAULT);
                cell->SetBackColour(CLR_DEFAULT);
            }
        }
    }
}

// Changes the marks only of the rows that cross the border. Going from 1 to 3, rows 1 and 2 gain
// both fixed bits over the whole width. Going from 3 to 1 with two fixed columns, rows 1 and 2
// lose kCellFixedRow in columns 0 and 1 but remain kCellFixed there, and lose both bits in the
// other columns.
bool CGridCtrl::SetFixedRowCount(int fixed)
{
    DropFillMeasure();
    if (fixed == GetFixedRowCount())
    {
        return true;
    }
    EndEditBeforeChange();
    if (fixed < 0)
    {
        return false;
    }
    ClearSelectionMaps();
    m_geom.InvalidateTopLeft();
    // Rows added here are made while the old fixed count still holds, so they come as body cells;
    // MarkFixed then turns them into heading cells with the rest. The new count is stored only
    // after the marking.
    if (fixed > GetRowCount() && !SetRowCount(fixed))
    {
        return false;
    }
    // A heading cell cannot stay the current cell, so one that the larger heading area swallows is
    // cleared.
    if (m_idCurrentCell.row < fixed)
    {
        m_idCurrentCell = {};
    }
    int old = GetFixedRowCount();
    int fixedCols = GetFixedColumnCount();
    if (fixed > old)
    {
        MarkFixed(old, fixed, 0, GetColumnCount(), kCellFixed | kCellFixedRow, 0, true);
    }
    else
    {
        MarkFixed(fixed, old, 0, fixedCols, 0, kCellFixedRow, false);
        MarkFixed(fixed, old, fixedCols, GetColumnCount(), 0, kCellFixed | kCellFixedRow, true);
    }
    m_geom.SetFixedRowCount(fixed);
    Refresh();
    return true;
}

// The same as SetFixedRowCount with rows and columns exchanged. When the border moves left, the
// cells in the fixed rows lose only kCellFixedCol, because their row still makes them fixed; the
// cells below lose both bits and their own colours.
bool CGridCtrl::SetFixedColumnCount(int fixed)
{
    DropFillMeasure();
    if (fixed == GetFixedColumnCount())
    {
        return true;
    }
    EndEditBeforeChange();
    if (fixed < 0)
    {
        return false;
    }
    ClearSelectionMaps();
    m_geom.InvalidateTopLeft();
    if (fixed > GetColumnCount() && !SetColumnCount(fixed))
    {
        return false;
    }
    if (m_idCurrentCell.col < fixed)
    {
        m_idCurrentCell = {};
    }
    int old = GetFixedColumnCount();
    int fixedRows = GetFixedRowCount();
    if (fixed > old)
    {
        MarkFixed(0, GetRowCount(), old, fixed, kCellFixed | kCellFixedCol, 0, true);
    }
    else
    {
        MarkFixed(0, fixedRows, fixed, old, 0, kCellFixedCol, false);
        MarkFixed(fixedRows, GetRowCount(), fixed, old, 0, kCellFixed | kCellFixedCol, true);
    }
    m_geom.SetFixedColumnCount(fixed);
    Refresh();
    return true;
}

// A negative row appends. Otherwise the index must name an existing body row, which the new one
// pushes down: with one fixed row among five, 1 to 4 are accepted, while 0 and 5 answer -1. A grid
// without columns first gets one, so that the heading has a cell to go to. The answer is the new
// row's index.
int CGridCtrl::InsertRow(const char* heading, int row)
{
    DropFillMeasure();
    EndEditBeforeChange();
    if (row >= 0 && (row < GetFixedRowCount() || row >= GetRowCount()))
    {
        return -1;
    }
    m_geom.InvalidateTopLeft();
    if (GetColumnCount() == 0 && !SetColumnCount(1))
    {
        return -1;
    }
    int at = row < 0 ? GetRowCount() : row;
    // Build the row first and insert it only when everything is had: an allocation failure
    // leaves the grid as it was and answers -1 (0 would be the heading row).
    try
    {
        std::vector<CGridCellBase*> cells = MakeRow(at);
        try
        {
            m_geom.rowHeights.insert(static_cast<std::size_t>(at), 0);
            m_RowData.insert(static_cast<std::size_t>(at), std::move(cells));
        }
        catch (const std::bad_alloc&)
        {
            // The heights are inserted first, so if they are one longer than the rows it was the
            // second insertion that failed, and the height has to come out again to keep the
            // arrays in step.
            if (m_geom.rowHeights.size() > m_RowData.size())
            {
                m_geom.rowHeights.erase(static_cast<std::size_t>(at));
            }
            for (CGridCellBase* cell : cells)
            {
                delete cell;
            }
            throw;
        }
    }
    catch (const std::bad_alloc&)
    {
        qWarning("Out of memory inserting a grid row");
        return -1;
    }
    const char* text = heading != nullptr ? heading : "";
    SetItemText(at, 0, text);
    CGridCellBase* first = CellAt(at, 0);
    // The row went in with height 0 and gets its real one only here, after the heading is in its
    // cell, since the cell does the measuring. Without a heading the default height of the fixed
    // rows is used.
    m_geom.rowHeights.Set(static_cast<std::size_t>(at),
                          static_cast<std::uint32_t>(*text != '\0' && first != nullptr
                                                         ? first->GetTextHeight(text)
                                                         : m_cellFixedRowDef.GetHeight()));
    ShiftRowMarks(at, 1);
    ScrollBarsStale();
    SetModified(true, -1, -1);
    return at;
}

// Adds count rows at the end and answers the index of the first, or -1. values may be null;
// otherwise it must hold count entries, and entry i goes to the first cell of the i-th new row.
// Unlike the other methods that change the number of rows, this one does not drop the fill
// measures at the start, because the rows it adds are what they are there to measure.
int CGridCtrl::AppendRows(int count, const std::intptr_t* values)
{
    EndEditBeforeChange();
    if (count < 1)
    {
        return -1;
    }
    m_geom.InvalidateTopLeft();
    if (GetColumnCount() == 0 && !SetColumnCount(1))
    {
        return -1;
    }
    const int first = GetRowCount();
    // Each row as InsertRow leaves it with an empty heading: the heading row's default
    // height, its first cell written and so marked modified.
    const auto height = static_cast<std::uint32_t>(m_cellFixedRowDef.GetHeight());
    try
    {
        for (int row = first; row < first + count; ++row)
        {
            std::vector<CGridCellBase*> cells = MakeRow(row);
            CGridCellBase* front = cells.front();
            front->SetState(front->GetState() | kCellModified);
            if (values != nullptr)
            {
                front->SetData(values[row - first]);
                // A cell class of its own may show its value: the measures go, as they do
                // for SetItemData.
                if (m_fillMeasure && typeid(*front) != typeid(CGridCell))
                {
                    DropFillMeasure();
                }
            }
            try
            {
                m_geom.rowHeights.push_back(height);
                m_RowData.push_back(std::move(cells));
            }
            catch (const std::bad_alloc&)
            {
                for (CGridCellBase* cell : cells)
                {
                    delete cell;
                }
                throw;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Nothing half made stays: the rows of this burst go again.
        for (std::size_t row = static_cast<std::size_t>(first); row < m_RowData.size(); ++row)
        {
            for (CGridCellBase*& cell : m_RowData[row])
            {
                delete cell;
                cell = nullptr;
            }
        }
        m_RowData.resize(static_cast<std::size_t>(first));
        m_geom.rowHeights.resize(static_cast<std::size_t>(first));
        qWarning("Out of memory appending %d grid rows", count);
        return -1;
    }
    if (m_fillMeasure)
    {
        // Measured rows run on only while each burst follows the last.
        if (m_fillMeasure->endRow == first && m_fillMeasure->columns == GetColumnCount())
        {
            m_fillMeasure->endRow = first + count;
        }
        else
        {
            DropFillMeasure();
        }
    }
    ShiftRowMarks(first, count);
    ScrollBarsStale();
    SetModified(true, -1, -1);
    return first;
}

bool CGridCtrl::FillCell(int row, int col, const char* text, unsigned format, COLORREF textColour,
                         COLORREF backColour)
{
    const FillColours colours{textColour, backColour};
    return FillCellWith(row, col, text, format, &colours);
}

// The common way for a fill to write one cell. It looks the cell up with CellIn, because CellAt
// would drop the very measures this write is meant to feed. Null colours leave the cell's colours
// alone, and for cells of another class kFormatDefault leaves their format alone. The answer is
// false only when there is no cell at that place.
bool CGridCtrl::FillCellWith(int row, int col, const char* text, unsigned format,
                             const FillColours* colours)
{
    CGridCellBase* cell = CellIn(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    if (typeid(*cell) == typeid(CGridCell))
    {
        auto* plain = static_cast<CGridCell*>(cell);
        plain->FillText(text, format);
        if (colours != nullptr)
        {
            plain->SetTextColour(colours->text);
            plain->SetBackColour(colours->back);
        }
    }
    else
    {
        cell->SetText(text);
        cell->SetState(cell->GetState() | kCellModified);
        if (format != kFormatDefault)
        {
            cell->SetFormat(format);
        }
        if (colours != nullptr)
        {
            cell->SetTextColour(colours->text);
            cell->SetBackColour(colours->back);
        }
    }
    CellFilled(row, col, *cell);
    return true;
}

// For callers that write many cells of one row: cells must point to the cells of that same row,
// which saves finding the row each time. Null text leaves the text and null colours leave the
// colours. Plain cells with a text take the short way; the rest goes through the general setters.
// row is used as an index without a check, so it must be valid.
bool CGridCtrl::FillRowCell(std::vector<CGridCellBase*>*& cells, int row, int col, const char* text,
                            unsigned format, const FillColours* colours)
{
    CGridCellBase* cell = col >= 0 && col < static_cast<int>(cells->size())
                              ? (*cells)[static_cast<std::size_t>(col)]
                              : nullptr;
    if (cell != nullptr && text != nullptr && typeid(*cell) == typeid(CGridCell))
    {
        auto* plain = static_cast<CGridCell*>(cell);
        if (colours != nullptr)
        {
            plain->Fill(text, format, colours->text, colours->back);
        }
        else
        {
            plain->FillText(text, format);
        }
        CellFilled(row, col, *cell);
        return true;
    }
    if (text == nullptr && colours == nullptr)
    {
        // Nothing to write: the cell stays as it is.
        return cell != nullptr;
    }
    bool found = false;
    if (text != nullptr)
    {
        found = FillCellWith(row, col, text, format, colours);
    }
    else
    {
        found = SetItemFgColour(row, col, colours->text);
        // The order of the operands matters: with found first, a failure of the first setter would
        // keep the background colour from being set.
        found = SetItemBkColour(row, col, colours->back) && found;
    }
    // The row is looked up afresh after the general setters, so the caller's pointer stays good
    // for its next cell even if one of those calls moved the row's storage.
    cells = &m_RowData[static_cast<std::size_t>(row)];
    return found;
}

// The steps that follow each filled cell. Writing into the sorted column ends the sorted state,
// since the new text may break the order. The cell is then measured if a fill is being measured,
// and its column is widened if a figure in it needs more room, unless a later sizing will see to
// that column.
void CGridCtrl::CellFilled(int row, int col, CGridCellBase& cell)
{
    m_bModified = true;
    if (col == m_nSortColumn)
    {
        SetSortColumn(-1);
    }
    if (m_fillMeasure)
    {
        MeasureFilled(row, col, cell);
        // The pointer is tested again because MeasureFilled may have dropped the measures. In that
        // case no later sizing can be counted on, and the figure is fitted at once below.
        if (m_fillMeasure && m_fillMeasure->sizedLater[static_cast<std::size_t>(col)] != 0)
        {
            // The sizing after the fill fits the column to this cell with the others.
            m_fillMeasure->fitsLeft = true;
            return;
        }
    }
    if (const int wanted = FigureWidthWanted(row, col, &cell); wanted > 0)
    {
        m_geom.colWidths[static_cast<std::size_t>(col)] = static_cast<std::uint32_t>(wanted);
        ScrollBarsStale();
    }
}

// Unlike InsertRow, this accepts an index equal to the present count, which appends just as a
// negative one does. An empty grid first gets a row so that the heading has a cell. All that can
// run out of memory for the new column is done before any row is changed, so a failure there
// answers -1 with each row still at its old length.
int CGridCtrl::InsertColumn(const char* heading, unsigned format, int col)
{
    DropFillMeasure();
    m_figuresFit = false;
    EndEditBeforeChange();
    if (col >= 0 && (col < GetFixedColumnCount() || col > GetColumnCount()))
    {
        return -1;
    }
    m_geom.InvalidateTopLeft();
    ClearSelectionMaps();
    if (GetRowCount() == 0 && !SetRowCount(1))
    {
        return -1;
    }
    int at = col < 0 ? GetColumnCount() : col;
    std::vector<CGridCellBase*> made;
    try
    {
        made.reserve(static_cast<std::size_t>(GetRowCount()));
        for (int row = 0; row < GetRowCount(); ++row)
        {
            made.push_back(CreateCell(row, at));
        }
        m_geom.colWidths.insert(m_geom.colWidths.begin() + at, 0);
        // Reserving room in each row here means the insertions further down need no new memory.
        // Without it a failure halfway would leave some rows one cell longer than others.
        for (auto& cells : m_RowData)
        {
            cells.reserve(cells.size() + 1);
        }
    }
    catch (const std::bad_alloc&)
    {
        // Widths and cells were equally long before, so a longer width list shows that the width
        // had already been inserted and must be taken out again.
        if (m_geom.colWidths.size() > m_RowData.front().size())
        {
            m_geom.colWidths.erase(m_geom.colWidths.begin() + at);
        }
        for (CGridCellBase* cell : made)
        {
            delete cell;
        }
        qWarning("Out of memory inserting a grid column");
        return -1;
    }
    for (int row = 0; row < GetRowCount(); ++row)
    {
        auto& cells = m_RowData[static_cast<std::size_t>(row)];
        cells.insert(cells.begin() + at, made[static_cast<std::size_t>(row)]);
    }
    // The list may end before this column, and such columns have no entry to move. Where it
    // reaches that far, an entry is put in so that the later marks stay with their columns.
    if (at < static_cast<int>(m_colSizedByHand.size()))
    {
        m_colSizedByHand.insert(m_colSizedByHand.begin() + at, false);
    }
    const char* text = heading != nullptr ? heading : "";
    SetItemText(0, at, text);
    for (int row = 0; row < GetRowCount(); ++row)
    {
        SetItemFormat(row, at, format);
    }
    // Measured only now, when text and format are both in the cell, because the extent is asked of
    // the cell itself. It replaces whatever width the steps before may have set.
    m_geom.colWidths[static_cast<std::size_t>(at)] =
        static_cast<std::uint32_t>(GetCellTextExtent(0, at, text).cx);
    if (m_idCurrentCell.col != -1 && at < m_idCurrentCell.col)
    {
        m_idCurrentCell.col++;
    }
    ResetScrollBars();
    SetModified(true, -1, -1);
    return at;
}

// The marks and cells go while the row is still in its place, because taking back a selection
// needs the row's index. Only then are the arrays shortened and the marks of the rows below moved
// up by one.
bool CGridCtrl::DeleteRow(int row)
{
    DropFillMeasure();
    EndEditBeforeChange();
    if (row < 0 || row >= GetRowCount())
    {
        return false;
    }
    ScopedLock<CCritLock> guard(m_lock);
    DropRowMarks(row);
    DestroyRowCells(row);
    m_RowData.erase(static_cast<std::size_t>(row));
    m_geom.rowHeights.erase(static_cast<std::size_t>(row));
    if (row < GetFixedRowCount())
    {
        // The next rows keep their fixed bits, so only the count changes. With two fixed rows,
        // deleting row 0 moves the old row 1 to the top, still a heading, and leaves a count of 1.
        m_geom.SetFixedRowCount(GetFixedRowCount() - 1);
    }
    m_geom.InvalidateTopLeft();
    ShiftRowMarks(row + 1, -1);
    ScrollBarsStale();
    SetModified(true, -1, -1);
    return true;
}

bool CGridCtrl::DeleteNonFixedRows()
{
    DropFillMeasure();
    ClearSelectionMaps();
    // Going from the end means that no remaining body row changes its index during the loop, and
    // the fixed rows above are not reached.
    for (int row = GetRowCount() - 1; row >= GetFixedRowCount(); --row)
    {
        DeleteRow(row);
    }
    return true;
}

// Empties the grid of columns as well as rows and sets both fixed counts to 0. The selection is
// cleared first, before the cells it speaks of are freed. The sizes set by hand are forgotten
// along with the columns.
bool CGridCtrl::DeleteAllItems()
{
    DropFillMeasure();
    EndEditBeforeChange();
    ScopedLock<CCritLock> guard(m_lock);
    ClearSelectionMaps();
    for (auto& cells : m_RowData)
    {
        CGridCell::DeleteCells(cells.data(), cells.size());
        std::fill(cells.begin(), cells.end(), nullptr);
    }
    m_RowData.clear();
    m_geom.rowHeights.clear();
    m_geom.colWidths.clear();
    m_colSizedByHand.clear();
    m_geom.SetFixedRowCount(0);
    m_geom.SetFixedColumnCount(0);
    m_idCurrentCell = {};
    ResetScrollBars();
    SetModified(true, -1, -1);
    return true;
}

// Takes effect for cells made from now on; those already in the grid keep their class. Passing
// MakeCell<CGridCell> itself is what lets MakeRow and CreateCell use the pool and the short way,
// as they compare the address.
bool CGridCtrl::SetDefaultCellType(CellFactory factory)
{
    if (factory == nullptr)
    {
        return false;
    }
    m_pfnCellFactory = factory;
    return true;
}

// Two ways that must give a plain cell the same grid, fixed bits and format. With one fixed row
// and one fixed column, cell (0, 0) gets kCellFixed, kCellFixedRow and kCellFixedCol, while (0, 3)
// lacks only the last. The answer can be null when there is no factory or the factory makes
// nothing. The cell is not stored here; that is up to the caller.
CGridCellBase* CGridCtrl::CreateCell(int row, int col)
{
    if (m_pfnCellFactory == nullptr)
    {
        return nullptr;
    }
    if (m_pfnCellFactory == &MakeCell<CGridCell>)
    {
        // The ordinary class, made as below in one step: a list makes one per cell of a
        // day's rows.
        const bool fixedRow = row < GetFixedRowCount();
        const bool fixedCol = col < GetFixedColumnCount();
        const unsigned state = (fixedRow ? kCellFixed | kCellFixedRow : 0u) |
                               (fixedCol ? kCellFixed | kCellFixedCol : 0u);
        const CGridDefaultCell& def =
            fixedRow || fixedCol ? *GetDefaultCell(fixedRow, fixedCol) : m_cellDefault;
        const unsigned format = def.CGridDefaultCell::GetFormat();
        // Slots are on hand only while MakeRow is making a row. Single cells, as SetColumnCount
        // and InsertColumn need them, are allocated one by one.
        if (m_cellSlots.left > 0)
        {
            return CGridCell::MakeInSlot(m_cellSlots, this, state, format);
        }
        return new CGridCell(this, state, format);
    }
    CGridCellBase* cell = m_pfnCellFactory();
    if (cell == nullptr)
    {
        return nullptr;
    }
    // The grid, the place and the fixed bits are set before the default cell is asked for, because
    // the answer may depend on them. The format is copied last from what was found.
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    unsigned state = cell->GetState();
    if (col < GetFixedColumnCount())
    {
        state |= kCellFixed | kCellFixedCol;
    }
    if (row < GetFixedRowCount())
    {
        state |= kCellFixed | kCellFixedRow;
    }
    cell->SetState(state);
    // The plain class finds its default cell by its fixed bits alone: told here, without a
    // round of calls per cell of a day's rows.
    CGridDefaultCell* def =
        CGridCell::AsPlain(*cell) != nullptr
            ? GetDefaultCell((state & kCellFixedRow) != 0, (state & kCellFixedCol) != 0)
            : cell->GetDefaultCell();
    if (def != nullptr)
    {
        cell->SetFormat(def->GetFormat());
    }
    return cell;
}

// Frees the cells but leaves the row with its old length full of nulls, so look-ups in it answer
// no cell until the caller erases the row. The state is reset first, as that still needs the
// living cell.
void CGridCtrl::DestroyRowCells(int row)
{
    // Only a selected cell has anything to take back (its place in the selection).
    if (!m_SelectedCellMap.empty())
    {
        for (int col = 0; col < GetColumnCount(); ++col)
            SetItemState(row, col, 0);
    }
    auto& cells = m_RowData[static_cast<std::size_t>(row)];
    CGridCell::DeleteCells(cells.data(), cells.size());
    std::fill(cells.begin(), cells.end(), nullptr);
}

void CGridCtrl::DestroyCell(int row, int col)
{
    // Only a selected cell has anything to take back (its place in the selection).
    if (!m_SelectedCellMap.empty())
    {
        SetItemState(row, col, 0);
    }
    // A reference to the stored pointer and not a copy, so that setting it to null clears the
    // place in the grid and no dangling pointer stays behind.
    CGridCellBase*& slot = m_RowData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    delete slot;
    slot = nullptr;
}

// The most open of four look-ups, which differ in what they give up. This one withdraws the claim
// that figures fit and, through CellAt, the fill measures. CellAt gives up only the measures,
// CellKeepingSize does so only for cells of another class, and CellIn touches nothing. Pick the
// narrowest that covers what will be done to the cell.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const
{
    // The caller may write the cell's text or looks without the grid seeing it.
    m_figuresFit = false;
    return CellAt(row, col);
}

CGridCellBase* CGridCtrl::CellAt(int row, int col) const
{
    if (m_fillMeasure)
    {
        DropFillMeasure();
    }
    return CellIn(row, col);
}

// For changes that do not alter the size of a plain cell, such as its data, colours or marks.
// Another class may show its data or state in its own way, so for such a cell the measures are
// dropped.
CGridCellBase* CGridCtrl::CellKeepingSize(int row, int col)
{
    CGridCellBase* cell = CellIn(row, col);
    if (m_fillMeasure && cell != nullptr && typeid(*cell) != typeid(CGridCell))
    {
        DropFillMeasure();
    }
    return cell;
}

// Bounds are checked against the stored rows and against this row's own length. Null can thus mean
// a place outside the grid, a row not yet as long as the others, or a place where no cell could be
// made.
CGridCellBase* CGridCtrl::CellIn(int row, int col) const
{
    if (row < 0 || row >= static_cast<int>(m_RowData.size()) || col < 0)
    {
        return nullptr;
    }
    const auto& cells = m_RowData[static_cast<std::size_t>(row)];
    return col < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(col)] : nullptr;
}

// Any edit in progress in that cell is ended first, while the old cell is still in place. On
// success the grid holds the new cell and deletes it with its row or column; the cell that stood
// there before is not deleted here. On false the passed cell remains the caller's.
bool CGridCtrl::SetCell(int row, int col, CGridCellBase* cell)
{
    DropFillMeasure();
    m_figuresFit = false;
    if (m_editCell == CGridCellPos(row, col))
    {
        EndEditing();
    }
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || cell == nullptr)
    {
        return false;
    }
    auto& cells = m_RowData[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(cells.size()))
    {
        return false;
    }
    cell->SetCoords(row, col);
    cells[static_cast<std::size_t>(col)] = cell;
    return true;
}

// The ordinary write, as opposed to the fill methods: looking the cell up with CellAt ends any
// measuring, since the text may change the cell's size after it was measured. The column is then
// fitted to this one cell.
bool CGridCtrl::SetItemText(int row, int col, const char* text)
{
    CGridCellBase* cell = CellAt(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetText(text);
    // SetModified and FitColumnToCell for the cell at hand, without finding it twice more.
    if (col == m_nSortColumn)
    {
        SetSortColumn(-1);
    }
    cell->SetState(cell->GetState() | kCellModified);
    m_bModified = true;
    FitColumnTo(row, col, cell);
    return true;
}

// Writes the colours directly and leaves the modified marks and the sorted column alone, because
// no content changes.
bool CGridCtrl::SetRowColours(int row, COLORREF textColour, COLORREF backColour)
{
    if (row < 0 || row >= GetRowCount())
    {
        return false;
    }
    DropFillMeasure();
    for (CGridCellBase* cell : m_RowData[static_cast<std::size_t>(row)])
    {
        if (cell != nullptr)
        {
            cell->SetTextColour(textColour);
            cell->SetBackColour(backColour);
        }
    }
    return true;
}

bool CGridCtrl::SetItemTextFmt(int row, int col, const char* format, ...)
{
    if (CellAt(row, col) == nullptr || format == nullptr)
    {
        return false;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses args up, and they cannot be read twice, so a copy is taken for the
    // case that a second pass is needed.
    va_copy(copy, args);
    char small[256];
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    bool ok = true;
    if (length < 0)
    {
        ok = SetItemText(row, col, "");
    }
    else if (static_cast<std::size_t>(length) < sizeof small)
    {
        ok = SetItemText(row, col, small);
    }
    else
    {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, copy);
        ok = SetItemText(row, col, text.c_str());
    }
    va_end(copy);
    return ok;
}

std::string CGridCtrl::GetItemText(int row, int col) const
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount())
    {
        return {};
    }
    const CGridCellBase* cell = CellIn(row, col);
    return cell != nullptr ? cell->GetText() : "";
}

bool CGridCtrl::SetItemData(int row, int col, std::intptr_t value)
{
    CGridCellBase* cell = CellKeepingSize(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetData(value);
    SetModified(true, row, col);
    return true;
}

std::intptr_t CGridCtrl::GetItemData(int row, int col) const
{
    const CGridCellBase* cell = CellIn(row, col);
    return cell != nullptr ? cell->GetData() : 0;
}

unsigned CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = CellIn(row, col);
    return cell != nullptr ? cell->GetState() : 0;
}

bool CGridCtrl::SetItemFormat(int row, int col, unsigned format)
{
    CGridCellBase* cell = CellAt(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    // Alignment and wrapping can change the room a figure needs, so only a real change withdraws
    // the claim that figures fit. Setting the same format again costs nothing later.
    if (cell->GetFormat() != format)
    {
        m_figuresFit = false;
    }
    cell->SetFormat(format);
    return true;
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = CellKeepingSize(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetBackColour(colour);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    const CGridCellBase* cell = CellIn(row, col);
    return cell != nullptr ? cell->GetBackColour() : 0;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    CGridCellBase* cell = CellKeepingSize(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetTextColour(colour);
    return true;
}

bool CGridCtrl::SetItemFont(int row, int col, const LOGFONT* font)
{
    // Taken with GetCell because a new font changes the size of the text: both the fill measures
    // and the claim that figures fit must go.
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetFont(font);
    return true;
}

const LOGFONT* CGridCtrl::GetItemFont(int row, int col)
{
    const CGridCellBase* cell = CellAt(row, col);
    if (cell != nullptr)
    {
        return cell->GetFont();
    }
    // Without a cell the font is that of the area the position would belong to: heading, fixed
    // column, corner or body.
    return GetDefaultCell(row < GetFixedRowCount(), col < GetFixedColumnCount())->GetFont();
}

bool CGridCtrl::IsItemEditing(int row, int col) const
{
    const CGridCellBase* cell = CellAt(row, col);
    return cell != nullptr && cell->IsEditing();
}

bool CGridCtrl::IsCellEditable(int row, int col) const
{
    const CGridCellBase* cell = CellAt(row, col);
    // A place without a cell counts as editable as long as the grid is, so only a cell that says
    // it is read-only can refuse.
    return m_bEditable && (cell == nullptr || !cell->IsReadOnly());
}

CSize CGridCtrl::GetCellTextExtent(int row, int col, const char* text)
{
    CGridCellBase* cell = CellAt(row, col);
    return cell != nullptr ? cell->GetTextExtent(text, nullptr) : CSize();
}

namespace {
// The largest row height or column width: a widget's largest size, so that sums of a few
// lines stay within an int.
constexpr int kMaxLineExtent = QWIDGETSIZE_MAX;
} // namespace

// A height of 0 is allowed and hides the row: the automatic sizing leaves rows of height 0 as they
// are. Negative heights are refused before the cast, which would turn them into huge unsigned
// ones.
bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0 || height > kMaxLineExtent)
    {
        return false;
    }
    m_geom.rowHeights.Set(static_cast<std::size_t>(row), static_cast<std::uint32_t>(height));
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0 || width > kMaxLineExtent)
    {
        return false;
    }
    // Read before the new width is stored, because the test below needs to know whether the column
    // was hidden or wider until now.
    const int before = GetColumnWidth(col);
    m_geom.colWidths[static_cast<std::size_t>(col)] = static_cast<std::uint32_t>(width);
    // Figures that fit a shown column fit it wider: only a narrower or newly shown column
    // walks its cells.
    if (before <= 0 || width < before)
    {
        FitFigureColumn(col);
    }
    ResetScrollBars();
    return true;
}

// A hidden column, of width 0, is refused so that sizing does not bring it back into view. Callers
// that size several columns can pass false for resetScroll and reset the scroll bars once at the
// end.
bool CGridCtrl::AutoSizeColumn(int col, int style, bool resetScroll)
{
    if (col < 0 || col >= GetColumnCount() || GetColumnWidth(col) <= 0)
    {
        return false;
    }
    SizeColumnsToCells({col}, style);
    if (resetScroll)
    {
        ResetScrollBars();
    }
    return true;
}

// The shared work of the sizing methods: it finds the widest cell of each column in cols and, with
// sizeRows, the height of each shown row in the same pass. The columns must be valid indexes and
// should be shown ones, which the callers see to, since nothing is checked here. Style 0 stands
// for the grid's own setting.
void CGridCtrl::SizeColumnsToCells(const std::vector<int>& cols, int style, bool sizeRows)
{
    if (cols.empty() && !sizeRows)
    {
        return;
    }
    if (style == 0)
    {
        style = m_nAutoSizeColumnStyle;
    }
    // A column sized to all its cells fits each figure; one sized to some may not.
    if ((style & kAutoSizeBoth) != kAutoSizeBoth)
    {
        m_figuresFit = false;
    }
    // With two fixed rows among ten, the fixed flag alone gives rows 0 to 1, the data flag alone
    // rows 2 to 9, and both together 0 to 9. These bounds govern the widths only; row heights are
    // sized over the whole grid.
    const int first = (style & kAutoSizeFixed) ? 0 : GetFixedRowCount();
    const int last = (style & kAutoSizeData) ? GetRowCount() - 1 : GetFixedRowCount() - 1;
    // A deque builds each object in place and does not move the earlier ones as it grows, which a
    // vector would have to do.
    std::deque<CellTextWidths> widths;
    for (std::size_t n = 0; n < cols.size(); ++n)
    {
        widths.emplace_back(m_cellDefault);
    }
    std::vector<int> wanted(cols.size(), 0);
    CellHeights heights;
    // Rows a fill measured as it wrote them are not read again: they are all body rows, so
    // their widths count where the body rows do.
    const FillMeasure* measured = FillMeasureInUse();
    int skipFrom = GetRowCount();
    int skipTo = GetRowCount();
    if (measured != nullptr)
    {
        skipFrom = measured->firstRow;
        skipTo = measured->endRow;
        for (int row = skipFrom; row < skipTo && sizeRows; ++row)
        {
            if (GetRowHeight(row) > 0)
            {
                m_geom.rowHeights.Set(
                    static_cast<std::size_t>(row),
                    measured->rowHeights[static_cast<std::size_t>(row - skipFrom)]);
            }
        }
        // The stored widths are maxima over all measured rows and cannot be split, so they are
        // taken only if the style's range covers every one of those rows.
        if (skipFrom < skipTo && first <= skipFrom && skipTo - 1 <= last)
        {
            for (std::size_t n = 0; n < cols.size(); ++n)
            {
                wanted[n] = measured->wanted[static_cast<std::size_t>(cols[n])];
            }
        }
    }
    // Row by row, every column at once: a row's cells lie together, so each is read while its
    // neighbours are at hand rather than in a walk down one column at a time. Rows sized too
    // are sized in the same walk, every row that is not hidden.
    const int from = sizeRows ? 0 : first;
    // Measured rows are the last ones of the grid, so the walk can simply stop before them: with
    // 1000 rows measured from 200 on it ends at row 199. Without measures skipFrom is the row
    // count and this limit changes nothing.
    const int to = std::min(sizeRows ? GetRowCount() - 1 : last, skipFrom - 1);
    if (from <= to)
    {
        auto rows = m_RowData.begin() + from;
        for (int row = from; row <= to; ++row, ++rows)
        {
            if (sizeRows && GetRowHeight(row) > 0)
            {
                FitRowHeight(row, heights);
            }
            // With sizeRows the walk starts at row 0, so it also passes rows that the style leaves
            // out of the widths; they have had their height set and are done.
            if (row < first || row > last)
            {
                continue;
            }
            const auto& cells = *rows;
            for (std::size_t n = 0; n < cols.size(); ++n)
            {
                const auto col = static_cast<std::size_t>(cols[n]);
                if (CGridCellBase* cell = col < cells.size() ? cells[col] : nullptr)
                {
                    wanted[n] = std::max(wanted[n], widths[n].Width(*cell));
                }
            }
        }
    }
    for (std::size_t n = 0; n < cols.size(); ++n)
    {
        m_geom.colWidths[static_cast<std::size_t>(cols[n])] = static_cast<std::uint32_t>(wanted[n]);
    }
    // The measures served one sizing: rows written after it are read as ever. A column whose
    // figures they left unfitted is fitted here only when sized to all its cells.
    if (measured != nullptr && measured->fitsLeft)
    {
        const bool allRows = (style & kAutoSizeBoth) == kAutoSizeBoth;
        for (int col = 0; col < measured->columns; ++col)
        {
            if (measured->sizedLater[static_cast<std::size_t>(col)] &&
                (!allRows || std::find(cols.begin(), cols.end(), col) == cols.end()))
            {
                m_figuresFit = false;
            }
        }
        // Reset directly and not through DropFillMeasure, which would withdraw the claim that
        // figures fit whenever any were left. The loop above has just settled that question column
        // by column. The drop that follows handles measures that were unusable or had nothing left
        // unfitted.
        m_fillMeasure.reset();
    }
    DropFillMeasure();
}

bool CGridCtrl::AutoSizeRow(int row, bool resetScroll)
{
    if (row < 0 || row >= GetRowCount() || GetRowHeight(row) <= 0)
    {
        return false;
    }
    CellHeights heights;
    FitRowHeight(row, heights);
    if (resetScroll)
    {
        ResetScrollBars();
    }
    return true;
}

// Sets the height to that of the tallest cell, so a row can shrink as well as grow. The caller
// checks that the row exists and is shown, and passes one CellHeights for the whole pass so that
// kinds measured in one row serve the next.
void CGridCtrl::FitRowHeight(int row, CellHeights& heights)
{
    // Heights only: a row of one-line cells is sized without shaping each cell's text.
    int height = 0;
    for (CGridCellBase* cell : m_RowData[static_cast<std::size_t>(row)])
    {
        if (cell != nullptr)
        {
            height = std::max(height, heights.Height(*cell));
        }
    }
    m_geom.rowHeights.Set(static_cast<std::size_t>(row), static_cast<std::uint32_t>(height));
}

void CGridCtrl::AutoSizeColumns(int style)
{
    std::vector<int> shown;
    for (int col = 0; col < GetColumnCount(); ++col)
    {
        shown.push_back(col);
    }
    AutoSizeColumns(shown, style);
}

// Filters out indexes beyond the grid and hidden columns, whose width of 0 would otherwise be
// replaced by that of their cells. The order of the list is kept.
std::vector<int> CGridCtrl::ShownOf(const std::vector<int>& cols) const
{
    std::vector<int> shown;
    for (const int col : cols)
    {
        if (col >= 0 && col < GetColumnCount() && GetColumnWidth(col) > 0)
        {
            shown.push_back(col);
        }
    }
    return shown;
}

void CGridCtrl::AutoSizeColumns(const std::vector<int>& cols, int style)
{
    SizeColumnsToCells(ShownOf(cols), style);
    ResetScrollBars();
}

// One walk over the cells serves both directions, where separate calls would read them twice. The
// rows are sized even if none of the columns is shown.
void CGridCtrl::AutoSizeRowsAndColumns(const std::vector<int>& cols)
{
    SizeColumnsToCells(ShownOf(cols), 0, true);
    ResetScrollBars();
}

void CGridCtrl::AutoSizeRows()
{
    CellHeights heights;
    for (int row = 0; row < GetRowCount(); ++row)
    {
        if (GetRowHeight(row) > 0)
        {
            FitRowHeight(row, heights);
        }
    }
    ResetScrollBars();
}

// Sizes rows and columns together from each cell's full extent, so wrapped and turned texts count
// in both directions. Only rows in the style's range change their height, and hidden rows and
// columns stay hidden. The cells are taken with GetCell, so the grid afterwards no longer claims
// that its figures fit.
void CGridCtrl::AutoSize(int style)
{
    if (style == 0)
    {
        style = m_nAutoSizeColumnStyle;
    }
    int first = (style & kAutoSizeFixed) ? 0 : GetFixedRowCount();
    int last = (style & kAutoSizeData) ? GetRowCount() - 1 : GetFixedRowCount() - 1;
    auto& heights = m_geom.rowHeights;
    for (int row = first; row <= last; ++row)
    {
        if (heights[static_cast<std::size_t>(row)] > 0)
        {
            // Shown rows start from 1 so that they can also shrink, since the loop below only
            // raises heights. A row 30 high whose cells need 18 and 22 goes from 1 to 18 to 22.
            // Zero could not serve as the start, as it marks a hidden row.
            heights.Set(static_cast<std::size_t>(row), 1);
        }
    }
    CDC dc;
    for (int col = 0; col < GetColumnCount(); ++col)
    {
        if (GetColumnWidth(col) <= 0)
        {
            continue;
        }
        std::uint32_t width = 0;
        for (int row = first; row <= last; ++row)
        {
            CGridCellBase* cell = GetCell(row, col);
            if (cell == nullptr)
            {
                continue;
            }
            CSize extent = cell->GetCellExtent(&dc);
            // A negative extent is raised to 0 before the cast; as an unsigned number it would win
            // each comparison.
            width = std::max(width, static_cast<std::uint32_t>(std::max(0, extent.cx)));
            const std::uint32_t height = heights[static_cast<std::size_t>(row)];
            if (height > 0)
            {
                heights.Set(static_cast<std::size_t>(row),
                            std::max(height, static_cast<std::uint32_t>(std::max(0, extent.cy))));
            }
        }
        m_geom.colWidths[static_cast<std::size_t>(col)] = width;
    }
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::ExpandColumnsToFit(bool includeFixed)
{
    // Columns may narrow here without their figures being fitted.
    m_figuresFit = false;
    int first = includeFixed ? 0 : GetFixedColumnCount();
    if (first >= GetColumnCount())
    {
        return;
    }
    // The scroll bar is switched off and the geometry brought up to date before the client size is
    // read, so the widths are worked out for the area as it will be.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SyncGeometry();
    auto& widths = m_geom.colWidths;
    int affected = 0;
    for (int col = first; col < GetColumnCount(); ++col)
    {
        affected += widths[static_cast<std::size_t>(col)] != 0 ? 1 : 0;
    }
    // Also keeps the division below from dividing by zero.
    if (affected == 0)
    {
        return;
    }
    // The difference is shared out in whole units and the rest handed out singly. With a client
    // width of 500, a total of 437 and four shown columns, 63 / 4 gives each 15 and the first
    // three one more. A difference of -10 gives -2 each, as the division rounds towards zero, and
    // the first two lose one more.
    int difference = m_geom.ClientSize().cx - GetTotalWidth();
    int adjustment = difference / affected;
    for (int col = first; col < GetColumnCount(); ++col)
    {
        auto& width = widths[static_cast<std::size_t>(col)];
        if (width != 0)
        {
            // Worked out as a signed number and held at 0, because taking too much from a narrow
            // column would wrap round in the unsigned width.
            width = static_cast<std::uint32_t>(std::max(0, static_cast<int>(width) + adjustment));
        }
        if (width == 0)
        {
            width = 1;
        }
    }
    int leftOver = difference > 0 ? difference % affected : (-difference) % affected;
    for (int n = 0, col = first; n < leftOver && col < GetColumnCount(); ++n, ++col)
    {
        auto& width = widths[static_cast<std::size_t>(col)];
        if (difference > 0 && width > 0)
        {
            width++;
        }
        else if (difference <= 0 && width > 1)
        {
            width--;
        }
    }
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::ExpandLastColumn()
{
    if (GetColumnCount() == 0)
    {
        return;
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SyncGeometry();
    int last = GetColumnCount() - 1;
    // Hidden columns at the end are passed over, so the spare room goes to the last column the
    // user can see.
    while (last > 0 && GetColumnWidth(last) == 0)
    {
        --last;
    }
    int leftOver = m_geom.ClientSize().cx - GetTotalWidth();
    // Only spare room is given out: with a client width of 500 and a total of 420 the column grows
    // by 80, while a grid already wider than its window keeps its widths.
    if (last > 0 && leftOver > 0)
    {
        m_geom.colWidths[static_cast<std::size_t>(last)] += static_cast<std::uint32_t>(leftOver);
        Refresh();
    }
    ResetScrollBars();
}

// A negative row or column means the grid as a whole, otherwise one cell. The sorted state ends
// for any call that touches the whole grid or the sorted column. Marking a cell marks the grid
// too, but clearing one cell's mark leaves the grid's flag as it is, since other cells may still
// be modified.
void CGridCtrl::SetModified(bool modified, int row, int col)
{
    if (col < 0 || col == m_nSortColumn)
    {
        SetSortColumn(-1);
    }
    if (row < 0 || col < 0)
    {
        m_bModified = modified;
    }
    else if (CGridCellBase* cell = CellKeepingSize(row, col))
    {
        if (modified)
        {
            cell->SetState(cell->GetState() | kCellModified);
            m_bModified = true;
        }
        else
        {
            cell->SetState(cell->GetState() & ~kCellModified);
        }
    }
    // Keeps the rule that in an unmodified grid no cell carries the modified mark. Clearing the
    // whole grid therefore walks all its cells, passing over empty places.
    if (!m_bModified)
    {
        for (auto& cells : m_RowData)
        {
            for (CGridCellBase* cell : cells)
            {
                if (cell != nullptr)
                {
                    cell->SetState(cell->GetState() & ~kCellModified);
                }
            }
        }
    }
}
