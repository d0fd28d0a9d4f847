#pragma once
// A peer's tape as a Qt engineer writes it: a QAbstractTableModel over a deque of rows, newest
// on top and at most a cap of them, each row's texts made once when it comes and its text
// drawn in one of a few brushes. Rows are inserted as they come, or gathered and inserted at
// once: at the next pass of the event loop (one queued call per pass) or when Flush is called
// (by a refresh timer).

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace bench {

enum class RowInsertion
{
    EachRow,  // inserted as it comes
    EachPass, // the rows of a pass of the event loop inserted at once
    OnFlush,  // the rows since the last Flush inserted at once
};

template <int Columns> class TopRowsModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::array<QString, Columns> texts;
        int brush = 0;
    };

    TopRowsModel(int cap, RowInsertion insertion, std::array<QString, Columns> headings,
                 std::vector<QBrush> brushes)
        : m_cap(cap), m_insertion(insertion), m_headings(std::move(headings)),
          m_brushes(std::move(brushes))
    {
        m_alignments.fill(Qt::AlignLeft | Qt::AlignVCenter);
    }

    void SetAlignments(const std::array<Qt::Alignment, Columns>& alignments)
    {
        m_alignments = alignments;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return m_headings[static_cast<std::size_t>(section)];
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        switch (role)
        {
        case Qt::DisplayRole:
            return row.texts[static_cast<std::size_t>(index.column())];
        case Qt::ForegroundRole:
            return m_brushes[static_cast<std::size_t>(row.brush)];
        case Qt::TextAlignmentRole:
            return static_cast<int>(m_alignments[static_cast<std::size_t>(index.column())]);
        default:
            return {};
        }
    }

    void Add(Row row)
    {
        if (m_insertion == RowInsertion::EachRow)
        {
            beginInsertRows({}, 0, 0);
            m_rows.push_front(std::move(row));
            endInsertRows();
            Trim();
            return;
        }
        if (m_pending.empty() && m_insertion == RowInsertion::EachPass)
            QMetaObject::invokeMethod(this, &TopRowsModel::Flush, Qt::QueuedConnection);
        m_pending.push_back(std::move(row));
    }

    // The gathered rows, newest on top; of a long batch only the newest cap rows would stay.
    void Flush()
    {
        if (m_pending.empty())
            return;
        const std::size_t keep = std::min(m_pending.size(), static_cast<std::size_t>(m_cap));
        beginInsertRows({}, 0, static_cast<int>(keep) - 1);
        for (auto it = m_pending.end() - static_cast<std::ptrdiff_t>(keep); it != m_pending.end();
             ++it)
            m_rows.push_front(std::move(*it));
        endInsertRows();
        m_pending.clear();
        Trim();
    }

private:
    void Trim()
    {
        if (m_rows.size() <= static_cast<std::size_t>(m_cap))
            return;
        beginRemoveRows({}, m_cap, static_cast<int>(m_rows.size()) - 1);
        m_rows.resize(static_cast<std::size_t>(m_cap));
        endRemoveRows();
    }

    int m_cap;
    RowInsertion m_insertion;
    std::array<QString, Columns> m_headings;
    std::vector<QBrush> m_brushes;
    std::array<Qt::Alignment, Columns> m_alignments;
    std::deque<Row> m_rows;
    std::vector<Row> m_pending;
};

} // namespace bench
