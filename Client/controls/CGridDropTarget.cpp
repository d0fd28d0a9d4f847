/*
 * Connects a grid to Qt's drag and drop. Register installs an event filter on the grid's viewport,
 * and eventFilter turns each drag event there into a call of the matching handler, which asks the
 * grid. The grid answers with an effect, which goes back to Qt as a drop action with the event
 * accepted or ignored. Revoke undoes the registration, after which Register may be called again.
 */
#include "CGridDropTarget.h"

#include "CGridCtrl.h"

#include <QDropEvent>
#include <QMimeData>

using namespace controls;

namespace {

Qt::DropAction ToDropAction(int effect)
{
    return effect == kDropEffectCopy   ? Qt::CopyAction
           : effect == kDropEffectMove ? Qt::MoveAction
                                       : Qt::IgnoreAction;
}

CPoint PointOf(const QDropEvent* event)
{
    QPoint at = event->position().toPoint();
    return {at.x(), at.y()};
}

} // namespace

bool CGridDropTarget::Register(QWidget* grid)
{
    if (m_bRegistered)
    {
        return false;
    }
    auto* gridCtrl = dynamic_cast<CGridCtrl*>(grid);
    if (gridCtrl == nullptr)
    {
        return false;
    }
    m_pGridCtrl = gridCtrl;
    // Both go on the viewport, not the grid itself, because a scroll area's drag events arrive
    // there.
    gridCtrl->viewport()->setAcceptDrops(true);
    gridCtrl->viewport()->installEventFilter(this);
    m_bRegistered = true;
    return true;
}

void CGridDropTarget::Revoke()
{
    // Harmless to repeat, since the filter is removed only while registered. m_pGridCtrl keeps its
    // value; m_bRegistered alone decides whether Register may run.
    if (m_bRegistered && m_pGridCtrl != nullptr)
    {
        m_pGridCtrl->viewport()->removeEventFilter(this);
        m_pGridCtrl->viewport()->setAcceptDrops(false);
    }
    m_bRegistered = false;
}

int CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                 CPoint point)
{
    return window == m_pGridCtrl ? m_pGridCtrl->OnDragEnter(data, keys, point) : kDropEffectNone;
}

int CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, Qt::KeyboardModifiers keys,
                                CPoint point)
{
    return window == m_pGridCtrl ? m_pGridCtrl->OnDragOver(data, keys, point) : kDropEffectNone;
}

bool CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, int effect, CPoint point)
{
    return window == m_pGridCtrl && m_pGridCtrl->OnDrop(data, effect, point);
}

void CGridDropTarget::OnDragLeave(QWidget* window)
{
    if (window == m_pGridCtrl)
    {
        m_pGridCtrl->OnDragLeave();
    }
}

int CGridDropTarget::OnDragScroll(QWidget* window, Qt::KeyboardModifiers keys, CPoint)
{
    if (window != m_pGridCtrl)
    {
        return kDropEffectNone;
    }
    return (keys & Qt::ControlModifier) ? kDropEffectCopy : kDropEffectMove;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pGridCtrl == nullptr || watched != m_pGridCtrl->viewport())
    {
        return false;
    }
    switch (event->type())
    {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        int effect =
            event->type() == QEvent::DragEnter
                ? OnDragEnter(m_pGridCtrl, drag->mimeData(), drag->modifiers(), PointOf(drag))
                : OnDragOver(m_pGridCtrl, drag->mimeData(), drag->modifiers(), PointOf(drag));
        // An entering drag is taken whenever it carries text, so that the moves over other
        // cells keep arriving; each move says whether the cell under it takes the drop.
        if (event->type() == QEvent::DragEnter && drag->mimeData()->hasText() &&
            m_pGridCtrl->GetDragAndDrop())
        {
            drag->accept();
        }
        // The effect is set as the action before accepting, so that the drag source learns whether
        // it is a copy or a move.
        if (effect != kDropEffectNone)
        {
            drag->setDropAction(ToDropAction(effect));
            drag->accept();
        }
        else if (event->type() == QEvent::DragMove)
        {
            drag->ignore();
        }
        // True stops the event here, so the viewport doesn't handle it a second time.
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(m_pGridCtrl);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Chosen from the Ctrl key at the moment of the drop, not from the effect the last move
        // reported.
        int effect = (drop->modifiers() & Qt::ControlModifier) ? kDropEffectCopy : kDropEffectMove;
        if (OnDrop(m_pGridCtrl, drop->mimeData(), effect, PointOf(drop)))
        {
            drop->setDropAction(ToDropAction(effect));
            drop->accept();
        }
        else
        {
            // A refused drop is ignored, so that the source doesn't take a move as done.
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
