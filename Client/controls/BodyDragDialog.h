#pragma once

#include <QDialog>

class QMouseEvent;

// A caption-less dialog that the user moves by dragging its body, showing the sizing cursor
// while it moves. GUI thread.
class BodyDragDialog : public QDialog
{
public:
    BodyDragDialog(QWidget* parent, Qt::WindowFlags flags);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};
