#pragma once
// The skeleton of an administrator management window's model. A new window's model writes
// its record type and key, its column table, its filter, how a key finds its stored record,
// its row rule (SetRow: when a record comes in, where, when it leaves, how its row is
// coloured), what an event of its channel does (OnRecordChanged), how the store fills the
// grid, the text of its totals and whether it keeps "MAXROWCOUNT". From here it gets the
// settings, the index of its rows (key to row, kept across insertions, removals and sorts,
// with the tag column 0 keeps for a key that is no number), the placing and taking out of
// rows, the row cap for live rows, the cells written from the column table, the kind of each
// column for "Sort" and the sums by side of its totals. GUI thread.

#include "AddressSanitizer.h"
#include "MgmtColumn.h"
#include "MgmtRowIndex.h"
#include "MgmtRowSink.h"
#include "MgmtSettings.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// What the panel asks of its model, whatever its records.
class MgmtModel
{
public:
    explicit MgmtModel(MgmtRowSink& sink) : m_sink(sink) {}
    virtual ~MgmtModel() = default;
    MgmtModel(const MgmtModel&) = delete;
    MgmtModel& operator=(const MgmtModel&) = delete;

    MgmtSettings& Settings() { return m_settings; }
    const MgmtSettings& Settings() const { return m_settings; }

    // The column headings in table order, as the column chooser lists them.
    virtual std::vector<std::string> ColumnTitles() const = 0;
    // Every data row goes.
    virtual void ClearRows() = 0;
    // The rows of the store that pass the filter; the count shown.
    virtual int FillGrid() = 0;
    // The rows were sorted: what each row's column 0 keeps, in the new order.
    virtual void Reorder(const std::vector<std::intptr_t>& tags) = 0;
    // Whether "Sort" orders grid column col by number.
    virtual bool IsNumericColumn(int col) const = 0;
    // The text of the totals button ("Stat." or "Count").
    virtual std::string Totals() const { return {}; }
    // Whether the window keeps its row cap in its settings ("MAXROWCOUNT").
    virtual bool HasRowCap() const { return false; }
    // The data row whose column 0 keeps tag, or -1.
    virtual int RowOfTag(std::intptr_t tag) const = 0;

protected:
    MgmtRowSink& m_sink;
    MgmtSettings m_settings;
};

// Counts, shares and amounts of the shown records, buy side [0] and sell side [1].
struct MgmtSideTotals
{
    int count[2] = {};
    int shares[2] = {};
    double amount[2] = {};

    void Add(bool buy, int qty, double price)
    {
        const int side = buy ? 0 : 1;
        ++count[side];
        shares[side] += qty;
        amount[side] += qty * price;
    }
};

template <class Record, class Key = std::int32_t> class MgmtModelOf : public MgmtModel
{
public:
    using RecordType = Record;

    MgmtModelOf(MgmtRowSink& sink, MgmtColumnTable<Record> table)
        : MgmtModel(sink), m_table(table), m_rows(Nodes()), m_keyOf(Nodes()), m_byArrival(Nodes())
    {
    }

    // Each shown key's place in m_byArrival and, for a key that is no number, the tag its
    // row's column 0 keeps, so a sort of the grid can be followed: kept with the key's row.
    struct Shown
    {
        std::uint64_t arrival = 0;
        std::intptr_t tag = 0;
    };
    using RowIndex = MgmtRowIndex<Key, Shown>;

    const RowIndex& Rows() const { return m_rows; }

    std::vector<std::string> ColumnTitles() const override { return MgmtColumnTitles(m_table); }
    void ClearRows() override
    {
        m_sink.DeleteDataRows();
        m_rows.Clear();
        m_keyOf = TagKeys(Nodes());
        m_byArrival = ByArrival(Nodes());
        // Nothing holds a node now: the next fill lays its nodes out afresh, in order.
        m_nodes.release();
    }
    // The grid emptied and refilled from the store; the count shown. A fill keeps the rows it
    // brings in whatever the cap (the order window stops its own at the cap).
    int FillGrid() override
    {
        ClearRows();
        m_filling = true;
        const int count = FillFromStore();
        m_filling = false;
        return count;
    }
    void Reorder(const std::vector<std::intptr_t>& tags) override
    {
        std::vector<Key> keys;
        keys.reserve(tags.size());
        for (std::intptr_t tag : tags)
            keys.push_back(KeyOfTag(tag));
        m_rows.Reorder(std::move(keys));
    }
    bool IsNumericColumn(int col) const override
    {
        return IsNumericMgmtColumn(m_table, m_settings.columns, col);
    }
    int RowOfTag(std::intptr_t tag) const override
    {
        if constexpr (std::is_integral_v<Key>)
            return m_rows.Find(static_cast<Key>(tag));
        else
        {
            const auto key = m_keyOf.find(tag);
            return key == m_keyOf.end() ? -1 : m_rows.Find(key->second);
        }
    }

    // A record the window's event channel delivered, with every field.
    virtual void OnRecordChanged(const Record& record) = 0;

    // The stored record of a data row; null for any other row or a record no longer stored.
    Record* RecordAt(int row) const
    {
        return m_rows.HasRow(row) ? Find(m_rows.KeyAt(row)) : nullptr;
    }

protected:
    // The stored record of a key, or null.
    virtual Record* Find(const Key& key) const = 0;
    // The rows of the store that pass the filter, into the emptied grid; the count shown.
    virtual int FillFromStore() = 0;

    // A new row for key, on top (at the end of an empty grid) or at the end; column 0 keeps
    // the key (its text as well) when it is a number, else a tag of it. The new row. Outside
    // a fill, a row that comes when the grid holds the cap's rows (or more, after a fill)
    // first takes the oldest row out, so live rows never grow the grid.
    int AddRow(const Key& key, bool onTop)
    {
        if (!m_filling && !m_byArrival.empty() && m_rows.Count() >= m_settings.RowCap())
            RemoveRow(m_rows.Find(m_byArrival.begin()->second));
        // A fill that hands its rows in last first has them arrive in its own order.
        Shown shown;
        shown.arrival = m_lastFirst ? --m_lastFirstArrival : m_nextArrival++;
        // Arrivals count up, or down within FillOnTop: the new one goes at that end.
        m_byArrival.emplace_hint(m_lastFirst ? m_byArrival.begin() : m_byArrival.end(),
                                 shown.arrival, key);
        if constexpr (!std::is_integral_v<Key>)
            shown.tag = m_nextTag++;
        int row;
        if (onTop && !m_lastFirst && m_rows.Count() > 0)
        {
            m_sink.InsertRow(RowIndex::kFirstRow);
            row = m_rows.InsertTop(key, shown);
        }
        else
        {
            m_sink.InsertRow(-1);
            row = m_rows.Append(key, shown);
        }
        if constexpr (std::is_integral_v<Key>)
        {
            m_sink.SetRowKey(row, key);
            m_sink.SetText(row, 0, std::to_string(key));
        }
        else
        {
            m_keyOf[shown.tag] = key;
            m_sink.SetRowKey(row, shown.tag);
        }
        return row;
    }
    // Takes a data row out; the rows below move up.
    void RemoveRow(int row)
    {
        const Shown shown = m_rows.PayloadAt(row);
        m_byArrival.erase(shown.arrival);
        if constexpr (!std::is_integral_v<Key>)
            m_keyOf.erase(shown.tag);
        m_sink.DeleteRow(row);
        m_rows.Remove(row);
        m_sink.RowsChanged(row, true);
    }
    // Writes the cells of the columns the mask names; whether one colours the row by side.
    bool WriteColumns(int row, const Record& record, std::uint32_t mask)
    {
        return WriteMgmtColumns(m_sink, row, m_table, m_settings.columns, record, mask);
    }
    // Fills the grid with records, in the order they are given, each new one on top, as
    // setRow (a row rule that puts a new row on top) does one by one, but with every row
    // appended: the last first. Appending keeps the fill linear in the rows, and the rows
    // arrive (for the row cap) in the order given.
    template <class SetRow> void FillOnTop(const std::vector<const Record*>& records, SetRow setRow)
    {
        ReserveRows(records.size());
        m_nextArrival += records.size();
        m_lastFirstArrival = m_nextArrival;
        m_lastFirst = true;
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            setRow(**record);
        m_lastFirst = false;
    }
    // Room for rows more rows in the index and the keys' tables, so that a fill of a
    // day's records lays them out once.
    void ReserveRows(std::size_t rows)
    {
        m_rows.Reserve(rows);
        if constexpr (!std::is_integral_v<Key>)
            m_keyOf.reserve(m_keyOf.size() + rows);
    }
    // Calls add with each shown row's stored record, top to bottom.
    template <class Add> void ForEachShown(Add add) const
    {
        for (int row = RowIndex::kFirstRow; m_rows.HasRow(row); ++row)
        {
            if (const Record* record = RecordAt(row))
                add(*record);
        }
    }

    // The nodes of the rows' hashes and arrival order: one row's lie near the next row's.
    std::pmr::unsynchronized_pool_resource m_nodes;
    MgmtColumnTable<Record> m_table;
    RowIndex m_rows;

private:
    // Address sanitizer builds take the nodes straight from the heap, where each is checked.
    std::pmr::memory_resource* Nodes()
    {
        return core::kAddressSanitizer ? std::pmr::new_delete_resource() : &m_nodes;
    }

    Key KeyOfTag(std::intptr_t tag) const
    {
        if constexpr (std::is_integral_v<Key>)
            return static_cast<Key>(tag);
        else
            return m_keyOf.at(tag);
    }

    using TagKeys = std::pmr::unordered_map<std::intptr_t, Key>;
    TagKeys m_keyOf;
    std::intptr_t m_nextTag = 1;
    // The shown keys in the order they came in, oldest first.
    using ByArrival = std::pmr::map<std::uint64_t, Key>;
    ByArrival m_byArrival;
    std::uint64_t m_nextArrival = 0;
    bool m_filling = false;
    // Within FillOnTop: rows are appended and arrive counting down from m_lastFirstArrival.
    bool m_lastFirst = false;
    std::uint64_t m_lastFirstArrival = 0;
};
