#pragma once
// The level 1 tickers by slot. The Quotes > L1 Ticker command fills a slot as it opens a
// ticker, a ticker read from a desktop takes one itself, and the level 1 hook feeds the
// tickers it finds here. A slot empties when its window closes or goes. GUI thread.

#include "CWndFrm.h"

#include <QPointer>

#include <array>

constexpr int kTickerSlots = 10;

extern std::array<QPointer<CWndFrm>, kTickerSlots> TickerTable;

// Puts wnd into slot preferred when that one is free, else into the first free slot: the
// slot, or -1 when every slot is taken. A window already in the table keeps its slot.
int TakeTickerSlot(CWndFrm* wnd, int preferred);
// Empties the slot of wnd, if it has one.
void ReleaseTickerSlot(CWndFrm* wnd);
// The slots in use.
int CountTickerSlots();
