#pragma once
// One column of an administrator management panel: its id as the column lists store it
// (1-based), its heading, the field-mask bit whose change rewrites it, how its cell text is
// made from the record, and whether "Sort" orders it by number. Each panel keeps a constant
// table of them, in title-table order, and hands it out as a MgmtColumnTable. Plain data,
// shared by every thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

template <class Record> struct MgmtColumn
{
    // The field bit of a column written at every event (it reads several fields, or the
    // record's state).
    static constexpr int kEveryEvent = -1;

    int id;
    const char* title;
    int fieldBit;
    std::string (*format)(const Record& record);
    bool numeric;
    // Writing this cell colours the whole row by the record's side.
    bool coloursRow = false;

    bool IsWritten(std::uint32_t mask) const
    {
        return fieldBit == kEveryEvent || (mask & (1u << fieldBit)) != 0;
    }
};

// A panel's columns in title-table order, ids 1 to size.
template <class Record> using MgmtColumnTable = std::span<const MgmtColumn<Record>>;

// The column of the id, or null for an id outside the table.
template <class Record>
const MgmtColumn<Record>* FindMgmtColumn(MgmtColumnTable<Record> table, int id)
{
    if (id < 1 || id > static_cast<int>(table.size()))
        return nullptr;
    const MgmtColumn<Record>& column = table[static_cast<std::size_t>(id - 1)];
    return column.id == id ? &column : nullptr;
}

// The headings in table order, as the column chooser lists them.
template <class Record> std::vector<std::string> MgmtColumnTitles(MgmtColumnTable<Record> table)
{
    std::vector<std::string> titles;
    for (const MgmtColumn<Record>& column : table)
        titles.emplace_back(column.title);
    return titles;
}

// Writes the cells of row whose columns the mask names: grid column i + 1 shows the column of
// ids[i]. Returns whether a written column colours the row. Sink is a MgmtRowSink.
template <class Record, class Sink>
bool WriteMgmtColumns(Sink& sink, int row, MgmtColumnTable<Record> table,
                      const std::vector<int>& ids, const Record& record, std::uint32_t mask)
{
    bool colour = false;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const MgmtColumn<Record>* column = FindMgmtColumn(table, ids[i]);
        if (column == nullptr || !column->IsWritten(mask))
            continue;
        sink.SetText(row, static_cast<int>(i) + 1, column->format(record));
        colour = colour || column->coloursRow;
    }
    return colour;
}

// Whether "Sort" orders grid column col numerically: by the id of the column shown there.
template <class Record>
bool IsNumericMgmtColumn(MgmtColumnTable<Record> table, const std::vector<int>& ids, int col)
{
    if (col < 1 || col > static_cast<int>(ids.size()))
        return false;
    const MgmtColumn<Record>* column =
        FindMgmtColumn(table, ids[static_cast<std::size_t>(col - 1)]);
    return column != nullptr && column->numeric;
}
