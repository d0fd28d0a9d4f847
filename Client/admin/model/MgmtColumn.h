#pragma once
// One column of an administrator management panel: its id as the column lists store it
// (1-based), its heading, the field-mask bit whose change rewrites it, how its cell text is
// made from the record, and whether "Sort" orders it by number. Each panel keeps a constant
// table of them, in title-table order. Plain data, shared by every thread.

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

// The column of the id, or null for an id outside the table.
template <class Record>
const MgmtColumn<Record>* FindMgmtColumn(std::span<const MgmtColumn<Record>> table, int id)
{
    if (id < 1 || id > static_cast<int>(table.size()))
        return nullptr;
    const MgmtColumn<Record>& column = table[static_cast<std::size_t>(id - 1)];
    return column.id == id ? &column : nullptr;
}

// The headings in table order, as the column chooser lists them.
template <class Record>
std::vector<std::string> MgmtColumnTitles(std::span<const MgmtColumn<Record>> table)
{
    std::vector<std::string> titles;
    for (const MgmtColumn<Record>& column : table)
        titles.emplace_back(column.title);
    return titles;
}
