#pragma once

#include "CRect.h"

// What a print job tells the grid's printing passes: the pages to print, the page being
// printed and the rectangle a header or footer pass draws into. GUI thread; lives for one
// print job.
struct CPrintInfo
{
    int m_nCurPage = 1;
    int m_nFromPage = 1;
    int m_nToPage = 1;
    CRect m_rectDraw;

    void SetMaxPage(int page) { m_nToPage = page; }
    int GetMaxPage() const { return m_nToPage; }
    int GetMinPage() const { return m_nFromPage; }
};
