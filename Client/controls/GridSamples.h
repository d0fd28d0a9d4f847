#pragma once
// Column widths of list grids that fit what their cells will hold, before any row does. GUI
// thread.

class CGridCtrl;

// Widens the column, when needed, so that sample fits it in the heading row's font.
void WidenToSample(CGridCtrl& grid, int column, const char* sample);
