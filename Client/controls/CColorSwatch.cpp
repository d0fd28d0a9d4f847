/*
 * Shows one colour in a framed rectangle and lets a click replace it through a modal colour
 * dialog. A left release leads to OnClicked, which runs PickColor and stores an accepted colour
 * with SetColor, and that schedules the repaint.
 */
#include "CColorSwatch.h"

#include "CDC.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "QtGdi.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

bool PickColor(QWidget* owner, COLORREF preset, COLORREF& chosen)
{
    platform::OwnedDialog<QColorDialog> dialog(owner);
    if (preset != CLR_DEFAULT)
    {
        dialog->setCurrentColor(platform::ToQColor(preset));
    }
    if (dialog.Exec() != IDOK)
    {
        // On cancel chosen is left untouched, so callers must test the result first.
        return false;
    }
    chosen = platform::FromQColor(dialog->currentColor());
    return true;
}

} // namespace controls

int CColorSwatch::CreateFromDlgItem(int id, QWidget* parent)
{
    return controls::ReplaceDlgItem(parent, id, this) ? 1 : 0;
}

void CColorSwatch::SetColor(COLORREF colour)
{
    m_colour = colour;
    update();
}

void CColorSwatch::OnClicked()
{
    COLORREF chosen = 0;
    // CLR_DEFAULT means the dialog is not preset to the swatch's present colour.
    if (controls::PickColor(this, CLR_DEFAULT, chosen))
    {
        SetColor(chosen);
    }
}

void CColorSwatch::Paint(CDC& dc) const
{
    CRect client(0, 0, width(), height());
    dc.FillRect(client, m_colour);
    dc.FrameRect(client, dc.GetPen().colour);
}

void CColorSwatch::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void CColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the swatch before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        OnClicked();
    }
}
