#pragma once

#include "CRect.h"

#include <QObject>

class CGridCtrl;
class QMimeData;
class QWidget;

// The grid's drop target: takes the drag events that reach the grid's window and hands them
// to the grid's own drag operations. Registered while drag and drop is on. GUI thread; a
// member of its grid.
class CGridDropTarget : public QObject
{
public:
    CGridDropTarget() = default;

    // False when already registered or the window is not a grid.
    bool Register(QWidget* grid);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }

    // For the grid's window the grid's answer; for any other window no effect.
    int OnDragEnter(QWidget* window, const QMimeData* mime, Qt::KeyboardModifiers keys,
                    CPoint point);
    int OnDragOver(QWidget* window, const QMimeData* mime, Qt::KeyboardModifiers keys,
                   CPoint point);
    bool OnDrop(QWidget* window, const QMimeData* mime, int effect, CPoint point);
    void OnDragLeave(QWidget* window);
    // Copy with Ctrl, else move; never scrolls.
    int OnDragScroll(QWidget* window, Qt::KeyboardModifiers keys, CPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl* m_pGridCtrl = nullptr;
    bool m_bRegistered = false;
};
