/*
 * Shows permission bits as rows to tick and converts between those rows and an array of 32-bit
 * words. CreateFromDlgItem sets up the columns, SetItems adds the rows, SetBits marks them and
 * GetBits writes the marks back, so SetItems has to run before the other two have rows to work on.
 * Between those calls the text of column 0 is the only record of what is ticked.
 */
#include "CPermissionGrid.h"

#include "DlgItem.h"

#include <QMouseEvent>

CPermissionGrid::CPermissionGrid() = default;

int CPermissionGrid::CreateFromDlgItem(int id, QWidget* parent)
{
    if (!CGridCtrl::CreateFromDlgItem(id, parent))
        return 0;
    Setup();
    return 1;
}

void CPermissionGrid::Setup()
{
    SetEditable(false);
    EnableSelection(false);
    EnableTitleTips(true);
    SetHeaderSort(true);
    SetColumnCount(2);
    SetFixedRowCount(1);
    SetRowCount(1);
    SetItemText(0, 0, " ");
    SetItemText(0, 1, "Permission");
}

void CPermissionGrid::SetItems(const PermissionItem* items)
{
    for (const PermissionItem* item = items; item->bit > 0; ++item)
    {
        const int row = InsertRow("");
        SetItemData(row, 0, item->bit);
        SetItemText(row, 1, item->label ? item->label : "");
    }
    AutoSizeColumns();
    Refresh();
}

void CPermissionGrid::SetBits(const std::int32_t* bits, int words)
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
    {
        const int bit = static_cast<int>(GetItemData(row, 0));
        // Bit 37 is word 1, mask 1 << 5, so it needs at least two words. The word test comes first
        // to keep the read inside the array, and the unsigned 1 keeps the shift for position 31
        // well defined.
        const bool set = bit / 32 < words && (bits[bit / 32] & (1u << (bit % 32))) != 0;
        SetItemText(row, 0, set ? "X" : "");
    }
    Refresh();
}

void CPermissionGrid::GetBits(std::int32_t* bits, int words) const
{
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
    {
        const int bit = static_cast<int>(GetItemData(row, 0));
        if (bit <= 0 || bit / 32 >= words)
            continue;
        const auto flag = static_cast<std::int32_t>(1u << (bit % 32));
        // Whatever text is in the cell counts as set, the same test the click handler uses to
        // toggle.
        if (GetItemText(row, 0).empty())
            bits[bit / 32] &= ~flag;
        else
            bits[bit / 32] |= flag;
    }
}

void CPermissionGrid::OnLButtonUp(CPoint point)
{
    CGridCtrl::OnLButtonUp(point);
    const CGridCellPos cell = GetCellFromPt(point);
    const CGridCellPos down = m_downCell;
    // Forgotten before the checks, so one press can toggle at most once, whichever way this
    // release ends.
    m_downCell = CGridCellPos(-1, -1);
    if (cell.row != down.row || cell.col != down.col || cell.col != 0 ||
        cell.row < GetFixedRowCount() || cell.row >= GetRowCount())
        return;
    SetItemText(cell.row, 0, GetItemText(cell.row, 0).empty() ? "X" : "");
    RedrawCell(cell.row, 0);
}

void CPermissionGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_downCell =
            GetCellFromPt(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    CGridCtrl::mousePressEvent(event);
}

void CPermissionGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        // OnLButtonUp calls the grid's own release handling itself, so a left release does not go
        // on to the base event handler below.
        OnLButtonUp(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
        event->accept();
        return;
    }
    CGridCtrl::mouseReleaseEvent(event);
}
