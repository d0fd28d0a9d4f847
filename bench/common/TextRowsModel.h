#pragma once
// A peer's table as a Qt engineer writes it: a QAbstractTableModel over a vector of rows of
// texts. A refill replaces every row inside one model reset; a row rewritten in place tells
// the view once for the whole row. Rows whose data changed can be marked and rewritten once
// each at the next flush, so a row hit many times between flushes costs one rewrite.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace bench {

template <int Columns> class TextRowsModel : public QAbstractTableModel
{
public:
    using Row = std::array<QString, Columns>;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[static_cast<std::size_t>(index.row())]
                     [static_cast<std::size_t>(index.column())];
    }

    // Every row replaced at once.
    void Reset(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_dirty.assign(m_rows.size(), false);
        m_dirtyRows.clear();
        endResetModel();
    }

    // Row r's texts, for the caller to change before SetRowChanged.
    Row& RowAt(int r) { return m_rows[static_cast<std::size_t>(r)]; }

    // One notice for the row's columns from `first` on.
    void SetRowChanged(int r, int first = 0)
    {
        emit dataChanged(index(r, first), index(r, Columns - 1), {Qt::DisplayRole});
    }

    void MarkDirty(int r)
    {
        if (m_dirty[static_cast<std::size_t>(r)])
            return;
        m_dirty[static_cast<std::size_t>(r)] = true;
        m_dirtyRows.push_back(r);
    }

    // Calls rewrite(r) for each row marked since the last flush, in the order they were first
    // marked, then tells the view of each.
    template <typename Rewrite> void FlushDirty(Rewrite rewrite, int first = 0)
    {
        for (int r : m_dirtyRows)
        {
            rewrite(r);
            SetRowChanged(r, first);
            m_dirty[static_cast<std::size_t>(r)] = false;
        }
        m_dirtyRows.clear();
    }

private:
    std::vector<Row> m_rows;
    std::vector<bool> m_dirty;
    std::vector<int> m_dirtyRows;
};

} // namespace bench
