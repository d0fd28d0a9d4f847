#pragma once
// A peer's table as a Qt engineer writes it: a QAbstractTableModel over a vector of rows of
// texts. A refill replaces every row inside one model reset; a row rewritten in place tells
// the view once for the whole row (or once for the run of its cells that changed). Rows whose
// data changed can be marked and rewritten once each at the next flush, so a row hit many
// times between flushes costs one rewrite. Column headings are optional.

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
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || m_headings.empty())
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_headings[static_cast<std::size_t>(section)];
    }

    void SetHeadings(const std::array<QString, Columns>& headings)
    {
        m_headings.assign(headings.begin(), headings.end());
        emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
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

    // One notice for the row's columns from `first` to `last`.
    void SetRowChanged(int r, int first = 0, int last = Columns - 1)
    {
        emit dataChanged(index(r, first), index(r, last), {Qt::DisplayRole});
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
    std::vector<QString> m_headings;
    std::vector<bool> m_dirty;
    std::vector<int> m_dirtyRows;
};

} // namespace bench
