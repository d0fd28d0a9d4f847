// The system object's window-placement helpers over Qt widgets.
#include "CSystem.h"

#include <QWidget>

int CSystem::SaveWindowPos(const char* name, QWidget* window)
{
    if (!window)
        return 0;
    // A child's geometry is already in its parent's client coordinates.
    QRect rect = window->geometry();
    WindowPos pos{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    WriteCfgStr(name, "WindowPos", FormatWindowPos(pos).c_str());
    return 1;
}

int CSystem::LoadWindowPos(const char* name, QWidget* window)
{
    WindowPos pos;
    if (!window || !ParseWindowPos(ReadCfgStr(name, "WindowPos"), pos))
        return 0;
    QWidget* parent = window->isWindow() ? nullptr : window->parentWidget();
    pos = FitWindowPos(pos, parent ? parent->width() : -1, parent ? parent->height() : -1);
    window->setGeometry(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top);
    window->update();
    return 1;
}
