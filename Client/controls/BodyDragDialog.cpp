/*
 * A left press records the cursor's offset within the frame, and later moves keep that offset
 * until a release.
 */
#include "BodyDragDialog.h"

#include <QMouseEvent>

BodyDragDialog::BodyDragDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void BodyDragDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        setCursor(Qt::SizeAllCursor);
    }
}

void BodyDragDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
    {
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
}

// Any button's release ends the drag, not just the left one's.
void BodyDragDialog::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    m_dragging = false;
    unsetCursor();
}
