#include "COptChainWnd.h"

#include <QKeyEvent>
#include <QWheelEvent>

void COptGrid::keyPressEvent(QKeyEvent* event)
{
    CGridCtrl::keyPressEvent(event);
}

void COptGrid::wheelEvent(QWheelEvent* event)
{
    CGridCtrl::wheelEvent(event);
}

COptChainWnd::COptChainWnd() : m_columnIds(OptChainColumns::Defaults()) {}

COptChainWnd::~COptChainWnd() = default;

bool COptChainWnd::Create(const CRect&, QWidget*, int, OptChainOwner*)
{
    return false;
}
void COptChainWnd::SetUnderlying(const char*) {}
void COptChainWnd::SetDisplayFlags(uint32_t flags)
{
    m_filter.flags = flags;
}
void COptChainWnd::SetLv1Font(const char*) {}
void COptChainWnd::SetStripColors(COLORREF strip1, COLORREF strip2)
{
    m_strip = {strip1, strip2};
}
void COptChainWnd::SetColumnIds(const int*, int) {}
void COptChainWnd::ApplySettings() {}
void COptChainWnd::OnOptionUpdate(st_Option&, int) {}
long COptChainWnd::OnGridNotify(const st_GridNotify&)
{
    return 0;
}
void COptChainWnd::OnGridCommand(int, CGridCtrl*) {}
void COptChainWnd::OnFolderTabNotify(const st_FolderTabNotify&) {}
bool COptChainWnd::OnCommand(int)
{
    return false;
}
void COptChainWnd::paintEvent(QPaintEvent*) {}
void COptChainWnd::resizeEvent(QResizeEvent*) {}
void COptChainWnd::contextMenuEvent(QContextMenuEvent*) {}
