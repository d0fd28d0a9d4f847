#pragma once
// A peer's record list as a Qt engineer writes it: a QAbstractTableModel over a deque of rows,
// each holding its key's text in column 0 and the record's texts after it, drawn in one of a
// few brushes. New rows go on top or at the end; past the cap the oldest row leaves. Each row
// takes a serial that grows in the order rows come, so the deque stays ordered by serial and a
// QHash from key to serial finds a row by binary search, whatever rows came or left above it.
// One signal per change: a row rewritten tells the view once for its record's columns; a fill
// replaces every row inside one model reset.

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

enum class NewRowsAt
{
    Top,
    End,
};

template <class Key> class KeyedRowsModel : public QAbstractTableModel
{
public:
    struct Row
    {
        Key key;
        std::vector<QString> cells; // the key's text, then the record's texts
        int brush = -1;             // an index into the brushes, or none
    };

    KeyedRowsModel(int columns, NewRowsAt at, int cap, std::vector<QBrush> brushes = {})
        : m_columns(columns), m_at(at), m_cap(cap), m_brushes(std::move(brushes))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Entry& entry = *m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return entry.row.cells[static_cast<std::size_t>(index.column())];
        if (role == Qt::ForegroundRole && entry.row.brush >= 0)
            return m_brushes[static_cast<std::size_t>(entry.row.brush)];
        return {};
    }

    // Every row replaced at once, in shown order.
    void Fill(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows.clear();
        m_serials.clear();
        m_serials.reserve(static_cast<qsizetype>(rows.size()));
        const std::uint64_t count = rows.size();
        std::uint64_t i = 0;
        for (Row& row : rows)
        {
            const std::uint64_t serial = m_at == NewRowsAt::Top ? count - i : i + 1;
            m_serials.insert(row.key, serial);
            m_rows.push_back(std::make_unique<Entry>(Entry{serial, std::move(row)}));
            ++i;
        }
        m_next = count + 1;
        endResetModel();
    }

    // Whether key has a row.
    bool Contains(const Key& key) const { return m_serials.contains(key); }

    // The row of row.key rewritten from column 1 on, or added where new rows go (the oldest
    // leaving past the cap).
    void Set(Row row)
    {
        const auto found = m_serials.constFind(row.key);
        if (found != m_serials.cend())
        {
            const int at = RowOf(*found);
            Entry& entry = *m_rows[static_cast<std::size_t>(at)];
            entry.row.cells = std::move(row.cells);
            entry.row.brush = row.brush;
            emit dataChanged(index(at, 1), index(at, m_columns - 1),
                             {Qt::DisplayRole, Qt::ForegroundRole});
            return;
        }
        const std::uint64_t serial = m_next++;
        m_serials.insert(row.key, serial);
        if (m_at == NewRowsAt::Top)
        {
            beginInsertRows({}, 0, 0);
            m_rows.push_front(std::make_unique<Entry>(Entry{serial, std::move(row)}));
        }
        else
        {
            const int end = static_cast<int>(m_rows.size());
            beginInsertRows({}, end, end);
            m_rows.push_back(std::make_unique<Entry>(Entry{serial, std::move(row)}));
        }
        endInsertRows();
        if (m_rows.size() > static_cast<std::size_t>(m_cap))
            RemoveAt(m_at == NewRowsAt::Top ? static_cast<int>(m_rows.size()) - 1 : 0);
    }

    // key's row taken out, if it has one.
    void Remove(const Key& key)
    {
        const auto found = m_serials.constFind(key);
        if (found != m_serials.cend())
            RemoveAt(RowOf(*found));
    }

private:
    struct Entry
    {
        std::uint64_t serial;
        Row row;
    };
    // Rows are held by pointer, so a row leaving from the middle moves pointers.
    using EntryPtr = std::unique_ptr<Entry>;

    int RowOf(std::uint64_t serial) const
    {
        const auto at =
            m_at == NewRowsAt::Top
                ? std::lower_bound(m_rows.begin(), m_rows.end(), serial,
                                   [](const EntryPtr& e, std::uint64_t s) { return e->serial > s; })
                : std::lower_bound(
                      m_rows.begin(), m_rows.end(), serial,
                      [](const EntryPtr& e, std::uint64_t s) { return e->serial < s; });
        return static_cast<int>(at - m_rows.begin());
    }

    void RemoveAt(int at)
    {
        beginRemoveRows({}, at, at);
        m_serials.remove(m_rows[static_cast<std::size_t>(at)]->row.key);
        m_rows.erase(m_rows.begin() + at);
        endRemoveRows();
    }

    int m_columns;
    NewRowsAt m_at;
    int m_cap;
    std::vector<QBrush> m_brushes;
    std::deque<EntryPtr> m_rows;
    QHash<Key, std::uint64_t> m_serials;
    std::uint64_t m_next = 1;
};

} // namespace bench
